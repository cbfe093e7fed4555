# Shared pieces of the scripts that run the real program: a network namespace
# and a session bus of their own, waiting, a virtual X server in that same
# namespace, the game's window and caption, and cleaning up what was started.
#
#   . "$(dirname "$0")/lib.sh"        # path to this file from the script
#   e2e_isolate "$@"                  # first: re-runs the script in its own namespace
#                                     # (e2e_isolate_pids: a process space of its own too)
#   e2e_workdir name                  # $E2E_WORK, removed (or kept with KEEP=1) at exit
#   e2e_xvfb 1280x800x24 || fail ...  # DISPLAY set, the server in this namespace
#   prog & e2e_track $!               # killed at exit
#   e2e_evilwm || fail ...            # the window manager evilwm on that server
#   e2e_start_game "$game" || fail ...  # $game_pid, and $win once its window shows
#
# The functions return a status and print nothing on success; the script
# decides what a failure means. A missing tool ends the script with
# $E2E_SKIP (77, which CTest reports as skipped).

E2E_SKIP=${E2E_SKIP:-77}
E2E_PIDS=()
E2E_WORK=''

# Re-runs the calling script with the given arguments in a network namespace
# of its own, once. The game's single-copy socket names and the X server's
# abstract socket belong to a network namespace, so a copy of the game or an
# X server elsewhere on this machine can neither meet nor disturb this run.
# Without the right to make one (no root, no user namespaces) it goes on here
# and says so.
e2e_isolate() {
  e2e_enter_namespaces "$@"
}

# The same, and a process space of its own besides (PID namespace, with its
# own /proc), for a script that runs a program which looks for other copies
# of itself among the user's processes (Orca does): there it finds only the
# test's. The script runs as the space's first process, so everything it
# started ends with it, and only that. Without the right to make one it goes
# on with the network namespace alone, E2E_OWN_PIDS empty.
e2e_isolate_pids() {
  E2E_OWN_PIDS=1 e2e_enter_namespaces "$@"
}

e2e_enter_namespaces() {
  [ -n "${PLITAR_E2E_INSIDE:-}" ] && return 0
  export PLITAR_E2E_INSIDE=1
  local ns=(-n) user
  if [ -n "${E2E_OWN_PIDS:-}" ]; then
    ns+=(--pid --kill-child --mount-proc)
    for user in '' -c; do
      # shellcheck disable=SC2086
      if unshare $user "${ns[@]}" true 2>/dev/null; then
        export E2E_OWN_PIDS=1
        exec unshare $user "${ns[@]}" bash "$0" "$@"
      fi
    done
    echo "note: no process space of its own; programs of the same kind running here may disturb the test"
    ns=(-n)
  fi
  export E2E_OWN_PIDS=''
  if unshare -n true 2>/dev/null; then
    exec unshare -n bash "$0" "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn bash "$0" "$@"
  fi
  echo "note: no network namespace of its own; a copy of the game running here may disturb the test"
}

# Re-runs the calling script with the given arguments under a session bus of
# its own, once; ends it with $E2E_SKIP where dbus-run-session is missing.
e2e_session_bus() {
  [ -n "${PLITAR_E2E_BUS:-}" ] && return 0
  e2e_need dbus-run-session
  export PLITAR_E2E_BUS=1
  exec dbus-run-session -- bash "$0" "$@"
}

# Makes the program see no session bus at all: the address names a socket
# that is not there. Needs $E2E_WORK.
e2e_no_bus() {
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/no-bus-here"
}

# Ends the script with $E2E_SKIP when one of the named programs is missing.
e2e_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit "$E2E_SKIP"; }
  done
}

# The accessibility bus's launcher (in $launcher) and the reader's Python
# bindings, or a skip.
e2e_need_atspi() {
  launcher=""
  local l
  for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$l" ] && launcher=$l && break
  done
  [ -n "$launcher" ] || { echo "SKIP: at-spi-bus-launcher is missing (at-spi2-core)"; exit "$E2E_SKIP"; }
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is missing"; exit "$E2E_SKIP"; }
}

# Makes the working folder $E2E_WORK with a private runtime folder in it
# (XDG_RUNTIME_DIR, where the program would find a bus of the user's), and
# cleans up at exit. KEEP=1 keeps a copy in /tmp/e2e-kept-$1.
e2e_workdir() {
  E2E_WORK=$(mktemp -d)
  chmod 755 "$E2E_WORK"
  mkdir -m 700 "$E2E_WORK/run"
  export XDG_RUNTIME_DIR=$E2E_WORK/run
  E2E_KEEP_AS=/tmp/e2e-kept-$1
  trap e2e_cleanup EXIT
}

# Kills what e2e_track recorded and removes the working folder. A script with
# more to undo sets its own trap and calls this from it.
e2e_cleanup() {
  local p
  # Written with if, as a caller may run under set -e.
  for p in "${E2E_PIDS[@]}"; do
    if kill -9 "$p" 2>/dev/null; then wait "$p" 2>/dev/null || true; fi
  done
  E2E_PIDS=()
  [ -n "$E2E_WORK" ] || return 0
  if [ -n "${KEEP:-}" ]; then rm -rf "$E2E_KEEP_AS"; cp -r "$E2E_WORK" "$E2E_KEEP_AS" || true; fi
  rm -rf "$E2E_WORK"
}

# Records processes to be killed at exit.
e2e_track() {
  E2E_PIDS+=("$@")
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts Xvfb with a screen of $1 (WxHxDepth) and any further options, in
# this script's namespace, and sets DISPLAY. Xvfb picks a free display number
# itself and writes it to the pipe once it takes connections. Its log is
# $E2E_WORK/xvfb.log. Fails after ten seconds without a display.
e2e_xvfb() {
  local screen=$1
  shift
  Xvfb -displayfd 4 -screen 0 "$screen" -nolisten tcp -noreset "$@" \
    4>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
  e2e_track $!
  wait_for 100 test -s "$E2E_WORK/display" || return 1
  export DISPLAY=":$(head -1 "$E2E_WORK/display")"
}

# The visible windows whose name begins with "Плитар", one id a line.
e2e_windows() {
  xdotool search --onlyvisible --name '^Плитар' 2>/dev/null
}

# The caption of window $1.
e2e_caption() {
  xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# Starts the small window manager evilwm on the X server of $DISPLAY (Xvfb's
# built-in fonts are all it needs) and waits up to five seconds for it to
# announce itself. Its log is $E2E_WORK/evilwm.log.
e2e_evilwm() {
  evilwm -fn fixed >"$E2E_WORK/evilwm.log" 2>&1 &
  e2e_track $!
  wait_for 50 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window'
}

# Starts the game and waits for its window:
#   e2e_start_game [--log FILE] [--wait TENTHS] program [arguments...]
# The program (the game, or a command that becomes it, such as env or
# valgrind) writes to FILE ($E2E_WORK/game.log unless given); $game_pid is its
# process, killed at exit. Waits up to TENTHS tenths of a second (150 unless
# given) for a visible window of the game, or for the program to end. Sets
# $win to the first such window and fails when none came: e2e_alive then
# tells whether the program is still starting or has ended.
e2e_start_game() {
  local log=$E2E_WORK/game.log tenths=150
  while :; do
    case $1 in
    --log) log=$2; shift 2 ;;
    --wait) tenths=$2; shift 2 ;;
    *) break ;;
    esac
  done
  "$@" >"$log" 2>&1 &
  game_pid=$!
  e2e_track "$game_pid"
  win=''
  wait_for "$tenths" eval 'win=$(e2e_windows | head -1); [ -n "$win" ] || ! e2e_alive'
  # The window may have come as the program ended.
  [ -n "$win" ] || win=$(e2e_windows | head -1)
  [ -n "$win" ]
}

# Whether the program e2e_start_game started still runs.
e2e_alive() {
  kill -0 "$game_pid" 2>/dev/null
}

# The client area of window $1 on the screen: x y width height.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# Sets $bar to the height of the menu bar of the game's window $1 (default
# $win), which must still have its first size: a client area of 911 x 571
# under the bar (the window grows later for layouts that do not fit it).
e2e_menu_bar() {
  local h
  read -r _ _ _ h <<<"$(geometry "${1:-$win}")"
  bar=$((h - 571))
}

# The layout the game's window $1 (default $win) shows: 0 for none, also
# while something covers the board. Takes a screenshot ($E2E_WORK/shot.png)
# and reads it with the test probe $probe; the board lies right under the
# menu bar, $bar high.
shown_layout() {
  local x y w h
  read -r x y w h <<<"$(geometry "${1:-$win}")"
  import -window root "$E2E_WORK/shot.png" 2>/dev/null || return 1
  "$probe" "$E2E_WORK/shot.png" "$x" $((y + bar))
}
