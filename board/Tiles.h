// The 144-tile Chinese set: face codes, their groups and the matching rule.
#pragma once

#include <array>
#include <cstdint>

namespace plitar {

// Face codes 1..42: 1-9 circles, 10-18 bamboo, 19-27 characters, 28-31 winds
// (east, south, west, north), 32-34 dragons (red, green, white),
// 35-38 flowers, 39-42 seasons.
constexpr int kFaceCount = 42;
constexpr int kMaxTiles = 144;

constexpr bool isFace(int f) { return f >= 1 && f <= kFaceCount; }
constexpr bool isFlower(int f) { return f >= 35 && f <= 38; }
constexpr bool isSeason(int f) { return f >= 39 && f <= 42; }

// The matching classes: every suit and honour face its own (0..33), the
// flowers one (34), the seasons one (35). A face matches exactly the faces
// of its class.
constexpr int kMatchClasses = 36;
constexpr int matchClass(int f) { return isFlower(f) ? 34 : isSeason(f) ? 35 : f - 1; }

// Equal codes match; so do any two faces of one class.
constexpr bool facesMatch(int a, int b)
{
    return a == b || (isFace(a) && isFace(b) && matchClass(a) == matchClass(b));
}

// The full set of 144 tiles in the order the dealer's draws see it: four of
// each suit face, four of each honour, one of each flower and season. Every
// class has four tiles.
constexpr std::array<int16_t, kMaxTiles> tileSet()
{
    std::array<int16_t, kMaxTiles> set{};
    std::size_t k = 0;
    for (int copy = 0; copy < 4; ++copy)
        for (int f = 1; f <= 27; ++f)
            set[k++] = static_cast<int16_t>(f);
    for (int copy = 0; copy < 4; ++copy)
        for (int f = 28; f <= 34; ++f)
            set[k++] = static_cast<int16_t>(f);
    for (int f = 35; f <= kFaceCount; ++f)
        set[k++] = static_cast<int16_t>(f);
    return set;
}

// How a tile is shown: as dealt, selected (yellow), or blocked (greyed).
enum class TileLook : uint8_t { Normal, Selected, Grey };

// The four tile sizes, named by the width of their pictures.
constexpr int kTileSizes[4] = {70, 63, 56, 49};
constexpr bool isTileSize(int s) { return s == 70 || s == 63 || s == 56 || s == 49; }

}  // namespace plitar
