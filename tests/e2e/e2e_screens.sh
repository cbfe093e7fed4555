#!/usr/bin/env bash
# End to end: the window on small and scaled screens, read from outside. The
# real program under Xvfb, with the window manager evilwm or without one, and
# no session bus:
#  - created on a screen too small for its creation size at Qt's scale
#    factor (1920 × 1080 at 2, 1280 × 800 at 1.5), the window lies on the
#    screen and takes all of it that the board asks for;
#  - on two monitors side by side, the left one 1280 × 800 at scale 1 and the
#    right one 2560 × 1600 at scale 2 (QT_SCREEN_SCALE_FACTORS), the board is
#    wholly in view on the left, after a move onto the right one (drawn for
#    ratio 2), and again after the move back, where the window stays on the
#    smaller monitor.
#   e2e_screens.sh path/to/plitar path/to/e2e_probe evilwm|bare
set -uo pipefail
game=$1 probe=$2 wm=$3

. "$(dirname "$0")/lib.sh"
e2e_isolate "$@"
e2e_need Xvfb xdotool xwininfo xrandr import
[ "$wm" = bare ] || e2e_need evilwm
e2e_workdir "screens-$wm"
work=$E2E_WORK
e2e_no_bus
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
fail() { echo "FAIL ($wm): $*"; exit 1; }

# The window's outer rectangle, frame included: x y width height.
outer() {
  local x y w h l r t b
  read -r x y w h <<<"$(geometry "$1")"
  read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)"
  echo $((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))
}
# Whether rectangle "x y w h" ($1) lies inside rectangle "x y w h" ($2).
inside() {
  local a b
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  [ "${a[0]}" -ge "${b[0]}" ] && [ "${a[1]}" -ge "${b[1]}" ] &&
    [ $((a[0] + a[2])) -le $((b[0] + b[2])) ] && [ $((a[1] + a[3])) -le $((b[1] + b[3])) ]
}

# Starts an X server of $1 with the monitors given by "name geometry" pairs
# after it (none: one screen), the window manager, and the game with the
# environment in $game_env; waits for the window ($win).
start() {
  local screen=$1
  shift
  e2e_xvfb "$screen" || fail "Xvfb did not start"
  while [ $# -gt 0 ]; do
    xrandr --setmonitor "$1" "$2" "$3" >/dev/null || fail "xrandr could not set monitor $1"
    shift 3
  done
  if [ "$wm" = evilwm ]; then
    e2e_evilwm || fail "evilwm did not start"
  fi
  # evilwm places a new window under the pointer: on the first monitor.
  xdotool mousemove 200 200
  e2e_start_game env "${game_env[@]}" "$game" || fail "no window: $(cat "$work/game.log")"
}
stop() {
  e2e_cleanup
  E2E_PIDS=()
  e2e_workdir "screens-$wm"
  work=$E2E_WORK
}

# --- created on small scaled screens: on the screen, and as large as it allows
for case in 1920x1080:2 1280x800:1.5; do
  size=${case%%:*} scale=${case#*:}
  game_env=(QT_SCALE_FACTOR="$scale")
  start "${size}x24"
  screen="0 0 ${size%x*} ${size#*x}"
  # The window settles once its first frame is out.
  sleep 1
  wait_for 30 eval 'inside "$(outer "$win")" "$screen"' || fail "created at $(outer "$win") past the $size screen at $scale"
  read -r x y w h <<<"$(outer "$win")"
  # Neither side is smaller than the creation size (911 × 571 below the menu
  # bar) unless the screen is.
  [ "$w" -ge "$(awk -v s="$scale" -v W="${size%x*}" 'BEGIN { w = int(911 * s); print (w < W - 4 ? w : W - 4) }')" ] ||
    fail "created ${w} wide on the $size screen at $scale"
  [ $((y + h)) -ge $((${size#*x} - 4)) ] || fail "created at $x,$y ${w}x$h, short of the $size screen's bottom at $scale"
  echo "created on $size at $scale: $w x $h at $x,$y"
  stop
done

# --- two monitors of different scale
game_env=(QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=2")
start 3840x1600x24 LEFT 1280/339x800/212+0+0 screen RIGHT 2560/339x1600/212+1280+0 none
left="0 0 1280 800" right="1280 0 2560 1600"
sleep 1
e2e_menu_bar
layout=0
wait_for 50 eval 'layout=$(shown_layout); [ "$layout" != 0 ]' || fail "the left monitor shows no layout"
# Whether the board is wholly in view on a monitor of ratio $1 and the
# window on monitor $2.
in_view() {
  local x y w h
  inside "$(outer "$win")" "$2" || { echo "the window at $(outer "$win") is off the monitor $2" >"$work/inview"; return 1; }
  read -r x y w h <<<"$(geometry "$win")"
  import -window root "$work/shot.png" 2>/dev/null || return 1
  "$probe" inview "$work/shot.png" "$x" $((y + bar * $1)) "$w" $((h - bar * $1)) "$layout" 56 "$1" >"$work/inview" 2>&1
}
wait_for 30 in_view 1 "$left" || fail "layout $layout on the left monitor: $(cat "$work/inview")"
echo "layout $layout in view on the left monitor: $(geometry "$win")"
xdotool windowmove "$win" 1400 40
wait_for 50 in_view 2 "$right" || fail "layout $layout after the move to the right monitor: $(cat "$work/inview")"
echo "in view on the right monitor at ratio 2: $(geometry "$win")"
xdotool windowmove "$win" 100 60
wait_for 50 in_view 1 "$left" || fail "layout $layout after the move back: $(cat "$work/inview")"
echo "in view again on the left monitor: $(geometry "$win")"
echo PASS
