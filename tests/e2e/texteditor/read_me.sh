#!/usr/bin/env bash
# The panel's "ReadMe.txt" item, chosen through X, opens the editor captioned
# "ReadMe.txt" with the read-me's text, read back through the accessibility
# tree; the clipboard keeps what it held. Choosing it again brings the same
# window back; closing the panel asks about changed text first. Runs inside
# its own D-Bus session (for AT-SPI).
source "$(dirname "$0")/lib.sh"
printf '%s\r\n' 'Vimble のテスト用 ReadMe' '' '半角ｶﾀｶﾅ、～①髙 と ASCII.' 'end' | iconv -f UTF-8 -t CP932 > "$VIMBLE_HOME/ReadMe.txt"
expected=$(printf '%s\n' 'Vimble のテスト用 ReadMe' '' '半角ｶﾀｶﾅ、～①髙 と ASCII.' 'end')

# Something the user copied before.
printf 'copied before' | xclip -selection clipboard -i
[ "$(xclip -selection clipboard -o)" = 'copied before' ] || fail "clipboard not set up"

start_accessible_vimble

choose_read_me
editor=$(wait_window ReadMe.txt)
[ -n "$editor" ] || fail "no ReadMe.txt window"
text=$("${tree[@]}" text ReadMe.txt) || fail "no text in the ReadMe.txt window"
[ "$text" = "$expected" ] || fail "read-me text: $(printf %q "$text")"
[ "$(xclip -selection clipboard -o)" = 'copied before' ] || fail "clipboard changed: $(xclip -selection clipboard -o)"

# Centred on the 1280 x 1024 screen (within the window manager's frame).
eval "$(xdotool getwindowgeometry --shell "$editor")"
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))
[ $((cx > 576 && cx < 704 && cy > 448 && cy < 576)) = 1 ] || fail "editor not centred: $X,$Y ${WIDTH}x$HEIGHT"

# Chosen again while open: the same one window comes back to the front.
xdotool windowactivate --sync "$panel"
choose_read_me
is_active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(hex "$editor")" ]; }
eventually is_active || fail "the editor did not come to the front"
[ "$(xdotool search --onlyvisible --name '^ReadMe.txt$' | wc -l)" -eq 1 ] || fail "more than one editor"

# Closing the panel with changed text asks the editor's question first; No
# (the box's Escape) lets the text go, and the panel then closes down.
xdotool type --delay 50 'x'
typed() { local t; t=$("${tree[@]}" text ReadMe.txt); [[ "$t" == *x* ]]; }
eventually typed || fail "typing did not reach the editor"
wmctrl -c Vimble
"${tree[@]}" label Vimble 'データーが変更されています。登録しますか？' || fail "no save question"
box=$(message_box)
[ -n "$box" ] || fail "no message box window"
[ ! -e "$settings" ] || fail "settings written before the question was answered"
xdotool windowactivate --sync "$box" key Escape
timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "vimble did not end after the question"
wait "$vimble_pid" || fail "vimble ended with code $?"
[ -f "$settings" ] || fail "no settings after close"
echo "PASS"
