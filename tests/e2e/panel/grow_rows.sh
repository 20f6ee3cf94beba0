# The saved placement comes back where it was: no drift by the window frame.
again=$(for k in left top width height; do setting $k; done | tr "\n" " ")
[ "$again" = "$placement" ] || fail "placement moved from $placement to $again"
placement=$(for k in left top width height; do setting $k; done | tr "\n" " ")
#!/usr/bin/env bash
# A recent command file with 25 slots grows the default 11 x 2 grid to 14 rows;
# the grown grid is saved and the next start lays the panel out with it.
source "$(dirname "$0")/lib.sh"

# Header: "Vimble Version 1.21" (19 bytes), empty program path, 25 slots of
# nine zero bytes each (three empty texts, repeat, count).
{
  printf '\x13\x00Vimble Version 1.21\x00\x00\x19\x00'
  head -c $((25 * 9)) /dev/zero
} > "$VIMBLE_HOME/big.vmb"
printf 'big.vmb\r\n' > "$recent"

start_vimble
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel window"
close_vimble
[ "$(setting Hcount)" = 14 ] || fail "Hcount $(setting Hcount) after loading 25 slots"
[ "$(head -n 1 "$recent")" = "big.vmb"$'\r' ] || fail "current file not first in the list"
placement() { for k in left top width height; do setting $k; done | tr '\n' ' '; }
first=$(placement)

start_vimble
panel=$(wait_window Vimble)
[ -n "$panel" ] || fail "no panel window on the second start"
close_vimble
[ "$(setting Hcount)" = 14 ] || fail "Hcount $(setting Hcount) on the second start"
# The saved placement comes back where it was: no drift by the window frame.
[ "$(placement)" = "$first" ] || fail "placement moved from $first to $(placement)"
echo "PASS"
