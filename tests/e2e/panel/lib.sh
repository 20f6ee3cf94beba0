# Shared steps of the panel's end-to-end tests: a private program folder and
# settings folder, starting the built vimble, and reading X window state.
set -euo pipefail

VIMBLE=${1:?usage: test.sh PATH_TO_VIMBLE}
work=$(mktemp -d)
export VIMBLE_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$VIMBLE_HOME" "$XDG_CONFIG_HOME"
# Qt's X11 plugin passes libxkbcommon-x11 a keymap name that is not NUL-terminated
# (strndup reads past it); the strict string check would abort every X start there.
export ASAN_OPTIONS="$(printf %s "${ASAN_OPTIONS:-}" | sed s/strict_string_checks=1/strict_string_checks=0/)"
settings="$XDG_CONFIG_HOME/vimble/vimble.ini"
recent="$VIMBLE_HOME/vimble.ini"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# One key of kind 1, CR LF.
printf '1,TAB,,{TAB}\r\n' > "$VIMBLE_HOME/key.txt"

fail() { echo "FAIL: $*" >&2; exit 1; }

start_vimble() {
  "$VIMBLE" & pids+=($!)
  vimble_pid=$!
}

# Visible top-level window whose title is exactly the argument (decimal id).
wait_window() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true
}

hex() { printf '0x%x' "$1"; }

# Position of a window in the stacking order (0 = bottom), -1 when absent.
stack_pos() {
  local id list i=0
  id=$(hex "$1")
  list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  for w in $list; do
    if [ "$((w))" -eq "$((id))" ]; then echo $i; return; fi
    i=$((i + 1))
  done
  echo -1
}

# Waits (up to 10 s) until the command succeeds.
eventually() {
  for _ in $(seq 1 100); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Ends vimble through the window manager, as the user's close box does.
close_vimble() {
  wmctrl -c Vimble
  local rc=0
  timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "vimble did not end after close"
  wait "$vimble_pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "vimble ended with code $rc"
}

setting() { sed -n "s/^$1=//p" "$settings" | tr -d '\r'; }

# A command file of 20 slots; the arguments name slots 1, 2, ... ("" = blank).
command_file() {
  local out=$1 name
  shift
  {
    printf '\x13\x00Vimble Version 1.21\x00\x00\x14\x00'
    for k in $(seq 0 19); do
      name=${1:-}
      [ $# -gt 0 ] && shift
      printf '\x00\x00\x00\x00'
      printf "\\x$(printf %02x ${#name})\\x00%s" "$name"
      printf '\x00\x00\x00'
    done
  } > "$out"
}
