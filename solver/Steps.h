// The steps on a position that both searches and their lines take alike,
// written once: what a removal frees, the keys of positions, taking a pair
// off.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "solver/Bits.h"
#include "solver/Isa.h"
#include "solver/Mix.h"
#include "solver/Problem.h"

namespace plitar::solver::inline PLITAR_ISA {

// Calls f(j) for every tile j that a removal freed: of `touched`, the tiles
// whose freedom hung on the tiles taken, those still in `present` (the
// position after the removal), not in `free` yet, and free now. Only they
// can have come free, since a tile's freedom hangs on no others. The set
// walked is made before the first call, so f may add j to `free`. Always
// inline: every move of the searches and of their lines asks it.
template <typename F>
[[gnu::always_inline]] inline void forEachFreed(const Problem& p, const Bits& touched, const Bits& present,
                                                const Bits& free, F&& f)
{
    (touched & present).minus(free).forEach([&](int j) {
        if (p.isFree(j, present))
            f(j);
    });
}

// A key per tile for a search's table of lost positions: a position's key
// is the xor of its tiles' keys, so a move changes it by two words. Each
// search seeds its own, since the two store different positions.
class TileKeys {
public:
    // Tile i's key is mix(seed + i * step).
    TileKeys(uint64_t seed, uint64_t step)
    {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            keys_[i] = mix(seed + i * step);
    }
    uint64_t operator[](int i) const { return keys_[static_cast<std::size_t>(i)]; }
    uint64_t of(const Bits& tiles) const
    {
        uint64_t key = 0;
        tiles.forEach([&](int i) { key ^= keys_[static_cast<std::size_t>(i)]; });
        return key;
    }

private:
    std::array<uint64_t, kMaxTiles> keys_{};
};

// Takes the free tiles a and b off: out of `present` and `free`, their keys
// out of `key`, and the tiles they held up that came free into `free`.
[[gnu::always_inline]] inline void takePair(const Problem& p, const TileKeys& keys, Bits& present, Bits& free,
                                            uint64_t& key, int a, int b)
{
    present.reset(a);
    present.reset(b);
    free.reset(a);
    free.reset(b);
    key ^= keys[a] ^ keys[b];
    forEachFreed(p, p.dependents(a) | p.dependents(b), present, free, [&](int j) { free.set(j); });
}

}  // namespace plitar::solver
