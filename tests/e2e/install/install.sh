#!/usr/bin/env bash
# Installs the build into a temporary prefix as `cmake --install` does for a
# user, checks what the desktop reads (menu entry, metadata, file type, icons,
# man page) with the desktop's own validators, runs the installed program
# without a display, and starts it with an empty data folder: the program
# folder is seeded, the sample's buttons show on the panel, and its program
# button starts the sample's target, an xterm.
set -euo pipefail
BUILD=${1:?usage: install.sh BUILD_DIR PATH_TO_RUNS_PROBE}
PROBE=${2:?usage: install.sh BUILD_DIR PATH_TO_RUNS_PROBE}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../panel/captions.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
eventually() {
  for _ in $(seq 1 150); do "$@" && return 0; sleep 0.1; done
  return 1
}
# Qt's X11 keymap setup trips the strict string check (see tests/e2e/panel/lib.sh).
export ASAN_OPTIONS="$(printf %s "${ASAN_OPTIONS:-}" | sed s/strict_string_checks=1/strict_string_checks=0/)"

prefix="$work/usr"
cmake --install "$BUILD" --prefix "$prefix" >/dev/null
share="$prefix/share"
id=io.github.vimble.Vimble
for f in bin/vimble share/vimble/key.txt share/vimble/ReadMe.txt share/vimble/help.html \
  share/vimble/sample.vmb "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  share/mime/packages/vimble.xml share/icons/hicolor/scalable/apps/vimble.svg \
  share/icons/hicolor/scalable/mimetypes/application-x-vimble-command.svg share/man/man1/vimble.1.gz; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 24 32 48 64 128 256; do
  file "$share/icons/hicolor/${size}x$size/apps/vimble.png" | grep -q "PNG image data, $size x $size" ||
    fail "icon ${size}x$size"
done

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 || fail "metainfo: $(cat "$work/as.log")"
man_out=$(MANWIDTH=80 man -l "$share/man/man1/vimble.1.gz" 2>&1) || fail "man: $man_out"
grep -q 'vimble - a floating panel of buttons' <<<"$man_out" || fail "man page: $man_out"
grep -q -- '--version' <<<"$man_out" || fail "man page lacks the options"

# The file type: *.vmb and the leading version text, and the desktop entry
# that opens it.
update-mime-database "$share/mime" || fail "update-mime-database"
grep -qx 'application/x-vimble-command:\*\.vmb' <(cut -d: -f2- "$share/mime/globs2") || fail "no *.vmb glob"
grep -aq 'Vimble Version ' "$share/mime/magic" || fail "no magic for command files"
grep -qx 'MimeType=application/x-vimble-command;' "$share/applications/$id.desktop" || fail "entry not tied to the file type"
grep -q '^Exec=vimble %f$' "$share/applications/$id.desktop" || fail "entry does not pass the file"

vimble="$prefix/bin/vimble"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$vimble" --version) || fail "--version failed"
[ "$out" = "Vimble Version 1.21" ] || fail "--version: $out"

# First start of the installed program: an empty data folder.
unset VIMBLE_HOME
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME/vimble"
# A panel wide enough that each column's middle lies right of the menu title.
printf '[Window]\nleft=1500\ntop=750\nwidth=6000\nheight=9000\nz=1\n' > "$XDG_CONFIG_HOME/vimble/vimble.ini"
(cd "$work" && exec "$vimble") & pids+=($!)
vimble_pid=$!
panel=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vimble$' 2>/dev/null | head -1 || true)
[ -n "$panel" ] || fail "the installed vimble showed no panel"
home="$XDG_DATA_HOME/vimble"
for f in key.txt ReadMe.txt help.html sample.vmb; do
  cmp -s "$home/$f" "$share/vimble/$f" || fail "program folder not seeded with $f"
done
# Six named slots in the first column, none in the second.
expect_captions "$panel" 0 2 6 || fail "the sample's buttons are not on the panel"
expect_captions "$panel" 1 2 0 || fail "unexpected captions in the second column"

# The program button (bottom of the first column) starts the sample's xterm.
bar=$(marker_bar_y "$panel" 2)
info=$(xwininfo -id "$panel")
X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
W=$(sed -n 's/^ *Width: *//p' <<<"$info")
xdotool mousemove --sync $((X + W / 4)) $((Y + bar + 10)) click 1
xterm_up() { xdotool search --onlyvisible --class '^XTerm$' >/dev/null 2>&1; }
eventually xterm_up || fail "the program button started no xterm"

# Closing the panel closes the target and ends with 0; the sample stays current.
wmctrl -i -c "$(printf 0x%x "$panel")"
timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "vimble did not end after close"
rc=0; wait "$vimble_pid" || rc=$?
[ "$rc" -eq 0 ] || fail "vimble ended with code $rc"
[ "$(head -n 1 "$home/vimble.ini" | tr -d '\r')" = sample.vmb ] || fail "sample not in the recent list"
echo "PASS"
