#!/usr/bin/env bash
# A slot's hotkey, set in the key sequence editor by pressing it in its field
# through the X server, runs the slot into the focused xterm: with nothing on,
# with Caps Lock on and with Num Lock on, and again after Vimble restarts. The
# xterm receives exactly the slot's text: neither the hotkey's key nor a
# modifier. A combination another program holds is refused with a message
# and the field keeps its value.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,HOT,,hot1' '1,ENT,,{ENTER}'
make_target
{
  slot '' '(0)HOT,(1)ENT' 'hot' 0 0
  empty_slots $((SLOTS - 1))
} | write_command_file run "$target"

# The key sequence editor of slot 1, its hotkey field clicked (listening).
open_hotkey_field() {
  open_set_editor '^ｺﾏﾝﾄﾞの設定'
  click_in "$editor" 5835 1206 1740
  keys=$(wait_window '^キーの設定$')
  xdotool windowactivate --sync "$keys" 2>/dev/null || true
  click_in "$keys" 5670 2400 285
}
# Presses the hotkey with the xterm focused; the slot's text must arrive alone.
press_hotkey() {
  : > "$out"
  xdotool windowactivate --sync "$term" 2>/dev/null || true
  xdotool key "$1"
  expect_out 'hot1\r' "$2"
  wait_idle
}

# The message is read through the accessibility tree.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"${tree[@]}" windows >/dev/null
start_vimble_logged
launch_target
open_hotkey_field
xdotool key ctrl+alt+1
# Stored with the slot: the name box takes the focus, then 閉じる(&X).
click_in "$keys" 5670 1807 787
file_menu "$keys" x
eventually gone '^キーの設定$' || fail "the key sequence editor did not close"
close_set_editor

press_hotkey ctrl+alt+1 "the hotkey"
xdotool windowactivate --sync "$term" 2>/dev/null || true
xdotool key Caps_Lock
press_hotkey ctrl+alt+1 "the hotkey with Caps Lock on"
xdotool key Caps_Lock Num_Lock
press_hotkey ctrl+alt+1 "the hotkey with Num Lock on"
xdotool key Num_Lock
: > "$out"
# The same key without the modifiers is the xterm's.
xdotool key 1
expect_out '1' "1 alone"

# Another program holds Ctrl+Alt+2: the field refuses it with a message.
"$PROBE" grab 2 12 > "$work/grabber" & pids+=($!)
eventually grep -q grabbed "$work/grabber" || fail "the other program could not grab Ctrl+Alt+2"
open_hotkey_field
xdotool key ctrl+alt+2
box=$(message_box "no message for a combination another program holds")
expect_says 'ホットキー「Ctrl+Alt+2」は使えません。' "the refusal"
answer "$box" Return
click_in "$keys" 5670 1807 787
file_menu "$keys" x
eventually gone '^キーの設定$' || fail "the key sequence editor did not close"
close_set_editor
press_hotkey ctrl+alt+1 "the hotkey after a refused one"

close_vimble
grep -q '^1\\slot1=Ctrl+Alt+1$' "$XDG_CONFIG_HOME/vimble/vimble.ini" ||
  fail "the settings do not keep the hotkey: $(cat "$XDG_CONFIG_HOME/vimble/vimble.ini")"
grep -q 'slot1=Ctrl+Alt+2' "$XDG_CONFIG_HOME/vimble/vimble.ini" && fail "the refused hotkey was kept"

# The next start grabs it again.
start_vimble_logged
launch_target
press_hotkey ctrl+alt+1 "the hotkey after a restart"
close_vimble
if grep -q 'hotkey' "$work/stderr"; then fail "vimble said: $(cat "$work/stderr")"; fi
echo PASS
