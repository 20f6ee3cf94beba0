#!/usr/bin/env bash
# In a Wayland session the panel runs on XWayland (X11), even when the session
# asks Qt for Wayland, and says once that its keys and clicks reach only
# programs under XWayland; the target program it starts is asked to use X11
# too. Without an X display it ends with its message.
source "$(dirname "$0")/lib.sh"
PROBE=${2:?usage: wayland.sh PATH_TO_VIMBLE PATH_TO_RUNS_PROBE}
source "$(dirname "$0")/captions.sh"

# The target records the backends it was asked for.
target="$work/target.sh"
cat > "$target" <<SH
#!/bin/sh
echo "\$QT_QPA_PLATFORM \$GDK_BACKEND \$SDL_VIDEODRIVER" > "$work/env"
SH
chmod +x "$target"
{
  printf '\x13\x00Vimble Version 1.21'
  printf "\\x$(printf %02x ${#target})\\x00%s" "$target"
  printf '\x14\x00'
  head -c $((20 * 9)) /dev/zero
} > "$VIMBLE_HOME/target.vmb"
printf 'target.vmb\r\n' > "$recent"

err="$work/stderr"
other_box() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Vimble$' 2>/dev/null); do
    [ "$w" != "$panel" ] && { echo "$w"; return 0; }
  done
  return 1
}
start_in_wayland() {
  WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland "$VIMBLE" 2>"$err" & pids+=($!)
  vimble_pid=$!
}

start_in_wayland
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel on the X display: $(cat "$err")"
box=""
for _ in $(seq 1 100); do box=$(other_box || true); [ -n "$box" ] && break; sleep 0.1; done
[ -n "$box" ] || fail "no notice about XWayland"
grep -q 'Wayland session: running on XWayland' "$err" || fail "stderr: $(cat "$err")"
xdotool windowactivate --sync "$box" key Return || true
gone() { ! other_box >/dev/null; }
eventually gone || fail "the notice stayed"

# The program button (bottom of the first column) starts the target.
bar=$(marker_bar_y "$panel" 2)
[ -n "$bar" ] || fail "no marker bar on the panel"
info=$(xwininfo -id "$panel")
X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
W=$(sed -n 's/^ *Width: *//p' <<<"$info")
xdotool mousemove --sync $((X + W / 4)) $((Y + bar + 8)) click 1
eventually test -s "$work/env" || fail "the program button started no target"
[ "$(cat "$work/env")" = "xcb x11 x11" ] || fail "target environment: $(cat "$work/env")"
close_vimble

# Once: the next start shows the panel and no notice.
start_in_wayland
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel on the second start"
sleep 2
box=$(other_box || true)
[ -z "$box" ] && [ "$(xdotool search --onlyvisible --name '^Vimble$' | wc -l)" -eq 1 ] || fail "the notice came again"
close_vimble

rc=0
out=$(env -u DISPLAY WAYLAND_DISPLAY=wayland-e2e XDG_SESSION_TYPE=wayland "$VIMBLE" 2>&1) || rc=$?
[ "$rc" -eq 1 ] || fail "no X display: exit code $rc"
grep -q '^vimble: no display to show the panel on.*needs XWayland' <<<"$out" || fail "no X display: $out"
echo "PASS"
