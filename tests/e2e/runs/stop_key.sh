#!/usr/bin/env bash
# The STOP key, pressed through the X server while an xev window (the target)
# has the focus: Pause during a 30-second timed wait ends the run at once,
# nothing after the wait is typed, and xev never sees the Pause. Keys that a
# run types itself ({BREAK} on the Pause key, {F12} when F12 is the STOP key)
# reach the target and do not stop the run. The key comes from the settings
# file (empty: none); a name that is no key, or a key another program holds,
# (or a modifier) is said once on standard error and the panel works without it.
source "$(dirname "$0")/lib.sh"

xev_log="$work/xev"
cat > "$target" <<SH
#!/bin/sh
exec xev -geometry 320x200+10+620 -name e2e-xev -event keyboard > "$xev_log"
SH
chmod +x "$target"

write_keys \
  '1,W,,w' \
  '1,LONG,,{TIMER 30}' \
  '1,AFTER,,after' \
  '1,BREAK,,{BREAK}' \
  '1,X,,x' \
  '1,F12,,{F12}'
{
  slot '' '(0)W,(1)LONG,(2)AFTER' 'wait' 0 0
  slot '' '(0)W,(3)BREAK,(4)X' 'break' 0 0
  slot '' '(0)W,(5)F12,(4)X' 'f12' 0 0
  empty_slots 2
} | write_command_file run "$target"

# Settings with StopKey set to $1, or without the key when no argument is given.
settings_with_stop_key() {
  write_settings
  [ $# -eq 0 ] || printf 'StopKey=%s\n' "$1" >> "$XDG_CONFIG_HOME/vimble/vimble.ini"
}

# The key symbols of the KeyPress and KeyRelease events xev reported, one line
# each: "+w" for a press, "-w" for a release.
xev_skip=0  # lines of the log already looked at
xev_keys() {
  tail -n +$((xev_skip + 1)) "$xev_log" 2>/dev/null | awk '/^KeyPress/ { t = "+" } /^KeyRelease/ { t = "-" }
       t != "" && /keysym/ { sub(/.*keysym 0x[0-9a-f]+, /, ""); sub(/\).*/, ""); print t $0; t = "" }'
}
# Only the presses, on one line, without the keycode that Vimble presses
# unbound to learn that its keys have been delivered.
xev_presses() { xev_keys | sed -n 's/^+//p' | { grep -vx NoSymbol || true; } | tr '\n' ' ' | sed 's/ $//'; }
expect_presses() {
  same() { [ "$(xev_presses)" = "$1" ]; }
  eventually same "$1" || fail "$2: xev got key presses [$(xev_presses)], expected [$1]"
}
no_key() {
  ! xev_keys | grep -qx "[+-]$1" || fail "$2: xev received $1: $(xev_keys | tr '\n' ' ')"
}

start_logged() {
  err="$work/stderr.$1"
  "$VIMBLE" 2> "$err" & pids+=($!)
  vimble_pid=$!
  panel=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vimble$' 2>/dev/null | head -1 || true)
  [ -n "$panel" ] || fail "no panel window"
  locate_grid
  rm -f "$xev_log"
  xev_skip=0
  click_program
  xevwin=$(timeout 20 xdotool search --sync --onlyvisible --name '^e2e-xev$' 2>/dev/null | head -1 || true)
  [ -n "$xevwin" ] || fail "the program button started no xev"
  eventually test -s "$xev_log" || fail "xev reports nothing"
}
# The STOP key lines Vimble printed.
stop_key_lines() { grep -c 'the STOP key' "$err" || true; }
focus_target() {
  xdotool windowactivate --sync "$xevwin" >/dev/null 2>&1 || true
  focused() { [ "$(xdotool getwindowfocus)" = "$xevwin" ]; }
  eventually focused || fail "the target does not have the focus"
}
# The STOP key takes the keyboard from its press until the stop is handled;
# keys typed by hand come after that, as a user's would.
stop_key_let_go() {
  free() { "$PROBE" keyboard-free; }
  eventually free || fail "the STOP key kept the keyboard grabbed"
}
# A key that xev must see after KEY, so that KEY was handled by then.
marker() {
  local before
  before=$(xev_presses)
  xdotool key "$1"
  expect_presses "${before:+$before }$1" "marker key $1"
}

# ---------------------------------------------------------------- Pause (the default)
settings_with_stop_key
start_logged default
[ "$(stop_key_lines)" = 0 ] || fail "the default STOP key was reported: $(cat "$err")"

# While no run goes on, the key does nothing, and the target does not get it.
focus_target
xdotool key Pause
stop_key_let_go
marker z
no_key Pause "Pause with no run"

click_slot 1
expect_presses 'z w' "before the wait"
stop_enabled || fail "the run is not in its wait"
focus_target
started=$(date +%s%N)
xdotool key Pause
wait_idle
stop_key_let_go
echo "the run ended $(( ($(date +%s%N) - started) / 1000000 )) ms after Pause"
# Nothing after the wait, and the Pause never reached the target.
marker y
expect_presses 'z w y' "after the STOP key"
no_key Pause "Pause during the wait"

# Held down, the key repeats; every press is taken, none reaches the target.
xdotool keydown Pause
sleep 0.8
xdotool keyup Pause
stop_key_let_go
marker v
no_key Pause "Pause held down"

# {BREAK} types the Pause key (with Ctrl): the target gets it, the run goes on.
click_slot 2
expect_presses 'z w y v w Control_L Break x' "{BREAK} typed by a run"
wait_idle

# Caps Lock and Num Lock on do not let the key through. (Vimble types with
# Caps Lock off and turns it on again.)
xev_skip=$(wc -l < "$xev_log")
focus_target
xdotool key Caps_Lock Num_Lock
expect_presses 'Caps_Lock Num_Lock' "the locks turned on"
click_slot 1
expect_presses 'Caps_Lock Num_Lock Caps_Lock w Caps_Lock' "before the wait, with the locks on"
focus_target
xdotool key Pause
wait_idle
stop_key_let_go
no_key Pause "Pause with Caps Lock and Num Lock on"
xdotool key Caps_Lock Num_Lock
expect_presses 'Caps_Lock Num_Lock Caps_Lock w Caps_Lock Caps_Lock Num_Lock' "the locks turned off"
close_vimble
grep -qx 'StopKey=Pause' "$XDG_CONFIG_HOME/vimble/vimble.ini" ||
  fail "the settings file does not show StopKey=Pause: $(cat "$XDG_CONFIG_HOME/vimble/vimble.ini")"

# ---------------------------------------------------------------- another key
settings_with_stop_key F12
start_logged f12
[ "$(stop_key_lines)" = 0 ] || fail "F12 was reported: $(cat "$err")"
# A run that types the STOP key itself is not stopped by it; the target gets it.
click_slot 3
expect_presses 'w F12 x' "{F12} typed by a run"
wait_idle
click_slot 1
expect_presses 'w F12 x w' "before the wait"
focus_target
# Pause is an ordinary key now.
xdotool key Pause
expect_presses 'w F12 x w Pause' "Pause when F12 is the STOP key"
stop_enabled || fail "Pause stopped the run although F12 is the STOP key"
xdotool key F12
wait_idle
stop_key_let_go
marker y
expect_presses 'w F12 x w Pause y' "after the STOP key F12"
close_vimble

# ---------------------------------------------------------------- none, a bad name, a held key
settings_with_stop_key ''
start_logged empty
[ "$(stop_key_lines)" = 0 ] || fail "an empty StopKey was reported: $(cat "$err")"
focus_target
xdotool key Pause
expect_presses 'Pause' "Pause with the STOP key off"
close_vimble

# A modifier cannot be the STOP key: the typing presses it itself.
for bad in 'NoSuchKey|"NoSuchKey" is not the name of an X key' 'Shift_L|Shift_L is a modifier key'; do
  settings_with_stop_key "${bad%%|*}"
  start_logged "${bad%%|*}"
  [ "$(stop_key_lines)" = 1 ] || fail "one line for StopKey=${bad%%|*} expected: $(cat "$err")"
  grep -qF "vimble: the STOP key ${bad#*|}; it will not stop runs" "$err" || fail "unclear line: $(cat "$err")"
  click_slot 2
  expect_presses 'w Control_L Break x' "a run with StopKey=${bad%%|*}"
  close_vimble
done

settings_with_stop_key
"$PROBE" grab Pause > "$work/grabber" & pids+=($!)
eventually grep -q grabbed "$work/grabber" || fail "the other program could not grab Pause"
start_logged held
[ "$(stop_key_lines)" = 1 ] || fail "one line for a key held by another program expected: $(cat "$err")"
grep -q 'vimble: the STOP key Pause is grabbed by another program; it will not stop runs' "$err" ||
  fail "unclear line: $(cat "$err")"
click_slot 2
expect_presses 'w Control_L Break x' "a run while another program holds Pause"
close_vimble
[ "$(stop_key_lines)" = 1 ] || fail "the line came more than once: $(cat "$err")"

echo "PASS"
