// Sets of tiles: a position, the tiles lying on or beside a tile, a matching
// group. The indices 0..143 fit three machine words, so a set operation is a
// few word operations.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "board/Tiles.h"

namespace plitar::solver {

using plitar::kMaxTiles;  // the largest deal, as the board has it

// Bits set in a word: the processor's instruction where the code is
// compiled for it (see Isa.h), else by halves, nibbles and bytes, inline,
// since without that target std::popcount becomes a library call. Always
// inline, so that the two copies of the search never share one.
[[gnu::always_inline]] constexpr int countBits(uint64_t v)
{
#if defined(__POPCNT__)
    return __builtin_popcountll(v);
#else
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
#endif
}

// A set of tile indices 0..143.
struct Bits {
    std::array<uint64_t, 3> w{};

    // A single member set or cleared in every word, the others by nothing:
    // a store to a word picked at run time would keep the set in memory,
    // and the next whole read of it would wait for that store.
    void set(int i) { *this |= single(i); }
    void reset(int i) { *this = minus(single(i)); }
    static Bits single(int i)
    {
        const uint64_t bit = uint64_t{1} << (i & 63);
        const unsigned k = static_cast<unsigned>(i) >> 6;
        return {{k == 0 ? bit : 0, k == 1 ? bit : 0, k == 2 ? bit : 0}};
    }
    // One word read, picked at run time: choosing among the three by value
    // was slower.
    bool test(int i) const { return (w[static_cast<unsigned>(i) >> 6] >> (i & 63)) & 1; }
    bool any() const { return (w[0] | w[1] | w[2]) != 0; }
    [[gnu::always_inline]] int count() const { return countBits(w[0]) + countBits(w[1]) + countBits(w[2]); }
    bool intersects(const Bits& o) const
    {
        return ((w[0] & o.w[0]) | (w[1] & o.w[1]) | (w[2] & o.w[2])) != 0;
    }
    Bits operator&(const Bits& o) const { return {{w[0] & o.w[0], w[1] & o.w[1], w[2] & o.w[2]}}; }
    Bits operator|(const Bits& o) const { return {{w[0] | o.w[0], w[1] | o.w[1], w[2] | o.w[2]}}; }
    Bits minus(const Bits& o) const { return {{w[0] & ~o.w[0], w[1] & ~o.w[1], w[2] & ~o.w[2]}}; }
    Bits& operator|=(const Bits& o)
    {
        for (int k = 0; k < 3; ++k)
            w[k] |= o.w[k];
        return *this;
    }
    friend bool operator==(const Bits&, const Bits&) = default;

    // Calls f(i) for every member, lowest index first.
    template <typename F>
    void forEach(F&& f) const
    {
        for (int k = 0; k < 3; ++k)
            for (uint64_t v = w[k]; v != 0; v &= v - 1)
                f(k * 64 + std::countr_zero(v));
    }
    int first() const
    {
        for (int k = 0; k < 3; ++k)
            if (w[k] != 0)
                return k * 64 + std::countr_zero(w[k]);
        return -1;
    }
    // The lowest two members.
    std::pair<int, int> firstTwo() const
    {
        Bits rest = *this;
        const int a = rest.first();
        rest.reset(a);
        return {a, rest.first()};
    }
};

}  // namespace plitar::solver
