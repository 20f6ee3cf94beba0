#!/usr/bin/env bash
# Soak: one slot that types ASCII and Japanese text with named keys and a held
# Shift, clicks the target window with a mouse text, waits one second and types
# a last line, clicked RUNS times through the X server. In each block of three
# runs one run, picked at random, has STOP clicked at a random moment inside
# it. After every run the server must have no key or button down; a completed
# run must have delivered its whole text, a stopped one a prefix of it. Panel
# clicks go through XTest as one step the run's own mouse text cannot split
# (runs_probe click), and each run's bytes are those that arrived between its
# click and the next one. Prints
# runs completed and stopped, characters lost, keys left down and the growth of
# Vimble's resident memory from run 100 to the last run.
# Usage: scripts/with-x bash bench/soak/soak.sh PATH_TO_VIMBLE PATH_TO_RUNS_PROBE [RUNS] [SEED]
source "$(dirname "$0")/../../tests/e2e/runs/lib.sh"

runs=${3:-1000}
seed=${4:-$(($(date +%s%N) / 1000 % 32768))}
RANDOM=$seed
# Memory is compared from this run on (run 100 of 1,000; earlier in a short soak).
base_run=100
[ "$runs" -ge 200 ] || base_run=$(((runs + 9) / 10))

# The target xterm stands at +10+620 (see make_target); its client area
# surely holds this point, which is checked once it is up.
read -r SW SH < <(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
absx() { echo $((($1 * 65535 * 2 + SW - 1) / (2 * (SW - 1)))); }
absy() { echo $((($1 * 65535 * 2 + SH - 1) / (2 * (SH - 1)))); }
MOUSE_X=150 MOUSE_Y=720

write_settings
write_keys \
  '1,TEXT,,soak +(run) 日本語のテキスト ｶﾀｶﾅ①{TAB}x{LEFT}{RIGHT}{ENTER}' \
  "1,CLICK,,Mouse:L:$(absx $MOUSE_X):$(absy $MOUSE_Y)" \
  '1,WAIT,,{TIMER 1}' \
  '1,LAST,,after +(w)ait{ENTER}'
make_target
{
  slot '' '(0)TEXT,(1)CLICK,(2)WAIT,(3)LAST' 'soak' 0 0
  empty_slots 4
} | write_command_file run "$target"
# What one whole run types into the raw xterm (Enter is \r, arrows ESC [ D / C).
want="$work/want"
printf 'soak RUN 日本語のテキスト ｶﾀｶﾅ①\tx\033[D\033[C\rafter Wait\r' > "$want"
want_bytes=$(stat -c %s "$want")
head_bytes=$(($(printf 'soak RUN 日本語のテキスト ｶﾀｶﾅ①\tx\033[D\033[C\r' | wc -c)))
chars() { LC_ALL=C.UTF-8 wc -m | tr -d ' '; }
want_chars=$(chars < "$want")

# Vimble's standard error is kept for the summary.
"$VIMBLE" 2>"$work/stderr" & pids+=($!)
vimble_pid=$!
panel=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vimble$' 2>/dev/null | head -1 || true)
[ -n "$panel" ] || fail "no panel window"
locate_grid
launch_target
win_geom "$term"
[ "$MOUSE_X" -gt $((WX + 10)) ] && [ "$MOUSE_X" -lt $((WX + WW - 10)) ] &&
  [ "$MOUSE_Y" -gt $((WY + 10)) ] && [ "$MOUSE_Y" -lt $((WY + WH - 10)) ] ||
  fail "the mouse text's point ($MOUSE_X, $MOUSE_Y) is not inside the target ($WX, $WY, ${WW}x$WH)"
# The panel stays put: its slot 1 and STOP buttons are located once.
win_geom "$panel"
SLOT_X=$((WX + CELL_W / 2)) SLOT_Y=$((WY + ROW0_Y))
STOP_X=$((WX + (COLUMNS - 1) * CELL_W + CELL_W / 2)) STOP_Y=$((WY + ROW1_Y))
xkbcomp -xkb "$DISPLAY" "$work/map-before.xkb" 2>/dev/null

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
# The recorder only ever appends: a run's bytes are those past the offset
# taken before its click, copied to $cur for each look.
cur="$work/cur"
base=0
out_size() { stat -c %s "$out"; }
run_size() { echo $(($(out_size) - base)); }
snap() { tail -c +$((base + 1)) "$out" > "$cur"; }
# Common leading bytes of the wanted text and what arrived.
common_bytes() {
  local r
  snap
  r=$(LC_ALL=C cmp -- "$want" "$cur" 2>&1) && { echo "$want_bytes"; return; }
  case $r in
    *" differ: "*) r=${r#* differ: * }; echo $((${r%%,*} - 1)) ;;  # "char N" or "byte N"
    *"after byte "*) r=${r#*after byte }; echo "${r%%[!0-9]*}" ;;
    *) echo 0 ;;
  esac
}
whole() { snap; cmp -s "$want" "$cur"; }
# Waits up to LIMIT ms (default 15 s) for the whole text; true if it came.
wait_whole() {
  local until=$(($(now_ms) + ${1:-15000}))
  until whole; do
    [ "$(now_ms)" -lt "$until" ] || return 1
    sleep 0.02
  done
}
# Nothing more arrives for 0.3 s.
settle() {
  local a b
  a=$(out_size)
  while sleep 0.3; b=$(out_size); [ "$a" != "$b" ]; do a=$b; done
}
down_now() { { "$PROBE" keys | sed 's/^/key /'; "$PROBE" buttons | sed 's/^/button /'; } | tr '\n' ' '; }
rss_kib() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$vimble_pid/status"; }
# A faulty run's bytes are kept, with the work folder, for a look afterwards.
note() {
  echo "run $k: $*"
  snap
  cp "$cur" "$work/run-$k.bytes"
  KEEP_WORK=1
}
# What arrived, with its control characters visible.
shown() { snap; LC_ALL=C.UTF-8 printf %q "$(cat "$cur")"; }
# Clicks the panel at X Y; false, with the window it hit in $hit, when the
# press landed elsewhere (something covered the panel). $waited is 1 when the
# run's own mouse click was under way and the click waited for its release.
panel_click() {
  local wx wy
  read -r hit wx wy waited < <("$PROBE" click "$1" "$2") || fail "runs_probe click $1 $2 failed"
  [ "$hit" = "$panel" ]
}

completed=0 stopped=0 unstarted=0 stopped_empty=0 stop_clicks=0 stop_late=0 stop_ignored=0
stop_off=0 stop_waited=0 slot_off=0 late_bytes=0 extra_runs=0 base_next=0
lost=0 garbled=0 runs_keys_down=0 runs_keys_late=0
duration_sum=0 duration_count=0 stop_pick=0
rss_base="" rss_last="" late_gaps=""
t_start=$(now_ms)
echo "soak: $runs runs, seed $seed (repeat with: ... $runs $seed)"
for k in $(seq 1 "$runs"); do
  # One run in each block of three gets a STOP.
  [ $(((k - 1) % 3)) -ne 0 ] || stop_pick=$((k + RANDOM % 3))
  # The moment is drawn over the mean length of the completed runs so far.
  avg=1500
  [ "$duration_count" -eq 0 ] || avg=$((duration_sum / duration_count))
  # Bytes that came after the previous run was counted belong to it, not to this one.
  size=$(out_size)
  if [ "$size" -gt "$base_next" ]; then
    late_bytes=$((late_bytes + size - base_next))
    echo "run $((k - 1)): $((size - base_next)) bytes arrived after the run was counted: $(tail -c +$((base_next + 1)) "$out" | LC_ALL=C.UTF-8 od -An -c | tr -s ' \n' ' ')"
    KEEP_WORK=1
  fi
  base=$size
  how="no STOP"
  t0=$(now_ms)
  panel_click "$SLOT_X" "$SLOT_Y" || {
    slot_off=$((slot_off + 1))
    note "the slot's click landed on window $hit, not on the panel"
  }
  # A busy window manager may pass the click on late: the run counts from
  # when it is seen to begin (STOP enabled or a first byte). Taking a run not
  # yet begun for one that has ended would blame the next run for its text.
  started() { [ "$(run_size)" -gt 0 ] || stop_enabled; }
  while ! started && [ "$(now_ms)" -lt $((t0 + 15000)) ]; do sleep 0.01; done
  t0=$(now_ms)
  if ! started; then
    lost=$((lost + want_chars))
    unstarted=$((unstarted + 1))
    completed=$((completed + 1))
    note "the slot's click started no run in 15 s"
  elif [ "$k" -eq "$stop_pick" ]; then
    stop_clicks=$((stop_clicks + 1))
    delay=$((RANDOM * avg / 32768))
    rest=$((t0 + delay - $(now_ms)))
    [ "$rest" -le 0 ] || sleep "$(printf '%d.%03d' $((rest / 1000)) $((rest % 1000)))"
    # Whether STOP was already enabled tells a click before the run began from one ignored.
    if stop_enabled; then enabled=yes; else enabled=no; fi
    stop_hit=yes
    panel_click "$STOP_X" "$STOP_Y" || stop_hit=no
    stop_waited=$((stop_waited + waited))
    t_stop=$(($(now_ms) - t0))
    at_stop=$(run_size)
    how="STOP clicked ${t_stop} ms into the run, $at_stop bytes in"
    # How long after the click the last line began, if it did: a STOP heeded
    # during the wait lets none of it through.
    last_after=""
    while :; do
      if [ "$(run_size)" -gt "$head_bytes" ]; then last_after=$(($(now_ms) - t0 - t_stop)); break; fi
      stop_enabled || break
      sleep 0.01
    done
    wait_idle
    settle
    n=$(common_bytes)
    size=$(run_size)
    if [ "$stop_hit" = no ]; then
      # Not a STOP click at all: counted apart, whatever the run did.
      stop_off=$((stop_off + 1))
      if [ "$n" -eq "$size" ] && [ "$n" -lt "$want_bytes" ]; then stopped=$((stopped + 1)); else completed=$((completed + 1)); fi
      note "the STOP click ${t_stop} ms into the run landed on window $hit, not on the panel"
    elif [ "$n" -eq "$want_bytes" ] && [ "$size" -eq "$want_bytes" ]; then
      completed=$((completed + 1))
      # The last line began well after the click: the wait went on regardless.
      # (Typing it takes a moment to show, so a click just as the wait ended
      # is counted as late.)
      if [ "$at_stop" -le "$head_bytes" ] && [ "${last_after:-0}" -gt 300 ]; then
        stop_ignored=$((stop_ignored + 1))
        note "STOP clicked ${t_stop} ms into the run (mean run ${avg} ms, $at_stop bytes in, STOP enabled just before: $enabled) was not heeded: the last line began $last_after ms later"
      else
        stop_late=$((stop_late + 1))
        if [ "$at_stop" -gt "$head_bytes" ]; then late_gaps+=" begun"; else late_gaps+=" ${last_after:-?}"; fi
      fi
    elif [ "$n" -eq "$size" ]; then
      stopped=$((stopped + 1))
      [ "$size" -gt 0 ] || stopped_empty=$((stopped_empty + 1))
    elif [ "$n" -lt "$want_bytes" ] && [ "$size" -eq $((n + want_bytes)) ] &&
      tail -c "$want_bytes" "$cur" | cmp -s - "$want"; then
      # A prefix, then a whole run: the slot ran a second time after the STOP.
      extra_runs=$((extra_runs + 1))
      stopped=$((stopped + 1))
      note "a whole second run followed the stopped one (STOP clicked ${t_stop} ms in, $at_stop bytes in, STOP enabled just before: $enabled): $(shown)"
    else
      bad=$(($(tail -c +$((n + 1)) "$cur" | chars)))
      garbled=$((garbled + bad))
      stopped=$((stopped + 1))
      note "stopped run delivered $bad characters that are not a prefix of the text: $(shown)"
    fi
  else
    if wait_whole; then
      duration_sum=$((duration_sum + $(now_ms) - t0))
      duration_count=$((duration_count + 1))
    else
      n=$(common_bytes)
      missing=$((want_chars - $(head -c "$n" "$want" | chars)))
      extra=$(($(tail -c +$((n + 1)) "$cur" | chars)))
      lost=$((lost + missing + extra))
      note "$missing characters missing, $extra wrong: $(shown)"
    fi
    completed=$((completed + 1))
    wait_idle
  fi
  base_next=$(out_size)
  down=$(down_now)
  if [ -n "$down" ]; then
    # Released a moment later is noted; still down after 5 s counts as left down.
    held() { [ -n "$(down_now)" ]; }
    for _ in $(seq 1 50); do held || break; sleep 0.1; done
    if held; then
      runs_keys_down=$((runs_keys_down + 1))
      note "left down after the run ($how): $(down_now)"
    else
      runs_keys_late=$((runs_keys_late + 1))
      note "down when the run ended, released later ($how): $down"
    fi
  fi
  if [ "$k" -eq "$base_run" ]; then rss_base=$(rss_kib); fi
  if [ "$k" -eq "$runs" ]; then rss_last=$(rss_kib); fi
  if [ $((k % 100)) -eq 0 ] || [ "$k" -eq "$runs" ]; then
    echo "run $k: completed $completed, stopped $stopped, lost $((lost + garbled)), keys left down $runs_keys_down, VmRSS $(rss_kib) KiB, $(((($(now_ms) - t_start)) / 1000)) s"
  fi
done

# The keyboard map is given back once the target has read its keys.
same_map() {
  xkbcomp -xkb "$DISPLAY" "$work/map-after.xkb" 2>/dev/null
  cmp -s "$work/map-before.xkb" "$work/map-after.xkb"
}
map="as before the first run"
eventually same_map || map="CHANGED: $(diff "$work/map-before.xkb" "$work/map-after.xkb" | grep -c '^[<>]') lines differ"
close_vimble

elapsed=$(($(now_ms) - t_start))
echo "---- soak of $runs runs (seed $seed), $((elapsed / 1000)) s"
echo "runs completed: $completed (mean $((duration_sum / (duration_count > 0 ? duration_count : 1))) ms from the first sign of the run to its last byte)"
echo "runs stopped: $stopped, $stopped_empty of them before the first character (STOP clicked in $stop_clicks runs; $stop_late clicks came as the run ended, $stop_ignored were not heeded, $stop_off landed off the panel, $stop_waited waited for the run's own mouse click to end)"
echo "slot clicks that landed off the panel: $slot_off; stopped runs followed by a whole second run: $extra_runs; bytes that came after their run was counted: $late_bytes"
[ -z "$late_gaps" ] || echo "late STOP clicks: the last line began this many ms after the click:$late_gaps"
echo "characters lost: $((lost + garbled)) ($lost in completed runs, of them $unstarted runs whose click started nothing, $garbled not a prefix in stopped runs; $want_chars characters per run)"
echo "keys left down: $runs_keys_down runs ($runs_keys_late more released only after the run had ended)"
echo "keyboard map after the last run: $map"
echo "resident memory: $rss_base KiB at run $base_run, $rss_last KiB at run $runs, growth $((rss_last - rss_base)) KiB (target under 2048)"
echo "vimble's standard error: $(wc -l < "$work/stderr") lines"
[ -s "$work/stderr" ] && sort "$work/stderr" | uniq -c | sort -rn | head -5
exit 0
