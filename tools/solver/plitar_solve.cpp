// Deals boards with the game's own dealer (or the usual deal) and solves them.
// See usage() below, and docs/layouts.md for the figures it makes.
//
// Every deal has its own seed, made from the run's seed, the layout and the
// deal's number, so the figures depend neither on the thread count nor on
// how a run is split into ranges: the parts of a run made on several
// machines, merged with --merge, give exactly the whole run's totals.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "board/modPlitar.h"
#include "maps/modMaps.h"
#include "solver/Play.h"
#include "solver/RunTotals.h"
#include "solver/Solver.h"

using namespace plitar;
using namespace plitar::solver;

namespace {

// Settings filled by parse() from the command line; runCounts, runTable and runMerge each read
// only the fields of their mode. A layout of 0 means every layout from 1 to kLayoutCount in turn.
struct Options {
    int layout = 0;  // 0: all
    bool layoutGiven = false;
    long long first = 0;
    // Stays -1 only in --merge mode; otherwise parse() either has a value from --deals or sets
    // 20000 for --table.
    long long deals = -1;
    long long games = 2000;
    uint64_t seed = 1;
    bool standard = false;
    bool table = false;
    bool merge = false;
    std::vector<std::string> files;  // for --merge
    // Cleared by --rows-only; only runTable reads it, to skip the two header lines of the table.
    bool header = true;
    int threads = 1;
    // Seconds and positions per deal; both go into Limits{limit, nodes}, where 0 means no bound.
    double limit = 10.0;
    unsigned long long nodes = 0;
};

// Shown on standard error by usage() after a bad argument, and at the top of help().
const char* const kUsage =
    "usage: plitar_solve --layout N|all --deals K [--first F] [--seed S] [--standard] [--threads T]\n"
    "                    [--limit SECONDS] [--nodes N]\n"
    "       plitar_solve --merge [FILE...]\n"
    "       plitar_solve --table [--layout N|all] [--deals K] [--games G] [--seed S] [--threads T]\n"
    "                    [--limit SECONDS] [--nodes N] [--rows-only]\n"
    "       plitar_solve --help | --version\n";

// Prints to standard output, since help was asked for; the doubled %% in the format prints a
// single percent sign.
void help()
{
    std::printf("%s\n"
                "Deals boards of the game's layouts and solves each exactly.\n"
                "\n"
                "  --layout N|all   the layout, 1..%d, or every one in turn\n"
                "  --deals K        how many deals\n"
                "  --first F        the number of the first deal (default 0): deal k is made from\n"
                "                   the seed, the layout and k alone, so any split of a run into\n"
                "                   ranges adds up to the whole run\n"
                "  --seed S         the run's seed (default 1)\n"
                "  --standard       the usual deal (four tiles of every group) instead of this\n"
                "                   game's; 144-tile layouts only\n"
                "  --threads T      threads to solve on (default 1)\n"
                "  --limit SECONDS  at most so long a deal (default 10; 0: none)\n"
                "  --nodes N        at most so many positions a deal (default 0: none); a deal\n"
                "                   that reaches a limit counts as undecided. A node limit gives\n"
                "                   the same figures on a busy machine; a time limit does not\n"
                "\n"
                "Prints one line of totals per layout:\n"
                "  layout 1 deal usual seed 1 limit 10 nodes 0 first 0 deals 1000 won 977 lost 23\n"
                "  undecided 0 seconds 1.510 cpu_seconds 1.508 ms_per_deal 1.510\n"
                "and, on a terminal, its progress on standard error.\n"
                "\n"
                "  --merge [FILE...] reads such lines (from standard input when no file is given;\n"
                "                   other lines are passed over) and prints the totals of each run,\n"
                "                   the parts of a run added up; parts must cover their run once\n"
                "  --table          the rows of docs/layouts.md: won as dealt, won after one\n"
                "                   shuffle, the play-out, the usual deal for 144-tile layouts,\n"
                "                   each with its 95 %% interval (--games G play-outs, default 2000;\n"
                "                   --rows-only leaves out the header)\n",
                kUsage, kLayoutCount);
}

// Writes the reason and the usage text to standard error and exits with status 2, so no caller
// ever goes on with a bad option.
[[noreturn]] void usage(const std::string& why)
{
    std::fprintf(stderr, "plitar_solve: %s\n%s", why.c_str(), kUsage);
    std::exit(2);
}

// Accepts only a whole decimal number within [lo, hi]. errno is cleared first so an overflow
// (ERANGE) is caught; end == s rejects an empty string, and *end rejects trailing text such as
// "12x". On failure out is left unchanged, so "0" with lo 1 fails.
bool parseCount(const char* s, long long lo, long long hi, long long& out)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (errno != 0 || end == s || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

Options parse(int argc, char** argv)
{
    Options o;
    bool dealsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and advances i past it, so the loop does
        // not read it again; at the last argument it exits through usage().
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                usage(a + " needs a value");
            return argv[++i];
        };
        long long v = 0;
        if (a == "--help") {
            help();
            std::exit(0);
        } else if (a == "--version") {
            std::printf("plitar_solve %s\n", PLITAR_VERSION);
            // A Solver is built here only to report which bit count this build uses.
            std::printf("bit count: %s\n", Solver().countsBitsInHardware() ? "the processor's instruction" : "in software");
            std::exit(0);
        } else if (a == "--merge") {
            o.merge = true;
        } else if (o.merge && a.rfind("--", 0) != 0) {
            o.files.push_back(a);
        } else if (a == "--first") {
            if (!parseCount(value(), 0, 1000000000000000LL, v))
                usage("--first wants a deal number from 0");
            o.first = v;
        } else if (a == "--layout") {
            const char* s = value();
            o.layoutGiven = true;
            // "all" is stored as 0, which the run functions read as every layout.
            if (std::strcmp(s, "all") == 0)
                o.layout = 0;
            else if (parseCount(s, 1, kLayoutCount, v))
                o.layout = static_cast<int>(v);
            else
                usage(std::string("no layout ") + s + " (1.." + std::to_string(kLayoutCount) + " or all)");
        } else if (a == "--deals") {
            if (!parseCount(value(), 1, 1000000000LL, v))
                usage("--deals wants a count from 1");
            o.deals = v;
            dealsGiven = true;
        } else if (a == "--games") {
            if (!parseCount(value(), 1, 1000000000LL, v))
                usage("--games wants a count from 1");
            o.games = v;
        } else if (a == "--seed") {
            const char* s = value();
            char* end = nullptr;
            errno = 0;
            const unsigned long long u = std::strtoull(s, &end, 10);
            // strtoull accepts a leading minus and wraps it to a huge value, so "-1" is rejected
            // by testing the first character.
            if (errno != 0 || end == s || *end != '\0' || s[0] == '-')
                usage("--seed wants a non-negative number");
            o.seed = u;
        } else if (a == "--threads") {
            if (!parseCount(value(), 1, 256, v))
                usage("--threads wants 1..256");
            o.threads = static_cast<int>(v);
        } else if (a == "--limit") {
            const char* s = value();
            char* end = nullptr;
            const double d = std::strtod(s, &end);
            // !(d >= 0) rejects NaN as well as negative numbers, since every comparison with NaN
            // is false.
            if (end == s || *end != '\0' || !(d >= 0) || d > 1e6)
                usage("--limit wants seconds (0: none)");
            o.limit = d;
        } else if (a == "--nodes") {
            if (!parseCount(value(), 0, 1000000000000LL, v))
                usage("--nodes wants a count (0: none)");
            o.nodes = static_cast<unsigned long long>(v);
        } else if (a == "--standard") {
            o.standard = true;
        } else if (a == "--table") {
            o.table = true;
        } else if (a == "--rows-only") {
            o.header = false;
        } else {
            usage("unknown argument " + a);
        }
    }
    // Merge mode returns before the checks below, since it needs no layout or deal count; naming a
    // table, layout or deal count with it is an error.
    if (o.merge) {
        if (o.table || o.layoutGiven || dealsGiven)
            usage("--merge takes only files");
        return o;
    }
    if (!o.layoutGiven && !o.table)
        usage("--layout is needed");
    if (o.table && o.first != 0)
        usage("--first is for runs of deals, not --table");
    // A run of deals needs an explicit --deals; a table falls back to 20000 deals.
    if (!dealsGiven) {
        if (!o.table)
            usage("--deals is needed");
        o.deals = 20000;
    }
    return o;
}

// Atomic counters, because the workers' lambdas call add on several threads at once; any outcome
// that is neither Won nor Lost counts as undecided.
struct Count {
    std::atomic<long long> won{0}, lost{0}, undecided{0};
    void add(Outcome o) { (o == Outcome::Won ? won : o == Outcome::Lost ? lost : undecided).fetch_add(1); }
};

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Wilson score interval at 95 %.
std::string share(long long hits, long long n)
{
    // With no trials there is no share, so a dash is printed instead of dividing by zero.
    if (n == 0)
        return "–";
    const double z = 1.959964, p = static_cast<double>(hits) / static_cast<double>(n), nn = static_cast<double>(n);
    // Example: 977 wins of 1000 give p 0.977, a centre of 0.97517 and a half-width of 0.00945,
    // printed as "97.70 (96.57–98.46)".
    const double centre = (p + z * z / (2 * nn)) / (1 + z * z / nn);
    const double half = z * std::sqrt(p * (1 - p) / nn + z * z / (4 * nn * nn)) / (1 + z * z / nn);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.2f (%.2f–%.2f)", 100 * p, 100 * (centre - half), 100 * (centre + half));
    return buf;
}

// Processor time of the whole process as std::clock reports it, so with several threads it can
// exceed the wall-clock seconds.
double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The progress line on a terminal: deals done, rate, time left.
class Progress {
public:
    // Stays silent unless standard error is a terminal, so output redirected to a file carries no
    // progress lines.
    Progress(int layout, long long deals)
        : on_(isatty(STDERR_FILENO) == 1), layout_(layout), deals_(deals), t0_(std::chrono::steady_clock::now())
    {
    }
    void show(const Tally& t)
    {
        if (!on_)
            return;
        const double s = secondsSince(t0_);
        // At most one line every half second; because last_ starts at 0, the first line appears no
        // earlier than 0.5 s in.
        if (s < last_ + 0.5)
            return;
        last_ = s;
        const long long done = t.won + t.lost + t.undecided;
        // The 1e-9 floors keep the rate and the time left finite when no time has passed or no
        // deal is done yet.
        const double rate = static_cast<double>(done) / std::max(s, 1e-9);
        const double left = static_cast<double>(deals_ - done) / std::max(rate, 1e-9);
        // The carriage return makes each line overwrite the last, and the trailing spaces cover
        // what a longer previous line left behind.
        std::fprintf(stderr, "\rlayout %d: %lld of %lld deals, %.0f a second, %s left, lost so far %lld   ", layout_, done,
                     deals_, rate, clock(left).c_str(), t.lost);
        std::fflush(stderr);
        shown_ = true;
    }
    // Erases the progress line (carriage return, then clear to end of line) only if one was drawn,
    // so the totals that follow start on a clean line.
    ~Progress()
    {
        if (shown_)
            std::fprintf(stderr, "\r\033[K");
    }

private:
    static std::string clock(double seconds)
    {
        // Rounds to whole seconds, then h:mm:ss; for example 3725.4 s becomes 1:02:05.
        const long long s = std::llround(seconds);
        char buf[48];
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        return buf;
    }
    bool on_;
    int layout_;
    long long deals_;
    std::chrono::steady_clock::time_point t0_;
    double last_ = 0;
    bool shown_ = false;
};

int runCounts(const Options& o)
{
    const int first = o.layout == 0 ? 1 : o.layout, last = o.layout == 0 ? kLayoutCount : o.layout;
    // Every layout is checked before any is solved, so --standard with "all" fails at once instead
    // of after the earlier layouts have run.
    for (int layout = first; layout <= last; ++layout) {
        const LayoutRecord& rec = layoutByNumber(layout);
        if (o.standard && rec.tiles != 144) {
            std::fprintf(stderr, "plitar_solve: --standard needs a 144-tile layout; layout %d has %d tiles\n", layout,
                         rec.tiles);
            return 1;
        }
    }
    const Limits limits{o.limit, o.nodes};
    for (int layout = first; layout <= last; ++layout) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        RunTotals run;
        {
            Progress progress(layout, o.deals);
            run.tally = solveDeals(layout, o.first, o.deals, o.seed, o.standard, o.threads, limits,
                                   [&](const Tally& s) { progress.show(s); });
        }
        run.layout = layout;
        run.usual = o.standard;
        run.seed = o.seed;
        run.limit = o.limit;
        run.nodes = o.nodes;
        run.first = o.first;
        run.deals = o.deals;
        // Wall-clock time for this layout's solving only; cpuSeconds is measured over the same
        // stretch.
        run.seconds = secondsSince(t0);
        run.cpuSeconds = cpuSeconds() - c0;
        // Flushed per layout so each line reaches a pipe or file as soon as its layout is done.
        std::printf("%s\n", formatTotals(run).c_str());
        std::fflush(stdout);
    }
    return 0;
}

// Lines that parseTotals rejects are skipped; one unreadable file ends the merge with status 1,
// and so does finding no totals at all.
int runMerge(const Options& o)
{
    std::vector<RunTotals> parts;
    const auto read = [&](std::istream& in) {
        for (std::string line; std::getline(in, line);)
            if (const auto t = parseTotals(line))
                parts.push_back(*t);
    };
    if (o.files.empty())
        read(std::cin);
    for (const std::string& f : o.files) {
        std::ifstream in(f);
        if (!in) {
            std::fprintf(stderr, "plitar_solve: cannot read %s\n", f.c_str());
            return 1;
        }
        read(in);
    }
    if (parts.empty()) {
        std::fprintf(stderr, "plitar_solve: no totals to merge\n");
        return 1;
    }
    for (const RunTotals& r : mergeTotals(parts))
        std::printf("%s\n", formatTotals(r).c_str());
    return 0;
}

// For each layout, up to three passes over the workers. The last argument of dealSeed (0 for deals
// as dealt, 2 for play-outs, 1 for the usual deal) keeps the three streams of deals apart while
// each stays fixed by seed, layout and number.
int runTable(const Options& o, Workers& workers)
{
    const int first = o.layout == 0 ? 1 : o.layout, last = o.layout == 0 ? kLayoutCount : o.layout;
    const Limits limits{o.limit, o.nodes};
    if (o.header) {
        std::printf("| # | layout | tiles | deals | won as dealt, %% | won after one shuffle, %% | games | "
                    "play-out emptied, %% | mean shuffles | usual deal won, %% | undecided | seconds |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    }
    std::fflush(stdout);
    for (int layout = first; layout <= last; ++layout) {
        const LayoutRecord& rec = layoutByNumber(layout);
        const auto t0 = std::chrono::steady_clock::now();
        Count dealt, shuffled, standard;
        // Each deal is solved as dealt and then again after funSort on the same game, so both
        // counts come from the same deals.
        workers.run(o.deals, [&](long long k, SeededHost& host, modPlitar& game, Solver& solver) {
            host.reseed(dealSeed(o.seed, layout, static_cast<uint64_t>(k), 0));
            dealGame(game, layout);
            dealt.add(solver.solve(Problem::fromBoard(game), limits).outcome);
            game.funSort();  // "Перемешать"
            shuffled.add(solver.solve(Problem::fromBoard(game), limits).outcome);
        });
        std::atomic<long long> emptied{0}, shuffles{0}, undecidedPlay{0};
        workers.run(o.games, [&](long long k, SeededHost& host, modPlitar& game, Solver& solver) {
            host.reseed(dealSeed(o.seed, layout, static_cast<uint64_t>(k), 2));
            dealGame(game, layout);
            const PlayOut p = playOut(game, solver, limits);
            if (p.emptied) {
                emptied.fetch_add(1);
                shuffles.fetch_add(p.shuffles);
            }
            undecidedPlay.fetch_add(p.undecided);
        });
        // The usual deal applies only to 144-tile layouts; for others the column shows a dash.
        if (rec.tiles == 144) {
            workers.run(o.deals, [&](long long k, SeededHost& host, modPlitar& game, Solver& solver) {
                host.reseed(dealSeed(o.seed, layout, static_cast<uint64_t>(k), 1));
                dealStandard(game, layout, host.generator());
                standard.add(solver.solve(Problem::fromBoard(game), limits).outcome);
            });
        }
        // One figure covers every undecided search of the row: both dealt counts, the usual deal
        // and the play-outs.
        const long long undecided =
            dealt.undecided.load() + shuffled.undecided.load() + standard.undecided.load() + undecidedPlay.load();
        // The mean counts shuffles only over play-outs that emptied the board; with none, it stays
        // a dash.
        char meanShuffles[32] = "–";
        if (emptied.load() > 0)
            std::snprintf(meanShuffles, sizeof meanShuffles, "%.2f",
                          static_cast<double>(shuffles.load()) / static_cast<double>(emptied.load()));
        // The strings that share() returns live until the end of this full expression, so their
        // c_str() pointers stay valid while printf runs.
        std::printf("| %d | %s | %d | %lld | %s | %s | %lld | %s | %s | %s | %lld | %.0f |\n", layout,
                    std::string(rec.caption).c_str(), rec.tiles, o.deals, share(dealt.won, o.deals).c_str(),
                    share(shuffled.won, o.deals).c_str(), o.games, share(emptied, o.games).c_str(), meanShuffles,
                    rec.tiles == 144 ? share(standard.won, o.deals).c_str() : "–", undecided, secondsSince(t0));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

// parse() runs outside the try block and exits by itself on bad arguments; Workers is built only
// for --table, since runCounts passes its thread count to solveDeals.
int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    try {
        if (o.merge)
            return runMerge(o);
        if (!o.table)
            return runCounts(o);
        Workers workers(o.threads);
        return runTable(o, workers);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plitar_solve: %s\n", e.what());
        return 1;
    }
}
