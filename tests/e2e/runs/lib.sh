# Shared steps of the run tests: a private program and settings folder, a key.txt
# and a command file written byte by byte, the panel started as the user starts
# it, clicks through the X server, and an xterm in raw mode as the target program
# recording every byte it receives.
set -euo pipefail

VIMBLE=$(realpath "${1:?usage: test.sh PATH_TO_VIMBLE PATH_TO_RUNS_PROBE}")
PROBE=$(realpath "${2:?usage: test.sh PATH_TO_VIMBLE PATH_TO_RUNS_PROBE}")
work=$(mktemp -d)
export VIMBLE_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$VIMBLE_HOME" "$XDG_CONFIG_HOME/vimble"
# Qt's X11 keymap setup trips the strict string check (see tests/e2e/panel/lib.sh).
export ASAN_OPTIONS="$(printf %s "${ASAN_OPTIONS:-}" | sed s/strict_string_checks=1/strict_string_checks=0/)"
out="$work/out"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # A vimble ended this way still saves its settings: the folder goes after.
  for p in "${pids[@]}"; do timeout 10 tail --pid="$p" -f /dev/null 2>/dev/null || true; done
  if [ -n "${KEEP_WORK:-}" ]; then echo "work folder kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$out" ] && echo "target received: $(od -An -c "$out" | tr -s ' ' | tail -c 1500)" >&2
  exit 1
}

# Waits (up to 15 s) until the command succeeds.
eventually() {
  for _ in $(seq 1 150); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# ------------------------------------------------------------------ files

# Texts the program reads are Shift_JIS (code page 932); the scripts are UTF-8.
sjis() { printf %s "$1" | iconv -f UTF-8 -t CP932; }

# The first COUNT kanji from U+4E00 (below LAST, U+9FA0 unless given) that
# code page 932 can store, each once. One process, and no pipe that a reader
# closing early could fail under pipefail.
cp932_kanji() {
  python3 -c "
import itertools
def storable(c):
    try:
        c.encode('cp932')
        return True
    except UnicodeEncodeError:
        return False
print(''.join(itertools.islice((chr(cp) for cp in range(0x4E00, ${2:-0x9FA0}) if storable(chr(cp))), $1)))"
}

# key.txt from lines given as arguments, CR LF.
write_keys() {
  : > "$VIMBLE_HOME/key.txt"
  for line in "$@"; do { sjis "$line"; printf '\r\n'; } >> "$VIMBLE_HOME/key.txt"; done
}

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
# A stored text: its byte count, then its bytes.
text() {
  local b
  b=$(sjis "$1"; echo .)
  b=${b%.}
  local LC_ALL=C
  le16 ${#b}
  printf %s "$b"
}
# One slot record: TEXT KEYS NAME REPEAT COUNT.
slot() {
  text "$1"; text "$2"; text "$3"
  printf "\\x$(printf %02x "$4")"
  le16 "$5"
}
# N slots with nothing in them.
empty_slots() { local i; for ((i = 0; i < $1; ++i)); do slot '' '' '' 0 0; done; }
# Command file NAME for the target PROGRAM; the slot records follow on stdin.
write_command_file() {
  { text 'Vimble Version 1.21'; text "$2"; le16 "$SLOTS"; cat; } > "$VIMBLE_HOME/$1.vmb"
  printf '%s.vmb\r\n' "$1" > "$VIMBLE_HOME/vimble.ini"
}

# The panel: two rows of COLUMNS buttons, so every button is large and easy to
# hit. Slots 1..COLUMNS fill the top row; the program button is bottom left and
# the working STOP button bottom right. Mouse waits are short.
COLUMNS=5
SLOTS=$COLUMNS
write_settings() {
  printf '[Window]\nHcount=2\nWcount=%s\nleft=10500\ntop=450\nwidth=%s\nheight=3000\nz=0\nMouse_Int_Move=%s\nMouse_Int_Click=%s\nMouse_Int_DClick=%s\n' \
    "$COLUMNS" $((COLUMNS * 1350)) "${MOUSE_MOVE:-30}" "${MOUSE_CLICK:-30}" "${MOUSE_DCLICK:-20}" \
    > "$XDG_CONFIG_HOME/vimble/vimble.ini"
}

# ------------------------------------------------------------------ target

# The target program: an xterm whose shell puts the terminal in raw mode and
# appends every byte it gets to $out. xterm in raw mode turns Enter into \r,
# Tab into \t and Shift+Tab into ESC [ Z.
target="$work/target.sh"
make_target() {
  cat > "$target" <<SH
#!/bin/sh
export LC_ALL=C.UTF-8
exec xterm -u8 -T e2e-target -geometry 60x16+10+620 -xrm 'XTerm*allowSendEvents: false' \
  -e sh -c 'stty raw -echo && : > "$out.ready" && exec cat >> "$out"'
SH
  chmod +x "$target"
}

received() { cat "$out" 2>/dev/null || true; }
# Waits until the target has received exactly the bytes given (printf format).
expect_out() {
  local want="$work/.want"
  printf "$1" > "$want"
  same() { cmp -s "$want" "$out"; }
  eventually same || fail "${2:-target input}: expected $(od -An -c "$want" | tr -s ' ')"
}
# Waits until the target has received each argument followed by Enter (\r).
expect_lines() {
  local what=$1 want="$work/.want"
  shift
  printf '%s\r' "$@" > "$want"
  same() { cmp -s "$want" "$out"; }
  eventually same || fail "$what: expected $(od -An -c "$want" | tr -s ' ')"
}
# The bytes stay as they are for a while (nothing more arrives).
expect_quiet() {
  local before
  before=$(od -An -tx1 "$out" 2>/dev/null || true)
  sleep "${1:-1}"
  [ "$before" = "$(od -An -tx1 "$out" 2>/dev/null || true)" ] || fail "${2:-unexpected input} after the run"
}

# ------------------------------------------------------------------ panel

start_vimble() {
  "$VIMBLE" & pids+=($!)
  vimble_pid=$!
  panel=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vimble$' 2>/dev/null | head -1 || true)
  [ -n "$panel" ] || fail "no panel window"
  locate_grid
}

# As start_vimble, with vimble's standard error kept. Job control on: a
# script's background job would otherwise start with SIGINT ignored, which
# vimble respects, as a program started from a desktop session never has.
# The first visible window titled exactly $1, asked for up to $2 times a
# tenth of a second apart; empty if none came.
visible_window() {
  local w="" i
  for ((i = 0; i < $2; ++i)); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  printf %s "$w"
}

start_vimble_logged() {
  set -m
  "$VIMBLE" 2>>"$work/stderr" & pids+=($!)
  set +m
  vimble_pid=$!
  # The window manager reloads its key bindings on every keyboard map change:
  # after a run that changed it hundreds of times it may map the panel late.
  # xdotool itself can fail while the map changes under it: asked again.
  panel=$(visible_window Vimble 600)
  [ -n "$panel" ] || fail "no panel window; vimble said: $(cat "$work/stderr")"
  locate_grid
}

# Window geometry on screen (client area, without the frame).
win_geom() {
  local info
  info=$(xwininfo -id "$1")
  WX=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  WY=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  WW=$(sed -n 's/^ *Width: *//p' <<<"$info")
  WH=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# First run of colour RRGGBB in column X of window WIN at or below FROM: "y0 y1".
find_run() {
  "$PROBE" column "$1" "$2" | awk -v c="$3" -v from="${4:-0}" '$3 == c && $2 >= from { print $1, $2; exit }'
}

# Finds the grid from what the panel draws: the blue marker bar over the
# program button marks the top of the bottom row; the menu bar above the
# buttons is what is left of the window.
locate_grid() {
  local bar="" seen="" now
  # Two equal readings in a row: the window has its final size and layout.
  for _ in $(seq 1 100); do
    win_geom "$panel"
    bar=$(find_run "$panel" $((WW / (2 * COLUMNS))) 0000ff 1 || true)
    now="$WW $WH $bar"
    [ -n "$bar" ] && [ "$now" = "$seen" ] && break
    seen=$now
    sleep 0.1
  done
  [ -n "$bar" ] || fail "no marker bar drawn on the panel"
  BAR_Y=${bar%% *}
  CELL_W=$((WW / COLUMNS))
  # The two rows share the client area below the menu bar, and the bar tops
  # the bottom row: the bar sits halfway between the menu bar and the bottom.
  MENUBAR_HEIGHT=$((2 * BAR_Y - WH))
  [ "$MENUBAR_HEIGHT" -ge 0 ] || fail "the marker bar is not where the bottom row begins (window ${WW}x${WH}, bar at $BAR_Y)"
  ROW0_Y=$(((MENUBAR_HEIGHT + BAR_Y) / 2))
  ROW1_Y=$(((BAR_Y + WH) / 2 + 1))   # the program and STOP buttons stand 2 px lower
}

# Moves the pointer to X Y (xdotool's --sync would wait for a move that never
# comes when the pointer is already there).
point_at() {
  [ "$(xdotool getmouselocation | sed 's/ screen.*//')" = "x:$1 y:$2" ] || xdotool mousemove --sync "$1" "$2"
}
click_at() { point_at "$1" "$2"; xdotool click 1; }

# Clicks panel button CELL (column-major: 0 = top left, 1 = program button...).
click_cell() {
  local col=$(($1 / 2)) row=$(($1 % 2)) y
  win_geom "$panel"
  if [ "$row" -eq 0 ]; then y=$ROW0_Y; else y=$ROW1_Y; fi
  click_at $((WX + col * CELL_W + CELL_W / 2)) $((WY + y))
}
# Like a user, a slot or the program button is clicked once the run before has ended.
click_slot() { wait_idle; click_cell $((($1 - 1) * 2)); }
click_program() { wait_idle; click_cell 1; }
click_stop() { click_cell $((COLUMNS * 2 - 1)); }

# True while a run is in progress: the STOP button is enabled, its caption red.
stop_enabled() {
  local dy x0=$(((COLUMNS - 1) * CELL_W)) x1=$((COLUMNS * CELL_W))
  for dy in -3 0 3; do
    "$PROBE" row "$panel" $((ROW1_Y + dy)) | awk -v x0=$x0 -v x1=$x1 '
      function h(t) { return (index("0123456789abcdef", substr(t, 1, 1)) - 1) * 16 + index("0123456789abcdef", substr(t, 2, 1)) - 1 }
      $1 >= x0 && $2 < x1 {
        r = h(substr($3, 1, 2)); g = h(substr($3, 3, 2)); b = h(substr($3, 5, 2))
        if (r >= 192 && g <= 96 && b <= 96) found = 1
      }
      END { exit !found }' && return 0
  done
  return 1
}
# Waits until the run in progress has ended.
wait_idle() {
  idle() { ! stop_enabled; }
  eventually idle || fail "the run did not end (STOP stays enabled)"
}

# Clicks the program button and waits for the target's raw mode.
launch_target() {
  rm -f "$out.ready"
  click_program
  eventually test -e "$out.ready" || fail "the program button started no target"
  term=$(timeout 20 xdotool search --sync --onlyvisible --name '^e2e-target$' 2>/dev/null | head -1 || true)
  [ -n "$term" ] || fail "no target window"
}

# A visible top-level window titled NAME other than the panel (a message or input box).
other_window() {
  local w
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
    [ "$w" != "$panel" ] && { echo "$w"; return 0; }
  done
  return 1
}
wait_other_window() {
  local w=""
  for _ in $(seq 1 150); do
    w=$(other_window "$1" || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

# Ends vimble through the window manager, as the user's close box does.
# With an answer (yes, no), the question about unsaved work in the command set
# must come and gets that answer: its button is pressed through its shortcut.
close_vimble() {
  wmctrl -i -c "$(printf 0x%x "$panel")"
  if [ $# -gt 0 ]; then
    local box
    box=$(wait_other_window '^Vimble$')
    [ -n "$box" ] || fail "no question about unsaved work at close"
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    case "$1" in
      yes) xdotool key alt+y ;;
      no) xdotool key alt+n ;;
      *) fail "close_vimble: unknown answer $1" ;;
    esac
  fi
  local rc=0
  timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "vimble did not end after close"
  wait "$vimble_pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "vimble ended with code $rc"
}
