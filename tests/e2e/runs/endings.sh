#!/usr/bin/env bash
# Every way a run can end leaves the keyboard as it was: a run typing many
# distinct kanji (bound to spare keycodes) with a held Shift is ended in the
# middle by STOP, by closing the panel, and by SIGTERM, SIGINT and SIGHUP;
# then the server has no key down and the keyboard map dumped by xkbcomp
# equals the dump taken before the run. A signal also saves the settings and
# ends with a line on standard error.
source "$(dirname "$0")/lib.sh"

# 400 distinct kanji that code page 932 can store.
kanji=""
n=0
for ((cp = 0x4E00; n < 400; ++cp)); do
  c=$(printf "\\u$(printf %04x $cp)")
  printf %s "$c" | iconv -f UTF-8 -t CP932 >/dev/null 2>&1 || continue
  kanji+=$c
  n=$((n + 1))
done

write_keys \
  "1,J,,+(ab)${kanji}+(cd)" \
  '1,WAIT,,{TIMER 30}' \
  '1,AFTER,,after'
make_target
{
  slot '' '(0)J,(1)WAIT,(2)AFTER' 'j' 0 0
  slot '' '' '' 0 0
  slot '' '' '' 0 0
  slot '' '' '' 0 0
  slot '' '' '' 0 0
} | write_command_file run "$target"

keys_down() { "$PROBE" keys; }
# As start_vimble, with vimble's standard error kept. Job control on: a
# script's background job would otherwise start with SIGINT ignored, which
# vimble respects, as a program started from a desktop session never has.
start_vimble_logged() {
  set -m
  "$VIMBLE" 2>"$work/stderr" & pids+=($!)
  set +m
  vimble_pid=$!
  panel=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vimble$' 2>/dev/null | head -1 || true)
  [ -n "$panel" ] || fail "no panel window"
  locate_grid
}
dump_map() { xkbcomp -xkb "$DISPLAY" "$1" 2>/dev/null; }

for ending in stop close SIGTERM SIGINT SIGHUP; do
  echo "ending: $ending" >&2
  write_settings
  : > "$out"
  start_vimble_logged
  launch_target
  dump_map "$work/before.xkb"
  [ -z "$(keys_down)" ] || fail "$ending: keys down before the run: $(keys_down | tr '\n' ' ')"
  click_slot 1
  # In the middle: some kanji have arrived, the run has not reached its end.
  some() { [ "$(stat -c %s "$out")" -ge 30 ]; }
  eventually some || fail "$ending: the run typed nothing"
  case $ending in
    stop)
      click_stop
      wait_idle
      close_vimble ;;
    close)
      close_vimble ;;
    SIG*)
      : > "$work/settings-mark"
      kill -s "${ending#SIG}" "$vimble_pid"
      rc=0
      timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "$ending: vimble did not end"
      wait "$vimble_pid" || rc=$?
      [ "$rc" -ne 0 ] || fail "$ending: vimble ended with code 0"
      grep -q "ended by $ending" "$work/stderr" || fail "$ending: no line on standard error: $(cat "$work/stderr")"
      [ "$XDG_CONFIG_HOME/vimble/vimble.ini" -nt "$work/settings-mark" ] || fail "$ending: settings not saved"
      ;;
  esac
  grep -q after "$out" && fail "$ending: the run went on to its end"
  [ -z "$(keys_down)" ] || fail "$ending: keys left down: $(keys_down | tr '\n' ' ')"
  dump_map "$work/after.xkb"
  cmp -s "$work/before.xkb" "$work/after.xkb" ||
    fail "$ending: keyboard map changed: $(diff "$work/before.xkb" "$work/after.xkb" | head -20)"
  wmctrl -c e2e-target 2>/dev/null || true
  pids=()
done
echo "PASS"
