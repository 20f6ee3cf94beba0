#!/usr/bin/env bash
# A set with unsaved work when Vimble is ended by SIGTERM is kept in
# vimble.recovery; the next start offers it, Yes brings it back, and it is
# unsaved work again: "Vimbleの終了" asks about it (No ends).
# Runs inside its own D-Bus session (the boxes' texts are read through AT-SPI).
source "$(dirname "$0")/lib.sh"

write_settings
write_keys '1,A,,a'

start_accessible_vimble
open_set_editor '^ｺﾏﾝﾄﾞの設定  \[  \] $'
type_in_text_box_1 'not saved'
close_set_editor
kill -TERM "$vimble_pid"
expect_end 143
[ -s "$VIMBLE_HOME/vimble.recovery" ] || fail "no vimble.recovery after SIGTERM"

start_accessible_vimble
box=$(message_box "the next start offered nothing")
expect_says "$kRecovery" "the offer at the start"
answer "$box" Return
[ ! -e "$VIMBLE_HOME/vimble.recovery" ] || fail "vimble.recovery stayed after Yes"
# The set brought back is in the editor's text box 1, and it is not saved.
open_set_editor '^ｺﾏﾝﾄﾞの設定  \[  \] $'
expect_text_box_1 'not saved'
close_set_editor
quit_from_menu
box=$(message_box "Vimbleの終了 asked nothing about the recovered set")
expect_says "$kUnsaved" "the question before the end"
answer "$box" n
expect_end 0
[ -z "$(find "$VIMBLE_HOME" -name '*.vmb')" ] || fail "a command file was written: $(ls "$VIMBLE_HOME")"
echo "PASS"
