// An exact solver for a dealt position, every face known (Problem.h): it
// answers won, with a line that empties the board, or lost, or undecided
// when it reaches its limits (Budget.h), never a guess.
//
// A position goes first to the move search (MoveSearch.h), which decides
// most deals within a few hundred positions; what it has not decided after
// kMoveNodes positions goes to the partner search (PartnerSearch.h), slower
// per position but far stronger on the hard ones. Tests can ask for either
// search alone.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "solver/Budget.h"
#include "solver/Outcome.h"
#include "solver/Problem.h"
#include "solver/Tuning.h"

namespace plitar::solver {

struct Result {
    Outcome outcome = Outcome::Undecided;
    std::vector<std::pair<int, int>> moves;  // tile indices; for Won, a line that empties the board
    uint64_t nodes = 0;
};

// One solver per thread: it owns its tables of lost positions.
class Solver {
public:
    enum class Method { Both, Moves, Partners };
    // Which copy of the search to run (Isa.h): the one for this processor,
    // or the baseline one, which every x86-64 runs.
    enum class Copy { ForThisProcessor, Baseline };
    static constexpr uint64_t kMoveNodes = tuning::kHandOver;

    // tableBits: the move search's table of lost positions (Tuning.h).
    explicit Solver(int tableBits = tuning::kMoveTableBits, Copy copy = Copy::ForThisProcessor);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;
    Result solve(const Problem& problem, Limits limits = {});
    void setMethod(Method m) { method_ = m; }
    // Whether this solver runs the copy that counts bits with the
    // processor's instruction.
    bool countsBitsInHardware() const { return hardwareCount_; }

    // The searches themselves, in one of their copies (Search.cpp).
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual Result solve(const Problem& problem, Limits limits, Method method) = 0;
    };

private:
    Method method_ = Method::Both;
    bool hardwareCount_ = false;
    std::unique_ptr<Engine> engine_;
};

}  // namespace plitar::solver
