// The window icon carries every size of the icon installed for the desktop's
// icon theme up to what a window manager shows on the screen's ratio (256
// pixels up to ratio 2, 512 at ratio 4), each exactly as its PNG file draws
// it, so that the window system picks a sharp picture for any size it asks
// for. Compared
// premultiplied, as the icon holds them: multiplying is exact, while Qt's
// division back rounds differently from one processor to another.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <algorithm>

#include "view/FaceSheet.h"
#include "view/TilePictures.h"

TEST(WindowIcon, CarriesEveryInstalledSizeTheScreenCanShow)
{
    int argc = 1;
    char name[] = "test_art_icon";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    const QDir hicolor(QStringLiteral(PLITAR_ASSETS_DIR "/icons/hicolor"));
    int largest = 0;
    for (const QString& dir : hicolor.entryList({QStringLiteral("*x*")}, QDir::Dirs))
        largest = std::max(largest, dir.section(QLatin1Char('x'), 0, 0).toInt());
    EXPECT_GE(largest, 512);
    for (const auto& [ratio, shown] : {std::pair{1.0, 256}, {1.5, 256}, {2.0, 256}, {3.0, 384}, {4.0, 512}}) {
        SCOPED_TRACE(ratio);
        EXPECT_EQ(plitar::largestWindowIcon(ratio), shown);
        const QIcon icon = plitar::plitarIcon(ratio);
        qsizetype sizes = 0;
        for (const QString& dir : hicolor.entryList({QStringLiteral("*x*")}, QDir::Dirs)) {
            const int px = dir.section(QLatin1Char('x'), 0, 0).toInt();
            if (px > shown) {
                EXPECT_FALSE(icon.availableSizes().contains(QSize(px, px))) << px;
                continue;
            }
            ++sizes;
            const QImage drawn(hicolor.filePath(dir + QStringLiteral("/apps/plitar.png")));
            ASSERT_EQ(drawn.size(), QSize(px, px)) << dir.toStdString();
            ASSERT_TRUE(icon.availableSizes().contains(QSize(px, px))) << dir.toStdString();
            constexpr auto kPremultiplied = QImage::Format_ARGB32_Premultiplied;
            EXPECT_EQ(icon.pixmap(px, px).toImage().convertToFormat(kPremultiplied),
                      drawn.convertToFormat(kPremultiplied))
                << dir.toStdString();
        }
        EXPECT_EQ(icon.availableSizes().size(), sizes);
    }
}
