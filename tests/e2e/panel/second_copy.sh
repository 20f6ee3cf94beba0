#!/usr/bin/env bash
# A second copy exits at once, writing nothing, and leaves one panel, raised
# above a window that covered it.
source "$(dirname "$0")/lib.sh"

# Normal stacking, so another window can cover the panel.
mkdir -p "$(dirname "$settings")"
printf '[Window]\nz=1\n' > "$settings"
start_vimble
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel window"
xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && fail "panel is above with z=1"

xterm -T e2e-xterm -e sleep 60 & pids+=($!)
term=$(wait_window e2e-xterm)
xdotool windowactivate --sync "$term" || true
eventually sh -c "[ \$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //') = $(hex "$term") ]" || fail "xterm not active"
before=$(stat -c %Y.%s "$settings")

rc=0
timeout 10 "$VIMBLE" || rc=$?
[ "$rc" -eq 0 ] || fail "second copy ended with code $rc"
count=$(xdotool search --onlyvisible --name '^Vimble$' | wc -l)
[ "$count" -eq 1 ] || fail "$count panels"
kill -0 "$vimble_pid" || fail "first copy gone"
is_raised() { [ "$(stack_pos "$panel")" -gt "$(stack_pos "$term")" ]; }
eventually is_raised || fail "panel not raised above the xterm"
[ "$(stat -c %Y.%s "$settings")" = "$before" ] || fail "second copy wrote the settings"
[ ! -e "$recent" ] || fail "second copy wrote the recent-file list"

close_vimble
[ "$(setting z)" = 1 ] || fail "z $(setting z)"
echo "PASS"
