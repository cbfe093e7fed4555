// The totals of a run of deals in the one-line form plitar_solve prints and
// its merge step reads back. A run is a range of deals of one layout, each
// deal made from its own number (dealSeed), so a run split into ranges, run
// apart (on other machines, say) and merged gives exactly the totals of the
// whole run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver/Play.h"

namespace plitar::solver {

struct RunTotals {
    // What makes two runs parts of one: the deals and the solver's limits.
    int layout = 1;
    bool usual = false;  // the usual deal, else this game's
    uint64_t seed = 1;
    double limit = 10.0;  // seconds a deal, 0: none
    uint64_t nodes = 0;   // positions a deal, 0: none
    // The deals first .. first + deals - 1, and what they came to.
    long long first = 0, deals = 0;
    Tally tally;
    double seconds = 0, cpuSeconds = 0;  // wall and processor time, added over parts
};

// One line, no newline:
//   layout 1 deal usual seed 1 limit 10 nodes 0 first 0 deals 1000 won 977
//   lost 23 undecided 0 seconds 1.510 cpu_seconds 1.508 ms_per_deal 1.510
// ms_per_deal is seconds over deals, written for the reader and not read back.
std::string formatTotals(const RunTotals& t);
// The totals of such a line; nothing for any other line.
std::optional<RunTotals> parseTotals(const std::string& line);
// Joins the parts of each run, ordered by layout, deal, seed and limits. The
// parts of a run must cover its range once: a gap or an overlap throws
// std::invalid_argument naming the deals.
std::vector<RunTotals> mergeTotals(std::vector<RunTotals> parts);

}  // namespace plitar::solver
