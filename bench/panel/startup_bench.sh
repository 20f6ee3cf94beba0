#!/usr/bin/env bash
# Start-up time to the mapped panel and the panel's peak memory, over several
# starts on a private X server. Usage (or: cmake --build B --target bench_panel):
#   scripts/with-x bash bench/panel/startup_bench.sh path/to/vimble [runs]
set -euo pipefail
vimble=${1:?usage: startup_bench.sh PATH_TO_VIMBLE [RUNS]}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VIMBLE_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
# Measuring only: a sanitizer build must not fail the run over library leaks.
export ASAN_OPTIONS="detect_leaks=0"
mkdir -p "$VIMBLE_HOME"
printf '1,TAB,,{TAB}\r\n' > "$VIMBLE_HOME/key.txt"

times=() peaks=()
for i in $(seq 1 "$runs"); do
  t0=$(date +%s%N)
  "$vimble" & pid=$!
  # Polled every 20 ms: xdotool --sync itself only looks twice a second.
  for _ in $(seq 1 1500); do
    xdotool search --onlyvisible --name "^Vimble\$" >/dev/null 2>&1 && break
    sleep 0.02
  done
  t1=$(date +%s%N)
  sleep 0.5  # let the first paint and activation settle before reading the peak
  peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")
  wmctrl -c Vimble
  wait "$pid" || true
  times+=($(( (t1 - t0) / 1000000 )))
  peaks+=("$peak")
  echo "run $i: mapped after $(( (t1 - t0) / 1000000 )) ms, peak RSS $(( peak / 1024 )) MiB"
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
maxpeak=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -1)
echo "panel start-up: median $median ms to the mapped window over $runs runs (min $(echo "$sorted" | head -1), max $(echo "$sorted" | tail -1))"
echo "panel peak memory: $(( maxpeak / 1024 )) MiB resident (VmHWM)"
