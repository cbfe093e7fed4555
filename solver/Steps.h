// The steps on a position that both searches and their lines take alike,
// written once: what a removal frees.
#pragma once

#include "solver/Bits.h"
#include "solver/Isa.h"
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

}  // namespace plitar::solver
