#!/usr/bin/env bash
# End to end for the keys, through the X server into the real window:
#   esc    Esc on the board closes the game; Esc on the menu bar in its
#          keyboard mode (after Alt, or after a menu opened from the keyboard
#          and closed with Esc) leaves the menu bar; after a menu opened with
#          the mouse and closed with Esc the next Esc closes the game.
#   table  every board key in every state of the board (keys.py): the game
#          goes on, shows no warning box, and its caption agrees with the
#          board a screen reader reads.
#   keys.sh path/to/plitar esc|table
set -uo pipefail
game=$1 mode=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/lib.sh"
e2e_isolate "$@"
[ "$mode" = table ] && e2e_session_bus "$@"
e2e_need Xvfb xdotool xprop xwininfo evilwm
[ "$mode" = table ] && e2e_need_atspi

e2e_workdir "keys-$mode"
work=$E2E_WORK
fail() { echo "FAIL (keys, $mode): $*"; [ -s "$work/game.log" ] && tail -20 "$work/game.log"; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
e2e_xvfb 1280x800x24 -fp built-ins || fail "Xvfb did not start"
e2e_evilwm || fail "evilwm did not start"

# The windows the game shows: its own and any other (a menu, a warning box).
game_windows() { xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | wc -l; }

if [ "$mode" = table ]; then
  "$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
  e2e_track $!
  wait_for 100 eval 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1' \
    || fail "the accessibility bus did not start"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  e2e_start_game "$game" || fail "no window of the game"
  xdotool windowfocus --sync "$win"
  timeout 240 /usr/bin/python3 "$here/keys.py" "$game_pid" "$win" || fail "keys.py ended with $?"
  # Esc closes the game (keys.py left its option on): no fault on the way out.
  xdotool windowfocus --sync "$win" key Escape
  wait_for 50 eval '! e2e_alive' || fail "Esc did not close the game"
  wait "$game_pid"; status=$?
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
  echo "PASS (keys, table)"
  exit 0
fi

e2e_no_bus
# One case: keys pressed after a fresh start, then Esc until the game ends.
# $1 names the case, $2 the keys before (xdotool names, "click" for a click
# on the title "Игра", "menu" to check that a menu is open, "nomenu" that
# none is), $3 how many Esc presses the game survives before the one that
# closes it.
esc_case() {
  local what=$1 before=$2 survives=$3 k x y w h i status
  e2e_start_game "$game" || fail "$what: no window of the game"
  e2e_menu_bar
  read -r x y w h <<<"$(geometry "$win")"
  xdotool mousemove $((x + 450)) $((y + 300)) && xdotool windowfocus --sync "$win"
  for k in $before; do
    case $k in
    click) xdotool mousemove $((x + 20)) $((y + bar / 2)) click 1 ;;
    menu) wait_for 30 eval '[ "$(game_windows)" -eq 2 ]' || fail "$what: no menu opened" ;;
    nomenu) wait_for 30 eval '[ "$(game_windows)" -eq 1 ]' || fail "$what: the menu stayed open" ;;
    *) xdotool key "$k" ;;
    esac
    sleep 0.1
  done
  sleep 0.2
  e2e_alive || fail "$what: the keys before Esc closed the game"
  for ((i = 1; i <= survives; i++)); do
    xdotool key Escape
    sleep 0.3
    e2e_alive || fail "$what: Esc $i closed the game"
  done
  xdotool key Escape
  wait_for 50 eval '! e2e_alive' || fail "$what: Esc $((survives + 1)) did not close the game"
  wait "$game_pid"; status=$?
  [ "$status" -eq 0 ] || fail "$what: the game ended with status $status"
  echo "$what: the game survives $survives Esc, the next closes it"
}

esc_case "Esc on the board" "" 0
esc_case "Alt tapped" "alt" 1
esc_case "Alt tapped, Shift+Esc" "alt shift+Escape" 0
esc_case "Alt tapped, Right" "alt Right" 1
esc_case "a menu opened from the keyboard, closed with Esc" "alt Down menu Escape nomenu" 1
esc_case "a submenu opened from the keyboard, both closed with Esc" "alt Down Up Right Escape Escape nomenu" 1
esc_case "a menu opened with the mouse, closed with Esc" "click menu Escape nomenu" 0
esc_case "a menu opened with the mouse, then Alt" "click menu Escape nomenu alt" 1
echo "PASS (keys, esc)"
