#!/usr/bin/env bash
# The user closes the target program by hand: the next slot click shows
# "プログラムが起動されていません" (a second window titled "Vimble"), sends
# nothing, and enables the program button again, which starts a new target.
# The same happens when the target ends during a run: the rest is not sent.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,A,,a' '1,WAIT,,{TIMER 3}' '1,B,,b'
make_target
{
  slot '' '(0)A' 'a' 0 0
  slot '' '(0)A,(1)WAIT,(2)B' 'ab' 0 0
  slot '' '' '' 0 0
  slot '' '' '' 0 0
  slot '' '' '' 0 0
} | write_command_file run "$target"

start_vimble
launch_target
click_slot 1
expect_out 'a' "first target"

# Closed by hand: its process is killed.
kill "$(xdotool getwindowpid "$term")"
gone() { ! xdotool search --onlyvisible --name '^e2e-target$' >/dev/null; }
eventually gone || fail "the target did not end"
: > "$out"
click_slot 1
box=$(wait_other_window '^Vimble$')
[ -n "$box" ] || fail "no message box after clicking with the target gone"
[ "$(xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -c DIALOG)" = 1 ] || fail "the second Vimble window is no dialog"
[ "$(( $(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p') ))" = "$panel" ] ||
  fail "the message box does not belong to the panel"
xdotool windowactivate --sync "$box" key Return
no_box() { ! other_window '^Vimble$' >/dev/null; }
eventually no_box || fail "Return did not close the message box"
expect_quiet 0.5 "keys sent with no target"
[ ! -s "$out" ] || fail "keys were sent with no target"

# The program button is enabled again: a new target starts and gets the keys.
launch_target
click_slot 1
expect_out 'a' "second target"

# The target ends in the middle of a run: the keys after the wait go nowhere
# and no message is shown.
click_slot 2
expect_out 'aa' "before the wait"
kill "$(xdotool getwindowpid "$term")"
eventually gone || fail "the second target did not end"
sleep 4
other_window '^Vimble$' >/dev/null && fail "a message box appeared for a target that ended during a run"
[ "$(received)" = aa ] || fail "keys after the wait reached a target"

close_vimble
echo "PASS"
