#!/usr/bin/env bash
# Mouse texts clicked through the panel: a slot's recorded text run by "tExT"
# and key texts of key.txt beginning with "Mouse" (in any case) press the
# buttons of an xev window at the expected pixels: left, double left, right,
# middle;
# an unknown button letter only moves the pointer. Nothing reaches the target.
source "$(dirname "$0")/lib.sh"

xev_log="$work/xev"
xev -geometry 320x260+20+40 -name e2e-xev -event button > "$xev_log" & pids+=($!)
xevwin=$(timeout 20 xdotool search --sync --onlyvisible --name '^e2e-xev$' 2>/dev/null | head -1 || true)
[ -n "$xevwin" ] || fail "no xev window"
win_geom "$xevwin"
read -r SW SH < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
# Absolute 0..65535 coordinates that land on the pixel (inverse of the desktop's mapping).
absx() { echo $((($1 * 65535 * 2 + SW - 1) / (2 * (SW - 1)))); }
absy() { echo $((($1 * 65535 * 2 + SH - 1) / (2 * (SH - 1)))); }
x1=$((WX + 200)) y1=$((WY + 100))
x2=$((WX + 100)) y2=$((WY + 180))
x3=$((WX + 250)) y3=$((WY + 210))
x4=$((WX + 150)) y4=$((WY + 230))
x5=$((WX + 290)) y5=$((WY + 60))

write_settings
write_keys \
  '1,MT,,tExT,0' \
  "1,MK,,mouse:R:$(absx $x3):$(absy $y3):M:$(absx $x5):$(absy $y5)" \
  "1,MX,,MOUSE:X:$(absx $x4):$(absy $y4)"
make_target
{
  slot "Mouse:L:$(absx $x1):$(absy $y1):LL:$(absx $x2):$(absy $y2)" '(0)MT' 'text' 0 0
  slot '' '(1)MK,(2)MX' 'keys' 0 0
  empty_slots 3
} | write_command_file run "$target"

start_vimble
launch_target

# "button root-x root-y" per ButtonPress that xev reports.
presses() {
  awk '/^ButtonPress/ { p = 1; next }
       p == 1 { match($0, /root:\(-?[0-9]+,-?[0-9]+\)/); xy = substr($0, RSTART + 6, RLENGTH - 7); p = 2; next }
       p == 2 { match($0, /button [0-9]+/); split(xy, c, ","); print substr($0, RSTART + 7, RLENGTH - 7), c[1], c[2]; p = 0 }' "$xev_log"
}
expect_presses() {
  local want=$1
  same() { [ "$(presses)" = "$want" ]; }
  eventually same || fail "xev got presses:
$(presses)
expected:
$want"
}

click_slot 1
expect_presses "1 $x1 $y1
1 $x2 $y2
1 $x2 $y2"
click_slot 2
expect_presses "1 $x1 $y1
1 $x2 $y2
1 $x2 $y2
3 $x3 $y3
2 $x5 $y5"
at_x4() { [ "$(xdotool getmouselocation | sed 's/ screen.*//')" = "x:$x4 y:$y4" ]; }
eventually at_x4 || fail "the pointer is not where the unknown button moved it: $(xdotool getmouselocation)"
sleep 0.5
[ "$(presses | wc -l)" = 5 ] || fail "an unknown button letter clicked"
[ "$(grep -c '^ButtonRelease' "$xev_log")" = 5 ] || fail "presses and releases do not pair up"
[ ! -s "$out" ] || fail "mouse texts typed into the target"

close_vimble
echo "PASS"
