#!/usr/bin/env bash
# Start-up time to the mapped panel and the panel's peak memory, against a bare
# Qt window with the same menu and buttons (bare_panel), started alternately on
# a private X server. Usage (or: cmake --build B --target bench_panel):
#   scripts/with-x bash bench/panel/startup_bench.sh path/to/vimble path/to/bare_panel [runs]
set -euo pipefail
vimble=${1:?usage: startup_bench.sh PATH_TO_VIMBLE PATH_TO_BARE_PANEL [RUNS]}
bare=${2:?usage: startup_bench.sh PATH_TO_VIMBLE PATH_TO_BARE_PANEL [RUNS]}
runs=${3:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VIMBLE_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Measuring only: a sanitizer build must not fail the run over library leaks.
export ASAN_OPTIONS="detect_leaks=0"
mkdir -p "$VIMBLE_HOME"
printf '1,TAB,,{TAB}\r\n' > "$VIMBLE_HOME/key.txt"

# Starts a program, waits for its window (title) to be mapped, and sets
# elapsed (ms) and peak (kB of VmHWM). The window is closed through the
# window manager, as a user would.
# wait_mapped (built beside bare_panel) starts the program and reports the
# map from the X server's events: no polling step in the figure.
waiter="$(dirname "$bare")/wait_mapped"
start_once() {
  local title=$1 got pid
  shift
  got=$("$waiter" "$title" "$@") || { echo "no window $title" >&2; exit 1; }
  elapsed=${got% *} pid=${got#* }
  sleep 0.5  # let the first paint and activation settle before reading the peak
  peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")
  wmctrl -c "$title"
  timeout 10 tail --pid="$pid" -f /dev/null || true
}

median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
largest() { printf '%s\n' "$@" | sort -g | tail -1; }

panelTimes=() panelPeaks=() bareTimes=() barePeaks=()
for i in $(seq 1 "$runs"); do
  start_once Vimble "$vimble"
  panelTimes+=("$elapsed") panelPeaks+=("$peak")
  start_once "Bare panel" "$bare"
  bareTimes+=("$elapsed") barePeaks+=("$peak")
  echo "run $i: panel mapped after ${panelTimes[-1]} ms (peak $(( panelPeaks[-1] / 1024 )) MiB)," \
       "bare window after ${bareTimes[-1]} ms (peak $(( barePeaks[-1] / 1024 )) MiB)"
done
pm=$(median "${panelTimes[@]}") bm=$(median "${bareTimes[@]}")
pp=$(largest "${panelPeaks[@]}") bp=$(largest "${barePeaks[@]}")
echo "panel start-up: median $pm ms to the mapped window over $runs runs (bare Qt window: $bm ms); ratio $(awk -v a="$pm" -v b="$bm" 'BEGIN { printf "%.2f", a / b }')"
echo "panel peak memory: $(( pp / 1024 )) MiB resident (VmHWM; bare Qt window: $(( bp / 1024 )) MiB); ratio $(awk -v a="$pp" -v b="$bp" 'BEGIN { printf "%.2f", a / b }')"
