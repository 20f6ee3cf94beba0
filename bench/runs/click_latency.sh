#!/usr/bin/env bash
# How fast a click on the panel becomes keys, and how fast STOP ends typing,
# measured on the bytes a raw-mode xterm (the running target) receives.
# Usage (or: cmake --build B --target bench_click_latency):
#   scripts/with-x bash bench/runs/click_latency.sh VIMBLE RUNS_PROBE LATENCY_PROBE [TRIES] [STOP_TRIES]
# Part 1: a one-character slot clicked through XTest (press and release back
# to back, the focus in the target before, as after a run), from the press to
# the byte; the peer is `xdotool windowactivate --sync WINDOW key q` with the
# focus on the panel before, from the command's start to the byte.
# Part 2: STOP latency, 200 ms into a 5,000-character Japanese text: Pause
# pressed, and the STOP button clicked; from the press to the last byte that
# still arrives, and how many characters arrive after the press.
# Figures mean something from a build without sanitizers on an idle machine.
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/e2e/runs/lib.sh"
LATENCY=$(realpath "${3:?usage: click_latency.sh VIMBLE RUNS_PROBE LATENCY_PROBE [TRIES] [STOP_TRIES]}")
tries=${4:-20}
stop_tries=${5:-5}
# PARTS=click or PARTS=stop runs one part only.
parts=${PARTS:-click stop}
export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"

# 5,000 characters of kana and kanji, repeating as a real text does.
cycle=""
for ((cp = 0x3042; cp <= 0x3093; ++cp)); do cycle+=$(printf "\\u$(printf %04x $cp)"); done
n=0
for ((cp = 0x4E00; n < 100; ++cp)); do
  c=$(printf "\\u$(printf %04x $cp)")
  printf %s "$c" | iconv -f UTF-8 -t CP932 >/dev/null 2>&1 || continue
  cycle+=$c
  n=$((n + 1))
done
japanese=""
while [ ${#japanese} -lt 5000 ]; do japanese+=$cycle; done
japanese=${japanese:0:5000}

write_settings
write_keys '1,Q,,q' "1,JP,,${japanese}"
make_target
{
  slot '' '(0)Q' 'q' 0 0
  slot '' '(1)JP' 'jp' 0 0
  empty_slots $((SLOTS - 2))
} | write_command_file run "$target"

start_vimble
launch_target

# Centre of panel cell CELL on the screen (column-major, as click_cell counts).
cell_xy() {
  local col=$(($1 / 2)) row=$(($1 % 2)) y
  win_geom "$panel"
  if [ "$row" -eq 0 ]; then y=$ROW0_Y; else y=$ROW1_Y; fi
  echo "$((WX + col * CELL_W + CELL_W / 2)) $((WY + y))"
}
# "median worst" of the numbers on stdin.
median_worst() { sort -g | awk '{ v[NR] = $1 } END { printf "%s %s\n", v[int((NR + 1) / 2)], v[NR] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

# ------------------------------------------------------------ part 1: click to first key
click_to_first_key() {
  local qx qy i vmed vworst pmed pworst
  read -r qx qy <<<"$(cell_xy 0)"
  local vimble_ms=() peer_ms=()
  for ((i = 1; i <= tries; ++i)); do
    wait_idle
    # The pointer rests on the button, as a user's before the press.
    point_at "$qx" "$qy"
    sleep 0.4
    vimble_ms+=("$("$LATENCY" click "$out" "$qx" "$qy")")
  done
  wait_idle
  for ((i = 1; i <= tries; ++i)); do
    xdotool windowactivate --sync "$panel" 2>/dev/null
    sleep 0.4
    peer_ms+=("$("$LATENCY" command "$out" xdotool windowactivate --sync "$term" key q)")
  done
  read -r vmed vworst <<<"$(printf '%s\n' "${vimble_ms[@]}" | median_worst)"
  read -r pmed pworst <<<"$(printf '%s\n' "${peer_ms[@]}" | median_worst)"
  echo "== click to first key ($tries tries, one character into a running xterm)"
  echo "vimble slot click:                       median $vmed ms, worst $vworst ms"
  echo "xdotool windowactivate --sync + key q:   median $pmed ms, worst $pworst ms"
  echo "ratio vimble/xdotool:                    median $(ratio "$vmed" "$pmed"), worst $(ratio "$vworst" "$pworst")"
  echo "(vimble tries: ${vimble_ms[*]})"
}

# ------------------------------------------------------------ part 2: STOP latency
# Typing that goes on after STOP shows here as late bytes; until STOP
# interrupts typing, the whole rest of the text arrives.
stop_latency() {
  local jx jy sx sy way i r ms chars total mmed mworst cmed cworst label
  read -r jx jy <<<"$(cell_xy 2)"
  read -r sx sy <<<"$(cell_xy $((COLUMNS * 2 - 1)))"
  echo "== STOP latency ($stop_tries tries each, 200 ms into 5,000 Japanese characters)"
  for way in pause click; do
    local late_ms=() late_chars=()
    for ((i = 1; i <= stop_tries; ++i)); do
      wait_idle
      : > "$out"
      point_at "$jx" "$jy"
      sleep 0.4
      if [ "$way" = pause ]; then
        r=$("$LATENCY" stop "$out" "$jx" "$jy" 200 1500 pause)
      else
        r=$("$LATENCY" stop "$out" "$jx" "$jy" 200 1500 click "$sx" "$sy")
      fi
      read -r ms chars total <<<"$r"
      late_ms+=("$ms")
      late_chars+=("$chars")
    done
    read -r mmed mworst <<<"$(printf '%s\n' "${late_ms[@]}" | median_worst)"
    read -r cmed cworst <<<"$(printf '%s\n' "${late_chars[@]}" | median_worst)"
    label=$([ "$way" = pause ] && echo "Pause key" || echo "STOP button click")
    printf '%-18s press to last byte: median %s ms, worst %s ms; characters after the press: median %s, worst %s (of %s typed in the last try)\n' \
      "$label" "$mmed" "$mworst" "$cmed" "$cworst" "$total"
  done
}

case " $parts " in *" click "*) click_to_first_key ;; esac
case " $parts " in *" stop "*) stop_latency ;; esac
wait_idle
close_vimble
