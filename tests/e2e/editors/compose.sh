#!/usr/bin/env bash
# A command set composed entirely in vimble's own windows, through the X server:
# from an empty program folder, a right-button press on a panel button opens
# the command set editor; the target path is typed into the program box, slot 1
# gets three keys and a name in the key sequence editor, text box 1 a Japanese
# text, and the set is saved as "demo". demo.vmb is then checked byte for byte;
# a second start runs the slot into the recorder; the chooser deletes the file
# and the recent list no longer names it; the set it held is then unsaved work.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,A,,a' '1,B,,b' '1,ENT,,{ENTER}'
make_target

start_vimble
# Right-button press on the first slot button of the panel.
win_geom "$panel"
point_at $((WX + CELL_W / 2)) $((WY + ROW0_Y))
xdotool click 3
editor=$(wait_window '^ｺﾏﾝﾄﾞの設定  \[  \] $')
xdotool windowactivate --sync "$editor" 2>/dev/null || true

# Program box, then type the recorder's path.
click_in "$editor" 5835 2586 906
xdotool key ctrl+a
xdotool type --delay 20 "$target"

# Slot button 1 opens the key sequence editor.
click_in "$editor" 5835 1206 1740
keys=$(wait_window '^キーの設定$')
# The first key by a double-click on the key list; the next two are chosen
# with the arrow keys from the top of the list and added with "追加".
point_in "$keys" 5670 1000 1290
xdotool click --repeat 2 --delay 80 1
for down in 1 2; do
  click_in "$keys" 5670 1000 1290
  xdotool key --repeat "$down" Down
  click_in "$keys" 5670 3300 1920
done
click_in "$keys" 5670 1807 787
xdotool key ctrl+a
xdotool type --delay 20 'three'
# "閉じる(&X)" of the File menu stores the slot.
file_menu "$keys" x
eventually gone '^キーの設定$' || fail "the key sequence editor did not close"

# Text box 1: a text with Japanese.
click_in "$editor" 5835 5148 1746
xdotool type --delay 120 'ｶﾅ日本語x'
# "保存(&A)" asks for the name.
file_menu "$editor" a
ask=$(wait_other_window '^コマンドファイルの登録$')
[ -n "$ask" ] || fail "no input box for the file name"
xdotool type --delay 20 demo
xdotool key Return
eventually gone '^ｺﾏﾝﾄﾞの設定' || fail "the editor did not close after the save"
close_vimble

# The file, byte for byte.
{
  text 'Vimble Version 1.21'; text "$target"; le16 5
  slot 'ｶﾅ日本語x' '(0)A,(1)B,(2)ENT' 'three' 0 0
  for _ in 2 3 4 5; do slot '' '' '' 0 0; done
} > "$work/want.vmb"
cmp "$work/want.vmb" "$VIMBLE_HOME/demo.vmb" || {
  od -c "$VIMBLE_HOME/demo.vmb" | head -20 >&2
  fail "demo.vmb differs from the expected layout"
}
grep -q '^demo.vmb' "$VIMBLE_HOME/vimble.ini" || fail "the recent list does not name demo.vmb"

# Second start: the set is loaded; the program button and slot 1 run it.
start_vimble
launch_target
click_slot 1
expect_out 'ab\r' "slot 1 composed in the editors"

# The chooser from the panel (Ctrl+O): select demo.vmb and delete it.
xdotool windowactivate --sync "$panel" key ctrl+o
chooser=$(wait_window '^ｺﾏﾝﾄﾞﾌｧｲﾙを開く$')
click_in "$chooser" 3945 1500 720
file_menu "$chooser" d
question=$(wait_other_window '^Vimble$')
[ -n "$question" ] || fail "no question before the delete"
# Cancel is the default button: move to OK first.
xdotool key shift+Tab space
eventually test ! -e "$VIMBLE_HOME/demo.vmb" || fail "demo.vmb was not deleted"
file_menu "$chooser" x
eventually gone '^ｺﾏﾝﾄﾞﾌｧｲﾙを開く$' || fail "the chooser did not close"
# The loaded set no longer has a file: closing asks before it is dropped.
close_vimble no
! grep -q 'demo' "$VIMBLE_HOME/vimble.ini" || fail "the recent list still names demo.vmb"
echo "PASS"
