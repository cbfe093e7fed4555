// What a Solver runs, compiled once per copy of the search (Isa.h): the test
// of the dealt position, then the move search, then the partner search.
#include "solver/DeadGroups.h"
#include "solver/Isa.h"
#include "solver/Lines.h"
#include "solver/MoveSearch.h"
#include "solver/PartnerSearch.h"
#include "solver/Solver.h"

namespace plitar::solver::inline PLITAR_ISA {

namespace {

class Search final : public Solver::Engine {
public:
    explicit Search(int tableBits) : moves_(tableBits) {}
    Result solve(const Problem& problem, Limits limits, Solver::Method method) override;

private:
    bool lostAtOnce(const Problem& problem);

    MoveSearch moves_;
    std::unique_ptr<PartnerSearch> partners_;  // made on first need
    Lines lines_;
};

// Lost before any search: a group whose tiles can never all leave in pairs,
// or a board the relaxed game cannot empty, the last two tiles of each group
// leaving together. Asked of the dealt position only: inside the move search
// the relaxed game costs more time than the positions it cuts off save.
bool Search::lostAtOnce(const Problem& problem)
{
    const Bits all = problem.all();
    Position start = Position::start(problem);
    for (int g = 0; g < problem.groupCount(); ++g) {
        if (groupDead(problem, g, all))
            return true;
        if (const Bits r = all & problem.groupMembers(g); r.count() == 2) {
            const auto [a, b] = r.firstTwo();
            start.pair(a, b);
        }
    }
    lines_.use(problem);
    return !lines_.clears(start);
}

Result Search::solve(const Problem& problem, Limits limits, Solver::Method method)
{
    using Method = Solver::Method;
    Budget budget(limits);
    Result result;
    Outcome outcome = lostAtOnce(problem) ? Outcome::Lost : Outcome::Undecided;
    if (outcome == Outcome::Undecided && method != Method::Partners) {
        outcome = moves_.solve(problem, budget, method == Method::Both ? Solver::kMoveNodes : 0, result.moves);
        result.nodes = moves_.nodes();
    }
    if (outcome == Outcome::Undecided && !budget.spent() && method != Method::Moves) {
        if (!partners_)
            partners_ = std::make_unique<PartnerSearch>();
        outcome = partners_->solve(problem, budget, result.nodes, result.moves);
        result.nodes += partners_->nodes();
    }
    result.outcome = outcome;
    return result;
}

}  // namespace

std::unique_ptr<Solver::Engine> makeSearch(int tableBits) { return std::make_unique<Search>(tableBits); }

}  // namespace plitar::solver
