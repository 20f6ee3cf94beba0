#!/usr/bin/env bash
# --help and --version print and end with 0 without any display; a wrong
# command line ends with 2 and a hint, touching no files.
set -uo pipefail
VIMBLE=${1:?usage: command_line.sh PATH_TO_VIMBLE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VIMBLE_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$VIMBLE_HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$VIMBLE" --version 2>&1); rc=$?
[ "$rc" -eq 0 ] && [ "$out" = "Vimble Version 1.21" ] || fail "--version: $rc $out"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$VIMBLE" --help 2>&1); rc=$?
[ "$rc" -eq 0 ] && grep -q '^Usage: vimble \[FILE.vmb\]' <<<"$out" && grep -q -- '--version' <<<"$out" || fail "--help: $rc $out"
for args in "--frobnicate" "a.vmb b.vmb" "notes.txt"; do
  # shellcheck disable=SC2086
  out=$(env -u DISPLAY "$VIMBLE" $args 2>&1); rc=$?
  [ "$rc" -eq 2 ] || fail "$args: exit code $rc: $out"
  grep -q "^vimble: " <<<"$out" && grep -q "vimble --help" <<<"$out" || fail "$args: $out"
done
[ -z "$(ls -A "$XDG_CONFIG_HOME" 2>/dev/null)" ] && [ -z "$(ls -A "$VIMBLE_HOME")" ] || fail "files written"
echo PASS
