#!/usr/bin/env bash
# Every way a run can end leaves the keyboard as it was. A run types many
# distinct kanji (bound to spare keycodes) with a held Shift and is ended in
# the middle in the way given as the third argument:
#   end      the run's own end          stop     STOP clicked
#   nested   a slot that runs itself through its command text until the
#            nesting bound stops it
#   target   the target program ends    close    the panel is closed
#   SIGTERM, SIGINT, SIGHUP              signals to vimble
# The user has Caps Lock on (typing turns it off for its keys). Then the server
# has no key down, Caps Lock is on again, and the keyboard map dumped by xkbcomp
# equals the dump taken before the run. A signal also saves the settings and ends with
# a line on standard error.
# Endings that leave no chance to clean up are given back by the next start:
#   SIGKILL  kill -9 mid-run            xkill    the panel's X connection is closed
#   rebound  kill -9, then the user binds one of the keycodes left bound: the
#            next start leaves that one alone and empties the others
#   two      (no ending) a second Vimble for another program folder starts
#            mid-run: it leaves the first one's bindings alone, and the run
#            types every character.
source "$(dirname "$0")/lib.sh"
ending=${3:?usage: endings.sh VIMBLE PROBE ENDING}

# 400 distinct kanji that code page 932 can store.
kanji=$(cp932_kanji 400 0x5200)
[ "${#kanji}" -eq 400 ] || fail "found ${#kanji} kanji instead of 400"
# Shift held over letters around them; the nested slot types a short text per level.
write_keys \
  "1,J,,+(ab)${kanji}+(cd)" \
  '1,WAIT,,{TIMER 30}' \
  '1,AFTER,,after' \
  "1,SHORT,,+(x)${kanji:0:6}" \
  '1,NEST,,tExT,1'
make_target
{
  slot '' '(0)J,(1)WAIT,(2)AFTER' 'j' 0 0
  slot 'ｺﾏﾝﾄﾞ:3' '(3)SHORT,(4)NEST' 'nest' 0 0
  slot '' '(0)J' 'end' 0 0
  empty_slots 2
} | write_command_file run "$target"

keys_down() { "$PROBE" keys; }
dump_map() { xkbcomp -xkb "$DISPLAY" "$1" 2>/dev/null; }
same_map() { dump_map "$work/after.xkb" && cmp -s "$work/before.xkb" "$work/after.xkb"; }
no_keys_down() { [ -z "$(keys_down)" ]; }
caps_on() { [ "$("$PROBE" capslock)" = on ]; }
# The desktop is as before the run: no key down, the map as it was.
no_record() { ! xprop -root | grep -q _VIMBLE_BINDINGS_; }
check_given_back() {
  eventually no_keys_down || fail "$ending: keys left down: $(keys_down | tr '\n' ' ')"
  eventually caps_on || fail "$ending: Caps Lock is off; vimble said: $(cat "$work/stderr")"
  eventually no_record || fail "$ending: the record of bindings stays: $(xprop -root | grep -A8 _VIMBLE_BINDINGS_)"
  eventually same_map ||
    fail "$ending: keyboard map changed: $(diff "$work/before.xkb" "$work/after.xkb" | head -20); vimble said: $(cat "$work/stderr")"
}
ended() { ! kill -0 "$vimble_pid" 2>/dev/null; }
# Waits for vimble to end; its exit code in rc.
wait_vimble_end() {
  timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "$ending: vimble did not end"
  rc=0
  wait "$vimble_pid" || rc=$?
}
# In the middle: some kanji have arrived, the run has not reached its end.
some() { [ "$(stat -c %s "$out")" -ge "${1:-30}" ]; }

write_settings
: > "$out"
start_vimble_logged
launch_target
dump_map "$work/before.xkb"
xdotool key Caps_Lock
eventually caps_on || fail "$ending: Caps Lock did not go on"
[ -z "$(keys_down)" ] || fail "$ending: keys down before the run: $(keys_down | tr '\n' ' ')"
# The target's end leaves the run to its timed wait: the slot without one ends with the text.
case $ending in
  nested) click_slot 2 ;;
  end | target) click_slot 3 ;;
  *) click_slot 1 ;;
esac
eventually some || fail "$ending: the run typed nothing"

case $ending in
  end)
    expect_out "AB${kanji}CD" "the whole text"
    wait_idle
    check_given_back
    close_vimble ;;
  stop)
    click_stop
    wait_idle
    check_given_back
    close_vimble ;;
  nested)
    wait_idle
    grep -q 'nests more than 64 runs deep' "$work/stderr" || fail "nested: the nesting bound did not stop the run: $(cat "$work/stderr")"
    check_given_back
    close_vimble ;;
  target)
    kill "$(xdotool getwindowpid "$term")"
    wait_idle
    check_given_back
    close_vimble ;;
  close)
    close_vimble ;;
  SIGTERM | SIGINT | SIGHUP)
    : > "$work/settings-mark"
    kill -s "${ending#SIG}" "$vimble_pid"
    wait_vimble_end
    [ "$rc" -eq $((128 + $(kill -l "${ending#SIG}"))) ] || fail "$ending: vimble ended with code $rc"
    grep -q "ended by $ending" "$work/stderr" || fail "$ending: no line on standard error: $(cat "$work/stderr")"
    [ "$XDG_CONFIG_HOME/vimble/vimble.ini" -nt "$work/settings-mark" ] || fail "$ending: settings not saved"
    ;;
  SIGKILL | xkill | rebound)
    if [ "$ending" = xkill ]; then
      xkill -id "$panel" >/dev/null
    else
      kill -s KILL "$vimble_pid"
    fi
    wait_vimble_end
    caps_on || echo "$ending: ended while typing with Caps Lock turned off"
    ! same_map || fail "$ending: the map was already as before: nothing was bound mid-run"
    ! no_record || fail "$ending: no record of the bindings left on the root window"
    listed=$(xprop -root | grep _VIMBLE_BINDINGS_ | grep -o 'key [0-9]*' | cut -d' ' -f2 | sort -un)
    [ -n "$listed" ] || fail "$ending: the record lists no keycode"
    if [ "$ending" = rebound ]; then
      # The user binds one of them before the next start: it stays the user's.
      mine=$(head -1 <<<"$listed")
      "$PROBE" bind "$mine" F13
    fi
    # The next start gives back what the ended one left, once its panel is up.
    start_vimble_logged
    eventually grep -q 'gave back' "$work/stderr" || fail "$ending: the next start said nothing: $(cat "$work/stderr")"
    if [ "$ending" = rebound ]; then
      [ "$("$PROBE" syms "$mine" | sort -u)" = F13 ] || fail "rebound: the user's key was changed: $("$PROBE" syms "$mine")"
      for kc in $listed; do
        [ "$kc" = "$mine" ] || [ -z "$("$PROBE" syms "$kc")" ] ||
          fail "rebound: keycode $kc was not given back: $("$PROBE" syms "$kc" | tr '\n' ' ')"
      done
      eventually no_keys_down || fail "rebound: keys left down: $(keys_down | tr '\n' ' ')"
      eventually no_record || fail "rebound: the record stays"
      close_vimble
      echo PASS
      exit 0
    fi
    ;;
  two)
    # Another program folder: a second panel of its own.
    ( export VIMBLE_HOME="$work/home2" XDG_CONFIG_HOME="$work/config2"
      mkdir -p "$VIMBLE_HOME" "$XDG_CONFIG_HOME"
      cp "$work/home/key.txt" "$VIMBLE_HOME/"
      "$VIMBLE" 2>"$work/stderr2" ) & pids+=($!)
    second=$!
    two_panels() { [ "$(xdotool search --onlyvisible --name '^Vimble$' 2>/dev/null | wc -l)" -ge 2 ]; }
    eventually two_panels || fail "two: the second vimble showed no panel: $(cat "$work/stderr2")"
    # The run goes on through the second start and types every character.
    expect_out "AB${kanji}CD" "two: the whole text"
    # Its start-up ends with the STOP key, which the first one holds.
    eventually grep -q 'STOP key' "$work/stderr2" || fail "two: the second vimble did not finish starting: $(cat "$work/stderr2")"
    ! grep -q 'gave back' "$work/stderr2" || fail "two: the second vimble took the first one's bindings: $(cat "$work/stderr2")"
    kill "$second"
    close_vimble ;;
  *) fail "unknown ending $ending" ;;
esac
grep -q after "$out" && fail "$ending: the run went on to its end"
check_given_back
echo "PASS"
