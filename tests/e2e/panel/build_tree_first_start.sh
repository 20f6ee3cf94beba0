#!/usr/bin/env bash
# A fresh build tree (a copy of the built program with key.txt and sample.vmb
# beside it, no recent-file list yet) comes up with the sample command set, its
# buttons read through the accessibility tree as a screen reader does. After
# the user loads another file and closes the panel, the next start keeps that
# file. Runs inside its own D-Bus session (for AT-SPI).
source "$(dirname "$0")/../texteditor/lib.sh"
# The program folder is the build tree's own, as for `scripts/run`.
unset VIMBLE_HOME
export XDG_DATA_HOME="$work/data"
tree_dir="$work/build"
mkdir -p "$tree_dir"
built=$(dirname "$VIMBLE")
for f in vimble key.txt ReadMe.txt help.html sample.vmb; do
  [ -f "$built/$f" ] || fail "the build has no $f"
  cp "$built/$f" "$tree_dir/"
done
VIMBLE="$tree_dir/vimble"

# The showing push buttons that have a caption, one a line, in panel order.
captions() { "${tree[@]}" buttons Vimble | grep -v '^$' || true; }
expect_buttons() {
  local want=$1 got=""
  for _ in $(seq 1 50); do
    got=$(captions | tr '\n' '|')
    [ "$got" = "$want" ] && return 0
    sleep 0.2
  done
  fail "${2}: the panel's buttons are '$got', expected '$want'"
}

start_accessible_vimble
expect_buttons 'Hello|日本語|Keys|Wait 3s|Repeat 3|Clear|sample|STOP|' "first start"
[ "$(tr -d '\r' < "$tree_dir/vimble.ini" | head -n 1)" = sample.vmb ] || fail "sample.vmb not in the recent list"
[ ! -e "$XDG_DATA_HOME/vimble" ] || fail "a build tree used the data folder"

# The user opens another command file (from the file manager: a second copy
# hands it over), then closes the panel.
command_file "$tree_dir/mine.vmb" "" first "" second
(cd "$tree_dir" && timeout 10 "$VIMBLE" mine.vmb) || fail "handing over mine.vmb failed"
expect_buttons 'first|second|mine|STOP|' "after loading mine.vmb"
close_vimble
[ "$(tr -d '\r' < "$tree_dir/vimble.ini" | head -n 1)" = mine.vmb ] || fail "mine.vmb not first in the recent list"

# The next start keeps the user's file.
start_vimble
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel on the second start"
expect_buttons 'first|second|mine|STOP|' "second start"
close_vimble
echo PASS
