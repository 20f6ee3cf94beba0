# Shared steps of the panel tests in a sway session (run through
# scripts/with-sway): the run tests' helpers, and clicks on the panel's
# buttons through the compositor by a virtual pointer (wl_click).
# Usage: source panel_lib.sh from a script called as
#   SCRIPT PATH_TO_VIMBLE PATH_TO_RUNS_PROBE PATH_TO_WL_CLICK ...
WL_CLICK=$(realpath "${3:?usage: SCRIPT VIMBLE RUNS_PROBE WL_CLICK ...}"); export WL_CLICK
source "$(dirname "${BASH_SOURCE[0]}")/../runs/lib.sh"
build=$(dirname "$VIMBLE")

# Clicks go through the compositor at the button's place, which the
# accessibility tree tells (XWayland's coordinates are the layout's: one
# output at 0,0, scale 1).
tree=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../texteditor/atspi_tree.py")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
coproc pointer { "$WL_CLICK"; }
# Qt's own idea of where its window is can be stale under XWayland (the
# compositor places floating windows itself): a button's place is taken
# relative to its window, and the window's from the X server.
press() {
  local x y w h fx fy fw fh answer panel
  read -r x y w h < <("${tree[@]}" extents Vimble "push button" "$1") || fail "no button $1 on the panel"
  read -r fx fy fw fh < <("${tree[@]}" extents Vimble frame Vimble) || fail "no panel frame"
  panel=$(xdotool search --onlyvisible --name '^Vimble$' | head -1)
  win_geom "$panel"
  echo "$((WX + x - fx + w / 2)) $((WY + y - fy + h / 2))" >&"${pointer[1]}"
  read -r answer <&"${pointer[0]}" && [ "$answer" = ok ] || fail "the pointer did not click $1"
}

# What Vimble said goes with any failure.
fail() {
  echo "FAIL: $*" >&2
  echo "target received: $(od -An -c "$out" 2>/dev/null | tr -s ' ' | tail -c 600)" >&2
  echo "vimble said: $(grep -v '^info:' "$work/stderr" 2>/dev/null)" >&2
  echo "windows: $("${tree[@]}" --timeout 2 windows 2>&1 | tr '\n' '|'); sway: $(swaymsg -t get_tree | grep -E '"(name|focused)"' | tr -s ' ' | tr '\n' ' ')" >&2
  exit 1
}

# Where sway shows a window (sway_window.py FIELD=VALUE...).
sway_window=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/sway_window.py")
# Where sway shows the panel's content: "X Y".
panel_place() {
  local _how x y _rest
  read -r _how x y _rest < <("${sway_window[@]}" shell=xwayland name=Vimble) && echo "$x $y"
  return 0  # not listed yet: nothing printed
}

# Vimble with its standard error kept, until its panel stands at X Y (its
# place in pixels: sway shows it in the middle first). VIMBLE_DEBUG_ENV (for
# example WAYLAND_DEBUG=1) goes to Vimble alone.
start_panel() {
  local want="$1 $2"
  "${tree[@]}" windows >/dev/null
  env ${VIMBLE_DEBUG_ENV:-} "$VIMBLE" 2>>"$work/stderr" & pids+=($!)
  vimble_pid=$!
  placed() { [ "$(panel_place)" = "$want" ]; }
  eventually placed || fail "the panel stands at $(panel_place), not at $want"
}
