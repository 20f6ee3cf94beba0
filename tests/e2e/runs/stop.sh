#!/usr/bin/env bash
# STOP clicked through the X server during a long timed wait ends the run at
# once: what came after the wait is never sent, not even when a later click
# (which clears the stop) runs a timed wait of its own, and a run started
# after the stop goes through in full. A slot clicked during a wait runs nested.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys \
  '1,W,,w' \
  '1,LONG,,{TIMER 60}' \
  '1,AFTER,,after' \
  '1,SHORT,,{timer 2}' \
  '1,X,,x'
make_target
{
  slot '' '(0)W,(1)LONG,(2)AFTER' 'long' 0 0
  slot '' '(3)SHORT,(4)X' 'short' 0 0
  slot '' '(0)W' 'w' 1 2
  empty_slots 2
} | write_command_file run "$target"

start_vimble
launch_target

click_slot 1
expect_out 'w' "before the wait"
click_stop
# A timed wait of a later run shares the wait counter with a wait that was
# never ended; the stopped run would then go on and send "after".
click_slot 2
expect_out 'wx' "run after the stop"
expect_quiet 3 "the stopped run went on after its wait"
# The stopped slot's button works again and its run starts from the beginning.
click_slot 3
expect_out 'wxww' "runs after the stop"
click_slot 1
expect_out 'wxwww' "stopped slot clicked again"
click_stop
expect_quiet 1 "the second stop let the run go on"

# A click during a timed wait runs at once, nested, and the interrupted run
# goes on after it.
: > "$out"
click_slot 2
sleep 0.3
click_cell $(((3 - 1) * 2))   # slot 3, while slot 2 waits
expect_out 'ww' "nested run during a wait"
expect_out 'wwx' "the interrupted run after the nested one"

close_vimble
echo "PASS"
