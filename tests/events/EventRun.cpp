/*
 * Drives the game window with recorded or random input events and checks, after each one, that the
 * grids, sprites, caption and menu marks agree with rules written out again here. Events go to and
 * from a compact text form through toText and parseEvents. EventRun::next draws an event from
 * weighted choices. apply (or press, for clicks) states in an Expect what the event must do, sends
 * it through QTest, and check reads a fresh Snapshot and runs the named checks in a fixed order.
 * The run keeps its own record of the player's layout, size and options to compare the window
 * against; runRandom, replay and shrink build on apply.
 */
#include "EventRun.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "maps/modMaps.h"
#include "view/Geometry.h"

namespace plitar::events {

namespace {

// One key the generator can press: the name used in event text, and the Qt key and modifiers
// actually sent.
struct KeyEntry {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};
// PageUp, PageDown and Esc go to the key handler, the function keys to their
// menu items; the shift state must change nothing.
const std::array<KeyEntry, 8> kKeys{{
    {"PageUp", Qt::Key_PageUp, Qt::NoModifier},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier},
    {"Esc", Qt::Key_Escape, Qt::NoModifier},
    {"F1", Qt::Key_F1, Qt::NoModifier},
    {"F2", Qt::Key_F2, Qt::NoModifier},
    {"F3", Qt::Key_F3, Qt::NoModifier},
    {"ShiftPageUp", Qt::Key_PageUp, Qt::ShiftModifier},
    {"ShiftPageDown", Qt::Key_PageDown, Qt::ShiftModifier},
}};
// Positions in kKeys. A Key event's `a` holds one of these and apply switches on it, so this order
// must stay the same as kKeys.
enum KeyIndex { kPageUp, kPageDown, kEsc, kF1, kF2, kF3, kShiftPageUp, kShiftPageDown };

// Every menu command but the layout and size items, which carry their own
// numbers. "Набор раскладов 3" has no action: choosing it must change nothing.
const std::array<const char*, 7> kMenuItems{
    "mnuSort", "mnuReNew", "mnuGameRndL", "mnuAutoSort", "mnuGray", "mnuESC", "mnuGameL41L60"};
// Positions in kMenuItems. A Menu event's `a` indexes that list and apply triggers the item at the
// same position, so both must stay in step.
enum MenuIndex { mSort, mReNew, mGameRndL, mAutoSort, mGray, mESC, mSet3 };

// The notices the caption may end with after its counts. captionTellsTheBoard compares the text
// after the counts with exactly these strings, leading space included.
const char* const kVictory = " Победа!";
const char* const kShuffled = " Перемешано";
const char* const kStuck = " Не перемешивается";

// Gives each window of a run its own seed from the run seed and the number of windows made so far,
// so a window reopened after Esc gets a different seed. The same pair always gives the same value,
// which replay relies on. The arithmetic wraps modulo 2^32; for example, seed 0 gives 1 for k = 0
// and 40504 for k = 1.
uint32_t windowSeed(uint32_t seed, int k)
{
    return seed * 2654435761u + static_cast<uint32_t>(k) * 40503u + 1u;
}

// ---------------------------------------------------------------- reading the board

struct Tile {
    // face is the cell's aMap value and n its aIndex number; both are non-zero for a tile.
    int16_t n, x, y, z, face;
    // Computed by freeAt when the board is read.
    bool free;
    // Compared by sameGame to tell whether a tile stayed in its cell.
    int cell;  // flat grid index
};

// Everything the checks need, read once from the grids with the rules written
// out again here, independently of the game's own fast versions.
struct Snapshot {
    std::vector<Tile> tiles;                 // scan order
    // Example: if the third tile scanned has number 17, where[17] is 3.
    std::array<int, kMaxTiles + 1> where{};  // tile number -> index into tiles + 1; 0 when absent
    // Tiles per face value. Index 0 stays zero because empty cells are skipped.
    std::array<int, kFaceCount + 1> faces{};
    // Ordered pairs of distinct free tiles in the same match class, k*(k-1) per class, so 3 free
    // tiles of one class count 6. Zero means no move is open.
    int pairs = 0;
    // Empty unless reading found an inconsistency. The snapshot is then partial, and check reports
    // this before any other check sees it.
    std::string problem;

    // Returns null for numbers out of range or not on the board, so callers may pass an nSel1 of
    // 0.
    const Tile* tile(int n) const
    {
        if (n < 1 || n > kMaxTiles || where[static_cast<size_t>(n)] == 0)
            return nullptr;
        return &tiles[static_cast<size_t>(where[static_cast<size_t>(n)] - 1)];
    }
    int left() const { return static_cast<int>(tiles.size()); }
};

// A tile counts as free when the 3x3 block of cells one level above is empty and the three rows of
// column x-2 or of column x+2 are all empty. At level 10 and above, only the side test applies.
bool freeAt(const modPlitar& g, int x, int y, int z)
{
    if (z < 10)
        for (int j = y - 1; j <= y + 1; ++j)
            for (int i = x - 1; i <= x + 1; ++i)
                if (g.aMap(i, j, z + 1) != 0)
                    return false;
    auto sideOpen = [&](int col) {
        return g.aMap(col, y - 1, z) == 0 && g.aMap(col, y, z) == 0 && g.aMap(col, y + 1, z) == 0;
    };
    return sideOpen(x - 2) || sideOpen(x + 2);
}

// Every flower face maps to 35 and every season face to 39, so any two flowers, or any two
// seasons, count as a pair in Snapshot::pairs. Every other face is its own class.
int matchClass(int face) { return isFlower(face) ? 35 : isSeason(face) ? 39 : face; }

// Scans every cell in z, then y, then x order, from the grid minima. Cells at a coordinate below 1
// must be empty. Face and number must be both zero or both non-zero and in range, and each number
// may appear in one cell only. The first breach stops the scan with a message in problem.
// Otherwise the open pairs are counted from the free tiles at the end.
Snapshot readBoard(const modPlitar& g)
{
    Snapshot s;
    std::ostringstream bad;
    // This loop order defines the scan order of tiles, which sameGame and spritesShowTheBoard
    // walk.
    for (int z = Grid::kZMin; z <= Grid::kZMax; ++z)
        for (int y = Grid::kYMin; y <= Grid::kYMax; ++y)
            for (int x = Grid::kXMin; x <= Grid::kXMax; ++x) {
                const int16_t f = g.aMap(x, y, z), n = g.aIndex(x, y, z);
                if (f == 0 && n == 0)
                    continue;
                if (x < 1 || y < 1 || z < 1) {
                    bad << "guard cell (" << x << "," << y << "," << z << ") holds aMap " << f << ", aIndex " << n;
                    s.problem = bad.str();
                    return s;
                }
                if ((f == 0) != (n == 0) || f < 0 || f > kFaceCount || n < 0 || n > kMaxTiles) {
                    bad << "cell (" << x << "," << y << "," << z << ") holds aMap " << f << ", aIndex " << n;
                    s.problem = bad.str();
                    return s;
                }
                // A non-zero entry means this number was already recorded in an earlier cell.
                if (s.where[static_cast<size_t>(n)]) {
                    bad << "tile number " << n << " stands in two cells";
                    s.problem = bad.str();
                    return s;
                }
                s.tiles.push_back({n, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z), f,
                                   freeAt(g, x, y, z), Grid::indexOf(x, y, z)});
                // Stores the index plus one, so that 0 keeps meaning "absent".
                s.where[static_cast<size_t>(n)] = static_cast<int>(s.tiles.size());
                ++s.faces[static_cast<size_t>(f)];
            }
    std::array<int, kFaceCount + 1> freeByClass{};
    for (const Tile& t : s.tiles)
        if (t.free)
            ++freeByClass[static_cast<size_t>(matchClass(t.face))];
    // Example: classes with 2 and 3 free tiles give 2 + 6 = 8 pairs.
    for (int k : freeByClass)
        s.pairs += k * (k - 1);
    return s;
}

// The counts part of the title: open pairs, tiles left and nTotal, as in "Плитар 8 / 140 / 144".
std::string countsCaption(const Snapshot& s, int total)
{
    return "Плитар " + std::to_string(s.pairs) + " / " + std::to_string(s.left()) + " / " + std::to_string(total);
}

}  // namespace

// ---------------------------------------------------------------- text of events

std::string toText(const Event& e)
{
    // Click, Double, Layout and Size are written as their Kind value cast to a character, and
    // parseEvents casts the first letter back. The Kind values must therefore be the letters used
    // below. Example: a click at (120, 45) gives "c120,45", and Menu mSort gives "mmnuSort".
    switch (e.kind) {
    case Event::Click:
    case Event::Double:
        return std::string(1, static_cast<char>(e.kind)) + std::to_string(e.a) + "," + std::to_string(e.b);
    case Event::Key: return "k" + std::string(kKeys[static_cast<size_t>(e.a)].name);
    case Event::Menu: return "m" + std::string(kMenuItems[static_cast<size_t>(e.a)]);
    case Event::Layout: return "g" + std::to_string(e.a);
    case Event::Size: return "s" + std::to_string(e.a);
    }
    // Reached only for a kind value outside the cases above.
    return "?";
}

// Events are separated by single spaces; no events give an empty string.
std::string toText(const std::vector<Event>& events)
{
    std::string out;
    for (const Event& e : events) {
        if (!out.empty())
            out += ' ';
        out += toText(e);
    }
    return out;
}

// Reverses toText. The text is split on whitespace, and each word's first letter picks the kind.
// An unknown letter, key or menu name, coordinates that do not read as two numbers, a layout
// outside 1..kLayoutCount, or a size isTileSize rejects makes the whole text fail with nullopt.
// Empty text gives an empty list.
std::optional<std::vector<Event>> parseEvents(const std::string& text)
{
    std::vector<Event> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        Event e;
        // `>>` never yields an empty word, so word[0] and substr(1) are in range.
        const std::string rest = word.substr(1);
        switch (word[0]) {
        case 'c':
        case 'd': {
            e.kind = static_cast<Event::Kind>(word[0]);
            if (std::sscanf(rest.c_str(), "%d,%d", &e.a, &e.b) != 2)
                return std::nullopt;
            break;
        }
        case 'k': {
            e.kind = Event::Key;
            auto it = std::find_if(kKeys.begin(), kKeys.end(), [&](const KeyEntry& k) { return rest == k.name; });
            if (it == kKeys.end())
                return std::nullopt;
            e.a = static_cast<int>(it - kKeys.begin());
            break;
        }
        case 'm': {
            e.kind = Event::Menu;
            auto it = std::find(kMenuItems.begin(), kMenuItems.end(), rest);
            if (it == kMenuItems.end())
                return std::nullopt;
            e.a = static_cast<int>(it - kMenuItems.begin());
            break;
        }
        case 'g':
        case 's': {
            e.kind = static_cast<Event::Kind>(word[0]);
            // atoi gives 0 for text without digits, and a layout of 0 then fails the range check.
            e.a = std::atoi(rest.c_str());
            const bool ok = e.kind == Event::Layout ? e.a >= 1 && e.a <= kLayoutCount : isTileSize(e.a);
            if (!ok)
                return std::nullopt;
            break;
        }
        default: return std::nullopt;
        }
        out.push_back(e);
    }
    return out;
}

// ---------------------------------------------------------------- expectations

// What one event must have done, stated before it is sent.
namespace {
// What the caption's notice must be after the event.
enum class Notice {
    // Compared with the whole title, counts included.
    Same,        // the caption is exactly what it was
    AfterGame,   // a fresh deal, perhaps shuffled at once by the option
    AfterPair,   // a pair removed: victory, or perhaps shuffled by the option
    AfterSort,   // shuffled on purpose: the notice says whether a pair opened
    // No demand on what the event did; the notice is only checked for being one of the valid ones.
    Any,
};
}  // namespace

// Filled by press or apply from the state before the event is sent, then handed to check
// afterwards.
struct EventRun::Expect {
    Notice notice = Notice::Any;
    // Picks wholeNewGame instead of sameGame in check.
    bool newGame = false;
    std::vector<int> layouts;  // the layouts that may carry the mark; empty: the one it had
    int sel1 = -1;             // nSel1 afterwards; -1 when not fixed
    // The numbers of the pair a click must remove; empty when no removal is expected.
    std::vector<int16_t> removed;
    std::string caption;       // before
    // The board sameGame compares the result with.
    Snapshot board;            // before
};

// ---------------------------------------------------------------- the run

EventRun::EventRun(uint32_t seed) : seed_(seed) { makeWindow(); }
EventRun::~EventRun() = default;

// Destroys any old window and builds a new one seeded from the run seed and the count of windows
// made. It then resets the run's record of the player's choices: all three options on, size 56 and
// the window's current layout. marksAsChosen compares the window with this record, so these values
// must be the ones a new window starts with.
void EventRun::makeWindow()
{
    // The old window goes before the new one is built, so only one frmMain exists at a time.
    window_.reset();
    frmMainOptions o;
    o.seed = windowSeed(seed_, windowsMade_++);
    window_ = std::make_unique<frmMain>(o);
    window_->show();
    window_->activateWindow();
    (void)QTest::qWaitForWindowActive(window_.get());
    closed_ = false;
    autoSort_ = gray_ = esc_ = true;
    size_ = 56;
    layout_ = window_->currentLayout();
}

namespace {

// The named checks run after every event, in this order; each answers "" or
// the problem it found, and the first problem ends the check.

// The counts and the selection.
std::string countsAndSelection(const modPlitar& g, const BoardView& b, const Snapshot& s, int sel1)
{
    // nTotal must be even, within kMaxTiles and at least the tiles left. aLoaded must be 1 exactly
    // for the tiles on the board, and a sprite must exist for exactly those. The event must leave
    // no second selection, and any first selection must be on a free tile. When the Expect fixes
    // it, the selection must be the one predicted.
    std::ostringstream out;
    if (g.nTotal < 0 || g.nTotal > kMaxTiles || g.nTotal % 2 != 0 || s.left() > g.nTotal)
        return "nTotal " + std::to_string(g.nTotal) + " with " + std::to_string(s.left()) + " tiles on the board";
    for (int n = 1; n <= kMaxTiles; ++n) {
        const bool on = s.where[static_cast<size_t>(n)] != 0;
        if (g.aLoaded[static_cast<size_t>(n)] != (on ? 1 : 0)) {
            out << "aLoaded(" << n << ") = " << g.aLoaded[static_cast<size_t>(n)] << " with the tile "
                << (on ? "on" : "off") << " the board";
            return out.str();
        }
        if (b.spriteExists(n) != on) {
            out << "sprite " << n << (on ? " missing" : " exists without its tile");
            return out.str();
        }
    }
    // Once the event has been processed, no second selection may remain.
    if (g.nSel2 != 0)
        return "nSel2 = " + std::to_string(g.nSel2) + " at rest";
    if (g.nSel1 != 0) {
        const Tile* t = s.tile(g.nSel1);
        if (!t || !t->free)
            return "the selected tile " + std::to_string(g.nSel1) + (t ? " is blocked" : " is not on the board");
    }
    // A sel1 of -1 leaves the selected number unchecked.
    if (sel1 >= 0 && g.nSel1 != sel1)
        return "nSel1 = " + std::to_string(g.nSel1) + ", expected " + std::to_string(sel1);
    return {};
}

// A deal holds pairs of faces drawn from the set, and removal takes
// matching pairs: every match class stays even, within its copies.
std::string matchClassesEven(const Snapshot& s)
{
    // Each face may appear on at most 2 tiles for flowers and seasons, and at most 8 otherwise.
    // Faces below 35 must be even on their own. Flowers and seasons pair across faces, so only
    // their group totals must be even.
    for (int f = 1; f <= kFaceCount; ++f) {
        const int limit = isFlower(f) || isSeason(f) ? 2 : 8;
        if (s.faces[static_cast<size_t>(f)] > limit || (f < 35 && s.faces[static_cast<size_t>(f)] % 2 != 0))
            return "face " + std::to_string(f) + " on " + std::to_string(s.faces[static_cast<size_t>(f)]) + " tiles";
    }
    int flowers = 0, seasons = 0;
    for (int f = 35; f <= 38; ++f)
        flowers += s.faces[static_cast<size_t>(f)];
    for (int f = 39; f <= 42; ++f)
        seasons += s.faces[static_cast<size_t>(f)];
    if (flowers % 2 != 0 || seasons % 2 != 0)
        return "an odd number of flowers or seasons";
    return {};
}

// Within one game tiles keep their cells and numbers, and faces only move
// between them; a removal takes exactly the pair.
std::string sameGame(const Snapshot& before, const std::vector<int16_t>& removed, const Snapshot& s)
{
    // kept holds the earlier tiles not in `removed`, in the earlier scan order. Their count must
    // equal the tiles now on the board, and each must still stand in its earlier cell. The face
    // counts must equal the earlier ones less the removed faces. Faces themselves may move between
    // tiles, as in a shuffle.
    std::vector<int16_t> kept;
    for (const Tile& t : before.tiles)
        if (std::find(removed.begin(), removed.end(), t.n) == removed.end())
            kept.push_back(t.n);
    if (static_cast<int>(kept.size()) != s.left())
        return std::to_string(s.left()) + " tiles left, expected " + std::to_string(kept.size());
    auto faces = before.faces;
    // Removed numbers were taken from tiles of `before` by press, so tile(n) finds them.
    for (int16_t n : removed)
        --faces[static_cast<size_t>(before.tile(n)->face)];
    for (int16_t n : kept) {
        const Tile* now = s.tile(n);
        const Tile* was = before.tile(n);
        // `was` cannot be null, since n came from before.tiles.
        if (!now || now->cell != was->cell)
            return "tile " + std::to_string(n) + " left its cell";
    }
    if (faces != s.faces)
        return "the faces on the board changed";
    return {};
}

// A new game holds its whole layout, with nothing selected.
std::string wholeNewGame(frmMain& w, const Snapshot& s)
{
    const modPlitar& g = w.game();
    const int layout = w.currentLayout();
    // A layout number below 1 skips the tile count test.
    if (layout >= 1 && (g.nTotal != layoutByNumber(layout).tiles || s.left() != g.nTotal))
        return "a new game of layout " + std::to_string(layout) + " holds " + std::to_string(s.left()) + " of " +
               std::to_string(g.nTotal) + " tiles";
    if (g.nSel1 != 0)
        return "a new game starts with a selection";
    return {};
}

// Every sprite on the pixel of its cell, with the picture of the display rule,
// stacked in tile-number order.
std::string spritesShowTheBoard(frmMain& w, const Snapshot& s)
{
    // For each tile in scan order, its sprite must be visible at the pixel of its cell in the
    // current size's geometry, and the game's aLeft and aTop must agree. The picture chosen is the
    // selected one first, then the grey one for blocked tiles when the grey option is on, else the
    // normal one. Pictures are compared by address, so the sprite must hold the very object from
    // the window's picture set.
    const modPlitar& g = w.game();
    const BoardView& b = *w.board();
    std::ostringstream out;
    const SizeGeometry* geo = geometryOf(g.nSize);
    // A size change must be complete, with nSizeOld caught up to nSize.
    if (!geo || g.nSizeOld != g.nSize)
        return "nSize " + std::to_string(g.nSize) + ", nSizeOld " + std::to_string(g.nSizeOld);
    const bool grayOn = w.item("mnuGray")->isChecked();
    for (const Tile& t : s.tiles) {
        const QPoint pos(cellLeft(*geo, t.x, t.y, t.z), cellTop(*geo, t.x, t.y, t.z));
        const TileLook look = t.n == g.nSel1          ? TileLook::Selected
                              : grayOn && !t.free ? TileLook::Grey
                                                  : TileLook::Normal;
        if (!b.spriteVisible(t.n) || b.spritePos(t.n) != pos || g.aLeft(t.x, t.y, t.z) != pos.x() ||
            g.aTop(t.x, t.y, t.z) != pos.y()) {
            out << "sprite " << t.n << " of cell (" << t.x << "," << t.y << "," << t.z << ") "
                << (b.spriteVisible(t.n) ? "shown" : "hidden") << " at (" << b.spritePos(t.n).x() << ","
                << b.spritePos(t.n).y() << "), cell pixel (" << pos.x() << "," << pos.y() << ")";
            return out.str();
        }
        if (b.spritePicture(t.n) != &w.pictures().picture(look, g.nSize, t.face)) {
            const char* name = look == TileLook::Selected ? "selected" : look == TileLook::Grey ? "grey" : "normal";
            out << "sprite " << t.n << " does not show the " << name << " picture of face " << t.face << " at size "
                << g.nSize;
            return out.str();
        }
    }
    // The stack must hold one entry per tile on the board.
    if (static_cast<int>(b.stack().size()) != s.left())
        return std::to_string(b.stack().size()) + " sprites in the stack for " + std::to_string(s.left()) + " tiles";
    // Sprites are made in tile-number order, each beneath the ones before:
    // the smaller number lies on top, whatever was removed since.
    if (!std::is_sorted(b.stack().begin(), b.stack().end()))
        return "the sprites are stacked out of their order";
    return {};
}

// The caption says what the board says, and its notice what the event did.
std::string captionTellsTheBoard(frmMain& w, const Snapshot& s, const EventRun::Expect& ex, bool autoSort)
{
    // The title must begin with the counts; the rest is the notice. A victory notice is valid only
    // on an empty board. Otherwise the notice may be none, "shuffled" while pairs are open, or
    // "stuck" when none are. The notice the Expect asks for is then compared.
    const modPlitar& g = w.game();
    const std::string title = w.windowTitle().toStdString();
    const std::string counts = countsCaption(s, g.nTotal);
    if (title.compare(0, counts.size(), counts) != 0)
        return "caption \"" + title + "\", the board says \"" + counts + "\"";
    const std::string notice = title.substr(counts.size());
    const bool valid = s.left() == 0 ? notice == kVictory
                                      : notice.empty() || (notice == kShuffled && s.pairs > 0) ||
                                            (notice == kStuck && s.pairs == 0);
    if (!valid)
        return "caption \"" + title + "\" ends wrongly";
    // After a requested shuffle, the notice states the result: shuffled when a pair is open, stuck
    // when none is.
    const std::string afterShuffle = s.pairs > 0 ? kShuffled : kStuck;
    // With auto-sort off, a new deal or a removal leaves no notice. With it on and no pair open,
    // it must say stuck; otherwise the notice already found valid is accepted. Example: auto-sort
    // on, 10 tiles left, pairs 0 after a removal, so the notice must be kStuck.
    const std::string afterOption = !autoSort ? "" : s.pairs == 0 ? kStuck : notice;  // "" or " Перемешано"
    bool right = true;
    switch (ex.notice) {
    case Notice::Same: right = title == ex.caption; break;
    case Notice::AfterGame: right = notice == afterOption; break;
    // An empty board was already required to show the victory notice above.
    case Notice::AfterPair: right = s.left() == 0 || notice == afterOption; break;
    case Notice::AfterSort: right = notice == afterShuffle; break;
    case Notice::Any: break;
    }
    if (!right)
        return "caption \"" + title + "\" after \"" + ex.caption + "\"";
    return {};
}

}  // namespace

std::string EventRun::check(const Expect& ex)
{
    frmMain& w = *window_;
    const modPlitar& g = w.game();
    const Snapshot s = readBoard(g);
    const std::function<std::string()> checks[] = {
        [&] { return s.problem; },
        [&] { return countsAndSelection(g, *w.board(), s, ex.sel1); },
        [&] { return matchClassesEven(s); },
        [&] { return ex.newGame ? wholeNewGame(w, s) : sameGame(ex.board, ex.removed, s); },
        [&] { return spritesShowTheBoard(w, s); },
        [&] { return captionTellsTheBoard(w, s, ex, autoSort_); },
        [&] { return marksAsChosen(ex.layouts); },
    };
    for (const auto& c : checks)
        if (std::string problem = c(); !problem.empty())
            return problem;
    return {};
}

// The marks: one layout, the one the event leaves (and it counts as played),
// the size and the options as the player set them; the window still open.
std::string EventRun::marksAsChosen(const std::vector<int>& expected)
{
    // Exactly one layout item may carry the mark. It must be layout_ when nothing is expected, or
    // one of `expected` otherwise. Exactly one size item, the one for nSize, must be marked, and
    // nSize must be the size the player chose. The three option marks must match the run's record,
    // and the window must still be visible.
    frmMain& w = *window_;
    const modPlitar& g = w.game();
    int layouts = 0;
    for (int k = 1; k <= kLayoutCount; ++k)
        layouts += w.layoutItem(k)->isChecked();
    const int layout = w.currentLayout();
    if (layouts != 1)
        return std::to_string(layouts) + " layout items carry the mark";
    if (expected.empty() ? layout != layout_
                         : std::find(expected.begin(), expected.end(), layout) == expected.end())
        return "layout " + std::to_string(layout) + " carries the mark, expected " +
               (expected.empty() ? std::to_string(layout_) : "another");
    // After a random deal this is how the run learns which layout was drawn. The PageUp and
    // PageDown predictions in apply then count from it.
    layout_ = layout;
    played_[static_cast<size_t>(layout)] = true;
    int sizes = 0;
    for (int sz : kTileSizes)
        sizes += w.sizeItem(sz)->isChecked();
    // A size that is not marked, or a second marked size, fails here, as does nSize differing from
    // size_.
    if (sizes != 1 || !w.sizeItem(g.nSize)->isChecked() || g.nSize != size_)
        return "size marks do not match nSize " + std::to_string(g.nSize) + " (the player chose " +
               std::to_string(size_) + ")";
    if (w.item("mnuAutoSort")->isChecked() != autoSort_ || w.item("mnuGray")->isChecked() != gray_ ||
        w.item("mnuESC")->isChecked() != esc_)
        return "an option's mark is not what the player set";
    if (!w.isVisible())
        return "the window is closed";
    return {};
}

// One press and release on the board at p, the press a double-click's second
// one when `doublePress`. States beforehand what the click rules must do.
std::string EventRun::press(QPoint p, bool doublePress, Expect& ex)
{
    // Records the board, caption and selection before the press, then predicts from the click
    // rules. The background drops the selection. A blocked tile does nothing. With nothing
    // selected, a free tile becomes selected, and clicking the selected tile again drops it. A
    // matching free tile removes the pair and expects the AfterPair notice. Any other free tile
    // takes the selection. The press is then sent, the removal counters are updated, and the
    // result is checked.
    frmMain& w = *window_;
    modPlitar& g = w.game();
    ex.board = readBoard(g);
    ex.caption = w.windowTitle().toStdString();
    ex.notice = Notice::Same;
    ex.sel1 = g.nSel1;
    ex.removed.clear();
    const int n = w.board()->spriteAt(p);
    const Tile* t = ex.board.tile(n);
    const Tile* sel = ex.board.tile(g.nSel1);
    // spriteAt gives 0 when no sprite lies under the point.
    if (n == 0) {
        if (!doublePress)
            ex.sel1 = 0;  // a click on the background drops the selection
    } else if (!t) {
        return "sprite " + std::to_string(n) + " under the pointer has no tile";
    } else if (!t->free) {
        // a blocked tile: nothing at all
    } else if (g.nSel1 == 0) {
        ex.sel1 = n;
    } else if (g.nSel1 == n) {
        ex.sel1 = 0;
    } else if (sel && facesMatch(sel->face, t->face)) {
        ex.sel1 = 0;
        ex.removed = {g.nSel1, static_cast<int16_t>(n)};
        ex.notice = Notice::AfterPair;
    } else {
        ex.sel1 = n;
    }
    if (doublePress)
        QTest::mouseDClick(w.board(), Qt::LeftButton, Qt::NoModifier, p);
    else
        QTest::mousePress(w.board(), Qt::LeftButton, Qt::NoModifier, p);
    // The release follows either kind of press at the same point.
    QTest::mouseRelease(w.board(), Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();  // the repaint the window system would ask for
    if (!ex.removed.empty()) {
        ++removals_;
        // A removal that leaves the board empty is counted as a victory: two tiles were left
        // before it.
        victories_ += ex.board.left() == 2;
    }
    return check(ex);
}

// A click goes to press. A double-click is a plain press, checked, then a double press at the same
// point, whose Expect starts from the state the first left. For other events, apply records the
// state before, predicts the effect with newGame and sorted, updates the run's record of choices,
// sends the event, processes pending events, and checks.
std::string EventRun::apply(const Event& e)
{
    frmMain& w = *window_;
    modPlitar& g = w.game();
    Expect ex;
    if (e.kind == Event::Click || e.kind == Event::Double) {
        const QPoint p(e.a, e.b);
        std::string problem = press(p, false, ex);
        if (!problem.empty() || e.kind == Event::Click)
            return problem;
        // press overwrites every field of ex it uses, so reusing it here carries nothing over but
        // newGame, which stays false.
        return press(p, true, ex);  // the second press of the double-click
    }

    ex.board = readBoard(g);
    ex.caption = w.windowTitle().toStdString();
    ex.sel1 = g.nSel1;
    ex.notice = Notice::Same;
    // A shuffle request on an empty board is predicted to change nothing, so sorted leaves the
    // notice at Same.
    const bool tilesLeft = ex.board.left() > 0;
    auto newGame = [&](std::vector<int> layouts) {
        ex.newGame = true;
        ex.layouts = std::move(layouts);
        ex.sel1 = 0;
        ex.notice = Notice::AfterGame;
    };
    auto sorted = [&] {  // a shuffle on request
        if (tilesLeft) {
            ex.sel1 = 0;
            ex.notice = Notice::AfterSort;
        }
    };
    // Neighbouring layouts wrap around: from layout 1, prev is kLayoutCount and next is 2.
    const int next = layout_ == kLayoutCount ? 1 : layout_ + 1;
    const int prev = layout_ == 1 ? kLayoutCount : layout_ - 1;
    // The layouts a random deal (F3 or mnuGameRndL) may land on: 7 through kLayoutCount.
    std::vector<int> drawn;
    for (int k = 7; k <= kLayoutCount; ++k)
        drawn.push_back(k);

    switch (e.kind) {
    case Event::Key: {
        const KeyEntry& k = kKeys[static_cast<size_t>(e.a)];
        switch (e.a) {
        case kPageUp:
        case kShiftPageUp: newGame({next}); break;
        case kPageDown:
        case kShiftPageDown: newGame({prev}); break;
        case kF1: sorted(); break;
        case kF2: newGame({layout_}); break;
        case kF3: newGame(drawn); break;
        case kEsc: break;
        default: break;
        }
        // The key goes to whatever has focus, or to the window when nothing does.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(target, k.key, k.mods);
        QCoreApplication::processEvents();
        // Esc with the option on must close the window. The run then opens a new one and checks
        // that it is a fresh deal of layout 1, 2 or 4, with nothing selected. With the option off,
        // Esc is predicted to change nothing.
        if (e.a == kEsc && esc_) {
            // Esc with its option on ends the program: the player starts it again.
            if (w.isVisible())
                return "Esc left the window open while \"Esc - закрыть программу\" is on";
            makeWindow();
            Expect fresh;
            fresh.newGame = true;
            fresh.layouts = {1, 2, 4};
            fresh.sel1 = 0;
            fresh.notice = Notice::AfterGame;
            return check(fresh);
        }
        break;
    }
    case Event::Menu: {
        switch (e.a) {
        case mSort: sorted(); break;
        case mReNew: newGame({layout_}); break;
        case mGameRndL: newGame(drawn); break;
        case mAutoSort:
            autoSort_ = !autoSort_;
            // Turning auto-sort on with tiles left and no open pair predicts an immediate shuffle.
            if (autoSort_ && tilesLeft && ex.board.pairs == 0) {
                ex.sel1 = 0;
                ex.notice = Notice::AfterSort;
            }
            break;
        case mGray:
            gray_ = !gray_;
            // Toggling the grey option is predicted to drop the selection.
            ex.sel1 = 0;
            break;
        case mESC: esc_ = !esc_; break;
        // The item is still triggered below; nothing is predicted to change.
        case mSet3: break;
        default: break;
        }
        // Triggered after the prediction and the record change, so ex.board and ex.caption still
        // describe the state before.
        w.item(kMenuItems[static_cast<size_t>(e.a)])->trigger();
        break;
    }
    case Event::Layout:
        // Choosing a layout must deal a new game of exactly that layout.
        newGame({e.a});
        w.layoutItem(e.a)->trigger();
        break;
    case Event::Size:
        // Choosing the size already in use keeps the selection; a new size drops it.
        if (e.a != size_) {
            size_ = e.a;
            ex.sel1 = 0;
        }
        w.sizeItem(e.a)->trigger();
        break;
    default: return "unknown event";
    }
    QCoreApplication::processEvents();
    return check(ex);
}

// ---------------------------------------------------------------- the player

namespace {

// Draws uniformly within the rectangle, edges included. Drawing x in its own statement fixes the
// order in which the generator is used, so a seed always gives the same points.
QPoint randomPointIn(const QRect& r, std::mt19937& rng)
{
    std::uniform_int_distribution<int> xs(r.left(), r.right()), ys(r.top(), r.bottom());
    const int x = xs(rng);
    return {x, ys(rng)};
}

// A pixel of the board where sprite n is the topmost; nullopt when none shows.
std::optional<QPoint> visiblePixel(const BoardView& b, int n, std::mt19937& rng)
{
    // Clips the sprite to the board, then tries 8 random pixels, then scans every third pixel in
    // both directions. The result is null when the sprite lies outside the board or is covered at
    // every pixel tried.
    const QRect r = b.spriteRect(n) & b.rect();
    if (r.isEmpty())
        return std::nullopt;
    for (int i = 0; i < 8; ++i) {
        const QPoint p = randomPointIn(r, rng);
        if (b.spriteAt(p) == n)
            return p;
    }
    for (int y = r.top(); y <= r.bottom(); y += 3)
        for (int x = r.left(); x <= r.right(); x += 3)
            if (b.spriteAt(QPoint(x, y)) == n)
                return QPoint(x, y);
    return std::nullopt;
}

}  // namespace

// Draws the next event from the window's current state and rng alone, so the same seeds give the
// same sequence. While playBudget_ is positive, most events are pair-seeking clicks (weights sum
// to 100). Otherwise a broad mix is used (weights sum to 1000), and each call has a 2 in 100
// chance to start a stretch of 50 to 449 play events.
Event EventRun::next(std::mt19937& rng)
{
    frmMain& w = *window_;
    const modPlitar& g = w.game();
    const BoardView& b = *w.board();
    // Takes the generator's output modulo k; k must be positive.
    auto roll = [&](int k) { return static_cast<int>(rng() % static_cast<uint32_t>(k)); };

    auto pointEvent = [](Event::Kind kind, QPoint p) { return Event{kind, p.x(), p.y()}; };
    // A press anywhere on some sprite that shows on the board.
    auto onSprite = [&](Event::Kind kind) {
        // Sprites in stack order whose rectangles overlap the board. The chosen point may fall on
        // a sprite lying above the chosen one. With none shown, a random point anywhere on the
        // board is used.
        std::vector<int16_t> shown;
        for (int16_t n : b.stack())
            if (b.spriteRect(n).intersects(b.rect()))
                shown.push_back(n);
        if (shown.empty())
            return pointEvent(kind, randomPointIn(b.rect(), rng));
        const int16_t n = shown[static_cast<size_t>(roll(static_cast<int>(shown.size())))];
        return pointEvent(kind, randomPointIn(b.spriteRect(n) & b.rect(), rng));
    };
    auto onBackground = [&] {
        QPoint p = randomPointIn(b.rect(), rng);
        // Gives up after 20 redraws, so the click may still land on a sprite.
        for (int i = 0; i < 20 && b.spriteAt(p) != 0; ++i)
            p = randomPointIn(b.rect(), rng);
        return pointEvent(Event::Click, p);
    };
    // What a player who looks for pairs clicks: the partner of the selected
    // tile, or one tile of an open pair.
    auto playing = [&] {
        // Shuffles the free tiles. With a selection, it picks the first free tile other than the
        // selected one whose face matches it; without one, the first free tile that has a free
        // partner. That tile is clicked at a pixel where it shows. If nothing qualifies or shows,
        // a click on any shown sprite is used instead.
        const Snapshot s = readBoard(g);
        std::vector<const Tile*> free;
        for (const Tile& t : s.tiles)
            if (t.free)
                free.push_back(&t);
        std::shuffle(free.begin(), free.end(), rng);
        const Tile* sel = s.tile(g.nSel1);
        for (const Tile* a : free) {
            if (sel && (a->n == sel->n || !facesMatch(a->face, sel->face)))
                continue;
            if (!sel && std::none_of(free.begin(), free.end(), [&](const Tile* o) {
                    return o != a && facesMatch(o->face, a->face);
                }))
                continue;
            if (auto p = visiblePixel(b, a->n, rng))
                return pointEvent(Event::Click, *p);
        }
        return onSprite(Event::Click);
    };
    // Hands out every layout once in shuffled order before any repeats, refilling the list when it
    // runs out.
    auto chooseLayout = [&] {
        if (layoutsToChoose_.empty()) {
            for (int k = 1; k <= kLayoutCount; ++k)
                layoutsToChoose_.push_back(k);
            std::shuffle(layoutsToChoose_.begin(), layoutsToChoose_.end(), rng);
        }
        const int k = layoutsToChoose_.back();
        layoutsToChoose_.pop_back();
        return Event{Event::Layout, k, 0};
    };
    // Draws one of the first four entries of kTileSizes.
    auto anySize = [&] { return Event{Event::Size, kTileSizes[roll(4)], 0}; };
    auto menu = [](int m) { return Event{Event::Menu, m, 0}; };
    auto key = [](int k) { return Event{Event::Key, k, 0}; };

    using Choice = std::pair<int, std::function<Event()>>;  // a weight and what it makes
    // One choice, drawn with the chance its weight gives among them all.
    auto draw = [&](std::initializer_list<Choice> choices) {
        // Picks r in 0..total-1 and walks the choices, subtracting weights. Example: with weights
        // 80, 8, 3 and r = 85, the first fails (85 >= 80), r becomes 5, and the second is chosen.
        // A default Event is returned only if no choice is reached.
        int total = 0;
        for (const Choice& c : choices)
            total += c.first;
        int r = roll(total);
        for (const Choice& c : choices) {
            if (r < c.first)
                return c.second();
            r -= c.first;
        }
        return Event{};
    };
    // The menu command and F1 are chosen with equal chance.
    auto sortCommand = [&] { return roll(2) ? menu(mSort) : key(kF1); };

    if (playBudget_ > 0) {
        // A stretch of play towards an empty board, with the odd other command;
        // weights in hundredths.
        --playBudget_;
        return draw({
            {80, playing},
            {8, [&] { return onSprite(Event::Click); }},
            {3, [&] { return onSprite(Event::Double); }},
            {2, onBackground},
            {2, sortCommand},
            {2, anySize},
            {1, [&] { return menu(mGray); }},
            {2, [&] { return menu(mAutoSort); }},
        });
    }
    // A new stretch of play begins with the next call; this one still draws from the broad mix.
    if (roll(100) < 2)
        playBudget_ = 50 + roll(400);

    // Weights in thousandths.
    return draw({
        {380, [&] { return onSprite(Event::Click); }},
        {90, [&] { return onSprite(Event::Double); }},
        {150, playing},
        {40, onBackground},
        {30, [&] { return key(roll(2) ? kPageUp : kShiftPageUp); }},
        {30, [&] { return key(roll(2) ? kPageDown : kShiftPageDown); }},
        {15, [&] { return key(kEsc); }},
        {15, [&] { return key(kF1); }},
        {10, [&] { return key(kF2); }},
        {10, [&] { return key(kF3); }},
        {25, [&] { return menu(mSort); }},
        {15, [&] { return menu(mReNew); }},
        {10, [&] { return menu(mGameRndL); }},
        {25, [&] { return menu(mAutoSort); }},
        {25, [&] { return menu(mGray); }},
        {15, [&] { return menu(mESC); }},
        {3, [&] { return menu(mSet3); }},
        {42, chooseLayout},
        {70, anySize},
    });
}

// ---------------------------------------------------------------- running, replaying, shrinking

Outcome runRandom(EventRun& run, uint32_t seed, long count, std::vector<Event>* events)
{
    // The generator is seeded from `seed`, so the same seed repeats the same events. Each event is
    // appended before it is applied, so after a failure the list ends with the failing event,
    // whose position is returned with the problem.
    std::mt19937 rng(seed ^ 0x5bd1e995u);
    for (long i = 0; i < count; ++i) {
        events->push_back(run.next(rng));
        std::string problem = run.apply(events->back());
        if (!problem.empty())
            return {i, problem};
    }
    return {};
}

Outcome replay(uint32_t seed, const std::vector<Event>& events)
{
    // A fresh run with the same seed, so window seeds start again from the first one and the
    // events meet the same deals.
    EventRun run(seed);
    for (size_t i = 0; i < events.size(); ++i) {
        std::string problem = run.apply(events[i]);
        if (!problem.empty())
            return {static_cast<long>(i), problem};
    }
    return {};
}

// Replays the failing events; if they no longer fail, they are returned unchanged. Otherwise the
// list is cut at the failure. Runs of events are then removed, with the run length halving from
// half the list down to 1, keeping any cut that still fails, until the deadline passes. The run
// before the last event is removed each time, so the failing event itself always stays. Example:
// with 8 events and a chunk of 4, the first try drops events 3..6.
std::vector<Event> shrink(uint32_t seed, const std::vector<Event>& failing, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Outcome o = replay(seed, failing);
    if (o.failedAt < 0)
        return failing;  // does not fail again from a fresh window
    std::vector<Event> cur(failing.begin(), failing.begin() + o.failedAt + 1);
    // Drop ever smaller runs of events, down to single ones, while it still fails.
    for (size_t chunk = std::max<size_t>(cur.size() / 2, 1);; chunk /= 2) {
        // Walks from the end towards the start; end 0 would leave nothing to remove.
        for (size_t end = cur.size() - 1; end > 0 && std::chrono::steady_clock::now() < deadline;) {
            const size_t from = end >= chunk ? end - chunk : 0;
            std::vector<Event> cand(cur.begin(), cur.begin() + static_cast<long>(from));
            cand.insert(cand.end(), cur.begin() + static_cast<long>(end), cur.end());
            const Outcome c = replay(seed, cand);
            if (c.failedAt >= 0) {
                // The shorter list may fail earlier; only the events up to that failure are kept.
                cur.assign(cand.begin(), cand.begin() + c.failedAt + 1);
                // Clamped because cur may now be shorter than `from`.
                end = std::min(from, cur.size() - 1);
            } else {
                end = from;
            }
        }
        if (chunk == 1 || std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return cur;
}

// ---------------------------------------------------------------- fault boxes

namespace {

// An application-wide event filter. When any QMessageBox is shown, it reports the title and text,
// then closes the box with Ok through a queued call, so the box finishes showing first and the
// code that opened it goes on. The filter returns false, so every event still reaches its target.
class BoxWatch : public QObject {
public:
    explicit BoxWatch(std::function<void(const std::string&, const std::string&)> onBox) : onBox_(std::move(onBox)) {}

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(obj)) {
                onBox_(box->windowTitle().toStdString(), box->text().toStdString());
                // Let the fault end the program as it means to, with its exit code.
                QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
            }
        return false;
    }

private:
    std::function<void(const std::string&, const std::string&)> onBox_;
};

}  // namespace

// Installs the filter on the first call only; later calls keep the first callback and ignore
// theirs. The filter is parented to the application, which deletes it.
void watchForBoxes(std::function<void(const std::string& title, const std::string& text)> onBox)
{
    static BoxWatch* watch = nullptr;
    if (!watch) {
        watch = new BoxWatch(std::move(onBox));
        watch->setParent(qApp);
        qApp->installEventFilter(watch);
    }
}

}  // namespace plitar::events
