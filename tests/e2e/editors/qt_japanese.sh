#!/usr/bin/env bash
# Qt's own texts are Japanese whatever the locale (LOCALE, set by the test):
# the buttons of the text editor's Yes/No/Cancel question and of the program
# browse dialog of the command set editor, read through the accessibility
# tree as a screen reader would. Runs inside its own D-Bus session.
source "$(dirname "$0")/../texteditor/lib.sh"
export LANG=${LOCALE:?} LANGUAGE=
unset LC_ALL LC_MESSAGES
printf 'read me\r\n' > "$VIMBLE_HOME/ReadMe.txt"

# Qt marks a button's access key as "(&Y)" after a Japanese caption; a screen
# reader reads "はい(Y)".
has() { grep -Eqx "$1(\\([A-Z]\\))?" <<<"$2"; }
english() { grep -Eix '&?(yes|no|ok|cancel|&?open|save|look in:|file name:)' <<<"$1" || true; }
# The showing buttons of the windows TITLE, with every window's buttons when
# they are not what is expected.
buttons() { "${tree[@]}" "$@" || fail "no buttons in the window $*"; }

start_accessible_vimble

# The text editor's question when changed text is closed: はい / いいえ.
choose_read_me
editor=$(wait_window ReadMe.txt)
[ -n "$editor" ] || fail "no ReadMe.txt window"
xdotool windowactivate --sync "$editor" type --delay 50 x
typed() { local t; t=$("${tree[@]}" text ReadMe.txt); [[ "$t" == *x* ]]; }
eventually typed || fail "typing did not reach the editor"
wmctrl -i -c "$(hex "$editor")"
"${tree[@]}" label Vimble 'データーが変更されています。登録しますか？' || fail "no save question"
names=$(buttons buttons Vimble)
for b in はい いいえ; do
  has "$b" "$names" || fail "the question has no button $b: $(tr '\n' '|' <<<"$names")"
done
[ -z "$(english "$names")" ] || fail "English buttons in the question: $(english "$names")"
# いいえ lets the text go and closes the editor.
no=$(grep -Ex 'いいえ(\([A-Z]\))?' <<<"$names" | head -1)
read -r x y w h < <("${tree[@]}" extents Vimble 'push button' "$no") || fail "no いいえ button"
click_at() { xdotool mousemove --sync $(($1)) $(($2)) 2>/dev/null || true; xdotool click 1; }
click_at $((x + w / 2)) $((y + h / 2))
gone() { ! xwininfo -id "$editor" 2>/dev/null | grep -q IsViewable; }
eventually gone || fail "いいえ did not close the editor"

# The program browse dialog of the command set editor (Ctrl+I, then 参  照).
xdotool windowactivate --sync "$panel" key ctrl+i
read -r x y w h < <("${tree[@]}" --prefix extents 'ｺﾏﾝﾄﾞの設定' 'push button' '参  照') ||
  fail "Ctrl+I opened no command set editor with a button 参  照"
before=$("${tree[@]}" windows)
click_at $((x + w / 2)) $((y + h / 2))
new_window() {
  dialog=$("${tree[@]}" windows | grep -vxF -f <(printf '%s\n' "$before") | head -1)
  [ -n "$dialog" ]
}
eventually new_window || fail "参  照 opened no dialog: $("${tree[@]}" windows | tr '\n' '|')"
[ "$dialog" = 開く ] || fail "the browse dialog is titled '$dialog'"
names=$(buttons buttons "$dialog")
for b in 開く キャンセル; do
  has "$b" "$names" || fail "the browse dialog has no button $b: $(tr '\n' '|' <<<"$names")"
done
[ -z "$(english "$names")" ] || fail "English buttons in the browse dialog: $(english "$names")"
xdotool key Escape
closed() { ! "${tree[@]}" windows | grep -qxF "$dialog"; }
eventually closed || fail "Escape did not close the browse dialog"
wmctrl -c 'ｺﾏﾝﾄﾞの設定'
close_vimble
echo "PASS"
