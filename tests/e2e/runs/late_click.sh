#!/usr/bin/env bash
# A slot whose run ends by typing its last key is clicked again the moment
# that key reaches the target, 100 times in a row: every click runs. (Such a
# click finds the button still disabled by the run that is ending, and has
# the window manager focus the panel just as the run brings the target to the
# front.) Then three slots, one running another and one typing Japanese, are
# clicked in turn the same way.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,X,,x' '1,Y,,y' '1,RUN1,,pRoFiLe,0' '1,JA,,日本語'
make_target
{
  slot '' '(0)X' 'x' 0 0
  slot '' '(2)RUN1,(1)Y' 'xy' 0 0
  slot '' '(3)JA' 'ja' 0 0
  empty_slots 2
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

: > "$out"
want=""
order=(1 2 3 2 1 3 3 1 2)
for k in $(seq 0 35); do
  s=${order[$((k % ${#order[@]}))]}
  case $s in 1) add=x ;; 2) add=xy ;; 3) add=日本語 ;; esac
  want+=$add
  if [ "$k" -eq 0 ]; then click_slot "$s"; else click_cell $(((s - 1) * 2)); fi
  bytes=$(printf %s "$want" | wc -c)
  deadline=$((SECONDS + 15))
  while [ "$(stat -c %s "$out")" -lt "$bytes" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "click $((k + 1)) (slot $s) did not run"
    sleep 0.005
  done
done
expect_out "$want" "36 clicks on three slots"
expect_quiet 1 "a click ran twice"
close_vimble
echo "PASS"
