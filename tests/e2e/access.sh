#!/usr/bin/env bash
# End to end for a player without a mouse or without sight: the real program
# under Xvfb with the accessibility bus, read and played by access.py as a
# screen reader would (play), or with the Orca screen reader running and its
# speech checked in its debug log (orca).
#   access.sh path/to/plitar play|orca
set -uo pipefail
game=$1 mode=$2
here=$(cd "$(dirname "$0")" && pwd)

. "$here/lib.sh"
# A network namespace and a session bus of their own, so that nothing meets
# another copy of the game or another test's accessibility bus; and a process
# space of their own, where Orca finds no other Orca of the user's (it refuses
# to start beside one, and the test must not replace a reader it did not start).
e2e_isolate_pids "$@"
e2e_session_bus "$@"

e2e_need_atspi
e2e_need Xvfb xdotool
[ "$mode" != orca ] || e2e_need orca
if [ "$mode" = orca ] && [ -z "$E2E_OWN_PIDS" ] && pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "SKIP: another Orca of this user runs, and the test has no process space of its own"
  exit "$E2E_SKIP"
fi

e2e_workdir "access-$mode"
work=$E2E_WORK
fail() { echo "FAIL (access, $mode): $*"; exit 1; }

# Nothing of the user's own: settings, Orca's preferences and the runtime
# directory all live in the work folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
export LANG=C.UTF-8

e2e_xvfb 1280x800x24 -fp built-ins || fail "Xvfb did not start"

# The accessibility bus, as a desktop session starts it.
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
e2e_track $!
wait_for 100 eval 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1' \
  || fail "the accessibility bus did not start"

if [ "$mode" = orca ]; then
  # No sound card and no speech server: Orca keeps what it would say in its
  # debug log, every utterance as a line "SPEECH OUTPUT: '...'". Without a
  # speech server factory it does not wait for speech-dispatcher either.
  mkdir -p "$XDG_DATA_HOME/orca"
  cat >"$XDG_DATA_HOME/orca/user-settings.conf" <<'EOF'
{"general": {"speechServerFactory": "", "enableBraille": false, "enableSound": false,
             "enableTutorialMessages": false, "firstStart": false},
 "profiles": {"default": {"profile": ["Default", "default"], "speechServerFactory": "",
                          "enableBraille": false}},
 "keybindings": {}, "pronunciations": {}}
EOF
  # Orca writes its debug log through a large buffer; run so, it opens its
  # files line-buffered, and the test reads each utterance as it is said.
  /usr/bin/python3 - "$(command -v orca)" --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 <<'EOF' &
import builtins, runpy, sys
plain_open = builtins.open
def line_buffered(file, mode="r", *args, **kwargs):
    if "w" in mode and "b" not in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return plain_open(file, mode, *args, **kwargs)
builtins.open = line_buffered
sys.argv = sys.argv[1:]
runpy.run_path(sys.argv[0], run_name="__main__")
EOF
  e2e_track $!
  wait_for 300 grep -qs "SPEECH OUTPUT" "$work/orca.log" || fail "Orca did not start: $(tail -5 "$work/orca.out")"
fi

"$game" >"$work/game.log" 2>&1 &
e2e_track $!

if [ "$mode" = orca ]; then
  timeout 240 /usr/bin/python3 "$here/access.py" orca "$work/orca.log"
else
  timeout 540 /usr/bin/python3 "$here/access.py" play
fi
status=$?
[ "$status" -eq 0 ] || { echo "game log:"; tail -20 "$work/game.log"; fail "access.py ended with $status"; }
echo "PASS (access, $mode)"
