#!/usr/bin/env bash
# Do characters arrive wrong on a loaded machine? With HOGS busy loops
# competing for the processors, a slot clicked through the X server types
# CHARS distinct kanji (code page 932) and Enter, RUNS times, into each target:
#   xterm  a raw-mode xterm recording every byte it receives (UTF-8, Enter as \r)
#   qt     platform_qt_entry OUTFILE --no-pong, which writes its line (UTF-8
#          and \n) on Enter and never answers the window manager's pings
# Each run is compared byte for byte with the text; per target it prints how
# many runs were exact and, for each wrong run, the first differing character
# and how many characters differ. The runs take turns over BLOCKS disjoint
# blocks of kanji, so the keys of one run are new to the next.
# Usage (or: cmake --build B --target bench_typing_stress):
#   scripts/with-x bash bench/platform/typing_stress.sh VIMBLE RUNS_PROBE [QT_ENTRY]
# Environment: HOGS (4), RUNS (10), CHARS (2000), TARGETS ("xterm qt"),
# BLOCKS (3, fewer when the kanji run out; 1: the same text every run),
# HOG_SESSIONS (own: each busy loop in a session of its own, as programs
# started apart are; shared: all in this script's session). With the kernel's
# autogroup scheduling (sched_autogroup_enabled) a session shares the
# processors as one: busy loops in this script's session slow Vimble and the
# X server, not the target, which Vimble starts in a session of its own.
# Figures mean something from a build without sanitizers.
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/e2e/runs/lib.sh"
hogs=${HOGS:-4}
runs=${RUNS:-10}
chars=${CHARS:-2000}
targets=${TARGETS:-xterm qt}
max_blocks=${BLOCKS:-3}
hog_sessions=${HOG_SESSIONS:-own}
case $hog_sessions in own | shared) ;; *) echo "HOG_SESSIONS must be own or shared" >&2; exit 2 ;; esac
if [ "$max_blocks" -lt 1 ] || [ "$max_blocks" -gt "$SLOTS" ]; then echo "BLOCKS must be 1 to $SLOTS" >&2; exit 2; fi
QT_ENTRY=""
case " $targets " in
  *" qt "*) QT_ENTRY=$(realpath "${3:?usage: typing_stress.sh VIMBLE RUNS_PROBE QT_ENTRY (or TARGETS=xterm)}") ;;
esac
export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"

hog_pids=()
stop_hogs() {
  local p
  for p in "${hog_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${hog_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  hog_pids=()
}
trap 'stop_hogs; cleanup' EXIT

# Blocks of CHARS kanji; disjoint while the 6,681 that code page 932 stores
# between U+4E00 and U+9FA0 last, else one block that repeats them.
pool=$(cp932_kanji $((chars * max_blocks)))
blocks=()
for ((b = 0; (b + 1) * chars <= ${#pool}; ++b)); do blocks+=("${pool:b * chars:chars}"); done
if [ ${#blocks[@]} -eq 0 ]; then
  block=$pool
  while [ ${#block} -lt "$chars" ]; do block+=$pool; done
  blocks=("${block:0:chars}")
fi
printf '%s\n' "${blocks[@]}" > "$work/blocks"
nblocks=${#blocks[@]}
for b in "${blocks[@]}"; do [ "${#b}" -eq "$chars" ] || fail "a block has ${#b} characters instead of $chars"; done
distinct=$(tr -d '\n' < "$work/blocks" | python3 -c 'import sys; print(len(set(sys.stdin.read())))')

write_settings
keys=()
for ((b = 0; b < nblocks; ++b)); do keys+=("1,J$b,,${blocks[b]}{ENTER}"); done
write_keys "${keys[@]}"

# The target program of each kind, started by the panel's program button.
make_qt_target() {
  cat > "$target" <<SH
#!/bin/sh
exec "$QT_ENTRY" "$out" --no-pong
SH
  chmod +x "$target"
}
command_file() {
  local b
  {
    for ((b = 0; b < nblocks; ++b)); do slot '' "($b)J$b" "j$b" 0 0; done
    empty_slots $((SLOTS - nblocks))
  } | write_command_file run "$target"
}
# Clicks the program button and waits for the target window titled $1.
launch() {
  rm -f "$out.ready"
  click_program
  eventually test -e "$out.ready" || fail "the program button started no target"
  term=$(visible_window "$1" 300)
  [ -n "$term" ] || fail "no target window $1"
  target_pid=$(xdotool getwindowpid "$term")
}

# Waits (up to 10 minutes) until the run has ended and its last byte arrived:
# STOP disabled, and the terminator received or nothing new for 5 s.
wait_run_end() {
  local term_byte=$1 size last_size=-1 quiet=0
  for _ in $(seq 1 1200); do stop_enabled || break; sleep 0.5; done
  stop_enabled && fail "the run did not end within 10 minutes"
  for _ in $(seq 1 100); do
    [ "$(tail -c 1 "$out" | od -An -tx1 | tr -d ' ')" = "$term_byte" ] && break
    size=$(stat -c %s "$out")
    if [ "$size" = "$last_size" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    [ "$quiet" -ge 50 ] && break
    last_size=$size
    sleep 0.1
  done
}

# Waits until nothing new arrives for a second (at most 30 s): late bytes
# count in the comparison.
settle() {
  local before now
  before=$(stat -c %s "$out")
  for _ in $(seq 1 30); do
    sleep 1
    now=$(stat -c %s "$out")
    [ "$now" = "$before" ] && return 0
    before=$now
  done
}

# Compares what arrived with what was typed: "exact", or where and how much
# they differ (characters counted from 1; undecodable bytes count as one each).
compare() {
  python3 - "$1" "$2" <<'PY'
import difflib, sys
want = open(sys.argv[1], 'rb').read()
got = open(sys.argv[2], 'rb').read()
if want == got:
    print('exact')
    sys.exit(0)
w = want.decode('utf-8')
g = got.decode('utf-8', errors='replace')
first = next((i for i, (a, b) in enumerate(zip(w, g)) if a != b), min(len(w), len(g)))
def show(s, i):
    return f"{s[i]!r} U+{ord(s[i]):04X}" if i < len(s) else 'the end'
stretches = []
def stretch(a0, a1):
    stretches.append(f"{a0 + 1}-{a1}" if a1 > a0 + 1 else f"{a0 + 1}")
if len(w) == len(g):
    # As many characters as typed: counted place by place.
    bad = [i for i, (a, b) in enumerate(zip(w, g)) if a != b]
    spans = []
    for i in bad:
        if spans and spans[-1][1] == i:
            spans[-1][1] = i + 1
        else:
            spans.append([i, i + 1])
    for a0, a1 in spans:
        stretch(a0, a1)
        # Characters of another place of the text: keys that were read as
        # what their keycodes meant at another moment.
        j = w.find(g[a0:a1]) if a1 - a0 > 1 else -1
        if j >= 0:
            stretches[-1] += f" (got {j + 1}-{j + a1 - a0})"
    how = f"{len(bad)} characters differ (replaced in place)"
else:
    missing = extra = replaced = 0
    for op, a0, a1, b0, b1 in difflib.SequenceMatcher(None, w, g, autojunk=False).get_opcodes():
        if op == 'equal':
            continue
        stretch(a0, a1)
        if op == 'delete':
            missing += a1 - a0
        elif op == 'insert':
            extra += b1 - b0
        else:
            replaced += min(a1 - a0, b1 - b0)
            missing += max(0, (a1 - a0) - (b1 - b0))
            extra += max(0, (b1 - b0) - (a1 - a0))
    how = f"{missing + extra + replaced} characters differ ({replaced} replaced, {missing} missing, {extra} extra)"
print(f"WRONG at character {first + 1} (expected {show(w, first)}, got {show(g, first)}); {how}; "
      f"{len(g)} characters received of {len(w)}; "
      f"differences at characters {', '.join(stretches[:6])}{' ...' if len(stretches) > 6 else ''}")
PY
}

median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

# RUNS runs into one target; adds its lines to the summary.
summary=()
stress_target() {
  local kind=$1 title enter enter_byte i b t0 secs verdict exact=0 times=() wrong=()
  case $kind in
    xterm) make_target; title=e2e-target enter='\r' enter_byte=0d ;;
    qt) make_qt_target; title=vimble-qt-entry enter='\n' enter_byte=0a ;;
    *) fail "unknown target $kind (xterm, qt)" ;;
  esac
  command_file
  start_vimble_logged
  launch "$title"
  for ((i = 1; i <= runs; ++i)); do
    b=$(((i - 1) % nblocks))
    printf "%s$enter" "${blocks[b]}" > "$work/want"
    wait_idle
    : > "$out"
    t0=$(date +%s%N)
    click_cell $((b * 2))
    # The click must start the run (STOP enabled) or type something at once.
    started() { stop_enabled || [ -s "$out" ]; }
    eventually started || fail "$kind run $i: the click started no run"
    wait_run_end "$enter_byte"
    settle
    # From the click to the last byte's arrival (the file's last change).
    secs=$(awk -v t0="$t0" -v t1="$(stat -c %.9Y "$out")" 'BEGIN { printf "%.1f", t1 - t0 / 1e9 }')
    times+=("$secs")
    verdict=$(compare "$work/want" "$out")
    echo "$kind run $i (block $((b + 1))): $verdict; ${secs} s"
    if [ "$verdict" = exact ]; then exact=$((exact + 1)); else wrong+=("run $i: ${verdict#WRONG }"); fi
  done
  local med
  med=$(median "${times[@]}")
  summary+=("$kind: $exact of $runs runs exact; median $med s a run ($(awk -v n="$chars" -v s="$med" 'BEGIN { printf "%.0f", (s > 0) ? n / s : 0 }') characters/s)")
  for b in "${wrong[@]}"; do summary+=("  $kind $b"); done
  close_panel
}

# Closes the panel through the window manager; a loaded machine may take a
# while. A panel still up after two minutes is ended, and the summary says so.
close_panel() {
  wmctrl -i -c "$(printf 0x%x "$panel")" || true
  if ! timeout 120 tail --pid="$vimble_pid" -f /dev/null; then
    summary+=("  (vimble did not end within 120 s of closing its panel; ended with SIGKILL)")
    kill -KILL "$vimble_pid" 2>/dev/null || true
  fi
  wait "$vimble_pid" 2>/dev/null || true
  # A target that closing the panel did not close goes now.
  kill "$target_pid" 2>/dev/null || true
  timeout 10 tail --pid="$target_pid" -f /dev/null 2>/dev/null || true
}

echo "== typing stress: $hogs busy loops (sessions: $hog_sessions; autogroup $(cat /proc/sys/kernel/sched_autogroup_enabled 2>/dev/null || echo '?')) on $(nproc) processors, $runs runs of $chars kanji" \
     "($distinct distinct over $nblocks block(s)) and Enter; targets: $targets"
for ((i = 0; i < hogs; ++i)); do
  if [ "$hog_sessions" = own ]; then
    setsid sh -c 'while :; do :; done' & hog_pids+=($!)
  else
    sh -c 'while :; do :; done' & hog_pids+=($!)
  fi
done
start=$(date +%s)
for kind in $targets; do stress_target "$kind"; done
stop_hogs
echo "== summary ($(($(date +%s) - start)) s in all)"
printf '%s\n' "${summary[@]}"
