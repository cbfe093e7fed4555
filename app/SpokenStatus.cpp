/*
 * Builds the spoken forms: spokenCaption rewords a parsed status caption and keeps its trailing
 * notice, and spokenLayout adds a tile count when the catalog repeats the caption.
 */
#include "app/SpokenStatus.h"

#include <cstdio>

#include "maps/modMaps.h"

namespace plitar {

namespace {

// The Russian word for n tiles: 1 кость, 2 кости, 5 костей, 21 кость.
std::string tilesWord(int n)
{
    // Example: 112 gives last 2 and lastTwo 12, so the 12..14 exclusion yields костей.
    const int last = n % 10, lastTwo = n % 100;
    if (last == 1 && lastTwo != 11)
        return "кость";
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return "кости";
    return "костей";
}

}  // namespace

std::string spokenCaption(std::string_view caption)
{
    int open = 0, left = 0, dealt = 0, used = 0;
    const std::string text(caption);
    // %n is not counted in the result, so 3 means all three numbers matched and used marks where
    // the notice begins.
    if (std::sscanf(text.c_str(), "Плитар %d / %d / %d%n", &open, &left, &dealt, &used) != 3)
        return text;
    // The caption counts every open pair twice, once for each of its tiles.
    std::string said = "Открытых пар: " + std::to_string(open / 2) + ". Осталось костей: " + std::to_string(left) +
                       " из " + std::to_string(dealt) + ".";
    std::string notice = text.substr(static_cast<size_t>(used));
    while (!notice.empty() && notice.front() == ' ')
        notice.erase(0, 1);
    // A notice already ending in '!' gets no period.
    if (!notice.empty())
        said += " " + notice + (notice.back() == '!' ? "" : ".");
    return said;
}

std::string spokenLayout(int number)
{
    if (number < 1 || number > kLayoutCount)
        return {};
    const LayoutRecord& own = layoutByNumber(number);
    std::string said(own.caption);
    // One other layout with the same caption is enough.
    for (const LayoutRecord& other : layoutCatalog())
        if (other.number != own.number && other.caption == own.caption) {
            said += ", " + std::to_string(own.tiles) + " " + tilesWord(own.tiles);
            break;
        }
    return said;
}

}  // namespace plitar
