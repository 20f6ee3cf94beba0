#!/usr/bin/env bash
# A slot whose run ends by typing its last key is clicked again the moment
# that key reaches the target, 100 times in a row: every click runs. (Such a
# click finds the button still disabled by the run that is ending.)
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,X,,x'
make_target
{
  slot '' '(0)X' 'x' 0 0
  slot '' '' '' 0 0
  slot '' '' '' 0 0
  slot '' '' '' 0 0
  slot '' '' '' 0 0
} | write_command_file run "$target"

start_vimble
launch_target
: > "$out"
click_slot 1
for k in $(seq 1 100); do
  # Polled tightly: the click must land while the run that typed the key ends.
  deadline=$((SECONDS + 15))
  while [ "$(stat -c %s "$out")" -lt "$k" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "click $k did not run"
    sleep 0.005
  done
  [ "$k" -lt 100 ] && xdotool click 1
done
expect_out "$(printf 'x%.0s' $(seq 1 100))" "100 clicks"
expect_quiet 1 "a click ran twice"
close_vimble
echo "PASS"
