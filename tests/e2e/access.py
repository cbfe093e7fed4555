#!/usr/bin/python3
# The game as a blind player meets it: read through the accessibility bus
# (AT-SPI) as a screen reader reads it, played with keys sent to the window
# and with the tiles' own actions. The player knows only what a screen reader
# would say: the caption, the names of the tiles and their states. No pixel
# is read.
#
#   access.py play            the tiles, the arrows, the tile heard after a
#                             menu, the caption in words, a new deal as one
#                             change with its layout's name, the match keys, a
#                             pair by the tiles' actions, a pair with Tab and
#                             Space, then a whole game on "Черепаха" with
#                             Tab, "=" and Space, its keys counted
#   access.py orca LOGFILE    with the Orca screen reader running: it says the
#                             tiles as the focus moves, and the caption after a
#                             removal and after "Перемешать"
#
# DISPLAY, the session bus and the accessibility bus are set up by access.sh.
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

NAMES = (
    [f"Круг {r}" for r in range(1, 10)]
    + [f"Бамбук {r}" for r in range(1, 10)]
    + [f"Знак {r}" for r in range(1, 10)]
    + ["Ветер восток", "Ветер юг", "Ветер запад", "Ветер север"]
    + ["Дракон красный", "Дракон зелёный", "Дракон белый"]
    + ["Цветок слива", "Цветок орхидея", "Цветок хризантема", "Цветок бамбук"]
    + ["Сезон весна", "Сезон лето", "Сезон осень", "Сезон зима"]
)
CAPTION = re.compile(r"^Плитар (\d+) / (\d+) / (\d+)( Победа!| Перемешано| Не перемешивается)?$")


def fail(message):
    print(f"FAIL (access): {message}")
    sys.exit(1)


# ---------------------------------------------------------------- events

focused = []  # (name, index in the board) of every tile that took the focus
focus_roles = []  # the role of everything that took the focus, tiles or not
notices = []  # the text of every notification shown
list_changes = []  # (kind, detail) of every change the board's list told


def on_event(event):
    try:
        if event.type.startswith("object:state-changed:focused") and event.detail1 == 1:
            role = event.source.getRoleName()
            focus_roles.append(role)
            if role == "list item":
                focused.append((event.source.name, event.source.getIndexInParent()))
        elif event.type.startswith("object:state-changed:showing") and event.detail1 == 1:
            if event.source.getRoleName() == "notification":
                notices.append(event.source.name)
        elif event.type.startswith("object:children-changed") or event.type.startswith(
                "object:property-change:accessible-description"):
            if event.source.getRoleName() == "list" and event.source.name == "Доска":
                list_changes.append(event.type)
    except Exception:
        pass


def listen():
    for kind in ("object:state-changed:focused", "object:state-changed:showing", "object:children-changed",
                 "object:property-change:accessible-description"):
        pyatspi.Registry.registerEventListener(on_event, kind)


def pump(seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def moves_within(seconds, test):
    """Whether `test` comes true within the time, without failing."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.05)
        try:
            if test():
                return True
        except Exception:
            pass
    return False


def wait_for(what, seconds, test):
    if not moves_within(seconds, test):
        fail(f"{what} (waited {seconds} s)")
    return True


keys_pressed = 0


def key(name):
    global keys_pressed
    keys_pressed += 1
    subprocess.run(["xdotool", "key", name], check=True)


# ---------------------------------------------------------------- what the reader sees


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "plitar":
            return app
    return None


def find(root, test, depth=0):
    if test(root):
        return root
    if depth > 6:
        return None
    for child in root:
        if child is None:
            continue
        hit = find(child, test, depth + 1)
        if hit:
            return hit
    return None


def caption(frame):
    m = CAPTION.match(frame.name)
    if not m:
        fail(f"the caption '{frame.name}' is no status line")
    return int(m.group(1)), int(m.group(2)), int(m.group(3)), (m.group(4) or "").strip()


def tiles(board):
    """Every tile the reader lists: (index, name, free, selected)."""
    out = []
    for i in range(board.childCount):
        item = board.getChildAtIndex(i)
        states = item.getState()
        out.append((i, item.name, states.contains(pyatspi.STATE_SENSITIVE), states.contains(pyatspi.STATE_SELECTED)))
    return out


def match(a, b):
    return a == b or (a.startswith("Цветок ") and b.startswith("Цветок ")) or (
        a.startswith("Сезон ") and b.startswith("Сезон "))


def open_pair(board):
    free = [(i, name) for i, name, is_free, _ in tiles(board) if is_free]
    for j, (i, a) in enumerate(free):
        for k, b in free[j + 1:]:
            if match(a, b):
                return (i, a), (k, b)
    return None


def press(board, index):
    item = board.getChildAtIndex(index)
    action = item.queryAction()
    names = [action.getName(k) for k in range(action.nActions)]
    if "press" not in [n.lower() for n in names]:
        fail(f"tile {item.name} has no press action, only {names}")
    action.doAction([n.lower() for n in names].index("press"))


def check_tiles(frame, board):
    left = caption(frame)[1]
    listed = tiles(board)
    if len(listed) != left:
        fail(f"the board lists {len(listed)} tiles, the caption says {left} are left")
    for _, name, _, _ in listed:
        if name not in NAMES:
            fail(f"a tile is named '{name}'")
    return left


# ---------------------------------------------------------------- playing


def tab_to(board, index, limit):
    """Tab until the tile at `index` holds the focus; the player hears each name."""
    for _ in range(limit):
        if focused and focused[-1][1] == index:
            return
        before = len(focused)
        key("Tab")
        wait_for("Tab moved no focus", 10, lambda: len(focused) > before)
    fail(f"Tab never reached tile {index}")


def take_with_keys(frame, board, pair):
    left = caption(frame)[1]
    (i, a), (k, b) = pair
    tab_to(board, i, board.childCount + 1)
    key("space")
    wait_for(f"Space did not select {a}", 10, lambda: tiles(board)[i][3])
    # The first tile of the pair stays on the board until the second is taken.
    tab_to(board, k, board.childCount + 1)
    key("space")
    wait_for(f"Space did not take {a} and {b}", 10, lambda: caption(frame)[1] == left - 2)


def take_with_actions(frame, board, pair):
    left = caption(frame)[1]
    (i, a), (k, b) = pair
    press(board, i)
    wait_for(f"the action did not select {a}", 10, lambda: tiles(board)[i][3])
    press(board, k)
    wait_for(f"the actions did not take {a} and {b}", 10, lambda: caption(frame)[1] == left - 2)


def unstick(frame, board, may_lose=False):
    """No open pair: the game shuffles by itself; when it could not, F1 ("Перемешать").
    Whether a pair opened; where none can (say the last two tiles lie one on
    the other), the game is lost, which fails the test unless `may_lose`."""
    for _ in range(20):
        if caption(frame)[3] == "Победа!" or open_pair(board):
            return True
        if caption(frame)[3] == "Не перемешивается":
            key("F1")
        pump(0.3)
    if not may_lose:
        fail(f"stuck at '{frame.name}'")
    return False


def wait_for_app():
    app = None
    end = time.monotonic() + 30
    while app is None and time.monotonic() < end:
        app = find_app()
        if app is None:
            time.sleep(0.2)
    if app is None:
        fail("the game is not on the accessibility bus")
    return app


def start(layout_name):
    app = wait_for_app()
    frame = find(app, lambda o: o.getRoleName() == "frame")
    board = find(frame, lambda o: o.getRoleName() == "list" and o.name == "Доска")
    if board is None:
        fail("no board among the window's objects")
    if layout_name:
        item = find(frame, lambda o: o.getRoleName() in ("menu item", "radio menu item", "check menu item")
                    and o.name == layout_name)
        if item is None:
            fail(f"no menu item '{layout_name}'")
        before = len(notices)
        item.queryAction().doAction(0)
        # The board's description names the layout; the announcement says it.
        wait_for(f"'{layout_name}' did not start", 10,
                 lambda: board.description.startswith(layout_name + ". ") and len(notices) > before)
    subprocess.run(["xdotool", "search", "--name", "^Плитар", "windowfocus", "--sync"], check=True)
    return frame, board


def focused_tile(board):
    """The tile the board says holds the focus: (index, name)."""
    for i in range(board.childCount):
        item = board.getChildAtIndex(i)
        if item.getState().contains(pyatspi.STATE_FOCUSED):
            return i, item.name
    return None


def heard_tile_last(board, what):
    """The last thing that took the focus is the board's focused tile, not the board."""
    wait_for(f"{what}: no tile took the focus", 10,
             lambda: focus_roles and focus_roles[-1] == "list item" and focused_tile(board) is not None
             and focused[-1][0] == focused_tile(board)[1])


def wait_notice(what, test):
    wait_for(f"{what}: no announcement (heard {notices[-3:]})", 10, lambda: notices and test(notices[-1]))
    return notices[-1]


def match_keys(board):
    """"=" and "-" go over free tiles of one matching group only, round the board."""
    pair = open_pair(board)
    tab_to(board, pair[0][0], board.childCount + 1)
    first = focused[-1][0]
    visited = []
    for name in ["equal", "equal", "equal", "minus", "minus"]:
        before = len(focused)
        key(name)
        if not moves_within(1, lambda: len(focused) > before):
            continue
        heard, index = focused[-1]
        if not match(first, heard):
            fail(f"{name} went from {first} to {heard}, which does not match")
        if not tiles(board)[index][2]:
            fail(f"{name} went to {heard}, which is not free")
        visited.append(heard)
    if not visited:
        fail(f"the match keys never left {first}, which has a free match")
    print(f"match keys from {first}: " + ", ".join(visited))


def take_with_match_key(frame, board, listed):
    """Tab to a free tile that has a free match (as the list read once says),
    Space, "=", Space."""
    left = caption(frame)[1]
    free = [(i, name) for i, name, is_free, _ in listed if is_free]
    wanted = {i for i, a in free if any(k != i and match(a, b) for k, b in free)}
    if not wanted:
        fail("no free tile has a free match")
    for _ in range(board.childCount + 1):
        if focused and focused[-1][1] in wanted:
            break
        before = len(focused)
        key("Tab")
        wait_for("Tab moved no focus", 10, lambda: len(focused) > before)
    else:
        fail("Tab found no free tile with a match")
    a, i = focused[-1]
    key("space")
    wait_for(f"Space did not select {a}", 10,
             lambda: board.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED))
    before = len(focused)
    key("equal")
    wait_for(f"'=' found no match for {a}", 10, lambda: len(focused) > before)
    key("space")
    wait_for(f"Space did not take {a} and {focused[-1][0]}", 10, lambda: caption(frame)[1] == left - 2)


def play():
    # The reader starts listening once the game is on the bus, as a player
    # who turns the screen reader on after starting the game. A listener that
    # registers while the game's toolkit is still joining the bus may go
    # unheard: the toolkit reads the list of listeners before it subscribes to
    # news of new ones.
    wait_for_app()
    listen()
    frame, board = start("Черепаха")
    total = check_tiles(frame, board)
    print(f"the reader lists {total} tiles, named from the table: {frame.name}")
    if "Черепаха" not in board.description:
        fail(f"the board's description '{board.description}' has no layout")

    # The arrows move the focus over the tiles. Where the focus starts depends
    # on the layout dealt before, and an arrow toward the board's edge rightly
    # leaves it where it is, so each axis must move one way or the other.
    moved, heard = set(), 0
    for arrow in ["Right", "Left", "Down", "Up", "Left", "Right", "Up", "Down"]:
        before = len(focused)
        key(arrow)
        if moves_within(3, lambda: len(focused) > before):
            moved.add(arrow)
            heard += 1
    for one, other in (("Right", "Left"), ("Down", "Up")):
        if one not in moved and other not in moved:
            fail(f"neither {one} nor {other} moved the focus")
    print("arrows: " + ", ".join(name for name, _ in focused[-heard:]))

    # A menu opened and closed with a command ("Перемешать"): the board takes
    # the keyboard back, and the reader is told its tile, not the list; the
    # focused tile's new face is said with the caption.
    at_before = focused_tile(board)
    menu = find(frame, lambda o: o.getRoleName() in ("menu", "menu item") and o.name == "Игра")
    menu.queryAction().doAction(0)
    wait_for("the menu did not open", 10, lambda: focus_roles and focus_roles[-1] != "list item")
    key("Down")
    pump(0.3)
    key("Return")
    heard_tile_last(board, "after the menu closed")
    notice = wait_notice("after \"Перемешать\"", lambda n: "Перемешано" in n or "Не перемешивается" in n)
    print(f"after the menu: the focus on {focused[-1][0]}; said: {notice}")
    now = focused_tile(board)
    if at_before and now and at_before[0] == now[0] and at_before[1] != now[1] and now[1] not in notice:
        fail(f"the focused tile became {now[1]}, and the announcement '{notice}' does not say so")

    # Space on a blocked tile, Space on a free one, Enter on the selected one:
    # each says what it did.
    listed = tiles(board)
    blocked = next(i for i, _, is_free, _ in listed if not is_free)
    free = next(i for i, _, is_free, _ in listed if is_free)
    for index, name, said in ((blocked, "space", "закрыта, не снять"), (free, "space", "выбрана"),
                              (free, "Return", "выбор снят")):
        item = board.getChildAtIndex(index)
        action = item.queryAction()
        names = [action.getName(k).lower().replace(" ", "") for k in range(action.nActions)]
        focus_name = next((n for n in names if "focus" in n), None)
        if focus_name is None:
            fail(f"tile {item.name} has no focus action, only {names}")
        action.doAction(names.index(focus_name))
        wait_for(f"the focus did not go to {item.name}", 10, lambda: focused_tile(board)[0] == index)
        key(name)
        wait_notice(f"{name} on {item.name}", lambda n: n == said)
    print("Space and Enter said: закрыта, не снять / выбрана / выбор снят")

    # F4: the caption in words.
    key("F4")
    notice = wait_notice("after F4", lambda n: n.startswith("Черепаха. Открытых пар: "))
    print(f"F4: {notice}")

    # PageUp: a new deal of the next layout, one change of the list, its name said.
    del list_changes[:]
    key("Prior")
    notice = wait_notice("after PageUp", lambda n: n.startswith("Монумент. Плитар "))
    heard_tile_last(board, "after PageUp")
    pump(0.5)
    if any("children-changed" in c for c in list_changes) or not list_changes:
        fail(f"a new deal told the list's changes as {len(list_changes)} events: {sorted(set(list_changes))}")
    print(f"PageUp: said '{notice}'; the list told {len(list_changes)} change(s): {list_changes}")
    key("Next")
    wait_notice("after PageDown", lambda n: n.startswith("Черепаха. Плитар "))

    unstick(frame, board)
    match_keys(board)
    unstick(frame, board)
    take_with_actions(frame, board, open_pair(board))
    check_tiles(frame, board)
    print(f"a pair taken through the tiles' actions: {frame.name}")
    unstick(frame, board)
    take_with_keys(frame, board, open_pair(board))
    check_tiles(frame, board)
    print(f"a pair taken with Tab and Space: {frame.name}")

    # A whole game on "Черепаха" with the keys alone, from a new deal: Tab to a
    # free tile with a free match, Space, "=", Space.
    global keys_pressed

    def deal_again():
        global keys_pressed
        key("F2")
        wait_for("F2 dealt no new game", 10, lambda: caption(frame)[1] == 144)
        keys_pressed = 0

    deal_again()
    shuffles, deals = 0, 1
    while caption(frame)[3] != "Победа!":
        if caption(frame)[3] in ("Перемешано", "Не перемешивается"):
            shuffles += 1
        if caption(frame)[0] == 0:
            if not unstick(frame, board, may_lose=True):
                # Lost where no shuffle opens a pair: the player deals again.
                deals += 1
                if deals > 5:
                    fail(f"five deals of \"Черепаха\" lost in a row, the last at '{frame.name}'")
                print(f"lost at '{frame.name}': dealt again")
                deal_again()
            continue
        take_with_match_key(frame, board, tiles(board))
    if board.childCount != 0:
        fail(f"won with {board.childCount} tiles listed")
    print(f"won \"Черепаха\" with the keys alone: {frame.name}, {keys_pressed} keys, "
          f"after {shuffles} shuffles or more")


def spoken(log, text):
    """How many times Orca has said something with `text` in it."""
    with open(log, encoding="utf-8", errors="replace") as f:
        return sum(1 for line in f if "SPEECH OUTPUT: '" in line and text in line)


def said_lines(log):
    with open(log, encoding="utf-8", errors="replace") as f:
        return [line for line in f if "SPEECH OUTPUT: '" in line]


def orca(log):
    wait_for_app()
    listen()
    frame, board = start(None)
    check_tiles(frame, board)
    # Orca ran before the game: when the board got the keyboard at the start,
    # the reader was told of its focused tile last, not of the list of tiles
    # (Orca names the list on the way in, then the tile).
    first = focused_tile(board)
    if first is None:
        fail("no tile holds the focus at the start")

    def tile_heard_last():
        lines = said_lines(log)
        tile = max((i for i, line in enumerate(lines) if first[1] in line), default=None)
        listed = max((i for i, line in enumerate(lines) if "Доска" in line or "List with" in line), default=-1)
        return tile is not None and tile > listed

    if not moves_within(30, tile_heard_last):
        lines = [line.split("SPEECH OUTPUT: ", 1)[1].strip() for line in said_lines(log)]
        fail(f"at the start Orca did not end on the focused tile '{first[1]}'; it said {lines}")
    print(f"Orca said the tile at the start: {first[1]}")
    # Orca is slow to follow: each key waits until it has spoken.
    for arrow in ["Right", "Down", "Right"]:
        before = len(focused)
        said = {name: spoken(log, name) for name in NAMES}
        key(arrow)
        wait_for(f"{arrow} moved no focus", 10, lambda: len(focused) > before)
        name = focused[-1][0]
        wait_for(f"Orca did not say '{name}' after {arrow}", 30, lambda: spoken(log, name) > said[name])
    print("Orca said the tiles: " + ", ".join(name for name, _ in focused[-3:]))
    unstick(frame, board)
    take_with_actions(frame, board, open_pair(board))
    after = frame.name
    wait_for(f"Orca did not say the caption '{after}' after a removal", 30, lambda: spoken(log, after) > 0)
    print(f"Orca said the caption after a removal: {after}")
    key("F1")
    wait_for("F1 did not shuffle", 10, lambda: caption(frame)[3] == "Перемешано")
    after = frame.name
    wait_for(f"Orca did not say the caption '{after}' after F1", 30, lambda: spoken(log, after) > 0)
    print(f"Orca said the caption after \"Перемешать\": {after}")

    # At a player's pace, one key every half second: every key is followed by
    # what belongs to it (the tile the focus went to, the announcement of a
    # new deal), and Orca says each of them, in that order.
    unstick(frame, board)
    pair = open_pair(board)
    tab_to(board, pair[0][0], board.childCount + 1)
    # Tab pressed as fast as the focus follows leaves Orca behind; it is let
    # catch up (its log quiet for two seconds) before the pace begins.
    quiet_since, size = time.monotonic(), -1
    end = time.monotonic() + 60
    while time.monotonic() - quiet_since < 2 and time.monotonic() < end:
        pump(0.2)
        now = os.path.getsize(log)
        if now != size:
            quiet_since, size = time.monotonic(), now
    start_at = len(said_lines(log))
    notices_at = len(notices)
    expected = []  # (key, what Orca must say for it)
    for name in ["equal", "Right", "Down", "F2", "Prior", "Left", "Up", "equal", "Next", "Tab"]:
        focus_before, notices_before = len(focused), len(notices)
        key(name)
        pump(0.5)
        for notice in notices[notices_before:]:
            expected.append((name, notice))
        if len(focused) > focus_before:
            expected.append((name, focused[-1][0]))
        elif name not in ("equal", "Right", "Down", "Left", "Up", "Tab"):
            fail(f"{name} moved no focus")
        if not any(k == name for k, _ in expected):
            print(f"note: {name} changed nothing at the board's edge or without a match")

    # Three new deals (F2, PageUp, PageDown): three announcements, however
    # late the bus brought them to this script.
    wait_for("the three new deals were not all announced", 10, lambda: len(notices) - notices_at >= 3)
    tiles_skipped = []

    def heard_in_order():
        # Key after key; what one key brought (a tile, an announcement) in
        # whichever order Orca says it. Orca drops a focus event that a later
        # one has overtaken in its queue: on a loaded machine (or a sanitized
        # build) it falls behind a key every half second, and tiles so passed
        # over are let go and printed; every announcement, and the tile of the
        # last key, must be said.
        lines = said_lines(log)[start_at:]
        if not all(any(n in line for line in lines) for n in notices[notices_at:]):
            return False
        at = 0
        del tiles_skipped[:]
        for name in dict.fromkeys(k for k, _ in expected):
            found = []
            for text in (t for k, t in expected if k == name):
                hit = next((i for i in range(at, len(lines)) if text in lines[i]), None)
                if hit is None and (text in notices or name == expected[-1][0]):
                    return False
                if hit is None:
                    tiles_skipped.append((name, text))
                    continue
                found.append(hit)
            at = min(found) + 1 if found else at
        return True

    if not moves_within(60, heard_in_order):
        lines = [line.split("SPEECH OUTPUT: ", 1)[1].strip() for line in said_lines(log)[start_at:]]
        fail(f"at a key every half second Orca did not say all of {expected}; it said {lines}")
    print("  announcements said: " + "; ".join(notices[notices_at:]))
    for name, text in expected:
        if (name, text) in tiles_skipped:
            print(f"  {name}: Orca passed over '{text}', overtaken by the next key")
        else:
            print(f"  {name}: Orca said '{text}'")


if __name__ == "__main__":
    if sys.argv[1] == "play":
        play()
    else:
        orca(sys.argv[2])
    print("PASS (access)")
