#!/usr/bin/env bash
# An ending inside a long key text ends the typing there. A slot types 20,000
# kanji (5,000 distinct ones) into the raw xterm and is ended once some have arrived, in
# the way given as the third argument:
#   button   STOP clicked          key      the STOP key (Pause) pressed
#   SIGTERM  the signal to vimble  close    the panel closed
#   key_ascii  the STOP key pressed and released at once inside 20,000 ASCII
#            capitals, which go out far faster than kanji, with Shift held
# The text did not arrive whole, what arrived is a prefix of it and nothing
# more arrives later, no key is down, and within a second of the run's end
# the keyboard map dumped by xkbcomp equals the dump taken before the run.
source "$(dirname "$0")/lib.sh"
ending=${3:?usage: stop_mid_text.sh VIMBLE PROBE ENDING}

if [ "$ending" = key_ascii ]; then
  count=20000 width=1
  # Capitals: the typing holds Shift, and the STOP key pressed meanwhile
  # comes with it.
  text=$(python3 -c "import random; random.seed(7); print(''.join(random.choice('ABCDEFGHIJKLMNOPQRSTUVWYZ') for _ in range($count)))")
else
  # The first 5,000 kanji that code page 932 can store, each once, four
  # times over: an xterm takes them in about a second.
  count=20000 width=3
  text=$(cp932_kanji 5000)
  text=$text$text$text$text
fi
[ "${#text}" -eq "$count" ] || fail "found ${#text} characters instead of $count"
write_keys "1,J,,${text}" '1,AFTER,,after'
make_target
{
  slot '' '(0)J,(1)AFTER' 'j' 0 0
  empty_slots 4
} | write_command_file run "$target"

dump_map() { xkbcomp -xkb "$DISPLAY" "$1" 2>/dev/null; }
same_map() { dump_map "$work/after.xkb" && cmp -s "$work/before.xkb" "$work/after.xkb"; }
keys_down() { "$PROBE" keys; }
no_keys_down() { [ -z "$(keys_down)" ]; }
some() { [ "$(stat -c %s "$out")" -ge $((300 * width)) ]; }

write_settings
: > "$out"
start_vimble_logged
launch_target
dump_map "$work/before.xkb"
click_slot 1
eventually some || fail "$ending: the run typed nothing"

case $ending in
  button) click_stop ;;
  key | key_ascii) xdotool key Pause ;;
  SIGTERM) kill -TERM "$vimble_pid" ;;
  close) wmctrl -i -c "$(printf 0x%x "$panel")" ;;
  *) fail "unknown ending $ending" ;;
esac
case $ending in
  button | key*)
    wait_idle ;;
  *)
    timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "$ending: vimble did not end" ;;
esac
ended_at=$(date +%s%N)
# Given back within a second of the run's end (or of vimble's).
given=""
for _ in $(seq 1 20); do
  if same_map; then given=yes; break; fi
  [ $(( ($(date +%s%N) - ended_at) / 1000000 )) -ge 1000 ] && break
  sleep 0.05
done
[ -n "$given" ] ||
  fail "$ending: the keyboard map differs 1 s after the run ended: $(diff "$work/before.xkb" "$work/after.xkb" | head -20)"
no_keys_down || fail "$ending: keys left down: $(keys_down | tr '\n' ' ')"
expect_quiet 1 "$ending: typing went on"

printf %s "$text" > "$work/text"
got=$(stat -c %s "$out")
whole=$(stat -c %s "$work/text")
[ "$got" -lt "$whole" ] || fail "$ending: the whole text arrived"
cmp -s -n "$got" "$out" "$work/text" || fail "$ending: what arrived is not the text's beginning"
grep -q after "$out" && fail "$ending: the run went on after the text"
echo "$ending: $((got / width)) of $count characters arrived"
case $ending in
  button | key*) close_vimble ;;
esac
echo PASS
