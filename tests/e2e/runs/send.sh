#!/usr/bin/env bash
# Slot buttons clicked through the X server type their key sequences into a real
# xterm byte for byte: plain and Japanese text, the special keys ({TAB}, {ENTER},
# and {BS}, which is Shift+Tab), a Ctrl shortcut, a comma by "kAnMa" (which eats
# its argument), special keys inside a text, a repeating slot and a slot that
# runs another slot. Closing the panel closes the target with Alt+F4.
source "$(dirname "$0")/lib.sh"

write_settings
write_keys \
  '1,PLAIN,,Vimble e2e 1.21' \
  '1,JP,,日本語のテキスト ｶﾀｶﾅ ①～髙' \
  '1,TAB,,{TAB}' \
  '1,ENTER,,{enter}' \
  '1,BS,,{BS}' \
  '1,CTRLA,,^a' \
  '1,COMMA,,kAnMa,{ENTER}' \
  '1,MIXED,,a{TAB}b{ENTER}c' \
  '1,R,,r' \
  '1,N,,n'
make_target
{
  slot '' '(0)PLAIN,(2)TAB,(1)JP,(3)ENTER,(4)BS,(5)CTRLA,(6)COMMA,(7)MIXED' 'all' 0 0
  slot '' '(8)R' 'rep' 1 3                      # repeat on, count 3
  slot '' '(9)N,(11) ｺﾏﾝﾄﾞﾎﾞﾀﾝ2,(9)N' 'nest' 0 0  # runs slot 2 in the middle
  slot '' '(8)R' 'once' 0 5                     # count without repeat: once
  empty_slots 1
} | write_command_file run "$target"

start_vimble
launch_target

click_slot 1
expect_out 'Vimble e2e 1.21\t日本語のテキスト ｶﾀｶﾅ ①～髙\r\033[Z\001,a\tb\rc' "slot 1"
: > "$out"
click_slot 2
expect_out 'rrr' "repeating slot"
expect_quiet 0.5 "more than three passes"
: > "$out"
click_slot 3
expect_out 'nrrrn' "slot running another slot"
: > "$out"
click_slot 4
expect_out 'r' "slot with a count but no repeat"
expect_quiet 0.5 "a second pass"

close_vimble
gone() { ! xdotool search --onlyvisible --name '^e2e-target$' >/dev/null; }
eventually gone || fail "the target is still open after the panel closed"
echo "PASS"
