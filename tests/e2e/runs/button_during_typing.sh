#!/usr/bin/env bash
# A mouse button that is down when a run starts typing and is released while
# the keys go out stays released: the run never presses it again. (A click
# on STOP or on the target made just as typing begins was left held.)
source "$(dirname "$0")/lib.sh"

# 3,000 distinct kanji: typing them takes a while, even into an xterm.
kanji=$(cp932_kanji 3000)

write_settings
write_keys \
  '1,WAIT,,{TIMER 1}' \
  "1,J,,${kanji}" \
  '1,END,,end'
make_target
{
  slot '' '(0)WAIT,(1)J,(2)END' 'j' 0 0
  empty_slots 4
} | write_command_file run "$target"

start_vimble
launch_target
buttons_down() { "$PROBE" buttons; }
[ -z "$(buttons_down)" ] || fail "buttons down before the run: $(buttons_down)"

click_slot 1
# Pressed during the wait, on the target (no program reacts to a plain press there).
win_geom "$term"
xdotool mousemove --sync $((WX + WW / 2)) $((WY + WH / 2)) mousedown 1
some() { [ "$(stat -c %s "$out")" -ge 30 ]; }
eventually some || fail "the run typed nothing"
xdotool mouseup 1
grep -q end "$out" && fail "the run ended before the button was released"
wait_idle
grep -q end "$out" || fail "the run did not type to its end"
[ -z "$(buttons_down)" ] || fail "buttons left down after the run: $(buttons_down | tr '\n' ' ')"

close_vimble
echo "PASS"
