#!/usr/bin/env bash
# The file choice window of a run: "fIleSeLeCt" opens it in the current folder,
# three files are selected with the mouse through the X server (click, then
# Ctrl+click), and a repeating slot (count 1) of "fIleSeLeCtNeXt" and "{ENTER}"
# sends their full paths one per pass into the xterm, byte for byte, also where
# a name holds characters of the key-string syntax or Japanese. "すべて選択(&A)"
# then restarts the choice with every file, "fIleSeLeCtPrEv" walks back, and
# with the window closed nothing is sent; closing the panel closes the window.
source "$(dirname "$0")/lib.sh"

pick="$work/pick"
mkdir -p "$pick" "$work/bin"
names=('a1.txt' 'b c.txt' 'd+(e){f}~^%[g].txt' '日本語.txt')
for f in "${names[@]}"; do printf x > "$pick/$f"; done

write_settings
write_keys '1,SEL,,fIleSeLeCt' '1,NEXT,,fIleSeLeCtNeXt' '1,ENTER,,{ENTER}' '1,PREV,,fIleSeLeCtPrEv'
make_target
# A bare program name found on PATH leaves the current folder alone, so the
# window opens in the folder of the files (vimble's working folder).
ln -s "$target" "$work/bin/e2e-target"
export PATH="$work/bin:$PATH"
{
  slot '' '(0)SEL' 'select' 0 0
  slot '' '(1)NEXT,(2)ENTER' 'next' 1 1
  slot '' '(3)PREV,(2)ENTER' 'prev' 0 0
  empty_slots 2
} | write_command_file run e2e-target

cd "$pick"
start_vimble
launch_target
click_slot 1
fw=$(timeout 20 xdotool search --sync --onlyvisible --name '^ファイル選択$' 2>/dev/null | head -1 || true)
[ -n "$fw" ] || fail "no file choice window"
# Once the window manager's frame is known the window is centred again, frame
# included: wait until it stays where it is.
settled() {
  local before
  win_geom "$fw"
  before="$WX $WY"
  sleep 0.2
  win_geom "$fw"
  [ "$before" = "$WX $WY" ]
}
eventually settled || fail "the file choice window keeps moving"

# The file list: its white background in a column right of the names.
win_geom "$fw"
lx=300
list=$(find_run "$fw" $lx ffffff $((MENUBAR_HEIGHT + 30)) || true)
[ -n "$list" ] || fail "no file list found in the window"
top=${list%% *}
click_at $((WX + lx)) $((WY + top + 4))
# The highlight of the first row gives the row height.
row_h=""
for _ in $(seq 1 50); do
  next=$(find_run "$fw" $lx ffffff "$top" || true)
  [ -n "$next" ] && [ "${next%% *}" -gt "$top" ] && { row_h=$((${next%% *} - top)); break; }
  sleep 0.1
done
[ -n "$row_h" ] && [ "$row_h" -ge 8 ] || fail "the first file was not highlighted"
for row in 2 3; do
  point_at $((WX + lx)) $((WY + top + row * row_h + row_h / 2))
  xdotool keydown ctrl click 1 keyup ctrl
done
sleep 0.3

click_slot 2
expect_lines "three selected files" "$pick/${names[0]}" "$pick/${names[2]}" "$pick/${names[3]}"
expect_quiet 0.5 "another pass after the last file"

# Select all through the window's menu (its access key), then the same slot again.
: > "$out"
xdotool windowactivate --sync "$fw" key alt+a
sleep 0.3
click_slot 2
expect_lines "every file after select all" "$pick/${names[0]}" "$pick/${names[1]}" "$pick/${names[2]}" "$pick/${names[3]}"
: > "$out"
click_slot 3
expect_lines "previous file" "$pick/${names[2]}"
click_slot 3
expect_lines "file before that" "$pick/${names[2]}" "$pick/${names[1]}"

# Closed, the window's selection is gone: only the slot's Enter step types.
: > "$out"
wmctrl -i -c "$(printf 0x%x "$fw")"
closed() { ! xdotool search --onlyvisible --name '^ファイル選択$' >/dev/null; }
eventually closed || fail "the file choice window did not close"
click_slot 2
expect_out '\r' "only the Enter step with the window closed"
expect_quiet 0.5 "a file sent with the window closed"

# Closing the panel also closes an open file choice window.
click_slot 1
fw=$(timeout 20 xdotool search --sync --onlyvisible --name '^ファイル選択$' 2>/dev/null | head -1 || true)
[ -n "$fw" ] || fail "no file choice window the second time"
close_vimble
eventually closed || fail "the file choice window outlived the panel"
echo "PASS"
