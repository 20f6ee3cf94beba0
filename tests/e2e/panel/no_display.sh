#!/usr/bin/env bash
# Without a reachable display the program says so on stderr and ends with 1
# (no abort inside the toolkit), touching no files.
set -uo pipefail
VIMBLE=${1:?usage: no_display.sh PATH_TO_VIMBLE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VIMBLE_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$VIMBLE_HOME"
printf '1,TAB,,{TAB}\r\n' > "$VIMBLE_HOME/key.txt"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
fail() { echo "FAIL: $*" >&2; exit 1; }

for display in unset :987; do
  if [ "$display" = unset ]; then
    out=$(env -u DISPLAY "$VIMBLE" 2>&1); rc=$?
  else
    out=$(DISPLAY=$display "$VIMBLE" 2>&1); rc=$?
  fi
  [ "$rc" -eq 1 ] || fail "display $display: exit code $rc: $out"
  grep -q '^vimble: no display to show the panel on' <<<"$out" || fail "display $display: message: $out"
done
[ -z "$(ls "$XDG_CONFIG_HOME" 2>/dev/null)" ] || fail "settings written"
[ ! -e "$VIMBLE_HOME/vimble.ini" ] || fail "recent-file list written"
echo PASS
