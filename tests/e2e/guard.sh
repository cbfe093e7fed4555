#!/usr/bin/env bash
# The single-copy guard under faults, end to end: the real program under Xvfb
# (no window manager), in a network namespace of its own, with a bus of the
# test's own or none. For each fault it measures the time to the first window,
# starts the game again and again while that copy runs, and counts the windows
# and the exit statuses.
#   guard.sh path/to/plitar path/to/e2e_probe FAULT bus|nobus
# where bus gives the user a working bus of the test's own (for the faults
# that do not concern the bus) and nobus none. FAULT is one of
#   silent-bus   the bus address names a socket that takes connections and
#                never answers
#   stopped-bus  the user's bus at $XDG_RUNTIME_DIR/bus, its daemon stopped
#                (SIGSTOP) before the game starts
#   no-bus       no bus address and no bus at the usual place: none is launched
#   other-user   no runtime folder; another user has taken /tmp/plitar-<uid>
#                and the abstract socket names the game once used (as root only)
#   stranger     a process of the user's own holds the socket beside the lock,
#                listening and never answering; then one holds the lock itself
#   frozen       the first copy stopped (SIGSTOP) while second starts pile up
#   killed       the first copy killed with SIGKILL, then started again
#   together     several copies started at the same moment
#   no-display   no display to be reached: one line, status 1, no core file
#   long-values  launch values too long or not printable, through the
#                environment, the socket and (with bus) the bus
#   open-runtime a runtime folder open to everyone, another user's bus in it
#                owning the game's name (as root only)
#   flood        two processes connecting to the socket again and again while
#                a key's effect on the caption is timed
#   closing      a start while the running copy closes (held at its end)
#   lock-faults  the lock file a link, a folder, a pipe; a stranger holding it;
#                then a stranger on the abstract name as well: the guard off
#   no-folder    no private folder at all, another user holding the one in
#                /tmp, copies started together (as root only)
#   stalling-bus the bus answers the game's first look and then stalls (a
#                relay in front of it); then the bus daemon stopped at several
#                moments in the first 100 ms of a start
set -uo pipefail
game=$1 probe=$2 fault=$3 bus=$4
. "$(dirname "$0")/lib.sh"
e2e_isolate "$@"
if { [ "$fault" = other-user ] || [ "$fault" = open-runtime ] || [ "$fault" = no-folder ]; } &&
  [ -z "${PLITAR_E2E_MOUNTS:-}" ]; then
  # A /tmp and /run/user of this test's own, so that taking names there
  # disturbs nothing else on the machine.
  { [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && unshare -m true 2>/dev/null; } ||
    { echo "SKIP: needs root, setpriv and a mount namespace"; exit "$E2E_SKIP"; }
  export PLITAR_E2E_MOUNTS=1
  # This script, the game and the probe may lie in /tmp themselves (a clone
  # there): their folders at the top of /tmp come into the fresh one at the
  # same place, reached through a handle on the old /tmp taken before it is
  # covered (mount must not resolve the handle's path, which names the new
  # /tmp by then).
  PLITAR_E2E_KEEP=''
  for f in "$0" "$game" "$probe"; do
    f=$(realpath "$f")
    case $f in /tmp/*/*) f=${f#/tmp/} && PLITAR_E2E_KEEP+=" ${f%%/*}" ;; esac
  done
  export PLITAR_E2E_KEEP
  exec unshare -m --propagation private bash -c '
    exec 3</tmp
    mount -t tmpfs -o mode=1777 tmpfs /tmp && mount -t tmpfs tmpfs /run/user || exit 1
    for d in $PLITAR_E2E_KEEP; do
      [ -d "/tmp/$d" ] || { mkdir "/tmp/$d" && mount --no-canonicalize --bind "/proc/self/fd/3/$d" "/tmp/$d"; } || exit 1
    done
    exec 3<&-
    exec bash "$0" "$@"' "$(realpath "$0")" "$@"
fi
e2e_need Xvfb xdotool xlsatoms
[ "$bus" = nobus ] || e2e_need dbus-daemon dbus-send
e2e_workdir "guard-$fault-$bus"
work=$E2E_WORK
fail() { echo "FAIL ($fault, $bus): $*"; exit 1; }
export QT_QPA_PLATFORM=xcb
# The last place the game may keep its lock stays inside the test.
export HOME=$work/home
mkdir -m 700 "$HOME"
unset DBUS_SESSION_BUS_ADDRESS DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN
here=$(cd "$(dirname "$0")" && pwd)
client() { /usr/bin/python3 "$here/guard_client.py" "$@"; }
lines() { grep -c . "$1"; }

if [ "$fault" = no-display ]; then
  # Started where it may leave a core file, with none reachable: no display
  # named, then one named that nobody serves.
  mkdir "$work/cwd"
  for display in '' ':77'; do
    (cd "$work/cwd" && ulimit -c unlimited &&
      exec env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS=disabled: \
        timeout 20 "$game" >"$work/nd.out" 2>"$work/nd.err")
    status=$?
    [ "$status" -eq 1 ] || fail "DISPLAY='$display': status $status: $(cat "$work/nd.err")"
    [ "$(cat "$work/nd.err")" = "Плитар: дисплей не найден" ] || fail "DISPLAY='$display' said: $(cat "$work/nd.err")"
    [ -z "$(ls -A "$work/cwd")" ] || fail "DISPLAY='$display' left $(ls -A "$work/cwd")"
  done
  echo "no-display: status 1, one line, nothing left behind, with no display named and one nobody serves"
  echo "PASS ($fault, $bus)"
  exit 0
fi
e2e_xvfb 1280x800x24 -fp built-ins || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
windows() { e2e_windows | wc -l; }

# A session bus of the test's own at the usual place, $XDG_RUNTIME_DIR/bus.
start_bus() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$work/bus.log" 2>&1 &
  bus_pid=$!
  e2e_track "$bus_pid"
  wait_for 50 test -S "$XDG_RUNTIME_DIR/bus" || fail "the bus did not start"
}
owner_at=${XDG_RUNTIME_DIR:-}/bus
bus_owner() {
  DBUS_SESSION_BUS_ADDRESS="unix:path=$owner_at" timeout 5 dbus-send --session --print-reply \
    --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner \
    string:io.github.plitar.Plitar >/dev/null 2>&1
}

# How long a start takes here with nothing in its way: no bus, a runtime
# folder of its own. The bound for every start is 2 s, or twice that time and
# a second on a machine so slow or busy (or a build with sanitizers) that it
# is longer.
baseline() {
  local t0 pid
  mkdir -m 700 "$work/baseline"
  t0=$(now)
  XDG_RUNTIME_DIR=$work/baseline DBUS_SESSION_BUS_ADDRESS=disabled: "$game" >/dev/null 2>&1 &
  pid=$!
  e2e_track "$pid"
  wait_for 200 eval '[ "$(windows)" -ge 1 ]' || fail "a plain start showed no window"
  plain=$(since "$t0")
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  wait_for 50 eval '[ "$(windows)" -eq 0 ]' || fail "the plain start's window stayed"
  bound=$(awk -v p="$plain" 'BEGIN { b = 2 * p + 1; printf "%.2f", b < 2 ? 2 : b }')
  note "a plain start's window after $plain s, so the bound is $bound s"
}

# Starts the first copy and waits for its window: it must come within the
# bound whatever the bus or anyone else does ($extra seconds more where the
# case says why).
extra=0
first_start() {
  local t0
  t0=$(now)
  e2e_start_game --log "$work/first.log" --wait 100 "$game"
  [ "$(windows)" -eq 1 ] || fail "no window (the game $(e2e_alive && echo runs || echo ended)): $(cat "$work/first.log")"
  first_window=$(since "$t0")
  local limit
  limit=$(awk -v b="$bound" -v e="$extra" 'BEGIN { print b + e }')
  below "$first_window" "$limit" || fail "the first window came after $first_window s (bound $limit s)"
  note "first window after $first_window s"
}
# How long PageUp takes to change the caption of the window $win, five
# times; the median.
key_ms() {
  local i t0 before all=()
  for i in 1 2 3 4 5; do
    before=$(e2e_caption "$win")
    t0=$(now)
    xdotool key Prior
    # Five seconds at most; a key that changed nothing by then counts so.
    wait_for 50 eval '[ "$(e2e_caption "$win")" != "$before" ]'
    all+=("$(awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%d", (b - a) * 1000 }')")
  done
  printf '%s\n' "${all[@]}" | sort -n | sed -n 3p
}

# Starts N copies at the same moment: one window, the other N-1 end with 0;
# game_pid is the one that stays.
start_together() {
  local n=$1 i p ended=0 pids=()
  for i in $(seq "$n"); do
    "$game" >"$work/together$i.out" 2>"$work/together$i.err" &
    pids+=($!)
    e2e_track $!
  done
  wait_for 100 eval '[ "$(windows)" -ge 1 ]' || fail "no window"
  for p in "${pids[@]}"; do
    if wait_for 30 eval '! kill -0 '"$p"' 2>/dev/null'; then
      wait "$p" || fail "a copy started together ended with status $?"
      ended=$((ended + 1))
    else
      game_pid=$p
    fi
  done
  sleep 0.5
  [ "$(windows)" -eq 1 ] || fail "$(windows) windows after $n copies started together"
  [ "$ended" -eq $((n - 1)) ] || fail "$ended of $n copies started together ended, not $((n - 1))"
}

# What the case found, for the log.
note() { report+="${report:+; }$*"; }

# Starts the game $1 times more, one after another: each must end with
# status 0 within a bounded time, saying once on standard error that the game
# already runs, and no window may be added.
second_starts() {
  local n=$1 i t0 took status slowest=0
  for ((i = 1; i <= n; i++)); do
    t0=$(now)
    timeout 10 "$game" >"$work/second.out" 2>"$work/second.err"
    status=$?
    took=$(since "$t0")
    [ "$status" -eq 0 ] || fail "second start $i ended with status $status: $(cat "$work/second.err")"
    [ "$(cat "$work/second.err")" = "Плитар уже запущен" ] ||
      fail "second start $i said: '$(cat "$work/second.err")'"
    below "$took" "$bound" || fail "second start $i took $took s (bound $bound s)"
    below "$slowest" "$took" && slowest=$took
  done
  sleep 0.5
  [ "$(windows)" -eq 1 ] || fail "$(windows) windows after $n second starts"
  note "$n second starts, each ended with status 0 and one line, the slowest after $slowest s; 1 window"
}

report=''
baseline
case $fault in
silent-bus)
  "$probe" hold "$work/silent-bus" >"$work/hold.log" 2>&1 &
  e2e_track $!
  wait_for 50 grep -qs holding "$work/hold.log" || fail "no silent bus"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/silent-bus"
  first_start
  second_starts 10
  ;;
stopped-bus)
  start_bus
  kill -STOP "$bus_pid"
  first_start
  second_starts 10
  # Once the bus runs again, the copy it does not know is found all the same.
  kill -CONT "$bus_pid"
  note "the bus going on"
  second_starts 2
  # A bus stopped while the game runs on it: second starts still find the
  # game, and closing it still ends it at once.
  kill -9 "$game_pid"
  wait_for 50 eval '[ "$(windows)" -eq 0 ]' || fail "the killed window stayed"
  note "killed; a copy on the bus:"
  first_start
  wait_for 50 bus_owner || fail "the running copy does not own its name on the bus"
  kill -STOP "$bus_pid"
  note "the bus stopped"
  second_starts 5
  win=$(e2e_windows)
  xdotool windowfocus --sync "$win" key Escape
  t0=$(now)
  wait_for 30 eval '! e2e_alive' || fail "the game did not end on Esc with its bus stopped"
  wait "$game_pid" || fail "the game ended with status $? with its bus stopped"
  note "closed with Esc after $(since "$t0") s, status 0"
  kill -CONT "$bus_pid"
  ;;
no-bus)
  first_start
  second_starts 10
  # Nothing was launched: no child of the game, and no bus announced on the
  # display as a launched one would be.
  [ -z "$(ps -o pid= --ppid "$game_pid")" ] || fail "the game started $(ps -o comm= --ppid "$game_pid")"
  if xlsatoms | grep -q _DBUS_SESSION_BUS_SELECTION; then fail "a bus was launched on the display"; fi
  ;;
other-user)
  unset XDG_RUNTIME_DIR
  other=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  "${other[@]}" mkdir -m 777 "/tmp/plitar-$(id -u)" || fail "the other user could not take the folder in /tmp"
  cp "$probe" "$work/probe" && chmod 755 "$work/probe"
  for k in 0 1 2 3 4 5 6 7; do
    "${other[@]}" "$work/probe" hold "plitar-$(id -u)-$k" >"$work/hold$k.log" 2>&1 &
    e2e_track $!
  done
  first_start
  second_starts 10
  [ -S "$HOME/.cache/plitar/io.github.plitar.Plitar.socket" ] || fail "the game is not where the other user cannot reach"
  ;;
stranger)
  [ "$bus" = nobus ] || start_bus
  "$probe" hold "$XDG_RUNTIME_DIR/io.github.plitar.Plitar.socket" >"$work/hold.log" 2>&1 &
  e2e_track $!
  wait_for 50 grep -qs holding "$work/hold.log" || fail "the stranger holds no socket"
  note "a stranger on the socket:"
  first_start
  second_starts 10
  # A stranger on the lock itself (here this script) holds up a start for a
  # second, no longer.
  if [ "$bus" = nobus ] && command -v flock >/dev/null; then
    kill -9 "$game_pid"
    wait_for 50 eval '[ "$(windows)" -eq 0 ]' || fail "the killed window stayed"
    exec 9>"$XDG_RUNTIME_DIR/io.github.plitar.Plitar.lock"
    flock -n 9 || fail "the stranger could not take the lock"
    extra=1  # the second it waits
    note "a stranger on the lock:"
    first_start
  fi
  ;;
frozen)
  [ "$bus" = nobus ] || start_bus
  first_start
  kill -STOP "$game_pid"
  note "stopped"
  second_starts 20
  kill -CONT "$game_pid"
  sleep 0.5
  e2e_alive || fail "the first copy ended after it went on"
  note "going on"
  second_starts 2
  ;;
killed)
  [ "$bus" = nobus ] || start_bus
  first_start
  kill -9 "$game_pid"
  wait_for 50 eval '[ "$(windows)" -eq 0 ]' || fail "the killed window stayed"
  note "killed"
  first_start
  second_starts 10
  ;;
together)
  [ "$bus" = nobus ] || start_bus
  start_together 6
  note "6 copies started together: 5 ended with status 0, 1 window"
  ;;
long-values)
  [ "$bus" = nobus ] || start_bus
  e2e_need /usr/bin/python3
  # Through the environment: 100 KB and a control character; the window comes
  # all the same, each value dropped with one line.
  DESKTOP_STARTUP_ID=$(head -c 100000 /dev/zero | tr '\0' x) XDG_ACTIVATION_TOKEN=$'tok\x01en' first_start
  [ "$(grep -c 'отброшено' "$work/first.log")" -eq 2 ] || fail "the first start said: $(cat "$work/first.log")"
  note "long and unprintable values in the environment dropped with a line each"
  # Through the socket: 16 MB do not fit a request, 4,000 bytes are no token.
  sock=$(ls "$XDG_RUNTIME_DIR"/io.github.plitar.Plitar.socket)
  client send "$sock" 16000000 >"$work/send1.out" 2>&1
  client send "$sock" 4000 >"$work/send2.out" 2>&1
  sleep 0.5
  e2e_alive || fail "the game ended on a long value through the socket"
  grep -q "answer: b'ok" "$work/send2.out" || fail "a well-formed request was not answered: $(cat "$work/send2.out")"
  grep -q "answer: b'ok" "$work/send1.out" && fail "a request past its limit was answered"
  note "16 MB and 4,000 bytes through the socket: $(($(lines "$work/first.log") - 2)) more lines, the game runs"
  if [ "$bus" = bus ]; then
    DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" client activate 16000000 >"$work/activate.out" 2>&1
    sleep 0.5
    e2e_alive || fail "the game ended on a long value through the bus: $(cat "$work/activate.out")"
    note "16 MB through the bus: $(cat "$work/activate.out"), the game runs"
  fi
  DESKTOP_STARTUP_ID=$(head -c 100000 /dev/zero | tr '\0' x) timeout 10 "$game" 2>"$work/second.err"
  status=$?
  [ "$status" -eq 0 ] && [ "$(tail -1 "$work/second.err")" = "Плитар уже запущен" ] &&
    [ "$(lines "$work/second.err")" -eq 2 ] || fail "a second start with a long id: status $status, $(cat "$work/second.err")"
  second_starts 2
  note "stderr of the first copy: $(sort "$work/first.log" | uniq -c | tr '\n' ' ')"
  ;;
open-runtime)
  # The runtime folder is open to everyone; another user runs a bus in it that
  # takes anyone, and owns the game's name there.
  e2e_need dbus-daemon /usr/bin/python3
  export XDG_RUNTIME_DIR=$work/open
  mkdir -m 1777 "$XDG_RUNTIME_DIR"
  other=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  cat >"$work/open.conf" <<'CONF'
<busconfig><type>session</type><listen>unix:path=/nonexistent</listen>
<auth>EXTERNAL</auth><policy context="default"><allow user="*"/><allow own="*"/>
<allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/></policy></busconfig>
CONF
  chmod 644 "$work/open.conf"
  "${other[@]}" dbus-daemon --config-file="$work/open.conf" --nofork --nopidfile \
    --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$work/bus.log" 2>&1 &
  e2e_track $!
  wait_for 50 test -S "$XDG_RUNTIME_DIR/bus" || fail "the other user's bus did not start: $(cat "$work/bus.log")"
  chmod 777 "$XDG_RUNTIME_DIR/bus"
  cp "$here/guard_client.py" "$work/guard_client.py" && chmod 644 "$work/guard_client.py"
  DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" "${other[@]}" /usr/bin/python3 "$work/guard_client.py" \
    own io.github.plitar.Plitar >"$work/own.log" 2>&1 &
  e2e_track $!
  wait_for 50 grep -qs owning "$work/own.log" || fail "the other user does not own the name: $(cat "$work/own.log")"
  first_start
  second_starts 5
  ;;
flood)
  e2e_need /usr/bin/python3
  first_start
  win=$(e2e_windows)
  xdotool windowfocus --sync "$win"
  idle=$(key_ms)
  sock=$XDG_RUNTIME_DIR/io.github.plitar.Plitar.socket
  for i in 1 2; do
    /usr/bin/python3 "$here/guard_client.py" flood "$sock" &
    e2e_track $!
  done
  sleep 1
  flooded=$(key_ms)
  note "PageUp to caption: median $idle ms idle, $flooded ms under two flooders"
  # The flood costs the player a little, not seconds: at most 300 ms more.
  [ "$flooded" -lt $((idle + 300)) ] || fail "PageUp took $flooded ms under the flood ($idle ms idle)"
  e2e_alive || fail "the game ended under the flood"
  ;;
closing)
  [ "$bus" = nobus ] || start_bus
  # The running copy is held at its end, its window gone, its guard still
  # held; a start in that moment must end with a window of its own.
  PLITAR_TEST_LINGER_MS=400 first_start
  old=$game_pid
  win=$(e2e_windows)
  xdotool windowfocus --sync "$win" key Escape
  wait_for 30 eval '[ "$(windows)" -eq 0 ]' || fail "the window did not close"
  kill -0 "$old" 2>/dev/null || fail "the closing copy was not held at its end"
  first_start
  wait "$old" || fail "the closing copy ended with status $?"
  note "started while the old copy closed"
  second_starts 3
  ;;
lock-faults)
  lockfile=$XDG_RUNTIME_DIR/io.github.plitar.Plitar.lock
  for spoil in link folder pipe stranger; do
    rm -rf "$lockfile"
    case $spoil in
    link) ln -s "$work/elsewhere" "$lockfile" ;;
    folder) mkdir "$lockfile" ;;
    pipe) mkfifo "$lockfile" ;;
    stranger)
      exec 9>"$lockfile"
      flock -n 9 || fail "the stranger could not take the lock"
      extra=1 # the second it waits for the holder to show it is the game
      ;;
    esac
    first_start
    grep -q Плитар "$work/first.log" && fail "$spoil: the first copy said: $(cat "$work/first.log")"
    note "the lock file $spoil:"
    second_starts 3
    kill -9 "$game_pid"
    wait "$game_pid" 2>/dev/null
    wait_for 50 eval '[ "$(windows)" -eq 0 ]' || fail "the killed window stayed"
  done
  # A stranger on the abstract name too: the guard is off, and says why.
  "$probe" hold "io.github.plitar.Plitar.$(id -u)" >"$work/hold.log" 2>&1 &
  e2e_track $!
  wait_for 50 grep -qs holding "$work/hold.log" || fail "the stranger holds no name"
  first_start
  grep -q "^Плитар: защита от второй копии отключена: " "$work/first.log" && [ "$(grep -c Плитар "$work/first.log")" -eq 1 ] ||
    fail "the unguarded copy said: $(cat "$work/first.log")"
  note "a stranger on the abstract name as well: $(cat "$work/first.log")"
  ;;
no-folder)
  # No runtime folder, no home, and another user holds the folder in /tmp: no
  # private folder at all; the bus given by its address.
  unset XDG_RUNTIME_DIR HOME
  other=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  "${other[@]}" mkdir -m 777 "/tmp/plitar-$(id -u)" || fail "the other user could not take the folder in /tmp"
  if [ "$bus" = bus ]; then
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/bus" >"$work/bus.log" 2>&1 &
    e2e_track $!
    wait_for 50 test -S "$work/bus" || fail "the bus did not start"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
  fi
  start_together 20
  note "20 copies started together without a private folder: 19 ended with status 0, 1 window"
  second_starts 3
  owner_at=$work/bus
  ;;
stalling-bus)
  e2e_need /usr/bin/python3
  start_bus
  client relay "$work/relay" "$XDG_RUNTIME_DIR/bus" >"$work/relay.log" 2>&1 &
  e2e_track $!
  wait_for 50 grep -qs relaying "$work/relay.log" || fail "no relay"
  # The game's look at the bus passes; its connection after that stalls, and
  # so does every later start's look.
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/relay" first_start
  win=$(e2e_windows)
  xdotool windowfocus --sync "$win"
  keys=$(key_ms)
  [ "$keys" -lt 1000 ] || fail "PageUp took $keys ms with the bus stalled"
  note "the bus stalled after the look: PageUp to caption median $keys ms"
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/relay" second_starts 3
  xdotool windowfocus --sync "$win" key Escape
  t0=$(now)
  wait_for 30 eval '! e2e_alive' || fail "the game did not end on Esc with its bus stalled"
  wait "$game_pid" || fail "the game ended with status $? with its bus stalled"
  note "closed with Esc after $(since "$t0") s, status 0"
  # The bus's daemon stopped a little after the start: before the look, during
  # it or after it, the window comes in time all the same.
  for ms in 0 20 40 60 80 100; do
    wait_for 50 eval '[ "$(windows)" -eq 0 ]' || fail "the window stayed"
    t0=$(now)
    "$game" >"$work/stop$ms.log" 2>&1 &
    game_pid=$!
    e2e_track "$game_pid"
    sleep "0.$(printf %03d "$ms")"
    kill -STOP "$bus_pid"
    wait_for 100 eval '[ "$(windows)" -eq 1 ]' || fail "no window with the bus stopped $ms ms after the start"
    took=$(since "$t0")
    below "$took" "$bound" || fail "the window came after $took s with the bus stopped $ms ms after the start"
    note "stopped after $ms ms: window after $took s"
    kill -CONT "$bus_pid"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
  done
  # The bus answers again: the last copy's name is gone with it.
  DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" first_start
  ;;
*) fail "no such fault" ;;
esac
if [ "$bus" = bus ]; then
  wait_for 50 bus_owner || fail "the running copy does not own its name on the bus"
fi
echo "$fault, $bus: $report"
echo "PASS ($fault, $bus)"
