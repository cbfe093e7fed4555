#include "solver/Solver.h"

namespace plitar::solver {

// The copies of the search (Isa.h, Search.cpp).
namespace base {
std::unique_ptr<Solver::Engine> makeSearch(int tableBits);
}
#if defined(PLITAR_SOLVER_POPCNT)
namespace popcnt {
std::unique_ptr<Solver::Engine> makeSearch(int tableBits);
}
#endif

Solver::Solver(int tableBits, Copy copy)
{
#if defined(PLITAR_SOLVER_POPCNT)
    static const bool counts = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("popcnt") != 0;
    }();
    if (copy == Copy::ForThisProcessor && counts) {
        engine_ = popcnt::makeSearch(tableBits);
        hardwareCount_ = true;
        return;
    }
#else
    (void)copy;
#endif
    engine_ = base::makeSearch(tableBits);
}

Solver::~Solver() = default;

Result Solver::solve(const Problem& problem, Limits limits) { return engine_->solve(problem, limits, method_); }

}  // namespace plitar::solver
