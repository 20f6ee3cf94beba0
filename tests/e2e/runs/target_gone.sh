#!/usr/bin/env bash
# The user closes the target program by hand: the next slot click shows
# "プログラムが起動されていません" (a second window titled "Vimble"), sends
# nothing, and enables the program button again, which starts a new target.
# When the target ends during a run, the rest is not sent, not even to the
# program that has the focus by then.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,A,,a' '1,WAIT,,{TIMER 5}' '1,B,,b'
make_target
{
  slot '' '(0)A' 'a' 0 0
  slot '' '(0)A,(1)WAIT,(2)B' 'ab' 0 0
  empty_slots 3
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

# The target ends in the middle of a run and another program takes the focus
# during the wait: the keys after the wait go nowhere (least of all into the
# focused program) and no message is shown.
other="$work/other"
start_other() {
  LC_ALL=C.UTF-8 xterm -u8 -T e2e-other -geometry 60x16+420+620 -xrm 'XTerm*allowSendEvents: false' \
    -e sh -c 'stty raw -echo && : > "$1.ready" && exec cat >> "$1"' sh "$other" & pids+=($!)
  eventually test -e "$other.ready" || fail "the second recorder did not start"
  owin=$(timeout 20 xdotool search --sync --onlyvisible --name '^e2e-other$' 2>/dev/null | head -1 || true)
  [ -n "$owin" ] || fail "no second recorder window"
  xdotool windowactivate --sync "$owin"
}
click_slot 2
expect_out 'aa' "before the wait"
kill "$(xdotool getwindowpid "$term")"
eventually gone || fail "the second target did not end"
start_other
[ "$(xdotool getwindowfocus)" = "$owin" ] || fail "the second recorder does not have the focus"
# Otherwise this would prove nothing: the keys after the wait are still to come.
stop_enabled || fail "the wait ended before the second recorder had the focus"
wait_idle
sleep 0.5
other_window '^Vimble$' >/dev/null && fail "a message box appeared for a target that ended during a run"
[ ! -s "$other" ] || fail "keys after the wait reached the focused program: $(od -An -c "$other" | tr -s ' ')"
[ "$(received)" = aa ] || fail "keys after the wait reached a target"

close_vimble
echo "PASS"
