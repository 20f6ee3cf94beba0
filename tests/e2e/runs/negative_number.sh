#!/usr/bin/env bash
# The automatic file names with a negative start number: "-2" typed into the
# "FiLeNuMS" box makes the next "FiLeNaMe" type p0000-2, then p0000-1.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,PRE,,FiLeNaMeS' '1,NUM,,FiLeNuMS' '1,NAME,,FiLeNaMe' '1,ENTER,,{ENTER}'
make_target
{
  slot '' '(0)PRE' 'prefix' 0 0
  slot '' '(1)NUM' 'number' 0 0
  slot '' '(2)NAME,(3)ENTER' 'name' 0 0
  empty_slots 2
} | write_command_file run "$target"

start_vimble
launch_target

# Answers an input box titled $1 with the text $2 (the default text is selected).
answer_box() {
  local box
  box=$(wait_other_window "$1")
  [ -n "$box" ] || fail "no input box titled '$1'"
  xdotool windowactivate --sync "$box"
  xdotool type --delay 30 -- "$2"
  xdotool key Return
}

click_slot 1
answer_box '^自動ﾌｧｲﾙ名設定$' 'p'
click_slot 2
answer_box '^自動ﾌｧｲﾙ名開始番号の設定$' '-2'
click_slot 3
expect_lines "name after the start number -2" 'p0000-2'
click_slot 3
expect_lines "the next name" 'p0000-2' 'p0000-1'
close_vimble
echo "PASS"
