#!/usr/bin/env bash
# Under the window manager that scripts/with-x runs (--wm): every click on the
# panel, which focuses the panel, brings the target back to the front and its
# slot types there (plain and Japanese text, Ctrl+A then text, the first slot
# again after that), STOP ends a timed wait, a run after it goes through, and
# closing the panel closes the target, also where no key closes windows.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys \
  '1,PLAIN,,Vimble e2e' \
  '1,JP,,日本語' \
  '1,CTRLA,,^a' \
  '1,MORE,,more' \
  '1,LONG,,{TIMER 60}' \
  '1,AFTER,,after' \
  '1,X,,x'
make_target
{
  slot '' '(0)PLAIN,(1)JP' 'plain' 0 0
  slot '' '(2)CTRLA,(3)MORE' 'ctrla' 0 0
  slot '' '(6)X,(4)LONG,(5)AFTER' 'wait' 0 0
  slot '' '(6)X' 'x' 0 0
  empty_slots 1
} | write_command_file run "$target"

start_vimble
size="$WW $WH"
launch_target
# A tiling manager (i3) has just given the panel half of the screen.
win_geom "$panel"
[ "$WW $WH" = "$size" ] || locate_grid

click_slot 1
expect_out 'Vimble e2e日本語' "first slot"
click_slot 2
expect_out 'Vimble e2e日本語\001more' "Ctrl+A then text"
click_slot 1
expect_out 'Vimble e2e日本語\001moreVimble e2e日本語' "first slot again"
: > "$out"
click_slot 3
expect_out 'x' "before the wait"
click_stop
click_slot 4
expect_out 'xx' "run after the stop"
expect_quiet 1 "the stopped run went on after its wait"

close_vimble
gone() { ! xdotool search --onlyvisible --name '^e2e-target$' >/dev/null; }
eventually gone || fail "the target is still open after the panel closed"
echo "PASS"
