#!/usr/bin/python3
# Every board key in every state of the board, through the real window: the
# keys go through the X server (xdotool), the states are reached by playing
# the game as a player does, through the tiles' actions and the menu items
# on the accessibility bus (see access.py). After each key the game must
# still run, show no window but its own (an internal fault shows a warning
# box), and its caption must agree with the board the reader lists: the
# tiles left, the open pairs, at most one tile selected.
#
#   keys.py PID WINDOW [STATE...]   DISPLAY and both buses are set up by keys.sh;
#                                   the states named (all by default, or those
#                                   KEYS_STATES names, separated by ';')
#
# A state is reached once for the keys that keep it (the arrows, Tab,
# Shift+Tab, Space, Enter, Esc with its option off) and afresh for each key
# that deals anew (F2, F3, PageUp, PageDown), and for F1 where it changes the
# state. Esc's option is off while the table runs: with it on, Esc closes the
# game by design (keys.sh checks that at the end, and the Esc test the rest).
import os
import random
import subprocess
import sys
import time

import access
from access import caption, fail, key, pump, tiles

STAY = ["Left", "Right", "Up", "Down", "Tab", "shift+Tab", "space", "Return", "KP_Enter", "Escape"]
DEAL = ["F2", "F3", "Prior", "Next"]
SMALL = "Простое начало"  # 20 tiles
STACKS = "Цветок"  # 54 tiles, some straight on another with few beside them

pid, window = int(sys.argv[1]), sys.argv[2]
app = frame = board = None
rows = []  # (state, key, tiles left after) for the table printed at the end
random.seed(27)


def wait_for(what, seconds, test):
    """Waits, pumping the reader's events, for `test` to come true."""
    end = time.monotonic() + seconds
    while not test():
        if time.monotonic() > end:
            fail(f"{what} (waited {seconds} s)")
        pump(0.01)


def group(name):
    return name.split()[0] if name.startswith(("Цветок ", "Сезон ")) else name


def open_pairs(listed):
    """Ordered pairs of free matching tiles, as the caption counts them."""
    counts = {}
    for _, name, free, _ in listed:
        if free:
            counts[group(name)] = counts.get(group(name), 0) + 1
    return sum(c * (c - 1) for c in counts.values())


def windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True)
    return [w for w in out.stdout.split() if w]


def check(what):
    """The game runs, shows no window but its own (an internal fault shows a
    warning box, which the reader lists beside the window), and its caption
    agrees with the board."""
    try:
        os.kill(pid, 0)
    except OSError:
        fail(f"{what}: the game has ended")
    if app.childCount != 1:
        fail(f"{what}: the game shows another window: {[(w.getRoleName(), w.name) for w in app][1:]}")
    pairs, left, _, _ = caption(frame)
    listed = tiles(board)
    if len(listed) != left:
        fail(f"{what}: the caption '{frame.name}' says {left} tiles are left, the board lists {len(listed)}")
    if open_pairs(listed) != pairs:
        fail(f"{what}: the caption '{frame.name}' says {pairs} open pairs, the board has {open_pairs(listed)}")
    if sum(1 for t in listed if t[3]) > 1:
        fail(f"{what}: more than one tile selected")
    return left


def press_key(state, name, settle=0.05):
    key(name)
    pump(settle)
    left = check(f"{state}, then {name}")
    rows.append((state, name, left))
    return left


def menu_item(name):
    item = access.find(frame, lambda o: o.getRoleName() in ("menu item", "radio menu item", "check menu item")
                       and o.name == name)
    if item is None:
        fail(f"no menu item '{name}'")
    return item


def choose(name):
    menu_item(name).queryAction().doAction(0)


def deal(layout):
    """A fresh deal of the layout, chosen from its menu item (the item's
    action has dealt when it returns)."""
    choose(layout)
    if caption(frame)[1] != caption(frame)[2]:
        fail(f"'{layout}' was not dealt: '{frame.name}'")


def take(pair):
    left = caption(frame)[1]
    for index in pair:
        access.press(board, index)
    wait_for("a pair was not taken", 10, lambda: caption(frame)[1] == left - 2)


def free_pairs(listed, skip=()):
    free = [(i, name) for i, name, is_free, _ in listed if is_free and i not in skip]
    return [(i, k) for j, (i, a) in enumerate(free) for k, b in free[j + 1:] if group(a) == group(b)]


def highest(pairs, skip):
    """The pairs with a tile that lies on another, the highest first: a game
    cleared from the top down leaves no tile shut in beneath another at the
    end. None where such a tile is left but in no open pair: then a shuffle
    gives it a partner."""
    placed = {i: (extents(board.getChildAtIndex(i)), layer(board.getChildAtIndex(i)))
              for i in range(board.childCount)}
    covering = {i for i, (e, z) in placed.items() if i not in skip
                and any(c == z - 1 and overlap(e, f) > 0.1 for f, c in placed.values())}
    good = [(i, k) for i, k in pairs if i in covering or k in covering]
    if not good:
        return None if covering else pairs
    best = max(placed[i][1] + placed[k][1] for i, k in good)
    return [(i, k) for i, k in good if placed[i][1] + placed[k][1] == best]


def shuffle():
    """F1, "Перемешать"; waits for its caption."""
    key("F1")
    pump(0.05)
    wait_for("F1 did not shuffle", 10, lambda: caption(frame)[3] in ("Перемешано", "Не перемешивается"))


def play_until(layout, done, skip=lambda listed: (), pick=lambda pairs, skip: pairs):
    """Plays random open pairs (never those of the tiles `skip` names) from
    fresh deals until done(); shuffles with F1 where no such pair is open, and
    deals again when a game ends otherwise."""
    for _ in range(30):
        deal(layout)
        shuffles = 0
        for _ in range(200):
            if done():
                return
            listed = tiles(board)
            if not listed:
                break
            kept = skip(listed)
            pairs = free_pairs(listed, kept)
            chosen = pick(pairs, kept) if pairs else pairs
            if chosen:
                take(random.choice(chosen))
                shuffles = 0
            elif caption(frame)[3] == "Не перемешивается" and not free_pairs(listed) or shuffles == 5:
                break  # lost, or the tiles left out shut the others in
            else:
                shuffle()
                shuffles += 1
    fail(f"could not reach the state on '{layout}'")


# ---------------------------------------------------------------- the states


def extents(item):
    return item.queryComponent().getExtents(0)


def layer(item):
    return int(item.description.rsplit(" ", 1)[-1])


def overlap(a, b):
    w = min(a.x + a.width, b.x + b.width) - max(a.x, b.x)
    h = min(a.y + a.height, b.y + b.height) - max(a.y, b.y)
    return max(w, 0) * max(h, 0) / (a.width * a.height)


def just_dealt():
    deal(SMALL)


def pair_side_by_side():
    play_until(SMALL, lambda: caption(frame)[1] == 2, pick=highest)
    if caption(frame)[0] != 2:
        fail(f"the last pair is not open: '{frame.name}'")


def pair_stacked():
    """The last two tiles one on the other: a pair chosen at the deal, the
    upper tile lying straight on the lower with nothing on it, is left on the
    board while every other tile is played."""
    chosen = []  # where the two lie: (x, y, layer), which stays while others go

    def place(i):
        item = board.getChildAtIndex(i)
        e = extents(item)
        return e.x, e.y, layer(item)

    def beside(i, placed):
        """How many tiles of its layer touch a tile's left or right side: a
        pair with at most one beside each shuts no other tile in."""
        e, z = placed[i]
        return sum(1 for j, (f, c) in placed.items() if j != i and c == z and
                   min(e.y + e.height, f.y + f.height) > max(e.y, f.y) and abs(abs(f.x - e.x) - e.width) <= 3)

    def choose_pair(listed):
        placed = {i: (extents(board.getChildAtIndex(i)), layer(board.getChildAtIndex(i))) for i, *_ in listed}
        pairs = []
        for top, (e, z) in placed.items():
            # A tile drawn a layer up is shifted a few pixels up and left: it
            # covers most of the one straight under it and a sliver of others.
            below = [b for b, (f, c) in placed.items() if c == z - 1 and overlap(e, f) > 0.1]
            above = [a for a, (f, c) in placed.items() if c == z + 1 and overlap(e, f) > 0.1]
            if len(below) == 1 and not above and overlap(e, placed[below[0]][0]) > 0.5 and \
                    beside(top, placed) <= 1 and beside(below[0], placed) <= 1:
                pairs.append((top, below[0]))
        if not pairs:
            fail(f"'{STACKS}' has no tile straight on another")
        return [place(i) for i in random.choice(pairs)]

    def skip(listed):
        if len(listed) == caption(frame)[2]:  # a fresh deal
            chosen[:] = choose_pair(listed)
        return {i for i, *_ in listed if place(i) in chosen}

    play_until(STACKS, lambda: caption(frame)[1] == 2, skip=skip)
    listed = tiles(board)
    if sorted(place(i) for i, *_ in listed) != sorted(chosen) or [free for _, _, free, _ in listed].count(True) != 1:
        fail(f"the last pair does not lie one on the other: {listed}")


def no_open_pair():
    # Without the automatic shuffle a game soon stops with tiles but no open pair.
    play_until(SMALL, lambda: caption(frame)[0] == 0 and caption(frame)[1] > 0, skip=lambda listed: ())


def after_a_win():
    pair_side_by_side()
    for name in ["Tab", "space", "Tab", "space"]:
        key(name)
        pump(0.05)
    wait_for("Tab, Space, Tab, Space did not win the last pair", 10, lambda: caption(frame)[3] == "Победа!")


def after(name):
    def reach():
        just_dealt()
        key(name)
        pump(0.2)
    return reach


# name, how it is reached, whether F1 keeps it
STATES = [
    ("just dealt", just_dealt, True),
    ("one pair left, side by side", pair_side_by_side, True),
    ("one pair left, stacked", pair_stacked, True),
    ("no open pair", no_open_pair, False),
    ("after a win", after_a_win, True),
    ("after F1", after("F1"), True),
    ("after F2", after("F2"), True),
    ("after F3", after("F3"), True),
    ("after PageUp", after("Prior"), True),
    ("after PageDown", after("Next"), True),
]


def run_state(name, reach, f1_keeps):
    reach()
    left = check(name)
    for k in STAY:
        if press_key(name, k) != left:
            fail(f"{name}, then {k}: {left} tiles became {caption(frame)[1]}")
    if f1_keeps:
        press_key(name, "F1")
    for k in DEAL + ([] if f1_keeps else ["F1"]):
        reach()
        check(name)
        press_key(name, k, settle=0.2)


def main():
    global app, frame, board
    app = access.wait_for_app()
    frame = access.find(app, lambda o: o.getRoleName() == "frame")
    board = access.find(frame, lambda o: o.getRoleName() == "list" and o.name == "Доска")
    if board is None:
        fail("no board among the window's objects")
    choose("Esc - закрыть программу")  # off for the table
    start = time.monotonic()
    only = sys.argv[3:] or [n for n in os.environ.get("KEYS_STATES", "").split(";") if n]
    for name, reach, f1_keeps in STATES:
        if only and name not in only:
            continue
        t = time.monotonic()
        if name == "no open pair":
            choose("Перемешивать когда нет ходов")  # off
            run_state(name, reach, f1_keeps)
            choose("Перемешивать когда нет ходов")  # on again
        else:
            run_state(name, reach, f1_keeps)
        if windows() != [window]:
            fail(f"{name}: the game shows windows {windows()}, not only {window}")
        print(f"{name}: {sum(1 for r in rows if r[0] == name)} keys, {time.monotonic() - t:.1f} s")
    choose("Esc - закрыть программу")  # on again
    keys = list(dict.fromkeys(r[1] for r in rows))
    print("state × key: tiles left after the key (all harmless)")
    print("| state | " + " | ".join(keys) + " |")
    for name in dict.fromkeys(r[0] for r in rows):
        cells = {k: left for s, k, left in rows if s == name}
        print(f"| {name} | " + " | ".join(str(cells.get(k, "")) for k in keys) + " |")
    print(f"{len(rows)} keys in {time.monotonic() - start:.1f} s")


if __name__ == "__main__":
    main()
    print("PASS (keys table)")
