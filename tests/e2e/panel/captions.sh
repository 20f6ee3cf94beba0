# Reads which panel buttons show a caption from what the panel draws: text
# pixels (dark) along vertical lines through the middle of a grid column, so
# the menu bar's text at the left edge stays out of it. Needs PROBE (runs_probe)
# and a panel wide enough that a column's middle lies right of the menu title.

# Top of the blue marker bar over the program button (bottom of column 0).
marker_bar_y() {
  local win=$1 cols=$2 ww
  ww=$(xwininfo -id "$win" | sed -n 's/^ *Width: *//p')
  "$PROBE" column "$win" $((ww / (2 * cols))) | awk '$3 == "0000ff" { print $1; exit }'
}

# Number of separate caption bands (rows holding text pixels) in grid column
# COL of COLS above y = BELOW: one per button in that column that shows a caption.
caption_bands() {
  local win=$1 col=$2 cols=$3 below=$4 ww mid x
  ww=$(xwininfo -id "$win" | sed -n 's/^ *Width: *//p')
  mid=$(((2 * col + 1) * ww / (2 * cols)))
  for ((x = mid - 10; x <= mid + 10; x += 2)); do "$PROBE" column "$win" "$x"; done | awk -v below="$below" '
    function h(t) { return (index("0123456789abcdef", substr(t, 1, 1)) - 1) * 16 + index("0123456789abcdef", substr(t, 2, 1)) - 1 }
    {
      r = h(substr($3, 1, 2)); g = h(substr($3, 3, 2)); b = h(substr($3, 5, 2))
      if (r < 100 && g < 100 && b < 100) for (y = $1; y <= $2 && y < below; y++) dark[y] = 1
    }
    END { n = 0; last = -100; for (y = 0; y < below; y++) if (dark[y]) { if (y - last > 4) n++; last = y }; print n }'
}

# Waits (up to 15 s) until column COL shows WANT captions above the marker bar.
expect_captions() {
  local win=$1 col=$2 cols=$3 want=$4 bar got=""
  for _ in $(seq 1 75); do
    bar=$(marker_bar_y "$win" "$cols")
    if [ -n "$bar" ]; then
      got=$(caption_bands "$win" "$col" "$cols" "$bar")
      [ "$got" = "$want" ] && return 0
    fi
    sleep 0.2
  done
  echo "FAIL: column $col shows ${got:-no} captions, expected $want" >&2
  return 1
}
