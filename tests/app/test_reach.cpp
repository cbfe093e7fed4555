// The arrows over the real layouts, on the game state alone (no window): from
// every tile that nothing lies on, the arrows reach every other such tile on
// each of the 46 layouts as dealt, and on layouts with tiles set half a tile
// aside they step where a player looking at the board expects.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/GameTiles.h"
#include "board/SeededHost.h"
#include "board/modPlitar.h"
#include "maps/modMaps.h"
#include "view/FocusRules.h"

namespace plitar {
namespace {

constexpr FocusStep kArrows[] = {FocusStep::Left, FocusStep::Right, FocusStep::Up, FocusStep::Down};

// One layout as dealt: the game state and what the board is told about its tiles.
struct Dealt {
    explicit Dealt(int number) : host(static_cast<uint64_t>(number)), game(host), tiles(game)
    {
        game.subClear();
        buildLayout(game, number);
    }
    int16_t at(int x, int y, int z) { return game.aIndex(x, y, z); }
    std::string cellOf(int16_t n)
    {
        const TileFacts f = tiles.tile(n);
        std::ostringstream s;
        s << '(' << f.x << ", " << f.y << ", " << f.z << ')';
        return s.str();
    }
    SeededHost host;
    modPlitar game;
    GameTiles tiles;
};

class ArrowsReachEveryTile : public testing::TestWithParam<int> {};

TEST_P(ArrowsReachEveryTile, FromEveryUncoveredTile)
{
    Dealt d(GetParam());
    const std::vector<TileFacts> all = d.tiles.tiles();
    std::map<int16_t, std::vector<int16_t>> next;  // uncovered tile -> where its arrows go
    for (const TileFacts& t : all) {
        if (!t.onTop)
            continue;
        auto& to = next[t.n];
        for (FocusStep s : kArrows) {
            const int16_t n = stepFocus(all, t.n, s);
            if (n != 0)
                to.push_back(n);
        }
    }
    ASSERT_GE(next.size(), 2u);
    int badStarts = 0;
    std::string firstMiss;
    for (const auto& [start, unused] : next) {
        std::map<int16_t, bool> seen{{start, true}};
        std::vector<int16_t> todo{start};
        while (!todo.empty()) {
            const int16_t n = todo.back();
            todo.pop_back();
            for (int16_t m : next[n])
                if (!seen[m]) {
                    ASSERT_TRUE(next.count(m)) << "an arrow went to a covered tile " << d.cellOf(m);
                    seen[m] = true;
                    todo.push_back(m);
                }
        }
        for (const auto& [n, unused2] : next)
            if (!seen[n]) {
                if (badStarts == 0)
                    firstMiss = d.cellOf(n) + " from " + d.cellOf(start);
                ++badStarts;
                break;
            }
    }
    EXPECT_EQ(badStarts, 0) << layoutByNumber(GetParam()).caption << ": of " << next.size()
                            << " uncovered tiles, starts that miss one: " << badStarts << ", first " << firstMiss;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ArrowsReachEveryTile, testing::Range(1, kLayoutCount + 1),
                         [](const testing::TestParamInfo<int>& p) { return "n" + std::to_string(p.param); });

// Steps on layouts with half-offset tiles, where each target is written down
// from the layout's picture (cells are origin column, row, layer).
struct Step {
    const char* what;
    int layout;
    std::tuple<int, int, int> from;
    FocusStep step;
    std::tuple<int, int, int> to;
};

void PrintTo(const Step& s, std::ostream* os) { *os << s.what; }

class HalfOffsetSteps : public testing::TestWithParam<Step> {};

TEST_P(HalfOffsetSteps, GoWhereThePictureSays)
{
    const Step& s = GetParam();
    Dealt d(s.layout);
    const auto [fx, fy, fz] = s.from;
    const auto [tx, ty, tz] = s.to;
    const int16_t from = d.at(fx, fy, fz), to = d.at(tx, ty, tz);
    ASSERT_NE(from, 0);
    ASSERT_NE(to, 0);
    const int16_t got = stepFocus(d.tiles.tiles(), from, s.step);
    EXPECT_EQ(d.cellOf(got != 0 ? got : from), d.cellOf(to)) << s.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HalfOffsetSteps,
    testing::Values(
        // "Сетка": blocks of two columns (3 and 5, 9 and 11, ...) in rows 1, 3,
        // ..., 15, and between them single columns half a tile lower (1, 7,
        // 13, 19 in rows 2, 6, 10, 14).
        Step{"Сетка: Right onto the half-offset tile it touches, not over it", 25, {5, 1, 1}, FocusStep::Right, {7, 2, 1}},
        Step{"Сетка: Right from the half-offset tile into the next block, the upper of two", 25, {7, 2, 1}, FocusStep::Right, {9, 1, 1}},
        Step{"Сетка: Left back onto it from the lower row it touches", 25, {9, 3, 1}, FocusStep::Left, {7, 2, 1}},
        Step{"Сетка: Down the half-offset column", 25, {7, 2, 1}, FocusStep::Down, {7, 6, 1}},
        Step{"Сетка: Up from the top of a half-offset column, nothing straight above", 25, {7, 2, 1}, FocusStep::Up, {5, 1, 1}},
        Step{"Сетка: the row beneath still goes straight on", 25, {3, 3, 1}, FocusStep::Right, {5, 3, 1}},
        // "Прицел": its top is two tiles in row 1 (columns 18, 22) over a row 2
        // of five (14, 16, 20, 24, 26).
        Step{"Прицел: Right onto the top pair from the row below", 22, {16, 2, 1}, FocusStep::Right, {18, 1, 1}},
        Step{"Прицел: Up from between the top pair, to the first of the two", 22, {20, 2, 1}, FocusStep::Up, {18, 1, 1}},
        Step{"Прицел: across the top pair", 22, {18, 1, 1}, FocusStep::Right, {20, 2, 1}},
        Step{"Прицел: the bottom pair the same way", 22, {16, 18, 1}, FocusStep::Right, {18, 19, 1}},
        // "Гуманоид": a column on layer 2 (column 8, rows 2 to 10) over the body.
        Step{"Гуманоид: down the centre column of layer 2", 10, {8, 2, 2}, FocusStep::Down, {8, 4, 2}},
        Step{"Гуманоид: into the centre column from beside it", 10, {6, 3, 2}, FocusStep::Right, {8, 2, 2}},
        Step{"Гуманоид: no tile within the quarter below: the nearest further down", 10, {1, 8, 1}, FocusStep::Down, {5, 14, 2}},
        Step{"Гуманоид: nothing at all further left: the focus stays", 10, {1, 8, 1}, FocusStep::Left, {1, 8, 1}}));

}  // namespace
}  // namespace plitar
