// What one solver run may spend, in positions searched and in time, and the
// check both searches ask at every position, for the run and for the attempt
// they are in; once spent, the run answers Undecided, never a guess.
#pragma once

#include <chrono>
#include <cstdint>

#include "solver/Outcome.h"

namespace plitar::solver {

struct Limits {
    double seconds = 10.0;  // 0: none
    uint64_t nodes = 0;     // 0: none
};

class Budget {
public:
    explicit Budget(Limits limits)
        : nodes_(limits.nodes), deadlineNs_(limits.seconds > 0 ? nowNs() + static_cast<int64_t>(limits.seconds * 1e9) : 0)
    {
    }

    // Whether a run that has searched `nodes` positions in all is out of its
    // limits; the clock is read only when `lookAtClock`, since reading it
    // costs as much as a cheap position. Once out, it stays out.
    bool spent(uint64_t nodes, bool lookAtClock)
    {
        if ((nodes_ != 0 && nodes >= nodes_) || (lookAtClock && deadlineNs_ != 0 && nowNs() > deadlineNs_))
            spent_ = true;
        return spent_;
    }
    bool spent() const { return spent_; }

private:
    static int64_t nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    uint64_t nodes_;
    int64_t deadlineNs_;
    bool spent_ = false;
};

// One attempt of a search that starts again with a shaken order: it gives up
// once the run's budget is spent or past its own end. Once over, it stays
// over, so that the search unwinds without asking again; whether the run's
// budget or the attempt's own ran out, Budget::spent tells.
class Attempt {
public:
    // A new attempt that gives up at `end` positions of the search's own
    // count (0: none).
    void start(uint64_t end)
    {
        end_ = end;
        over_ = false;
    }

    // Whether the attempt must stop, the search having counted `nodes`
    // positions and the run `runNodes`; the clock is read only every
    // `clockEvery` positions of the run (see Budget::spent).
    bool over(Budget& budget, uint64_t runNodes, uint64_t nodes, uint64_t clockEvery)
    {
        if (over_)
            return true;
        if (budget.spent(runNodes, runNodes % clockEvery == 0) || (end_ != 0 && nodes >= end_))
            over_ = true;
        return over_;
    }
    bool over() const { return over_; }

private:
    uint64_t end_ = 0;  // 0: none
    bool over_ = false;
};

// A search's attempts, one after another: `run(k)` starts attempt k on
// `attempt` and answers whether it won. An attempt that ends without being
// over searched everything, so the position is lost; one that is over hands
// on to the next unless `giveUp()`, which leaves the position undecided.
template <typename Run, typename GiveUp>
Outcome runAttempts(const Attempt& attempt, Run run, GiveUp giveUp)
{
    for (int k = 0;; ++k) {
        if (run(k))
            return Outcome::Won;
        if (!attempt.over())
            return Outcome::Lost;
        if (giveUp())
            return Outcome::Undecided;
    }
}

}  // namespace plitar::solver
