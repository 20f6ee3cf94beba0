#!/usr/bin/env bash
# In a sway session (run through scripts/with-sway) Vimble takes the Wayland
# desktop, and its panel (an X11 window under XWayland) floats at its own
# narrow size instead of being tiled over the whole screen. It keeps its
# place: moved by the user and closed, it comes back there at the next start
# (sway itself would put it in the middle of the screen).
# Usage: panel_floats.sh PATH_TO_VIMBLE
set -euo pipefail
VIMBLE=${1:?usage: panel_floats.sh PATH_TO_VIMBLE}
work=$(mktemp -d)
export VIMBLE_HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$VIMBLE_HOME" "$XDG_CONFIG_HOME"
cp "$(dirname "$VIMBLE")/key.txt" "$VIMBLE_HOME/"
pid=""
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# "floating|tiled WIDTH HEIGHT X Y" of the panel, X Y where its content is.
panel_now() {
  local how x y frameWidth frameHeight
  read -r how x y _ _ frameWidth frameHeight < <(python3 "$(dirname "$0")/sway_window.py" shell=xwayland name=Vimble) &&
    echo "$how $frameWidth $frameHeight $x $y"
  return 0  # not listed yet: nothing printed
}
start() {
  "$VIMBLE" 2>"$work/err" &
  pid=$!
  panel=""
  for _ in $(seq 1 100); do
    panel=$(panel_now)
    [ -n "$panel" ] && break
    sleep 0.1
  done
  [ -n "$panel" ] || fail "no panel: $(cat "$work/err")"
}
start
read -r how width height _ <<<"$panel"
[ "$how" = floating ] || fail "the panel is $how ($width x $height)"
[ "$width" -lt 400 ] || fail "the panel is $width pixels wide"
grep -q 'Wayland session: keys, clicks and windows go through the compositor' "$work/err" || fail "stderr: $(cat "$work/err")"

# Moved, closed, started again: back at the same place.
swaymsg -q '[title="^Vimble$"] move absolute position 140 260'
sleep 0.3
read -r _ _ _ x y <<<"$(panel_now)"
swaymsg -q '[title="^Vimble$"] kill'
timeout 20 tail --pid="$pid" -f /dev/null || fail "Vimble did not end"
start
back() { read -r _ _ _ x2 y2 <<<"$(panel_now)"; [ "$x2 $y2" = "$x $y" ]; }
for _ in $(seq 1 50); do back && break; sleep 0.1; done
back || fail "the panel was at $x,$y when closed and came back at $x2,$y2: $(cat "$work/err")"
echo "PASS: the panel floats at $width x $height and comes back to $x,$y"
