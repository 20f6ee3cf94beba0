#!/usr/bin/env bash
# The command line reaches the running panel: `vimble --press 2` and `--press
# NAME` click a slot's button (its keys arrive in the xterm), `--stop` ends a
# run in its 30-second wait, `--list` prints the slots; a slot that is not
# there, or bad arguments, end with code 2; without a running panel, code 1.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,ONE,,one' '1,TWO,,two' '1,LONG,,{TIMER 30}' '1,AFTER,,after' '1,ENT,,{ENTER}'
make_target
{
  slot '' '(0)ONE,(4)ENT' 'first' 0 0
  slot '' '(1)TWO,(4)ENT' '日本語 name' 0 0
  slot '' '(0)ONE,(2)LONG,(3)AFTER' 'wait' 0 0
  empty_slots $((SLOTS - 3))
} | write_command_file run "$target"

# Runs vimble with the arguments; sets rc, said (stdout) and complaint (stderr).
ask() {
  rc=0
  said=$("$VIMBLE" "$@" 2> "$work/complaint") || rc=$?
  complaint=$(cat "$work/complaint")
}
expect_rc() { [ "$rc" = "$1" ] || fail "vimble $2: exit code $rc, expected $1 (said: $said; stderr: $complaint)"; }

ask --list
expect_rc 1 "--list with no panel"
[[ "$complaint" == "vimble: no running panel for "* ]] || fail "unclear message without a panel: $complaint"

start_vimble
launch_target

ask --press 2
expect_rc 0 "--press 2"
expect_out 'two\r' "--press 2"
wait_idle
: > "$out"
ask --press '日本語 name'
expect_rc 0 "--press NAME"
expect_out 'two\r' "--press NAME"
wait_idle
: > "$out"
ask --press=first
expect_rc 0 "--press=NAME"
expect_out 'one\r' "--press=NAME"
wait_idle

ask --list
expect_rc 0 "--list"
[ "$said" = "$(printf '1\tfirst\t\n2\t日本語 name\t\n3\twait\t\n4\t\t\n5\t\t')" ] || fail "--list printed: $said"

: > "$out"
ask --press 3
expect_rc 0 "--press 3"
expect_out 'one' "before the wait"
eventually stop_enabled || fail "the run is not in its wait"
started=$(date +%s%N)
ask --stop
expect_rc 0 "--stop"
wait_idle
echo "the run ended $(( ($(date +%s%N) - started) / 1000000 )) ms after --stop was started"
expect_quiet 0.5 "after --stop"
[ "$(received)" = one ] || fail "typed after --stop: $(received)"
ask --stop
expect_rc 0 "--stop with no run"

for bad in '--press 9|no slot 9 on the panel' '--press nosuch|no slot named "nosuch" on the panel' \
           '--press 0|no slot 0 on the panel'; do
  # shellcheck disable=SC2086
  ask ${bad%%|*}
  expect_rc 2 "${bad%%|*}"
  [ "$complaint" = "vimble: ${bad#*|}" ] || fail "vimble ${bad%%|*} said: $complaint"
done
for bad in '--press' '--stop --list' '--frobnicate'; do
  # shellcheck disable=SC2086
  ask $bad
  expect_rc 2 "$bad"
done
# Nothing of it reached the target.
expect_quiet 0.3 "after the refused commands"
[ "$(received)" = one ] || fail "typed after refused commands: $(received)"
close_vimble
ask --press 1
expect_rc 1 "--press 1 once the panel has closed"
echo PASS
