# Shared steps of the text editor's end-to-end tests: the panel's helpers, the
# accessibility tree reader, and choosing the panel's "ReadMe.txt" item through X.
source "$(dirname "${BASH_SOURCE[0]}")/../panel/lib.sh"
tree=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_tree.py")

# Qt's accessibility bridge talks to AT-SPI without a desktop session asking for it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Starts vimble once the accessibility bus runs, so the panel registers at once.
start_accessible_vimble() {
  "${tree[@]}" windows >/dev/null
  start_vimble
  panel=$(wait_window Vimble)
  [ -n "$panel" ] || fail "no panel window"
}

# Opens the panel's menu with its access key and clicks "ReadMe.txt", found
# through the accessibility tree.
choose_read_me() {
  xdotool windowactivate --sync "$panel" key alt+f
  local x y w h
  read -r x y w h < <("${tree[@]}" extents Vimble "menu item" ReadMe.txt) || fail "no ReadMe.txt menu item"
  x=$((x + w / 2)); y=$((y + h / 2))
  # --sync would wait for a move that never comes when the pointer is already there.
  [ "$(xdotool getmouselocation | sed 's/ screen.*//')" = "x:$x y:$y" ] || xdotool mousemove --sync "$x" "$y"
  xdotool click 1
}

# The message box titled "Vimble" (any window of that title but the panel).
message_box() { xdotool search --onlyvisible --name '^Vimble$' | grep -vx "$panel" | head -1; }
