#!/usr/bin/env bash
# Slots run from the panel drive a native Wayland toolkit program on a
# headless sway (run through scripts/with-sway), every click on the panel
# through the compositor: the program button starts a GTK entry or a Qt line
# edit with the Wayland backend; one slot types 2,000 distinct Japanese
# characters and Enter, another ASCII with punctuation and Enter, and
# each line arrives exactly; a mouse text clicks left, right and middle at
# recorded points of a native window that reports where its clicks land.
# Usage: panel_entry.sh VIMBLE RUNS_PROBE WL_CLICK ENTRY CLICK_TARGET BACKEND_ENV
#   ENTRY        platform_gtk_entry or platform_qt_entry (appends each line on Enter)
#   BACKEND_ENV  GDK_BACKEND=wayland or QT_QPA_PLATFORM=wayland
source "$(dirname "$0")/panel_lib.sh"
entry=$(realpath "${4:?usage: panel_entry.sh VIMBLE RUNS_PROBE WL_CLICK ENTRY CLICK_TARGET BACKEND_ENV}")
click_target=$(realpath "${5:?}")
backend=${6:?}

cat > "$target" <<SH
#!/bin/sh
exec env $backend "$entry" "$out"
SH
chmod +x "$target"

# The clicks' window floats at a place of its own, so the mouse text's points
# are known before the panel reads them.
clicks="$work/clicks"
swaymsg 'for_window [app_id="vimble-click-target"] "floating enable, resize set 400 300, move absolute position 700 500"' >/dev/null
QT_QPA_PLATFORM=wayland "$click_target" "$clicks" & pids+=($!)
eventually test -e "$clicks.ready" || fail "no click target"
read -r _ cx cy cw ch _ < <("${sway_window[@]}" app_id=vimble-click-target) || fail "no click target in sway's tree"
# The 0..65535 scale maps onto the 1280 x 1024 output.
absx() { echo $((($1 * 65535 * 2 + 1279) / (2 * 1279))); }
absy() { echo $((($1 * 65535 * 2 + 1023) / (2 * 1023))); }
letters=([1]=L [2]=M [3]=R)
mouse=Mouse expected_clicks=""
for p in "1 20 30" "3 $((cw / 2)) $((ch / 2))" "2 $((cw - 25)) $((ch - 15))"; do
  read -r b dx dy <<<"$p"
  mouse+=":${letters[$b]}:$(absx $((cx + dx))):$(absy $((cy + dy)))"
  expected_clicks+="$b $dx $dy"$'\n'
done

kanji=$(cp932_kanji 2000)
ascii='echo "Vimble" 1+2=3 [a-z]* <x> $HOME; ~ %^ @#&|'
ascii_keys='echo "Vimble" 1{+}2=3 [a-z]* <x> $HOME; {~} {%}{^} @#&|'
write_keys "1,J,,${kanji}~" "1,A,,${ascii_keys}~" "1,M,,$mouse"
write_settings
{
  slot '' '(0)J' 'kanji' 0 0
  slot '' '(1)A' 'ascii' 0 0
  slot '' '(2)M' 'mouse' 0 0
  empty_slots 2
} | write_command_file run "$target"

# Its place from the settings: 10500 x 450 twips.
start_panel 700 30
# The panel stays on top: it floats in a corner, clear of the clicks' window.
panel_known() { swaymsg -q '[title="^Vimble$"] move absolute position 0 0' 2>/dev/null; }
eventually panel_known || fail "no panel window in sway's tree"
press run
eventually test -e "$out.ready" || fail "the program button started no entry: $(cat "$work/stderr")"
grep -q 'keys, clicks and windows go through the compositor' "$work/stderr" ||
  fail "Vimble did not take the Wayland desktop: $(cat "$work/stderr")"

want="$work/want"
same() { cmp -s "$want" "$out"; }
press kanji
printf '%s\n' "$kanji" > "$want"
eventually same || fail "2,000 kanji: $(cmp "$want" "$out" 2>&1)"
: > "$out"
press ascii
printf '%s\n' "$ascii" > "$want"
eventually same || fail "ASCII: expected $ascii"

press mouse
clicked() { [ "$(cat "$clicks")" = "${expected_clicks%$'\n'}" ]; }
eventually clicked || fail "the clicks landed at
$(cat "$clicks")
expected
$expected_clicks"
: > "$out"
# The entry has the keys again after the clicks went elsewhere.
press ascii
eventually same || fail "ASCII after the mouse text: expected $ascii"
echo PASS
