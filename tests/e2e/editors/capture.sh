#!/usr/bin/env bash
# Recording clicks: the panel opens the command set editor on a right-button
# press, a double-click on text box 3 brings up the capture square, which is
# dragged (through the X server) onto two pixels of an xev window, where a left
# click and a right double-click are picked from its list. Text box 3 then holds
# the mouse text, and a slot that sends text 3 clicks exactly those pixels.
# A second capture pushes the square past the top-left edge and records 0:0.
# A third one records next to and on the right-bottom edge, where the window
# manager pushes the opened list back onto the screen: the corner where the
# drag left the square is what counts, and the last pixel records 65535.
# SCALE=2 runs vimble with QT_SCALE_FACTOR=2; every pixel here is a real one.
source "$(dirname "$0")/lib.sh"

S=${SCALE:-1}
if [ "$S" != 1 ]; then export QT_SCALE_FACTOR=$S; fi
# The editor enables only the text boxes of slots that exist, and boxes 3 and 4
# are used: one row of five slot buttons.
COLUMNS=5
SLOTS=5

xev_log="$work/xev"
xev -geometry 320x260+20+40 -name e2e-xev -event button > "$xev_log" & pids+=($!)
xevwin=$(timeout 20 xdotool search --sync --onlyvisible --name '^e2e-xev$' 2>/dev/null | head -1 || true)
[ -n "$xevwin" ] || fail "no xev window"
win_geom "$xevwin"
# Target pixels on the xev window. A scaled window moves in steps of S real
# pixels, so the targets lie on multiples of S.
even() { echo $(($1 / S * S)); }
x1=$(even $((WX + 100))) y1=$(even $((WY + 60)))
x2=$(even $((WX + 60))) y2=$(even $((WY + 200)))

read -r SW SH < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
write_settings
# The panel right of the xev window, narrow enough to stay inside the screen
# also when scaled.
sed -i "s/^left=.*/left=$((6750 / S))/;s/^top=.*/top=$((450 / S))/;s/^width=.*/width=$((COLUMNS * 900))/" \
  "$XDG_CONFIG_HOME/vimble/vimble.ini"
write_keys '1,T3,,tExT,3'
make_target
{
  slot '' '(0)T3' 'text3' 0 0
  for _ in 2 3 4 5; do slot '' '' '' 0 0; done
} | write_command_file run "$target"

start_vimble
launch_target

# ------------------------------------------------------------------ editor

open_editor() {
  win_geom "$panel"
  point_at $((WX + CELL_W / 2)) $((WY + ROW0_Y))
  xdotool mousedown 3 mouseup 3
  editor=$(wait_other_window 'ｺﾏﾝﾄﾞの設定')
  [ -n "$editor" ] || fail "a right-button press on a panel button opened no command set editor"
  locate_text_boxes
}

# The text boxes where the editor places them: the client area (6615 x 5835
# twips) lies below the menu bar, the text frame at (3360, 1320) in it, box k
# at (720, 240 + 360k) in the frame, 2136 x 372. Qt rounds every twips value
# to logical pixels (15 twips each at 96 DPI); QT_SCALE_FACTOR multiplies them.
px() { echo $((($1 + 7) / 15 * S)); }
locate_text_boxes() {
  local seen="" now
  # Two equal readings in a row: the window has its final size.
  for _ in $(seq 1 100); do
    win_geom "$editor"
    now="$WW $WH"
    [ "$WW" -eq "$(px 6615)" ] && [ "$now" = "$seen" ] && break
    seen=$now
    sleep 0.1
  done
  [ "$WW" -eq "$(px 6615)" ] || fail "the editor is $WW pixels wide, not the $(px 6615) of its client area"
  CLIENT_Y=$((WH - $(px 5835)))
  [ "$CLIENT_Y" -gt 0 ] || fail "no menu bar above the editor's client area (height $WH)"
  BOX_X=$(($(px 3360) + $(px 720) + $(px 2136) / 2))
  # The enabled boxes are white at those places once the editor is drawn.
  drawn() {
    local col k y
    col=$("$PROBE" column "$editor" "$BOX_X")
    for k in 0 1 2 3 4; do
      y=$(box_center_y "$k")
      awk -v y="$y" '$1 <= y && y <= $2 && $3 == "ffffff" { f = 1 } END { exit !f }' <<<"$col" || return 1
    done
  }
  eventually drawn || fail "text boxes 0 to 4 are not white where the editor places them: x $BOX_X, client top $CLIENT_Y
$("$PROBE" column "$editor" "$BOX_X")"
}
box_center_y() { echo $((CLIENT_Y + $(px 1320) + $(px $((240 + 360 * $1))) + $(px 372) / 2)); }

# The text of box K, copied through the clipboard as a user would.
box_text() {
  win_geom "$editor"
  click_at $((WX + BOX_X)) $((WY + $(box_center_y "$1")))
  xdotool key --clearmodifiers ctrl+a ctrl+c
  xclip -o -selection clipboard 2>/dev/null || true
}

# ------------------------------------------------------------------ capture

capture_window() {
  local w
  w=$(wait_other_window '^マウス位置の取得$')
  [ -n "$w" ] || fail "a double-click on a text box opened no capture window"
  echo "$w"
}
open_capture() {
  win_geom "$editor"
  point_at $((WX + BOX_X)) $((WY + $(box_center_y "$1")))
  xdotool click --repeat 2 --delay 80 1
  cap=$(capture_window)
}
corner() { win_geom "$cap"; echo "$WX $WY"; }
# Drags the square with button B so that its corner goes to X Y: pressed GRAB
# (10 unless given) real pixels inside, moved, released.
G=10
drag_to() {
  local b=$1 x=$2 y=$3 g=${4:-$G}
  win_geom "$cap"
  point_at $((WX + g)) $((WY + g))
  xdotool mousedown "$b"
  xdotool mousemove --sync $(((WX + x) / 2 + g)) $(((WY + y) / 2 + g))
  xdotool mousemove --sync $((x + g)) $((y + g))
  xdotool mouseup "$b"
}
# A point G pixels inside the square, held to the screen.
on_square() {
  win_geom "$cap"
  local x=$((WX + G)) y=$((WY + G))
  [ "$x" -lt "$SW" ] || x=$((SW - 1))
  [ "$y" -lt "$SH" ] || y=$((SH - 1))
  echo "$x $y"
}
expect_corner() {
  at() { [ "$(corner)" = "$1 $2" ]; }
  eventually at "$1" "$2" || fail "the square's corner is at $(corner), not $1 $2"
}
# Right-press on the square, then a click on list line N (0 = "左ｸﾘｯｸ" ...).
pick() {
  local n=$1 rowh px py mx my
  read -r px py < <(on_square)
  point_at "$px" "$py"
  xdotool mousedown 3
  # A small move while the list is up must not move the window.
  mx=$((px + 3)) my=$((py + 2))
  [ "$mx" -lt "$SW" ] || mx=$((px - 3))
  [ "$my" -lt "$SH" ] || my=$((py - 2))
  xdotool mousemove --sync "$mx" "$my"
  xdotool mouseup 3
  listed() { win_geom "$cap"; [ "$WH" -gt $((30 * S)) ]; }
  eventually listed || fail "no action list after a right-button press"
  # The whole list is on the screen, also next to its edges.
  whole() { win_geom "$cap"; [ "$WX" -ge 0 ] && [ "$WY" -ge 0 ] && [ $((WX + WW)) -le "$SW" ] && [ $((WY + WH)) -le "$SH" ]; }
  eventually whole || fail "the action list is cut at the screen's edge: $WX $WY ${WW}x$WH"
  rowh=$((WH / S / 6 * S))
  click_at $((WX + 30 * S)) $((WY + n * rowh + rowh / 2))
  # "終了" closes the window instead.
  small() { xwininfo -id "$cap" >/dev/null 2>&1 || return 0; win_geom "$cap"; [ "$WH" -lt $((30 * S)) ]; }
  eventually small || fail "the list stayed up after picking line $n"
}

open_editor
open_capture 3
# Left click at the first pixel, "中止" in between, right double-click at the second.
drag_to 1 "$x1" "$y1"
expect_corner "$x1" "$y1"
pick 0
drag_to 2 $((x1 + 40)) $((y1 + 40))   # the middle button drags too...
expect_corner $((x1 + 40)) $((y1 + 40))
pick 4                                 # ...and "中止" records nothing
drag_to 2 "$x2" "$y2"
expect_corner "$x2" "$y2"
pick 3
pick 5   # "終了"
gone() { ! xwininfo -id "$cap" 2>/dev/null | grep -q IsViewable; }
eventually gone || fail "\"終了\" did not close the capture window"

# The recorded values replay on these pixels; the logic tests prove the
# inverse, here it is enough that the text has the two groups in order.
text3=$(box_text 3)
[[ "$text3" =~ ^Mouse:L:[0-9]+:[0-9]+:RR:[0-9]+:[0-9]+$ ]] || fail "text box 3 holds '$text3'"

# Past the left and top edges: the corner records 0 there. A character key closes.
open_capture 4
drag_to 1 $((-G)) $((-G))   # the pointer at the screen's corner 0:0
pushed() { read -r cx cy < <(corner); [ "$cx" -lt 0 ] && [ "$cy" -lt 0 ]; }
eventually pushed || fail "the square did not go past the top-left edge: $(corner)"
pick 0
xdotool key q
eventually gone || fail "a character key did not close the capture window"
text4=$(box_text 4)
[ "$text4" = "Mouse:L:0:0" ] || fail "text box 4 holds '$text4' after a drag past the top-left edge"

# Next to the right-bottom edge: the opened list does not fit there and the
# window manager pushes it back onto the screen; the corner's own pixel is
# recorded, and the square comes back to it.
abs_of() { echo $(((2 * $1 * 65535 + $2 - 1) / (2 * ($2 - 1)))); }
open_capture 2
xe=$(even $((SW - 4))) ye=$(even $((SH - 4)))
drag_to 1 "$xe" "$ye" "$S"
expect_corner "$xe" "$ye"
pick 0
expect_corner "$xe" "$ye"
want2="Mouse:L:$(abs_of "$xe" "$SW"):$(abs_of "$ye" "$SH")"
if [ "$S" = 1 ]; then
  # Grabbed at its very corner and dragged onto the screen's last pixel (the
  # window manager keeps a few pixels of the square on the screen).
  drag_to 1 $((SW - 1)) $((SH - 1)) 0
  at_edge() { read -r cx cy < <(corner); [ "$cx" -ge $((SW - 4)) ] && [ "$cy" -ge $((SH - 4)) ]; }
  eventually at_edge || fail "the square did not follow the drag to the right-bottom edge: $(corner)"
  pick 2
  expect_corner "$cx" "$cy"
  want2="$want2:R:65535:65535"
fi
pick 5
eventually gone || fail "\"終了\" did not close the capture window"
text2=$(box_text 2)
[ "$text2" = "$want2" ] || fail "text box 2 holds '$text2' after picks at the right-bottom edge, not '$want2'"

wmctrl -i -c "$(printf 0x%x "$editor")"
closed() { ! xwininfo -id "$editor" 2>/dev/null | grep -q IsViewable; }
eventually closed || fail "the editor did not close"

# "button root-x root-y" per ButtonPress that xev reports.
presses() {
  awk '/^ButtonPress/ { p = 1; next }
       p == 1 { match($0, /root:\(-?[0-9]+,-?[0-9]+\)/); xy = substr($0, RSTART + 6, RLENGTH - 7); p = 2; next }
       p == 2 { match($0, /button [0-9]+/); split(xy, c, ","); print substr($0, RSTART + 7, RLENGTH - 7), c[1], c[2]; p = 0 }' "$xev_log"
}
[ -z "$(presses)" ] || fail "xev saw clicks while recording: $(presses)"
click_slot 1
want="1 $x1 $y1
3 $x2 $y2
3 $x2 $y2"
same() { [ "$(presses)" = "$want" ]; }
eventually same || fail "xev got presses:
$(presses)
expected:
$want"

# The recorded text is unsaved work in the set: closing asks, No drops it.
close_vimble no
echo "PASS"
