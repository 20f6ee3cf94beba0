#!/bin/bash
# Runs inside the clean root as a new user (see clean_install.sh): starts an X
# server, then in a D-Bus session of its own the installed vimble, whose first
# start must show the sample command set's buttons, read through the
# accessibility tree as a screen reader reads them.
set -euo pipefail
fail() { echo "clean-install: FAIL: $*" >&2; exit 1; }
kExpected='Hello|日本語|Keys|Wait 3s|Repeat 3|Clear|sample|STOP|'

if [ "${1:-}" = --session ]; then
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  tree=(python3 /tmp/atspi_tree.py)
  # The accessibility bus runs before the panel starts, so it registers at once.
  "${tree[@]}" windows >/dev/null
  vimble >"$HOME/vimble.log" 2>&1 &
  vimble_pid=$!
  trap 'kill "$vimble_pid" 2>/dev/null || true' EXIT
  # Up to 30 s for the panel to show them.
  got=""
  while [ "$SECONDS" -lt 30 ]; do
    kill -0 "$vimble_pid" 2>/dev/null || fail "vimble ended at start: $(cat "$HOME/vimble.log")"
    got=$("${tree[@]}" --timeout 2 buttons Vimble 2>/dev/null | grep -v '^$' | tr '\n' '|' || true)
    [ "$got" = "$kExpected" ] && break
    sleep 0.2
  done
  [ "$got" = "$kExpected" ] || fail "the panel's buttons are '$got', expected '$kExpected'; vimble said: $(cat "$HOME/vimble.log")"
  list="$HOME/.local/share/vimble/vimble.ini"
  [ "$(head -n 1 "$list" | tr -d '\r')" = sample.vmb ] || fail "sample.vmb is not the recent file"
  echo "clean-install: the installed vimble's first start shows the sample: ${got%|}"
  exit 0
fi

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$numfile" "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 1 200); do [ -s "$numfile" ] && break; sleep 0.05; done
[ -s "$numfile" ] || fail "Xvfb did not start in the clean root"
export DISPLAY=":$(head -n 1 "$numfile" | tr -d '[:space:]')"
dbus-run-session -- bash "$0" --session
