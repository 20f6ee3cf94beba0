#!/usr/bin/env bash
# The sample command set drives foot natively on a headless sway (run through
# scripts/with-sway): every click on the panel (an X11 window under XWayland)
# goes through the compositor by a virtual pointer (wl_click). The program
# button starts foot running a raw `cat` that records every byte; Hello, 日本語
# and Keys type ASCII, Japanese, a Left arrow and Enter into it byte for byte;
# STOP ends "Wait 3s" in its wait; after that ending the next text arrives
# without a stray modifier; closing the panel closes foot.
# Usage: sample_foot.sh PATH_TO_VIMBLE PATH_TO_RUNS_PROBE PATH_TO_WL_CLICK
source "$(dirname "$0")/panel_lib.sh"

# foot, native, running the recorder in raw mode. Started without a shell by
# Vimble: the program is this script.
cat > "$target" <<SH
#!/bin/sh
export LC_ALL=C.UTF-8
exec foot -T e2e-target sh -c 'stty raw -echo && : > "$out.ready" && exec cat >> "$out"'
SH
chmod +x "$target"

# The sample as built, with foot as its program.
cp "$build/key.txt" "$VIMBLE_HOME/"
python3 - "$build/sample.vmb" "$VIMBLE_HOME/sample.vmb" "$target" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
def text_end(at):
    (n,) = struct.unpack_from('<H', data, at)
    return at + 2 + n
program_at = text_end(0)
rest = text_end(program_at)
target = sys.argv[3].encode('cp932')
open(sys.argv[2], 'wb').write(data[:program_at] + struct.pack('<H', len(target)) + target + data[rest:])
PY
printf 'sample.vmb\r\n' > "$VIMBLE_HOME/vimble.ini"

# Its designed place: 9675 x 1635 twips.
start_panel 645 109
rm -f "$out.ready"
press sample
eventually test -e "$out.ready" || fail "the program button started no foot: $(cat "$work/stderr")"
grep -q 'keys, clicks and windows go through the compositor' "$work/stderr" ||
  fail "Vimble did not take the Wayland desktop: $(cat "$work/stderr")"

press Hello
expect_out 'echo Hello from Vimble\r' "Hello"
: > "$out"
press 日本語
expect_out 'echo こんにちは、Vimble です\r' "日本語"
: > "$out"
press Keys
expect_out 'echo 1 3\033[D2 \r' "Keys"

# STOP inside the three-second wait: the second date never comes.
sleep 0.3
: > "$out"
press 'Wait 3s'
expect_out 'date\r' "Wait 3s, before the wait"
press STOP
expect_quiet 3.5 "after STOP"
# Nothing stayed down: the next text arrives as it is.
: > "$out"
press Hello
expect_out 'echo Hello from Vimble\r' "Hello after STOP"
sleep 0.3

# The panel's close box, as the compositor sends it.
swaymsg '[title="^Vimble$"] kill' >/dev/null
timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "Vimble did not end"
rc=0
wait "$vimble_pid" || rc=$?
[ "$rc" -eq 0 ] || fail "Vimble ended with code $rc: $(cat "$work/stderr")"
foot_open() { swaymsg -t get_tree | grep -q '"name": "e2e-target"'; }
gone() { ! foot_open; }
eventually gone || fail "closing the panel left foot open"
echo PASS
