#!/usr/bin/env bash
# Real clicks on the panel: the program button starts the target program (an
# xterm in raw mode recording what it receives), a slot button types its key
# sequence into it, and closing the panel in the middle of a minute-long timed
# wait ends the run, closes the target with Alt+F4 and ends the program.
source "$(dirname "$0")/lib.sh"

printf '1,TYPE,,abc\r\n1,WAIT,,{TIMER 60}\r\n' > "$VIMBLE_HOME/key.txt"
target="$work/target.sh"
cat > "$target" <<SH
#!/bin/sh
exec xterm -T e2e-target -e sh -c 'stty raw -echo; head -c 3 > "$work/out"; sleep 60'
SH
chmod +x "$target"

text() { printf "\\x$(printf %02x ${#1})\\x00%s" "$1"; }
{
  text 'Vimble Version 1.21'
  text "$target"
  printf '\x14\x00'                          # 20 slots
  head -c 9 /dev/zero                        # slot 1: empty
  printf '\x00\x00'; text '(0)TYPE'; text 'type'; printf '\x00\x00\x00'  # slot 2
  printf '\x00\x00'; text '(1)WAIT'; text 'wait'; printf '\x00\x00\x00'  # slot 3
  head -c $((17 * 9)) /dev/zero
} > "$VIMBLE_HOME/run.vmb"
printf 'run.vmb\r\n' > "$recent"

start_vimble
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel window"
sleep 0.5
# xwininfo gives the client area on screen (xdotool counts the frame twice).
geom() { xwininfo -id "$panel" | sed -n "s/^ *$1: *//p"; }
X=$(geom "Absolute upper-left X"); Y=$(geom "Absolute upper-left Y")
WIDTH=$(geom Width); HEIGHT=$(geom Height)
# Program button: bottom of the first column. Slot 2: second row, below the menu bar.
xdotool mousemove --sync $((X + WIDTH / 4)) $((Y + HEIGHT - 12)) click 1
term=$(wait_window e2e-target)
[ -n "$term" ] || fail "the program button started no target"
sleep 0.5
xdotool mousemove --sync $((X + WIDTH / 4)) $((Y + 62)) click 1
eventually sh -c "[ \"\$(cat '$work/out' 2>/dev/null)\" = abc ]" || fail "target received '$(cat "$work/out" 2>/dev/null)'"

# Slot 3 (third row) waits a minute; closing the panel must not wait for it.
xdotool mousemove --sync $((X + WIDTH / 4)) $((Y + 87)) click 1
sleep 0.5
kill -0 "$vimble_pid" || fail "vimble ended during the wait"
close_vimble
gone() { ! xdotool search --onlyvisible --name '^e2e-target$' >/dev/null; }
eventually gone || fail "the target is still open after the panel closed"
echo "PASS"
