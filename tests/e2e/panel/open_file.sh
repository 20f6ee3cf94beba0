#!/usr/bin/env bash
# A command file named on the command line: a second copy hands it to the
# running panel, which loads it (its slot names appear), makes it the current
# file and comes to the front, while the second copy ends with 0. A first copy
# starts with it loaded. A file that is not a command file changes nothing.
source "$(dirname "$0")/lib.sh"
PROBE=${2:?usage: open_file.sh PATH_TO_VIMBLE PATH_TO_RUNS_PROBE}
source "$(dirname "$0")/captions.sh"

# Wide enough that the middle of each column lies right of the menu title.
mkdir -p "$(dirname "$settings")"
printf '[Window]\nleft=1500\ntop=750\nwidth=6000\nheight=9000\nz=1\n' > "$settings"

command_file "$VIMBLE_HOME/first.vmb" one
mkdir -p "$work/elsewhere"
# Column 0: slots 2 to 4 named; column 1: slot 11.
command_file "$work/elsewhere/other.vmb" "" two three four "" "" "" "" "" "" eleven
printf 'first.vmb\r\n' > "$recent"

start_vimble
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel window"
expect_captions "$panel" 0 2 1 || fail "first.vmb's slot not shown"
expect_captions "$panel" 1 2 0 || fail "first.vmb shows slots in column 1"

rc=0
(cd "$work/elsewhere" && timeout 10 "$VIMBLE" other.vmb) || rc=$?
[ "$rc" -eq 0 ] || fail "second copy with a file ended with code $rc"
expect_captions "$panel" 0 2 3 || fail "other.vmb's slots not shown in column 0"
expect_captions "$panel" 1 2 1 || fail "other.vmb's slot 11 not shown"
count=$(xdotool search --onlyvisible --name '^Vimble$' | wc -l)
[ "$count" -eq 1 ] || fail "$count panels"

# A file in the program folder, named relative to the current folder.
(cd "$VIMBLE_HOME" && timeout 10 "$VIMBLE" first.vmb) || fail "second copy with first.vmb failed"
expect_captions "$panel" 0 2 1 || fail "first.vmb not loaded again"

# Not a command file: the message, and the slots stay.
printf 'just text\r\n' > "$work/bad.vmb"
timeout 10 "$VIMBLE" "$work/bad.vmb" || fail "second copy with a bad file failed"
box=""
for _ in $(seq 1 100); do
  for w in $(xdotool search --onlyvisible --name '^Vimble$' 2>/dev/null); do [ "$w" != "$panel" ] && box=$w; done
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message for a file that is not a command file"
xdotool windowactivate --sync "$box" key Return || true
gone() { ! xdotool search --onlyvisible --name '^Vimble$' | grep -qx "$box"; }
eventually gone || fail "the message box stayed"
expect_captions "$panel" 0 2 1 || fail "the slots changed after a bad file"

# Bad command lines end the second copy with 2 and reach nobody.
rc=0; timeout 10 "$VIMBLE" "$work/missing.vmb" 2>/dev/null || rc=$?
[ "$rc" -eq 2 ] || fail "a missing file gave code $rc"

close_vimble
# The files opened became current at the top of the list, newest first.
lines=$(tr -d '\r' < "$recent" | head -n 2 | tr '\n' ' ')
[ "$lines" = "first.vmb $work/elsewhere/other.vmb " ] || fail "recent list: $lines"

# A first copy starts with the file it was given.
start_vimble_with() { "$VIMBLE" "$@" & pids+=($!); vimble_pid=$!; }
start_vimble_with "$work/elsewhere/other.vmb"
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel window with a file"
expect_captions "$panel" 0 2 3 || fail "the first copy did not load other.vmb"
close_vimble
[ "$(head -n 1 "$recent" | tr -d '\r')" = "$work/elsewhere/other.vmb" ] || fail "other.vmb not current at close"
echo "PASS"
