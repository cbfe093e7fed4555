// Every deal's outcome, positions searched and a digest of its winning line,
// one line a deal, so that two builds of the solver can be compared deal for
// deal (diff the outputs).
//
//   plitar_outcomes LAYOUT usual|dealt|moves|partners FIRST COUNT [SEED] [THREADS] [baseline]
//     usual:    the usual deal of a 144-tile layout (deal seeds as plitar_solve --standard)
//     dealt:    this game's deal, solved as dealt and again after "Перемешать"
//     moves, partners: the usual deal, one search alone
//   baseline: the copy of the search that counts bits without the processor's
//   instruction. Each solve is bounded by 1,000,000 positions and no time, so the output
//   does not depend on the machine's load.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/modPlitar.h"
#include "solver/Mix.h"
#include "solver/Play.h"
#include "solver/Solver.h"

using namespace plitar;
using namespace plitar::solver;

namespace {

const char* name(Outcome o) { return o == Outcome::Won ? "won" : o == Outcome::Lost ? "lost" : "undecided"; }

uint64_t digest(const Result& r)
{
    uint64_t h = 0;
    for (const auto& [a, b] : r.moves)
        h = mix(h ^ (static_cast<uint64_t>(a) << 8 | static_cast<uint64_t>(b)));
    return h;
}

std::string line(const Result& r)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %llu %016llx", name(r.outcome), static_cast<unsigned long long>(r.nodes),
                  static_cast<unsigned long long>(digest(r)));
    return buf;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: plitar_outcomes LAYOUT usual|dealt|moves|partners FIRST COUNT [SEED] [THREADS] [baseline]\n");
        return 2;
    }
    const int layout = std::atoi(argv[1]);
    const std::string kind = argv[2];
    const long long first = std::atoll(argv[3]), count = std::atoll(argv[4]);
    const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
    const int threads = argc > 6 ? std::atoi(argv[6]) : 1;
    const bool baseline = argc > 7 && std::string(argv[7]) == "baseline";
    const Limits limits{0, 1000000};
    std::vector<std::string> out(static_cast<std::size_t>(count));
    Workers workers(threads, baseline ? Solver::Copy::Baseline : Solver::Copy::ForThisProcessor);
    workers.run(count, [&](long long i, SeededHost& host, modPlitar& game, Solver& solver) {
        const long long k = first + i;
        std::string& o = out[static_cast<std::size_t>(i)];
        if (kind == "dealt") {
            host.reseed(dealSeed(seed, layout, static_cast<uint64_t>(k), 0));
            dealGame(game, layout);
            solver.setMethod(Solver::Method::Both);
            o = line(solver.solve(Problem::fromBoard(game), limits));
            game.funSort();
            o += " | " + line(solver.solve(Problem::fromBoard(game), limits));
            return;
        }
        thread_local std::unique_ptr<UsualDeals> shape;
        if (!shape)
            shape = std::make_unique<UsualDeals>(game, layout, host.generator());
        host.reseed(dealSeed(seed, layout, static_cast<uint64_t>(k), 1));
        const Problem& problem = shape->deal(host.generator());
        solver.setMethod(kind == "moves" ? Solver::Method::Moves
                         : kind == "partners" ? Solver::Method::Partners
                                              : Solver::Method::Both);
        o = line(solver.solve(problem, limits));
    });
    for (long long i = 0; i < count; ++i)
        std::printf("%d %s %lld %s\n", layout, kind.c_str(), first + i, out[static_cast<std::size_t>(i)].c_str());
    return 0;
}
