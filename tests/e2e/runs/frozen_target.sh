#!/usr/bin/env bash
# A target that is stopped (SIGSTOP) while a run types Japanese into it reads
# its keys once it goes on: the borrowed keycodes stay bound until it has, also
# in the middle of a text longer than one round of them, and the keyboard map
# is as before afterwards. If it is killed instead, or Vimble
# closes meanwhile, the keycodes are given back without waiting for it.
source "$(dirname "$0")/lib.sh"
# A stopped target ignores the TERM of the cleanup and would hold the server's log open.
pid=""
trap 'kill -KILL $pid 2>/dev/null || true; cleanup' EXIT

# 200 distinct kanji that code page 932 can store: more than one round of
# borrowed keycodes, so some are bound again while the target is stopped.
kanji=$(for ((cp = 0x4E00; cp < 0x5000; ++cp)); do printf -v h %04x $cp; printf "\\u$h"; done |
  iconv -c -f UTF-8 -t CP932 | iconv -f CP932 -t UTF-8 | head -c $((200 * 3)))
[ "${#kanji}" -eq 200 ] || fail "found ${#kanji} kanji instead of 200"

write_settings
write_keys '1,J,,a日本語b' '1,K,,x漢字y' "1,L,,<${kanji}>"
make_target
{
  slot '' '(0)J' 'j' 0 0
  slot '' '(0)K' 'k' 0 0
  slot '' '(0)L' 'l' 0 0
  empty_slots 2
} | write_command_file run "$target"

dump_map() { xkbcomp -xkb "$DISPLAY" "$1" 2>/dev/null; }
same_map() { dump_map "$work/now.xkb" && cmp -s "$work/before.xkb" "$work/now.xkb"; }
dump_map "$work/before.xkb"

start_vimble
launch_target
pid=$(xdotool getwindowpid "$term")

# Stopped through the run and three seconds beyond it.
kill -STOP "$pid"
click_slot 1
wait_idle
sleep 3
same_map && fail "the keycodes were given back while the stopped target had not read its keys"
kill -CONT "$pid"
expect_out 'a日本語b' "the stopped target once it went on"
eventually same_map || fail "the keyboard map differs from the one before, after the target read its keys"

# Stopped in the middle of a long text: the keycodes its unread keys use are
# not bound again before it has read them (it has answered fences before).
: > "$out"
kill -STOP "$pid"
click_slot 3
sleep 3
kill -CONT "$pid"
expect_out "<${kanji}>" "the long text typed while the target was stopped"
wait_idle
eventually same_map || fail "the keyboard map differs from the one before, after the long text"

# Vimble closes while the target is stopped: it gives the keycodes back as it ends.
: > "$out"
kill -STOP "$pid"
click_slot 2
wait_idle
close_vimble
same_map || fail "the keyboard map differs from the one before, after Vimble closed"
kill -CONT "$pid"
kill "$pid"

# The stopped target is killed: nobody is left to read, the keycodes go back.
start_vimble
launch_target
pid=$(xdotool getwindowpid "$term")
kill -STOP "$pid"
click_slot 2
wait_idle
kill -KILL "$pid"
eventually same_map || fail "the keyboard map differs from the one before, after the stopped target was killed"

close_vimble
echo "PASS"
