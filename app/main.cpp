// Плитар: settles the session bus, lets one copy run per user, and shows the
// one window; start-up itself happens while the window is made.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/FirstFrame.h"
#include "app/frmMain.h"
#include "singlecopy/ComeForward.h"
#include "singlecopy/LaunchTokens.h"
#include "singlecopy/SessionBus.h"
#include "singlecopy/SingleInstance.h"

namespace {
// What Qt says while it looks for the display, held back until it is found.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage>* held = nullptr;

void holdOrGiveUp(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs("Плитар: дисплей не найден\n", stderr);
        std::_Exit(1);
    }
    held->push_back({type, context.category ? context.category : "", text});
}

// Runs `make` (the application object's construction) with Qt's messages held
// back: where the display cannot be reached, one line and status 1; else they
// go out as they would have.
void whileDisplayIsSought(const std::function<void()>& make)
{
    std::vector<HeldMessage> messages;
    held = &messages;
    const QtMessageHandler before = qInstallMessageHandler(holdOrGiveUp);
    make();
    qInstallMessageHandler(before);
    held = nullptr;
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
}
}  // namespace

int main(int argc, char* argv[])
{
    // What the launcher gave this start, taken out of the environment before
    // Qt, whose X plugin would take the startup id for itself, and before
    // anything could pass it on to a child.
    const plitar::LaunchTokens launch = plitar::LaunchTokens::takeFromEnvironment();
    // Before Qt exists: one that does not answer in time counts as none.
    // Qt itself is kept off the session bus; the guard connects to it after
    // the first frame, on a thread of its own.
    const plitar::SessionBus bus = plitar::settleSessionBus(std::chrono::milliseconds(500));
    // One copy per user, decided before any window exists: a second start
    // hands its request to the running copy and ends, first through the lock,
    // before it even connects to the display, then through the bus.
    auto alreadyRuns = [] {
        std::fputs("Плитар уже запущен\n", stderr);
        return 0;
    };
    auto instance = std::make_unique<plitar::SingleInstance>(plitar::SingleInstance::forThisUser(bus.address),
                                                             launch.platformData());
    if (!instance->first())
        return alreadyRuns();

    // The game takes no command line. Qt's own options (-style, -reverse,
    // -platform, ...) would still act on it, so the application object sees
    // the program's name alone; Qt's environment variables still apply.
    static char fallbackName[] = "plitar";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    // Where no display can be reached, Qt ends the process with an abort
    // (and a core file) after several lines of its own: the game says so in
    // one line instead and ends with status 1.
    std::optional<QApplication> made;
    whileDisplayIsSought([&] { made.emplace(qtArgc, qtArgv); });
    QApplication& app = *made;
    QApplication::setApplicationName(QStringLiteral("plitar"));
    // Lets the desktop match the window to its launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.plitar.Plitar"));

    if (!instance->start())
        return alreadyRuns();
    // Before the first widget asks whether accessibility is on.
    plitar::settleAccessibility(bus);

    plitar::frmMain window;
    QObject::connect(instance.get(), &plitar::SingleInstance::comeForward, &window, [&window](const QVariantMap& data) {
        plitar::comeForward(&window, plitar::LaunchTokens::fromPlatformData(data));
    });
    // Found only after this window was made: a copy without a private
    // directory had the bus name first, and has been asked to come forward.
    QObject::connect(instance.get(), &plitar::SingleInstance::anotherCopyRuns, &app, [&] {
        alreadyRuns();
        QCoreApplication::exit(0);
    });
    // Closing the window ends the program; nothing of it is handled after.
    QObject::connect(&window, &plitar::frmMain::unloaded, &app, [] { QCoreApplication::exit(0); });
    window.show();
    // The launcher's own token and startup id, for this first window.
    if (auto activate = plitar::completeLaunch(&window, launch))
        plitar::afterFirstFrame(window.board(), std::move(activate));
    // The bus name is for copies without a private folder and for the
    // desktop's Activate: it can wait until the frame is on the screen, and a
    // moment longer, so that joining the bus (Qt's bus thread and library
    // set up on the way) does not take the processor from the X server and
    // the compositor while they show that frame.
    plitar::afterFirstFrame(window.board(), [&instance] { instance->joinBus(); }, std::chrono::milliseconds(150));
    const int status = QApplication::exec();
    // For the tests only: holds the copy at its end, its window gone and its
    // guard still held, as a slow end would, for that many milliseconds.
    if (const char* linger = std::getenv("PLITAR_TEST_LINGER_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(linger)));
    instance.reset();  // the bus name, socket and lock go while Qt still runs
    // A bus that never answered the guard's connection holds nothing of the
    // game's: the end does not wait for its time limit.
    if (plitar::SingleInstance::busConnectionsPending() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
