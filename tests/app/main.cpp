// Tests that drive the window need one application object; they run on the offscreen
// platform unless another one is asked for, with a screen large enough for the
// window's creation size also at scale 2 (the window yields to a smaller one).
#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryFile config;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        config.open();
        config.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 2560, "height": 1600,
                                      "logicalDpi": 96, "dpr": 1}]})");
        config.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
