#!/usr/bin/env bash
# Typing into a program whose Japanese input method is on. The test starts its
# own session bus and input method daemon (FRAMEWORK: ibus or fcitx5, with the
# Anthy engine), starts the target (TARGET: gtk or qt entry, or an xterm
# through XIM), switches Japanese input on there and checks that "ka" typed by
# hand arrives as "か". Then a slot types a key text, and ENDING says how the
# run ends and what must hold:
#   end      the run ends: the target got exactly the text, and the input
#            method is on again in the same mode ("ka" gives "か" again)
#   kept     the same with InputMethodOff=0: the text arrives converted
#   long     as end, with 1,500 distinct kanji: the spare keycodes are bound
#            again and again inside the text
#   stop     STOP clicked inside a long text: the input method is as it was
#   SIGTERM  the signal to vimble inside a long text: the same
#   SIGKILL  vimble killed inside a long text: the next vimble puts it back
#   address  ibus only: ibus keeps its address under another config folder
#            than vimble's; vimble gets IBUS_ADDRESS and hands it to the target
# Usage: input_method.sh VIMBLE PROBE FRAMEWORK TARGET ENDING GTK_ENTRY QT_ENTRY
source "$(dirname "$0")/lib.sh"
framework=${3:?framework} kind=${4:?target} ending=${5:?ending}
GTK_ENTRY=$(realpath "${6:?gtk entry}") QT_ENTRY=$(realpath "${7:?qt entry}")
what="$framework/$kind/$ending"

# The Anthy engine of ibus is a Python program: the system's Python runs it.
export PATH="/usr/bin:/bin:$PATH"
export XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_RUNTIME_DIR" "$work/user" && chmod 700 "$XDG_RUNTIME_DIR"
# The daemons and Anthy keep their dictionaries and settings in a home of their own.
imhome="$work/user"
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
pids+=("$(head -n1 "$work/bus.pid")")
export GTK_IM_MODULE=$framework QT_IM_MODULE=$framework XMODIFIERS=@im=$framework
[ "$framework" = fcitx5 ] && export GTK_IM_MODULE=fcitx QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx

# ------------------------------------------------------------------ daemons

im_engine() {
  case $framework in
    ibus) ibus engine 2>/dev/null ;;
    fcitx5) echo "$(fcitx5-remote 2>/dev/null) $(fcitx5-remote -n 2>/dev/null)" ;;
  esac
}
# What the input method shows while Japanese input is on.
case $framework in
  ibus) japanese_on=anthy ;;
  fcitx5) japanese_on="2 anthy" ;;
esac

start_ibus() {
  local config=$XDG_CONFIG_HOME
  # Elsewhere, as another session's ibus would be: only IBUS_ADDRESS finds it.
  [ "$ending" = address ] && config="$work/ibus-config"
  XDG_CONFIG_HOME=$config ibus write-cache >/dev/null 2>&1
  HOME=$imhome XDG_CONFIG_HOME=$config ibus-daemon -x -r >"$work/ibus.log" 2>&1 & pids+=($!)
  up() { XDG_CONFIG_HOME=$config ibus address >/dev/null 2>&1 && XDG_CONFIG_HOME=$config ibus engine >/dev/null 2>&1; }
  eventually up || fail "ibus-daemon did not start: $(cat "$work/ibus.log")"
  if [ "$ending" = address ]; then
    IBUS_ADDRESS=$(XDG_CONFIG_HOME=$config ibus address)
    [ -z "$(ls -A "$XDG_CONFIG_HOME/ibus/bus" 2>/dev/null)" ] || fail "vimble's config folder must not know the bus"
    export IBUS_ADDRESS
  fi
  # It answers with a failure while it starts the engine, and switches all the same.
  anthy() { ibus engine anthy >/dev/null 2>&1 || true; [ "$(ibus engine 2>/dev/null)" = anthy ]; }
  eventually anthy || fail "no Anthy engine in ibus: $(cat "$work/ibus.log")"
}

start_fcitx5() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  printf '%s\n' '[Groups/0]' 'Name=Default' 'Default Layout=us' 'DefaultIM=anthy' '' \
    '[Groups/0/Items/0]' 'Name=keyboard-us' 'Layout=' '' '[Groups/0/Items/1]' 'Name=anthy' 'Layout=' '' \
    '[GroupOrder]' '0=Default' > "$XDG_CONFIG_HOME/fcitx5/profile"
  HOME=$imhome fcitx5 >"$work/fcitx5.log" 2>&1 & pids+=($!)
  up() { fcitx5-remote >/dev/null 2>&1; }
  eventually up || fail "fcitx5 did not start: $(tail -5 "$work/fcitx5.log")"
}

# ------------------------------------------------------------------ target

make_im_target() {
  case $kind in
    gtk) printf '#!/bin/sh\nexec "%s" "%s" --input-method\n' "$GTK_ENTRY" "$out" > "$target" ;;
    qt) printf '#!/bin/sh\nexec "%s" "%s"\n' "$QT_ENTRY" "$out" > "$target" ;;
    xterm)
      cat > "$target" <<SH
#!/bin/sh
export LC_ALL=C.UTF-8
exec xterm -u8 -T e2e-target -geometry 60x16+10+620 -xrm 'XTerm*allowSendEvents: false' \
  -xrm 'XTerm*metaSendsEscape: true' \
  -e sh -c 'stty raw -echo && : > "$out.ready" && exec cat >> "$out"'
SH
      ;;
  esac
  chmod +x "$target"
}

# Lines the target has received: the entries write a line at each Enter, the
# raw xterm gets \r.
lines() {
  if [ "$kind" = xterm ]; then tr '\r' '\n' < "$out"; else cat "$out"; fi 2>/dev/null || true
}
last_line() { lines | tail -n 1; }
line_count() { lines | wc -l; }

target_window() {
  local name=vimble-gtk-entry
  [ "$kind" = qt ] && name=vimble-qt-entry
  [ "$kind" = xterm ] && name=e2e-target
  visible_window "$name" 150
}

# Types "ka" and Enter by hand in the target: with Japanese input on it
# arrives as "か" (the first Enter ends the conversion, the second the line).
ka_by_hand() {
  local before
  before=$(line_count)
  xdotool windowactivate --sync "$target_win" 2>/dev/null || true
  xdotool type --delay 60 ka
  xdotool key --delay 60 Return Return
  more() { [ "$(line_count)" -gt "$before" ]; }
  # After a stopped text a toolkit that hands every key to the input method's
  # bus may still be working through the keys queued there: up to a minute.
  eventually more || eventually more || eventually more || eventually more ||
    fail "$what: typing ka by hand gave no line"
  sleep 0.3
}
expect_kana() {
  ka_by_hand
  case $(last_line) in
    *か) return 0 ;;
  esac
  # After a long text a toolkit that takes its keys through the input
  # method's bus may still be catching up when the first keys come: once more.
  ka_by_hand
  case $(last_line) in
    *か) ;;
    *) fail "$what: $1: \"ka\" typed by hand gave \"$(last_line)\", not か: Japanese input is not on" ;;
  esac
}

# ------------------------------------------------------------------ run

short='abc日本語xyz'
text_keys="$short{ENTER}"
[ "$kind" = xterm ] && text_keys="$short{TAB}^a%b{ENTER}"
case $ending in
  # Long enough to be stopped inside, short enough that a toolkit that takes
  # its keys through the input method's bus has soon caught up afterwards.
  stop | SIGTERM | SIGKILL) text_keys="abc$(cp932_kanji 1500){ENTER}" ;;
  long)
    short="abc$(cp932_kanji 1500)xyz"
    text_keys="$short{ENTER}"
    ;;
esac
write_keys "1,T,,$text_keys"
make_im_target
{
  slot '' '(0)T' 't' 0 0
  empty_slots 4
} | write_command_file run "$target"
write_settings
[ "$ending" = kept ] && printf 'InputMethodOff=0\n' >> "$XDG_CONFIG_HOME/vimble/vimble.ini"

"start_$framework"
: > "$out"
start_vimble_logged
launch_target_window() {
  rm -f "$out.ready"
  click_program
  eventually test -e "$out.ready" || fail "the program button started no target"
  target_win=$(target_window)
  [ -n "$target_win" ] || fail "no target window"
}
launch_target_window
[ "$kind" = xterm ] || sleep 2  # the toolkit's input context is set up after the map

# Japanese input on in the target, as a user switches it on; a toolkit that
# sets up its input context late may miss the first switch, and the user
# switches again, as they would.
japanese=""
for _ in 1 2 3; do
  xdotool windowactivate --sync "$target_win" 2>/dev/null || true
  case $framework in
    ibus) xdotool key Zenkaku_Hankaku ;;
    fcitx5) fcitx5-remote -s anthy && fcitx5-remote -o ;;
  esac
  sleep 0.3
  ka_by_hand
  case $(last_line) in *か) japanese=yes; break ;; esac
done
[ -n "$japanese" ] || fail "$what: before the run: \"ka\" typed by hand gave \"$(last_line)\": Japanese input does not come on"
before_state=$(im_engine)
[ "$before_state" = "$japanese_on" ] || fail "$what: the input method shows \"$before_state\" before the run"
lines_before=$(line_count)

click_slot 1
case $ending in
  end | kept | address | long)
    wait_idle
    # Converting, the input method takes the Enter to end its conversion.
    if [ "$ending" = kept ]; then xdotool key Return; fi
    more() { [ "$(line_count)" -gt "$lines_before" ]; }
    eventually more || fail "$what: the slot's text ended no line"
    sleep 0.3
    got=$(lines | sed -n "$((lines_before + 1)),\$p")
    case $ending in
      kept)
        # The input method converted the romaji, and dropped or kept the
        # kanji as it pleased: not the text, and kana in it.
        [ "$got" != "$short" ] || fail "$what: the text arrived unconverted although InputMethodOff=0"
        case $got in *あ*) ;; *) fail "$what: \"$got\" shows no conversion" ;; esac
        ;;
      *)
        want=$short
        [ "$kind" = xterm ] && [ "$ending" = end ] && want=$(printf '%s\t\001\033b' "$short")
        [ "$got" = "$want" ] || fail "$what: the target received \"$got\" instead of \"$want\""
        ;;
    esac
    ;;
  stop | SIGTERM | SIGKILL)
    # Under way: the input method passes keys through.
    switched() { [ "$(im_engine)" != "$japanese_on" ]; }
    eventually switched || fail "$what: the input method was not switched for the typing"
    sleep 0.5
    case $ending in
      stop) click_stop; wait_idle ;;
      SIGTERM)
        kill -TERM "$vimble_pid"
        timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "$what: vimble did not end"
        ;;
      SIGKILL)
        kill -KILL "$vimble_pid"
        timeout 20 tail --pid="$vimble_pid" -f /dev/null || fail "$what: vimble did not end"
        [ "$(im_engine)" != "$japanese_on" ] || fail "$what: a killed vimble cannot have put it back"
        start_vimble_logged
        back() { [ "$(im_engine)" = "$japanese_on" ]; }
        eventually back || fail "$what: the next vimble did not put the input method back: $(cat "$work/stderr")"
        ;;
    esac
    ;;
esac

# The panel shows the run's end (STOP disabled) before the run has let go of
# everything: the input method comes back a moment later.
as_before() { after_state=$(im_engine); [ "$after_state" = "$before_state" ]; }
eventually as_before ||
  fail "$what: the input method shows \"$after_state\" after the run, not \"$before_state\": $(cat "$work/stderr")"
expect_kana "after the run"
echo "ok $what"
