#!/usr/bin/env bash
# Without ReadMe.txt in the program folder the item shows a message naming the
# file, opens no editor, and the panel goes on working. Runs inside its own
# D-Bus session (for AT-SPI).
source "$(dirname "$0")/lib.sh"
rm -f "$VIMBLE_HOME/ReadMe.txt"

start_accessible_vimble
choose_read_me
"${tree[@]}" label Vimble "$VIMBLE_HOME/ReadMe.txt" || fail "no message naming the file"
box=$(message_box)
[ -n "$box" ] || fail "no message box window"
xdotool windowactivate --sync "$box" key Return
gone() { [ -z "$(message_box)" ]; }
eventually gone || fail "the message box stayed"
[ -z "$(xdotool search --onlyvisible --name '^(ReadMe.txt|Editer)$')" ] || fail "an editor opened"
kill -0 "$vimble_pid" || fail "vimble ended"
close_vimble
echo "PASS"
