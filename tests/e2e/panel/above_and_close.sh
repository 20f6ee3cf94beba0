#!/usr/bin/env bash
# The panel comes up titled "Vimble", always on top: an xterm mapped later stays
# below it. Closing it through the window manager writes the settings and the
# recent-file list.
source "$(dirname "$0")/lib.sh"

start_vimble
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel window"
xprop -id "$panel" WM_NAME | grep -q '"Vimble"' || fail "title is not Vimble"
eventually sh -c "xprop -id $panel _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE" || fail "panel is not above"

xterm -T e2e-xterm -e sleep 60 & pids+=($!)
term=$(wait_window e2e-xterm)
[ -n "$term" ] || fail "no xterm"
xdotool windowactivate --sync "$term" || true
sleep 0.3
p=$(stack_pos "$panel"); t=$(stack_pos "$term")
echo "stacking: panel=$p xterm=$t"
[ "$p" -gt "$t" ] || fail "the xterm mapped later is above the panel"

[ ! -e "$settings" ] || fail "settings written before close"
close_vimble
[ -f "$settings" ] || fail "no settings file after close"
for key in HomeADR Hcount Wcount z left top width height Mouse_Int_Move Mouse_Int_Click Mouse_Int_DClick fontsz; do
  [ -n "$(setting "$key")" ] || fail "settings key $key missing"
done
[ "$(setting Hcount)" = 11 ] || fail "Hcount $(setting Hcount)"
[ "$(setting z)" = 0 ] || fail "z $(setting z)"
[ "$(setting width)" -gt 0 ] && [ "$(setting height)" -gt 0 ] || fail "placement not saved"
# Ten empty entries, CR LF each.
[ "$(od -An -c "$recent" | tr -d ' \n')" = "$(printf '\\r\\n%.0s' $(seq 10))" ] || fail "recent-file file: $(od -c "$recent")"
echo "PASS"
