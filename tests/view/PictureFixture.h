// One application and one store of tile pictures for a whole run of the
// picture tests: making them is what the game does once, and every test only
// reads them. With the colour tolerance that the tests of drawn art share.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QSvgRenderer>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "view/TileFrame.h"
#include "view/TilePictures.h"

namespace plitar::fixture {

inline constexpr TileLook kLooks[] = {TileLook::Normal, TileLook::Selected, TileLook::Grey};

// Equal but for the rounding of a barely covered or blended edge pixel.
inline bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 3;
}

// The face art as the source tree holds it, faces 1..42 at index 0..41.
inline std::vector<std::unique_ptr<QSvgRenderer>> faceArt()
{
    std::vector<std::unique_ptr<QSvgRenderer>> art;
    for (int f = 1; f <= kFaceCount; ++f)
        art.push_back(std::make_unique<QSvgRenderer>(
            QStringLiteral(PLITAR_ASSETS_DIR "/faces/%1.svg").arg(f, 2, 10, QLatin1Char('0'))));
    return art;
}

// The selected look lays the same symbols over yellow that the normal look lays
// over pale green. Over the face rectangle of both pictures (device pixels): a
// pixel bare in one look is bare in the other, and a pixel of a symbol's colour
// in the normal look shows that colour in the selected one, up to the rounding
// of a barely covered pixel. Fails too when the normal look shows no symbol.
inline ::testing::AssertionResult selectedIsRecolouredNormal(const QImage& normal, const QImage& selected,
                                                             const QRect& face)
{
    static const std::set<QRgb> symbolColours = {qRgb(42, 59, 146), qRgb(3, 130, 73), qRgb(191, 55, 24),
                                                 qRgb(211, 127, 17), qRgb(255, 255, 255)};
    int symbolPixels = 0;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x) {
            const QRgb n = normal.pixel(x, y), s = selected.pixel(x, y);
            if (n == kFaceNormal && !near(s, kFaceSelected))
                return ::testing::AssertionFailure() << "bare in the normal look only, at " << x << "," << y;
            if (s == kFaceSelected && !near(n, kFaceNormal))
                return ::testing::AssertionFailure() << "bare in the selected look only, at " << x << "," << y;
            if (symbolColours.count(n)) {
                ++symbolPixels;
                if (!near(s, n))
                    return ::testing::AssertionFailure() << "a symbol's colour changed at " << x << "," << y;
            }
        }
    if (symbolPixels == 0)
        return ::testing::AssertionFailure() << "no symbol pixel in the normal look";
    return ::testing::AssertionSuccess();
}

class PictureFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_view_pictures";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
        static TilePictures shared;  // one store for every suite of the run
        pictures = &shared;
    }
    static inline TilePictures* pictures = nullptr;

    const QImage& pic(TileLook look, int size, int face) { return pictures->picture(look, size, face); }
};

}  // namespace plitar::fixture
