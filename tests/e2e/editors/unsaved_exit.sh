#!/usr/bin/env bash
# Unsaved work in the command set is never dropped silently on the way out.
# A text typed into text box 1 from an empty program folder, the editor closed:
# "Vimbleの終了" asks whether to save it; Yes asks for the name and saves it as
# kept.vmb, which the next start loads. A change to it is then kept by Cancel
# (on the window's close box), and dropped by No: kept.vmb stays as it was.
# Runs inside its own D-Bus session (the boxes' texts are read through AT-SPI).
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,A,,a'

# Round one: from nothing, Yes saves under the name given.
start_accessible_vimble
open_set_editor '^ｺﾏﾝﾄﾞの設定  \[  \] $'
type_in_text_box_1 'kept text'
close_set_editor
quit_from_menu
box=$(message_box "Vimbleの終了 asked nothing about the unsaved set")
expect_says "$kUnsaved" "the question before the end"
answer "$box" Return
ask=$(wait_other_window '^コマンドファイルの登録$')
[ -n "$ask" ] || fail "Yes asked for no file name"
xdotool windowactivate --sync "$ask" 2>/dev/null || true
xdotool type --delay 20 kept
xdotool key Return
expect_end 0
{
  text 'Vimble Version 1.21'; text ''; le16 5
  slot 'kept text' '' '' 0 0
  empty_slots 4
} > "$work/want.vmb"
cmp "$work/want.vmb" "$VIMBLE_HOME/kept.vmb" || {
  od -c "$VIMBLE_HOME/kept.vmb" | head -20 >&2
  fail "kept.vmb does not hold the composed slot"
}
cp "$VIMBLE_HOME/kept.vmb" "$work/saved.vmb"

# Round two: the next start loads kept.vmb; a change to it is unsaved work.
start_accessible_vimble
no_message_box || fail "a message at the start after a clean end"
open_set_editor '^ｺﾏﾝﾄﾞの設定  \[ kept\.vmb \] $'
expect_text_box_1 'kept text'
type_in_text_box_1 ' more'
close_set_editor
# The close box asks too; Cancel keeps Vimble and the change.
wmctrl -i -c "$(printf 0x%x "$panel")"
box=$(message_box "the close box asked nothing about the unsaved set")
expect_says "$kUnsaved" "the question on the close box"
answer "$box" Escape
kill -0 "$vimble_pid" 2>/dev/null || fail "vimble ended after Cancel"
xdotool search --onlyvisible --name '^Vimble$' | grep -qx "$panel" || fail "the panel went away after Cancel"
# Still unsaved: Vimbleの終了 asks again; No ends without saving.
quit_from_menu
box=$(message_box "Vimbleの終了 after Cancel asked nothing")
expect_says "$kUnsaved" "the question after Cancel"
answer "$box" n
expect_end 0
cmp "$work/saved.vmb" "$VIMBLE_HOME/kept.vmb" || fail "No changed kept.vmb"
[ ! -e "$VIMBLE_HOME/vimble.recovery" ] || fail "a recovery file after a clean end"
echo "PASS"
