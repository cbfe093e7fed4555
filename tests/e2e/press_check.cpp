// Helper of the end-to-end test of presses on a scaled screen.
//
//   e2e_press_check shown WINDOW RATIO
// Prints the catalog number of the layout the game's window shows at tile
// size 56 and the height of its menu bar in logical pixels ("N BAR"), or
// "0 0" when none fits.
//
//   e2e_press_check press WINDOW RATIO TILES [WAIT_MS [STEADY_MS]]
// Finds the layout shown, then presses with xdotool, at device pixels, on
// the outermost pixels of its free tiles (TILES of them spread over the
// board, 0 for all): the middles of the four sides and the two uncut
// corners must each select the tile, and the pixel just outside each of them
// must not. The selection is read from the screen: a selected tile shows the
// yellow face (within WAIT_MS, 1500 unless given; a selection that must
// stay, for STEADY_MS, 60 unless given). Prints every press that went wrong
// and the counts; exits 0 when all went right, 1 otherwise, 2 when no
// layout was found.
//
// Where the tiles are comes from the layouts and the documented placing, not
// from the game: at ratio p a picture of w x h logical pixels shows as
// round(w p) x round(h p) device pixels from round((x + left) p),
// round((y + top) p) of the window, where (left, top) is the board's corner
// in the window (0, the menu bar's height); of overlapping pictures the one
// of the tile later in scan order (layer, row, column) lies on top. The
// placing is checked against the screen before any press.
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "maps/modMaps.h"
#include "view/Geometry.h"
#include "view/TileFrame.h"

#include <spawn.h>
#include <sys/wait.h>
// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef TileShape  // a size class of X's, a struct of ours

extern char** environ;

namespace {

using plitar::kBoardColour;
using plitar::kFaceSelected;

struct Tile {
    plitar::Origin at;
    QRect rect;  // device pixels of the window
    bool free = false;
};

// The window on the screen: where its client area lies in device pixels.
struct Window {
    Display* display = nullptr;
    ::Window id = 0;
    QRect area;  // root coordinates

    bool locate()
    {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, id, &a))
            return false;
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        area = QRect(x, y, a.width, a.height);
        return true;
    }

    // The colours of a rectangle of the window (device pixels of the window);
    // black where it reaches past the window.
    QImage grab(QRect r) const
    {
        QImage out(r.size(), QImage::Format_RGB32);
        out.fill(Qt::black);
        const QRect in = r.intersected(QRect(QPoint(0, 0), area.size()));
        if (in.isEmpty())
            return out;
        XImage* image = XGetImage(display, DefaultRootWindow(display), area.x() + in.x(), area.y() + in.y(),
                                  static_cast<unsigned>(in.width()), static_cast<unsigned>(in.height()), AllPlanes,
                                  ZPixmap);
        if (!image)
            return out;
        for (int y = 0; y < in.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(in.y() - r.y() + y)) + (in.x() - r.x());
            for (int x = 0; x < in.width(); ++x)
                line[x] = 0xff000000u | static_cast<QRgb>(XGetPixel(image, x, y) & 0xffffff);
        }
        XDestroyImage(image);
        return out;
    }
};

class Board {
public:
    Board(const plitar::LayoutRecord& record, int bar, double ratio)
    {
        const plitar::SizeGeometry& g = *plitar::geometryOf(56);
        shape_ = plitar::tileShape(56, ratio);
        std::vector<plitar::Origin> origins = plitar::expandLayout(record);
        // Bottom of the stack first: scan order (layer, row, column).
        std::sort(origins.begin(), origins.end(), [](const plitar::Origin& a, const plitar::Origin& b) {
            return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
        });
        for (const plitar::Origin& o : origins) {
            const double left = plitar::cellLeft(g, o.x, o.y, o.z), top = plitar::cellTop(g, o.x, o.y, o.z);
            // As the board rounds: halves up, from the board's corner in the window.
            const QRect r(static_cast<int>(std::floor(left * ratio + 0.5)),
                          static_cast<int>(std::floor(bar * ratio + top * ratio + 0.5)), shape_.width, shape_.height);
            tiles_.push_back({o, r, false});
        }
        for (Tile& t : tiles_)
            t.free = isFree(t.at);
    }

    const std::vector<Tile>& tiles() const { return tiles_; }
    const plitar::TileShape& shape() const { return shape_; }

    // The tile shown at a device pixel (the topmost holding it), -1 for none.
    int owner(QPoint p) const
    {
        for (int i = static_cast<int>(tiles_.size()) - 1; i >= 0; --i)
            if (tiles_[static_cast<size_t>(i)].rect.contains(p))
                return i;
        return -1;
    }

    // Whether a pixel of a picture lies in one of its cut corners.
    bool inCut(QPoint inPicture) const
    {
        return !shape_.face().contains(inPicture) &&
               plitar::sidePixel(shape_, inPicture.x(), inPicture.y()) == kBoardColour;
    }

private:
    bool has(int x, int y, int z) const
    {
        return std::any_of(tiles_.begin(), tiles_.end(),
                           [&](const Tile& t) { return t.at.x == x && t.at.y == y && t.at.z == z; });
    }
    // Free: nothing on it, and nothing beside it on the left or on the right.
    bool isFree(const plitar::Origin& o) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (has(o.x + dx, o.y + dy, o.z + 1))
                    return false;
        auto open = [&](int x) { return !has(x, o.y - 1, o.z) && !has(x, o.y, o.z) && !has(x, o.y + 1, o.z); };
        return open(o.x - 2) || open(o.x + 2);
    }

    plitar::TileShape shape_;
    std::vector<Tile> tiles_;
};

// How well a layout with a menu bar of `bar` logical pixels explains the
// screen: the middles of every tile's sides show a picture, and the pixels
// just outside them show the board where no other tile lies. Counts the
// pixels that disagree, among those in the board's area.
int misfit(const QImage& shot, const Board& b, QRect boardArea)
{
    int wrong = 0;
    for (const Tile& t : b.tiles()) {
        const QRect r = t.rect;
        const QPoint mid = r.center();
        const QPoint inside[] = {{r.left(), mid.y()}, {r.right(), mid.y()}, {mid.x(), r.top()}, {mid.x(), r.bottom()}};
        const QPoint outside[] = {{r.left() - 1, mid.y()}, {r.right() + 1, mid.y()}, {mid.x(), r.top() - 1},
                                  {mid.x(), r.bottom() + 1}};
        for (const QPoint& p : inside)
            if (boardArea.contains(p) && shot.pixel(p) == kBoardColour)
                ++wrong;
        for (const QPoint& p : outside)
            if (boardArea.contains(p) && b.owner(p) < 0 && shot.pixel(p) != kBoardColour)
                ++wrong;
    }
    return wrong;
}

// Whether the board shows nothing but the layout: every few pixels outside
// all its tiles, the board colour.
bool bare(const QImage& shot, const Board& b, QRect boardArea)
{
    for (int y = boardArea.top(); y <= boardArea.bottom(); y += 5)
        for (int x = boardArea.left(); x <= boardArea.right(); x += 5)
            if (shot.pixel(x, y) != kBoardColour && b.owner({x, y}) < 0)
                return false;
    return true;
}

struct Found {
    int layout = 0;
    int bar = 0;
};

// The board's area in the window: below the menu bar, with a pixel's margin
// for the rounded edge between them.
QRect boardArea(QSize window, int bar, double ratio)
{
    const int top = static_cast<int>(std::ceil(bar * ratio)) + 1;
    return {0, top, window.width() - 1, window.height() - top - 1};
}

Found findLayout(const QImage& shot, double ratio)
{
    // The menu bar ends where the board colour begins down the left edge.
    int first = -1;
    for (int y = 0; y < shot.height() && first < 0; ++y)
        if (shot.pixel(1, y) == kBoardColour && shot.pixel(shot.width() - 2, y) == kBoardColour)
            first = y;
    if (first < 0)
        return {};
    for (int bar = static_cast<int>(first / ratio) - 1; bar <= static_cast<int>(first / ratio) + 1; ++bar)
        for (const plitar::LayoutRecord& rec : plitar::layoutCatalog()) {
            const Board b(rec, bar, ratio);
            const QRect area = boardArea(shot.size(), bar, ratio);
            if (misfit(shot, b, area) == 0 && bare(shot, b, area))
                return {rec.number, bar};
        }
    return {};
}

// Presses and releases the left button at each device pixel of the window in
// turn, with one xdotool.
bool pressAt(const Window& w, std::initializer_list<QPoint> points)
{
    std::vector<std::string> args = {"xdotool"};
    for (const QPoint& p : points)
        args.insert(args.end(), {"mousemove", std::to_string(w.area.x() + p.x()), std::to_string(w.area.y() + p.y()),
                                 "mousedown", "1", "mouseup", "1"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Checker {
public:
    Checker(Window& w, const Board& b, QRect area, int waitMs, int steadyMs)
        : w_(w), b_(b), area_(area), waitMs_(waitMs), steadyMs_(steadyMs)
    {
    }

    // Whether tile i shows selected: the yellow of the selected face on its
    // visible pixels. nullopt while it is neither clearly selected nor not.
    std::optional<bool> selected(int i)
    {
        const QRect r = b_.tiles()[static_cast<size_t>(i)].rect;
        if (shown_ != i) {
            // The pixels where the tile shows, found once.
            shown_ = i;
            mask_.assign(static_cast<size_t>(r.width() * r.height()), false);
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    mask_[static_cast<size_t>(y * r.width() + x)] = b_.owner(r.topLeft() + QPoint(x, y)) == i;
        }
        const QImage shot = w_.grab(r);
        int yellow = 0, seen = 0;
        green_ = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (mask_[static_cast<size_t>(y * r.width() + x)]) {
                    ++seen;
                    yellow += shot.pixel(x, y) == kFaceSelected;
                    green_ += shot.pixel(x, y) == plitar::kFaceNormal;
                }
        if (yellow * 5 > seen)
            return true;
        if (yellow * 50 < seen)
            return false;
        return std::nullopt;
    }

    // Waits up to `ms` for tile i to show selected or not, and for that to
    // last `steady` milliseconds.
    bool waitFor(int i, bool want, int ms, int steady = 0)
    {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        std::optional<Clock::time_point> since;
        for (;;) {
            if (selected(i) == want) {
                if (!since)
                    since = Clock::now();
                if (Clock::now() - *since >= std::chrono::milliseconds(steady))
                    return true;
            } else {
                since.reset();
            }
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }

    // A press on the board where no tile lies takes any selection away.
    bool reset(int i, QPoint background)
    {
        pressAt(w_, {background});
        return waitFor(i, false, 3000);
    }

    int insideWrong = 0, insideAll = 0, outsideWrong = 0, outsideAll = 0;
    bool broken = false;

    // Presses at the outermost pixels of free tile i and just outside them.
    void check(int i, QPoint background)
    {
        const Tile& t = b_.tiles()[static_cast<size_t>(i)];
        const QRect r = t.rect;
        const QPoint mid = r.center();
        // Each outermost pixel with the way out of the picture.
        std::vector<std::pair<QPoint, QPoint>> edges = {{{r.left(), mid.y()}, {-1, 0}},
                                                        {{r.right(), mid.y()}, {1, 0}},
                                                        {{mid.x(), r.top()}, {0, -1}},
                                                        {{mid.x(), r.bottom()}, {0, 1}}};
        for (const QPoint& c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            if (!b_.inCut(c - r.topLeft()))
                edges.push_back({c, {c.x() == r.left() ? -1 : 1, c.y() == r.top() ? -1 : 1}});
        const QPoint centre = r.topLeft() + b_.shape().face().center();
        // A free tile shows the unselected face (a blocked one is grey).
        if (selected(i) != false || green_ == 0) {
            std::printf("  tile %d,%d,%d (%d,%d %dx%d) is not shown free and unselected\n", t.at.x, t.at.y, t.at.z,
                        r.x(), r.y(), r.width(), r.height());
            broken = true;
            return;
        }
        for (const auto& [p, out] : edges) {
            // The tile's own pixel, where it shows: the press selects it.
            if (area_.contains(p) && b_.owner(p) == i) {
                ++insideAll;
                pressAt(w_, {p});
                if (!waitFor(i, true, waitMs_)) {
                    ++insideWrong;
                    std::printf("  missed: device pixel %d,%d of tile %d,%d,%d (%d,%d %dx%d) did not select it\n",
                                p.x(), p.y(), t.at.x, t.at.y, t.at.z, r.x(), r.y(), r.width(), r.height());
                }
                if (!reset(i, background)) {
                    broken = true;
                    return;
                }
            }
            // Just outside, on the board or on a tile that cannot be taken:
            // the press selects nothing, and a press on the tile's middle then
            // selects it for good (had the first selected it, the second would
            // undo it, and the selection would show only for a moment).
            const QPoint q = p + out;
            const int o = area_.contains(q) ? b_.owner(q) : i;
            if (o != i && (o < 0 || !b_.tiles()[static_cast<size_t>(o)].free)) {
                ++outsideAll;
                pressAt(w_, {q, centre});
                if (!waitFor(i, true, waitMs_, steadyMs_)) {
                    ++outsideWrong;
                    std::printf("  outside: device pixel %d,%d beside tile %d,%d,%d (%d,%d %dx%d) selected it\n",
                                q.x(), q.y(), t.at.x, t.at.y, t.at.z, r.x(), r.y(), r.width(), r.height());
                }
                if (!reset(i, background)) {
                    broken = true;
                    return;
                }
            }
        }
    }

private:
    Window& w_;
    const Board& b_;
    QRect area_;
    int waitMs_;
    int steadyMs_;
    int shown_ = -1;
    std::vector<bool> mask_;
    int green_ = 0;  // pixels of the unselected face's colour at the last look
};

int run(bool press, const char* window, double ratio, int count, int waitMs, int steadyMs)
{
    Window w;
    w.display = XOpenDisplay(nullptr);
    if (!w.display) {
        std::fprintf(stderr, "e2e_press_check: no display\n");
        return 2;
    }
    w.id = std::strtoul(window, nullptr, 0);
    if (!w.locate()) {
        std::fprintf(stderr, "e2e_press_check: no window %s\n", window);
        return 2;
    }
    const QImage shot = w.grab(QRect(QPoint(0, 0), w.area.size()));
    const Found found = findLayout(shot, ratio);
    if (!press) {
        std::printf("%d %d\n", found.layout, found.bar);
        return 0;
    }
    if (found.layout == 0) {
        std::printf("no layout of size 56 fits the window\n");
        return 2;
    }
    const Board b(plitar::layoutByNumber(found.layout), found.bar, ratio);
    const QRect area = boardArea(w.area.size(), found.bar, ratio);
    std::vector<int> free;
    for (int i = 0; i < static_cast<int>(b.tiles().size()); ++i)
        if (b.tiles()[static_cast<size_t>(i)].free && area.intersects(b.tiles()[static_cast<size_t>(i)].rect))
            free.push_back(i);
    // TILES of them, spread over the scan order.
    std::vector<int> chosen;
    if (count <= 0 || count >= static_cast<int>(free.size()))
        chosen = free;
    else
        for (int k = 0; k < count; ++k)
            chosen.push_back(free[static_cast<size_t>(k * (static_cast<int>(free.size()) - 1) / (count - 1 > 0 ? count - 1 : 1))]);
    // A pixel of the board far from every tile, for taking a selection away.
    QPoint background(-1, -1);
    for (int y = area.bottom() - 2; y > area.top() && background.x() < 0; y -= 7)
        for (int x = area.right() - 2; x > 0; x -= 7)
            if (b.owner({x, y}) < 0 && b.owner({x - 12, y - 12}) < 0 && b.owner({x + 12, y + 12}) < 0 &&
                shot.pixel(x, y) == kBoardColour) {
                background = {x, y};
                break;
            }
    if (background.x() < 0) {
        std::printf("no free board pixel to press\n");
        return 2;
    }
    std::printf("layout %d (menu bar %d), ratio %g: %zu of %zu free tiles\n", found.layout, found.bar, ratio,
                chosen.size(), free.size());
    Checker c(w, b, area, waitMs, steadyMs);
    for (int i : chosen) {
        c.check(i, background);
        if (c.broken) {
            std::printf("the board does not look as expected\n");
            return 1;
        }
    }
    std::printf("result: outermost pixels missed %d of %d; pixels just outside taken %d of %d\n", c.insideWrong,
                c.insideAll, c.outsideWrong, c.outsideAll);
    XCloseDisplay(w.display);
    return c.insideWrong == 0 && c.outsideWrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "shown") == 0)
        return run(false, argv[2], std::atof(argv[3]), 0, 0, 0);
    if (argc >= 5 && argc <= 7 && std::strcmp(argv[1], "press") == 0)
        return run(true, argv[2], std::atof(argv[3]), std::atoi(argv[4]), argc >= 6 ? std::atoi(argv[5]) : 1500,
                   argc >= 7 ? std::atoi(argv[6]) : 60);
    std::fprintf(stderr, "usage: e2e_press_check shown WINDOW RATIO | press WINDOW RATIO TILES [WAIT_MS [STEADY_MS]]\n");
    return 2;
}
