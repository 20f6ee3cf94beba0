#!/usr/bin/env bash
# In a sway session (run through scripts/with-sway) Vimble takes the Wayland
# desktop, and its panel (an X11 window under XWayland) floats at its own
# narrow size instead of being tiled over the whole screen.
# Usage: panel_floats.sh PATH_TO_VIMBLE
set -euo pipefail
VIMBLE=${1:?usage: panel_floats.sh PATH_TO_VIMBLE}
work=$(mktemp -d)
export VIMBLE_HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$VIMBLE_HOME" "$XDG_CONFIG_HOME"
cp "$(dirname "$VIMBLE")/key.txt" "$VIMBLE_HOME/"
"$VIMBLE" 2>"$work/err" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
panel=""
for _ in $(seq 1 100); do
  panel=$(swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n, floating):
    if n.get("shell") == "xwayland" and n.get("name") == "Vimble":
        r = n["rect"]
        print("floating" if floating else "tiled", r["width"], r["height"])
    for c in n.get("nodes", []): walk(c, floating)
    for c in n.get("floating_nodes", []): walk(c, True)
walk(json.load(sys.stdin), False)')
  [ -n "$panel" ] && break
  sleep 0.1
done
[ -n "$panel" ] || fail "no panel: $(cat "$work/err")"
read -r how width height <<<"$panel"
[ "$how" = floating ] || fail "the panel is $how ($width x $height)"
[ "$width" -lt 400 ] || fail "the panel is $width pixels wide"
grep -q 'Wayland session: keys, clicks and windows go through the compositor' "$work/err" || fail "stderr: $(cat "$work/err")"
echo "PASS: the panel floats at $width x $height"
