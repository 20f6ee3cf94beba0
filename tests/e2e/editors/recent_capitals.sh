#!/usr/bin/env bash
# A command file named in capitals is that very file everywhere: UP.VMB opened
# in the chooser (from the panel, work.vmb current) loads it; after another
# recent file, its entry in the panel's recent list loads it again (its slot
# name shows on the panel), with no message and no empty UP.vmb made by the
# reading; the next start loads it without a message and still lists it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../panel/captions.sh"

write_settings
write_keys '1,A,,a'
# UP.VMB names slot 2, work.vmb slot 3: the panel's columns 1 and 2 tell them apart.
{ slot '' '' '' 0 0; slot '' '' 'up' 0 0; empty_slots 3; } | write_command_file UP ""
mv "$VIMBLE_HOME/UP.vmb" "$VIMBLE_HOME/UP.VMB"
{ empty_slots 2; slot '' '' 'work' 0 0; empty_slots 2; } | write_command_file work ""
cp "$VIMBLE_HOME/UP.VMB" "$work/up.bytes"

shows() {  # UP or work: which file's slot names the panel shows
  local up=0 wk=0
  [ "$1" = UP ] && up=1 || wk=1
  expect_captions "$panel" 1 "$COLUMNS" "$up" && expect_captions "$panel" 2 "$COLUMNS" "$wk"
}
no_lower_file() { [ ! -e "$VIMBLE_HOME/UP.vmb" ] || fail "an UP.vmb was made: $(od -c "$VIMBLE_HOME/UP.vmb" | head -3)"; }
# The recent entry ITEM (1 = top) of the panel's File menu, by its access key.
choose_recent() { file_menu "$panel" "$1"; }

start_vimble
shows work || fail "work.vmb not loaded at the start"

# The chooser lists UP.VMB first (work.vmb after it); File → 開く loads it.
xdotool windowactivate --sync "$panel" key ctrl+o
chooser=$(wait_window '^ｺﾏﾝﾄﾞﾌｧｲﾙを開く$')
click_in "$chooser" 3945 1500 720
file_menu "$chooser" o
eventually gone '^ｺﾏﾝﾄﾞﾌｧｲﾙを開く$' || fail "the chooser did not close after 開く"
no_message_box || fail "a message after opening UP.VMB in the chooser"
shows UP || fail "UP.VMB from the chooser not loaded"
no_lower_file

# The recent list is now UP.VMB, work.vmb: the second entry, then the first.
choose_recent 2
shows work || fail "work.vmb from the recent list not loaded"
choose_recent 1
shows UP || fail "UP.VMB from the recent list not loaded"
no_message_box || fail "a message after choosing UP.VMB from the recent list"
no_lower_file
close_vimble
no_lower_file
[ "$(head -n 1 "$VIMBLE_HOME/vimble.ini" | tr -d '\r')" = UP.VMB ] || fail "recent list: $(tr '\r\n' '  ' < "$VIMBLE_HOME/vimble.ini")"

# The next start loads UP.VMB, says nothing, and still lists it.
start_vimble
shows UP || fail "UP.VMB not loaded at the next start"
no_message_box || fail "a message at the next start"
no_lower_file
cmp -s "$work/up.bytes" "$VIMBLE_HOME/UP.VMB" || fail "UP.VMB changed"
close_vimble
grep -qx $'UP.VMB\r' "$VIMBLE_HOME/vimble.ini" || fail "UP.VMB no longer listed"
no_lower_file
echo "PASS"
