#!/usr/bin/env bash
# End to end: a press through the X server reaches the tile shown under the
# pointer, at every device pixel of its edge, on a screen of any scale. The
# real program under Xvfb with QT_SCALE_FACTOR=SCALE, no window manager and no
# session bus, its window moved to an odd place of the screen; on three
# layouts with overlapping and half-offset tiles e2e_press_check presses with
# xdotool on the outermost device pixels of free tiles and just outside them
# and reads the selection from the screen. With "core" the program takes the
# pointer from X's core events instead of the input extension's.
#   e2e_press.sh path/to/plitar path/to/e2e_press_check SCALE [xi2|core] [TILES] [LAYOUTS...]
set -uo pipefail
game=$1 check=$2 scale=$3 events=${4:-xi2} tiles=${5:-5}
shift $(($# < 5 ? $# : 5))
layouts=("$@")
[ ${#layouts[@]} -gt 0 ] || layouts=(1 3 7)

. "$(dirname "$0")/lib.sh"
e2e_isolate "$game" "$check" "$scale" "$events" "$tiles" "${layouts[@]}"
e2e_need Xvfb xdotool
e2e_workdir "press-$scale-$events"
work=$E2E_WORK
fail() { echo "FAIL (scale $scale, $events): $*"; exit 1; }

e2e_xvfb 2560x1600x24 || fail "Xvfb did not start"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale
[ "$events" = core ] && export QT_XCB_NO_XI2=1
e2e_no_bus

e2e_start_game "$game" || fail "no window: $(cat "$work/game.log")"
# Away from the screen's corner, at device pixels that no scale divides.
xdotool windowmove --sync "$win" 37 23 || fail "could not move the window"
xdotool mousemove 2500 1500 && xdotool windowfocus --sync "$win"

shown() { "$check" shown "$win" "$scale" | cut -d' ' -f1; }
layout=0
wait_for 100 eval 'layout=$(shown); [ "$layout" != 0 ]' || fail "the window shows no layout"
failed=0
for want in "${layouts[@]}"; do
  # PageUp steps to the next layout, PageDown to the one before.
  while [ "$layout" != "$want" ]; do
    if [ "$layout" -lt "$want" ]; then xdotool key Prior; else xdotool key Next; fi
    before=$layout
    wait_for 50 eval 'layout=$(shown); [ "$layout" != 0 ] && [ "$layout" != "$before" ]' ||
      fail "PageUp/PageDown from layout $before showed no other"
  done
  "$check" press "$win" "$scale" "$tiles" ${PRESS_WAIT_MS:-} || failed=1
done
[ "$failed" = 0 ] || fail "presses went astray (see above)"
echo PASS
