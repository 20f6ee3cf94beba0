#!/usr/bin/env bash
# "tExTSET" asks for a slot's text in an input box; answered through the X
# server (typed, then Return) it changes what a later "tExT" of that slot
# sends, Escape (Cancel) keeps the text, and the box's title names the slot.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,SAY,,tExT,2' '1,SET,,tExTSET,2' '1,ENTER,,{ENTER}'
make_target
{
  slot '' '(0)SAY,(2)ENTER' 'say' 0 0
  slot '' '(1)SET,(0)SAY,(2)ENTER' 'set' 0 0
  slot 'old text' '' 'third' 0 0
  empty_slots 2
} | write_command_file run "$target"

start_vimble
launch_target
click_slot 1
expect_lines "text before the change" 'old text'

# The box's edit line holds the old text, selected: typing replaces it.
click_slot 2
box=$(wait_other_window '^テキスト3 の設定$')
[ -n "$box" ] || fail "no input box titled 'テキスト3 の設定'"
xdotool windowactivate --sync "$box"
xdotool type --delay 30 'new: {x}+1'
xdotool key Return
# The slot text is a key text: "{x}" types x and "+1" Shift+1.
expect_lines "text right after the change" 'old text' 'new: x!'
click_slot 1
expect_lines "text in a later run" 'old text' 'new: x!' 'new: x!'

# Cancelled, the text stays.
click_slot 2
box=$(wait_other_window '^テキスト3 の設定$')
[ -n "$box" ] || fail "no input box the second time"
xdotool windowactivate --sync "$box" key Escape
expect_lines "text after a cancelled box" 'old text' 'new: x!' 'new: x!' 'new: x!'

# The changed text is unsaved work in the command set: the close box asks
# about it, and No ends Vimble.
wmctrl -i -c "$(printf 0x%x "$panel")"
question=$(wait_other_window '^Vimble$')
[ -n "$question" ] || fail "the close box asked nothing about the changed text"
xdotool windowactivate --sync "$question" key n
timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "vimble did not end after No"
rc=0
wait "$vimble_pid" || rc=$?
[ "$rc" -eq 0 ] || fail "vimble ended with code $rc"
echo "PASS"
