#include "solver/RunTotals.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <type_traits>

namespace plitar::solver {

namespace {

std::string limitText(double seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", seconds);
    return buf;
}

auto runKey(const RunTotals& t) { return std::make_tuple(t.layout, t.usual, t.seed, t.limit, t.nodes); }

std::string describe(const RunTotals& t)
{
    return "layout " + std::to_string(t.layout) + (t.usual ? " usual" : " game") + " seed " + std::to_string(t.seed);
}

}  // namespace

std::string formatTotals(const RunTotals& t)
{
    char buf[384];
    std::snprintf(buf, sizeof buf,
                  "layout %d deal %s seed %llu limit %s nodes %llu first %lld deals %lld won %lld lost %lld "
                  "undecided %lld seconds %.3f cpu_seconds %.3f ms_per_deal %.3f",
                  t.layout, t.usual ? "usual" : "game", static_cast<unsigned long long>(t.seed),
                  limitText(t.limit).c_str(), static_cast<unsigned long long>(t.nodes), t.first, t.deals,
                  t.tally.won, t.tally.lost, t.tally.undecided, t.seconds, t.cpuSeconds,
                  t.deals > 0 ? t.seconds * 1000.0 / static_cast<double>(t.deals) : 0.0);
    return buf;
}

std::optional<RunTotals> parseTotals(const std::string& line)
{
    std::istringstream in(line);
    std::map<std::string, std::string> field;
    for (std::string key, value; in >> key;) {
        if (!(in >> value) || field.count(key) != 0)
            return std::nullopt;
        field[key] = value;
    }
    const auto text = [&](const char* key) -> const std::string* {
        const auto it = field.find(key);
        return it == field.end() ? nullptr : &it->second;
    };
    const auto whole = [&](const char* key, long long lo, auto& out) {
        const std::string* s = text(key);
        if (s == nullptr || s->empty() || (*s)[0] == '-' || (*s)[0] == '+')
            return false;
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(s->c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || v < static_cast<unsigned long long>(lo))
            return false;
        out = static_cast<std::remove_reference_t<decltype(out)>>(v);
        return static_cast<unsigned long long>(out) == v;
    };
    const auto real = [&](const char* key, double& out) {
        const std::string* s = text(key);
        if (s == nullptr)
            return false;
        char* end = nullptr;
        out = std::strtod(s->c_str(), &end);
        return end != s->c_str() && *end == '\0' && out >= 0;
    };
    RunTotals t;
    const std::string* deal = text("deal");
    if (deal == nullptr || (*deal != "usual" && *deal != "game"))
        return std::nullopt;
    t.usual = *deal == "usual";
    if (!whole("layout", 1, t.layout) || !whole("seed", 0, t.seed) || !real("limit", t.limit) ||
        !whole("nodes", 0, t.nodes) || !whole("first", 0, t.first) || !whole("deals", 0, t.deals) ||
        !whole("won", 0, t.tally.won) || !whole("lost", 0, t.tally.lost) ||
        !whole("undecided", 0, t.tally.undecided) || !real("seconds", t.seconds) ||
        !real("cpu_seconds", t.cpuSeconds))
        return std::nullopt;
    if (t.tally.won + t.tally.lost + t.tally.undecided != t.deals)
        return std::nullopt;
    return t;
}

std::vector<RunTotals> mergeTotals(std::vector<RunTotals> parts)
{
    std::stable_sort(parts.begin(), parts.end(), [](const RunTotals& a, const RunTotals& b) {
        return std::make_tuple(runKey(a), a.first) < std::make_tuple(runKey(b), b.first);
    });
    std::vector<RunTotals> runs;
    for (const RunTotals& p : parts) {
        if (p.deals == 0)
            continue;
        if (runs.empty() || runKey(runs.back()) != runKey(p)) {
            runs.push_back(p);
            continue;
        }
        RunTotals& r = runs.back();
        const long long end = r.first + r.deals;
        if (p.first != end)
            throw std::invalid_argument(describe(p) + ": " +
                                        (p.first > end ? "deals " + std::to_string(end) + ".." +
                                                             std::to_string(p.first - 1) + " are missing"
                                                       : "deals from " + std::to_string(p.first) + " are counted twice"));
        r.deals += p.deals;
        r.tally.won += p.tally.won;
        r.tally.lost += p.tally.lost;
        r.tally.undecided += p.tally.undecided;
        r.seconds += p.seconds;
        r.cpuSeconds += p.cpuSeconds;
    }
    return runs;
}

}  // namespace plitar::solver
