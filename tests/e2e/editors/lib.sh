# Shared steps of the command set windows' end-to-end tests: the run tests'
# helpers, places in the editors' client areas, and the File menus and message
# boxes answered through the X server.
source "$(dirname "${BASH_SOURCE[0]}")/../runs/lib.sh"

# Controls of the editors, in client pixels (15 twips a pixel at 96 DPI).
px() { echo $(($1 / 15)); }
# The window's client area starts below its menu bar: the client height is fixed.
menubar_height() { win_geom "$1"; echo $((WH - $(px "$2"))); }
point_in() {  # WINDOW CLIENT_HEIGHT_TW X_TW Y_TW
  local mh
  mh=$(menubar_height "$1" "$2")
  win_geom "$1"
  point_at $((WX + $(px "$3"))) $((WY + mh + $(px "$4")))
}
click_in() { point_in "$@"; xdotool click 1; }
wait_window() {
  local w
  w=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
  [ -n "$w" ] || fail "no window $1"
  echo "$w"
}
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# A right-button press on the panel's first slot button opens the command set
# editor; TITLE is what its caption must be (the current file in brackets).
open_set_editor() {
  win_geom "$panel"
  point_at $((WX + CELL_W / 2)) $((WY + ROW0_Y))
  xdotool click 3
  editor=$(wait_window "$1")
  xdotool windowactivate --sync "$editor" 2>/dev/null || true
}
# Types TEXT at the end of text box 1 of the open editor.
type_in_text_box_1() {
  click_in "$editor" 5835 5148 1746
  xdotool key End
  xdotool type --delay 60 "$1"
}
# vimble's visible override-redirect windows: its open menus (a menu's window
# is used again for its next opening, so only its mapping tells it opened).
popups() {
  local w
  for w in $(xdotool search --onlyvisible --class vimble 2>/dev/null); do
    case "$(xwininfo -id "$w" 2>/dev/null)" in *'Override Redirect State: yes'*) echo "$w" ;; esac
  done | sort
}
# Chooses the item with access key KEY from the File menu of WINDOW.
file_menu() {
  local before
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  before=$(popups)
  xdotool key alt+f
  opened() { [ -n "$(comm -13 <(echo "$before") <(popups))" ]; }
  eventually opened || fail "alt+f opened no File menu"
  xdotool key "$2"
}
# Text box 1 holds TEXT: copied through the clipboard as a user would.
expect_text_box_1() {
  click_in "$editor" 5835 5148 1746
  xdotool key --clearmodifiers ctrl+a ctrl+c
  copied() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
  eventually copied "$1" || fail "text box 1 holds '$(xclip -o -selection clipboard 2>/dev/null)', not '$1'"
}
# The editor's "閉じる(&X)": the set stays in memory as it is.
close_set_editor() {
  file_menu "$editor" x
  eventually gone '^ｺﾏﾝﾄﾞの設定' || fail "the command set editor did not close"
}

# The message box titled "Vimble" (not the panel), once it shows.
message_box() {
  local box
  box=$(wait_other_window '^Vimble$')
  [ -n "$box" ] || fail "${1:-no message box}"
  echo "$box"
}
no_message_box() { [ -z "$(other_window '^Vimble$' || true)" ]; }
# Answers BOX with KEYS (Return: the default button, n: "No", Escape: "Cancel")
# and waits until it has gone.
answer() {
  local box=$1
  shift
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key "$@"
  closed() { ! xdotool search --onlyvisible --name '^Vimble$' 2>/dev/null | grep -qx "$box"; }
  eventually closed || fail "the message box stayed after $*"
}

# Reading what a message box says through the accessibility tree, as a screen
# reader does: the test runs in its own D-Bus session (dbus-run-session), and
# vimble starts once the accessibility bus runs.
tree=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../texteditor/atspi_tree.py")
start_accessible_vimble() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  "${tree[@]}" windows >/dev/null
  start_vimble
}
# Waits until a window titled "Vimble" shows LINE as a line of its text.
expect_says() { "${tree[@]}" label Vimble "$1" >/dev/null 2>&1 || fail "${2:-no message} saying $1"; }
kUnsaved='データーが変更されています。登録しますか？'
kRecovery='前回の終了時に保存されていなかったコマンドの設定があります。復元しますか？'

# Chooses "Vimbleの終了" on the panel: the panel asks about unsaved work first.
quit_from_menu() { file_menu "$panel" x; }
# Waits until vimble has ended and checks its exit code.
expect_end() {
  local rc=0
  timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "vimble did not end"
  wait "$vimble_pid" || rc=$?
  [ "$rc" -eq "${1:-0}" ] || fail "vimble ended with code $rc"
}
