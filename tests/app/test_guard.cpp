// The single-copy guard without the window: the look at the session bus
// (answering, silent, missing), the choice of the private directory, the lock
// (held by a copy, by something that is not the game, a socket left behind)
// and a second start's request on its way to the running copy.
#include <QDBusConnection>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "singlecopy/InstanceLock.h"
#include "singlecopy/SessionBus.h"
#include "singlecopy/SingleInstance.h"

namespace plitar::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::chrono::milliseconds since(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t);
}

class TempDir {
public:
    TempDir()
    {
        char name[] = "/tmp/plitar-guard-XXXXXX";
        path_ = ::mkdtemp(name);  // mode 0700
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Sets an environment variable for the life of this object.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        set(value);
    }
    ~EnvVar() { set(old_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    void set(const std::optional<std::string>& v) { v ? ::setenv(name_, v->c_str(), 1) : ::unsetenv(name_); }
    const char* name_;
    std::optional<std::string> old_;
};

// A unix socket that takes connections into its queue and never says a word,
// as a stopped or hung bus daemon does. An abstract name when it begins with '@'.
class SilentListener {
public:
    explicit SilentListener(const std::string& name)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, name.data(), name.size());
        if (name[0] == '@')
            a.sun_path[0] = '\0';
        const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&a), len), 0) << name;
        EXPECT_EQ(::listen(fd_, 8), 0);
    }
    ~SilentListener() { ::close(fd_); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// A session bus of the test's own, when dbus-daemon is installed.
class Bus {
public:
    explicit Bus(const std::string& socket)
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QString::fromStdString("--address=unix:path=" + socket)});
        if (!daemon_.waitForStarted(2000))
            return;
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
            QTest::qWait(10);
        up_ = std::filesystem::exists(socket);
    }
    ~Bus()
    {
        daemon_.kill();
        daemon_.waitForFinished(2000);
    }
    bool up() const { return up_; }

private:
    QProcess daemon_;
    bool up_ = false;
};

// Whether the bus answers, and how soon the look gives up: a bus that takes
// the connection and stays silent costs the whole limit and no more, one that
// is missing or of another kind nothing.
TEST(SessionBusProbe, SilentOrMissingBusesDoNotAnswer)
{
    const TempDir dir;
    const std::string abstractName = "plitar-test-silent-" + std::to_string(::getpid());
    const SilentListener silentPath(dir.path() + "/si lent");
    const SilentListener silentAbstract("@" + abstractName);
    struct Case {
        const char* what;
        std::string address;
        bool waits;  // connected, then waited for an answer
    };
    const Case cases[] = {
        {"a silent socket, the path escaped", "unix:path=" + dir.path() + "/si%20lent", true},
        {"a silent abstract socket", "unix:guid=0123,abstract=" + abstractName, true},
        {"no socket at the path", "unix:path=" + dir.path() + "/none", false},
        {"not a unix socket", "tcp:host=localhost,port=1", false},
        {"a server's address, not a client's", "unix:tmpdir=/tmp", false},
        {"nothing but separators", ";;", false},
    };
    constexpr auto limit = 300ms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(sessionBusAnswers(c.address, limit));
        const auto took = since(start);
        if (c.waits) {
            EXPECT_GE(took, limit - 10ms);  // whole milliseconds
        }
        // Generous upper bounds: the machine may be loaded and the build sanitized.
        EXPECT_LT(took, c.waits ? limit + 1500ms : limit);
    }
}

TEST(SessionBusProbe, ARealBusAnswers)
{
    const TempDir dir;
    const Bus bus(dir.path() + "/bus");
    if (!bus.up())
        GTEST_SKIP() << "no dbus-daemon";
    EXPECT_TRUE(sessionBusAnswers("unix:path=" + dir.path() + "/bus", 5000ms));
    EXPECT_TRUE(sessionBusAnswers("unix:path=" + dir.path() + "/none;unix:path=" + dir.path() + "/bus", 5000ms));
}

// Which bus the game uses: the one that answered, found where it was given
// or at the usual place; none where it is silent, missing or in a folder
// anyone could write. Qt itself is always given an address that fails at
// once (so that nothing in it waits on the bus or launches one).
TEST(SessionBusProbe, TheAnsweringBusOrNone)
{
    const TempDir dir;
    const Bus bus(dir.path() + "/bus");
    const TempDir silentDir;
    const SilentListener silent(silentDir.path() + "/bus");
    const TempDir emptyDir;
    // A bus at the usual place of a folder open to everyone: anyone could have
    // put it there.
    const TempDir openDir;
    ::chmod(openDir.path().c_str(), 01777);
    const Bus openBus(openDir.path() + "/bus");
    struct Case {
        const char* what;
        std::optional<std::string> address, runtimeDir;
        std::string found;
        bool needsBus;
    };
    const std::string busAddress = "unix:path=" + dir.path() + "/bus";
    const Case cases[] = {
        {"the bus given", busAddress, std::nullopt, busAddress, true},
        {"the bus given after a missing one", "unix:path=" + emptyDir.path() + "/none;" + busAddress,
         std::nullopt, busAddress, true},
        {"the bus at the usual place", std::nullopt, dir.path(), busAddress, true},
        {"a silent bus given", "unix:path=" + silentDir.path() + "/bus", dir.path(), "", false},
        {"a silent bus at the usual place", std::nullopt, silentDir.path(), "", false},
        {"no bus anywhere", std::nullopt, emptyDir.path(), "", false},
        {"a bus in an open runtime folder", std::nullopt, openDir.path(), "", true},
        {"no address, no runtime directory", std::nullopt, std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsBus && !bus.up())
            continue;
        const EnvVar address("DBUS_SESSION_BUS_ADDRESS", c.address);
        const EnvVar runtime("XDG_RUNTIME_DIR", c.runtimeDir);
        // A bus that answers gets time to spare on a loaded machine; a silent
        // one costs the whole limit.
        EXPECT_EQ(settleSessionBus(c.found.empty() ? 300ms : 5000ms).address, c.found);
        EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
    }
}

// The accessibility service of the session bus as the desktop runs it: its
// state on org.a11y.Status and the accessibility bus's address.
class A11yStatus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled MEMBER isEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled MEMBER screenReaderEnabled)
public:
    explicit A11yStatus(QObject* object) : QDBusAbstractAdaptor(object) {}
    bool isEnabled = false, screenReaderEnabled = false;
};
class A11yBus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")
public:
    explicit A11yBus(QObject* object) : QDBusAbstractAdaptor(object) {}
    QString address;
public slots:
    QString GetAddress() { return address; }
};

// Asked in the same round trip as the bus's Hello: whether a reader or the
// desktop wants accessibility, and where its bus is. Only an accessibility
// bus that answers is named, and a missing service or one that does not
// answer in time leaves accessibility off without holding up the start.
TEST(SessionBusProbe, AccessibilityAskedOfTheSessionBus)
{
    const TempDir dir;
    const Bus bus(dir.path() + "/bus"), a11yBus(dir.path() + "/a11y");
    if (!bus.up() || !a11yBus.up())
        GTEST_SKIP() << "no dbus-daemon";
    const SilentListener silentA11y(dir.path() + "/silent");
    const std::string address = "unix:path=" + dir.path() + "/bus";
    const std::string a11yAddress = "unix:path=" + dir.path() + "/a11y";
    QDBusConnection service = QDBusConnection::connectToBus(QString::fromStdString(address), "a11y service");
    ASSERT_TRUE(service.isConnected());
    QObject object;
    auto* status = new A11yStatus(&object);
    auto* where = new A11yBus(&object);
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/a11y/bus"), &object, QDBusConnection::ExportAdaptors));

    struct Case {
        const char* what;
        bool registered, isEnabled, readerEnabled, alwaysOn;
        std::string busAnswer, given;
        bool on;
        std::string found;
    };
    const std::string silent = "unix:path=" + dir.path() + "/silent";
    const Case cases[] = {
        {"no service", false, false, false, false, "", "", false, ""},
        {"neither asked for", true, false, false, false, a11yAddress, "", false, a11yAddress},
        {"a reader runs", true, false, true, false, a11yAddress, "", true, a11yAddress},
        {"the desktop asks", true, true, false, false, a11yAddress, "", true, a11yAddress},
        {"always on", true, false, false, true, a11yAddress, "", true, a11yAddress},
        {"the accessibility bus silent", true, true, true, false, silent, "", true, ""},
        {"the bus named by the environment", false, false, false, false, "", a11yAddress, true, a11yAddress},
        {"a silent bus named by the environment", true, true, true, false, a11yAddress, silent, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.registered)
            ASSERT_TRUE(service.registerService(QStringLiteral("org.a11y.Bus")));
        else
            service.unregisterService(QStringLiteral("org.a11y.Bus"));
        status->isEnabled = c.isEnabled;
        status->screenReaderEnabled = c.readerEnabled;
        where->address = QString::fromStdString(c.busAnswer);
        const EnvVar env("DBUS_SESSION_BUS_ADDRESS", address);
        const EnvVar given("AT_SPI_BUS_ADDRESS", c.given.empty() ? std::nullopt : std::optional(c.given));
        const EnvVar alwaysOn("QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                              c.alwaysOn ? std::optional<std::string>("1") : std::nullopt);
        // The service answers from this thread's event loop, so the look runs
        // in a thread of its own.
        std::atomic<bool> done = false;
        SessionBus found;
        const Clock::time_point start = Clock::now();
        std::thread look([&] {
            found = settleSessionBus(5000ms);
            done = true;
        });
        while (!done)
            QTest::qWait(2);
        look.join();
        EXPECT_LT(since(start), 2000ms);
        EXPECT_EQ(found.address, address);
        EXPECT_EQ(found.accessibilityOn, c.on);
        EXPECT_EQ(found.accessibilityAddress, c.found);
        EXPECT_EQ(std::getenv("AT_SPI_BUS_ADDRESS"), nullptr) << "set only once Qt is there";
    }
}

// Only a directory of this user's that nobody else may enter holds the lock.
TEST(PrivateDirectory, OnlyAClosedDirectoryOfThisUser)
{
    const TempDir base;
    const std::string good = base.path() + "/good", open = base.path() + "/open", link = base.path() + "/link",
                      foreign = base.path() + "/foreign", deep = base.path() + "/" + std::string(90, 'd');
    ::mkdir(good.c_str(), 0700);
    ::mkdir(open.c_str(), 0755);
    ::chmod(open.c_str(), 0755);
    ::symlink(good.c_str(), link.c_str());
    ::mkdir(foreign.c_str(), 0700);
    const bool root = ::geteuid() == 0;
    if (root) {
        EXPECT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    ::mkdir(deep.c_str(), 0700);
    struct Case {
        const char* what;
        std::string path;
        bool taken;
    };
    const Case cases[] = {
        {"closed, this user's", good, true},
        {"open to others", open, false},
        {"a link to a good one", link, false},
        {"another user's", foreign, !root},
        {"too long for a socket beside the lock", deep, false},
        {"relative", "run", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvVar runtime("XDG_RUNTIME_DIR", c.path);
        const std::string chosen = privateDirectory(::getuid());
        EXPECT_EQ(chosen == c.path, c.taken) << chosen;
        if (!chosen.empty()) {
            struct stat st {};
            ASSERT_EQ(::lstat(chosen.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_uid, ::getuid());
            EXPECT_EQ(st.st_mode & 077, 0u);
        }
    }
}

// An abstract name of the test's own, so that no copy of the game and no
// other test on this machine shares it.
std::string testName(const char* what)
{
    return "plitar-test-" + std::string(what) + "-" + std::to_string(::getpid());
}

// Takes the next request on `listener` (waiting up to two seconds; empty
// connections, as a look at who holds an abstract name makes, are passed
// over), reads it whole and answers it as the running copy does, unless
// `answer` is false; returns what was read.
std::string serveOne(int listener, bool answer)
{
    for (;;) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1)
            return "(no request)";
        const int c = ::accept(listener, nullptr, nullptr);
        std::string got;
        char buf[512];
        for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;)
            got.append(buf, static_cast<size_t>(n));
        if (!got.empty() && answer) {
            EXPECT_EQ(::send(c, InstanceLock::kAnswer, 3, MSG_NOSIGNAL), 3);
        }
        ::close(c);
        if (!got.empty())
            return got;
    }
}

// The first copy holds the lock and listens; a second finds it running at
// once, hands it its request and has its answer; once the first is gone, the
// next start is first again.
TEST(InstanceLockTest, FirstCopyHoldsSecondReachesIt)
{
    const TempDir dir;
    const std::string name = testName("reach");
    {
        const InstanceLock first(dir.path(), 1000ms, name);
        ASSERT_EQ(first.state(), InstanceLock::State::First);
        ASSERT_GE(first.listener(), 0);
        EXPECT_FALSE(first.abstract());
        const Clock::time_point start = Clock::now();
        InstanceLock second(dir.path(), 1000ms, name);
        EXPECT_EQ(second.state(), InstanceLock::State::Running);
        EXPECT_EQ(second.listener(), -1);
        std::string got;
        std::thread holder([&] { got = serveOne(first.listener(), true); });
        EXPECT_EQ(second.handOver("x=1\n", 1000ms), InstanceLock::HandOver::Taken);
        holder.join();
        EXPECT_EQ(got, "x=1\n");
        EXPECT_LT(since(start), 900ms);  // within its limit, not by waiting it out
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + InstanceLock::kSocketName));
    const InstanceLock again(dir.path(), 1000ms, name);
    EXPECT_EQ(again.state(), InstanceLock::State::First);
}

// A running copy that does not answer (stopped, busy) is running all the
// same once the limit is up; one that goes away without answering (it was
// closing) leaves the lock to the start that waited for it.
TEST(InstanceLockTest, AnUnansweredRequestWaitsForTheLimitOrTheLock)
{
    const TempDir dir;
    const std::string name = testName("unanswered");
    auto first = std::make_unique<InstanceLock>(dir.path(), 1000ms, name);
    ASSERT_EQ(first->state(), InstanceLock::State::First);
    {
        InstanceLock second(dir.path(), 1000ms, name);
        ASSERT_EQ(second.state(), InstanceLock::State::Running);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(second.handOver("x=1\n", 300ms), InstanceLock::HandOver::Unanswered);
        EXPECT_GE(since(start), 290ms);
        EXPECT_LT(since(start), 1500ms);
    }
    InstanceLock third(dir.path(), 1000ms, name);
    ASSERT_EQ(third.state(), InstanceLock::State::Running);
    std::thread closing([&] {
        serveOne(first->listener(), false);  // read, never answered
        std::this_thread::sleep_for(100ms);
        first.reset();
    });
    EXPECT_EQ(third.handOver("x=1\n", 1000ms), InstanceLock::HandOver::TookOver);
    closing.join();
    EXPECT_EQ(third.state(), InstanceLock::State::First);
    EXPECT_GE(third.listener(), 0);
}

// Where the lock file cannot serve (a link, a folder, a pipe in its place, or
// something that is not the game holding it), the abstract name stands in:
// one copy holds it and a second reaches that copy. (A stranger on the name
// too, which leaves the game unguarded, is a case of the end-to-end test: here
// the stranger would be this program.)
TEST(InstanceLockTest, AnAbstractNameStandsInForAnUnusableLock)
{
    const TempDir target;
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
    };
    const Case cases[] = {
        {"a link", [&](const std::string& p) { ::symlink((target.path() + "/x").c_str(), p.c_str()); }},
        {"a folder", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }},
        {"a pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        c.spoil(dir.path() + "/" + InstanceLock::kLockName);
        const std::string name = testName("stand-in");
        const InstanceLock first(dir.path(), 300ms, name);
        ASSERT_EQ(first.state(), InstanceLock::State::First) << first.why();
        EXPECT_TRUE(first.abstract());
        InstanceLock second(dir.path(), 300ms, name);
        ASSERT_EQ(second.state(), InstanceLock::State::Running);
        std::thread holder([&] { serveOne(first.listener(), true); });
        EXPECT_EQ(second.handOver("x=1\n", 1000ms), InstanceLock::HandOver::Taken);
        holder.join();
    }
}

// Something that is not the game holds the lock (the user's own process, say
// a stray `flock`): it holds up a start for the limit and no longer, nothing
// is handed to it, and the abstract name guards instead.
TEST(InstanceLockTest, AHolderThatIsNotTheGameHoldsUpAStartNoLonger)
{
    for (const char* written : {"", "1\n", "999999999\n"}) {
        SCOPED_TRACE(std::string("the lock file says '") + written + "'");
        const TempDir dir;
        const int fd = ::open((dir.path() + "/" + InstanceLock::kLockName).c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        ASSERT_EQ(::write(fd, written, std::strlen(written)), static_cast<ssize_t>(std::strlen(written)));
        const Clock::time_point start = Clock::now();
        const InstanceLock starting(dir.path(), 300ms, testName("stranger"));
        EXPECT_EQ(starting.state(), InstanceLock::State::First);
        EXPECT_TRUE(starting.abstract());
        EXPECT_GE(since(start), 290ms);
        EXPECT_LT(since(start), 1500ms);
        ::close(fd);
    }
}

// A socket beside the lock that is not the holder's, left behind by a killed
// copy or put there by anything else, neither stops the game nor gets its
// requests.
TEST(InstanceLockTest, ASocketLeftBehindIsReplaced)
{
    const TempDir dir;
    const SilentListener stranger(dir.path() + "/" + InstanceLock::kSocketName);
    const std::string name = testName("left");
    const InstanceLock first(dir.path(), 1000ms, name);
    ASSERT_EQ(first.state(), InstanceLock::State::First);
    InstanceLock second(dir.path(), 1000ms, name);
    ASSERT_EQ(second.state(), InstanceLock::State::Running);
    std::thread holder([&] { EXPECT_EQ(serveOne(first.listener(), true), "x=1\n"); });
    EXPECT_EQ(second.handOver("x=1\n", 1000ms), InstanceLock::HandOver::Taken);
    holder.join();
    const int s = ::accept4(stranger.fd(), nullptr, nullptr, SOCK_NONBLOCK);
    EXPECT_LT(s, 0) << "the request went to the stranger";
}

// A second start hands what its launcher gave it to the running copy, which
// answers and comes forward with it; a request that is not well formed (empty,
// without its first line, far too long) is neither answered nor acted on, and
// many requests together bring the window forward once an interval.
TEST(SingleInstanceTest, TheRunningCopyComesForwardWithTheLaunchersData)
{
    const TempDir dir;
    const SingleInstance::Names names{QString(), QString(), dir.path(), testName("forward")};
    SingleInstance running(names, {});
    ASSERT_TRUE(running.first());
    ASSERT_TRUE(running.start());
    QSignalSpy asked(&running, &SingleInstance::comeForward);
    const QVariantMap data{{QStringLiteral("activation-token"), QStringLiteral("tok=en 1")},
                           {QStringLiteral("desktop-startup-id"), QStringLiteral("launcher-1_TIME42")}};
    // Each hand-over in a thread of its own: the running copy answers from this one.
    auto handOver = [&](const std::string& message) {
        InstanceLock::HandOver result{};
        std::atomic<bool> done = false;
        std::thread second([&] {
            InstanceLock raw(dir.path(), 1000ms, names.abstractName);
            EXPECT_EQ(raw.state(), InstanceLock::State::Running);
            result = raw.handOver(message, 500ms);
            done = true;
        });
        while (!done)
            QTest::qWait(5);
        second.join();
        return result;
    };
    EXPECT_EQ(handOver(SingleInstance::encode(data)), InstanceLock::HandOver::Taken);
    ASSERT_TRUE(!asked.isEmpty() || asked.wait(2000));
    EXPECT_EQ(asked.constFirst().constFirst().toMap(), data);

    for (const std::string& bad : {std::string(), std::string("activation-token=x\n"), std::string(5000, 'x')})
        EXPECT_EQ(handOver(bad), InstanceLock::HandOver::Unanswered) << bad.substr(0, 20);
    EXPECT_FALSE(asked.wait(300));
    EXPECT_EQ(asked.count(), 1);

    // A flood: the window comes forward at once for the first, then at most
    // once an interval, the last request's data with it.
    asked.clear();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 10; ++i)
        running.Activate({{QStringLiteral("activation-token"), QString::number(i)}});
    QTest::qWait(static_cast<int>(SingleInstance::kForwardInterval.count()) + 100);
    const auto took = since(start);
    EXPECT_LE(asked.count(), 1 + took / SingleInstance::kForwardInterval);
    ASSERT_GE(asked.count(), 1);
    EXPECT_EQ(asked.constLast().constFirst().toMap().value("activation-token").toString(), "9");
}

TEST(SingleInstanceTest, ARequestIsWellFormedOnlyWithItsFirstLine)
{
    const QVariantMap data{{QStringLiteral("activation-token"), QStringLiteral("a")}};
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(data)), data);
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode({})), QVariantMap());
    EXPECT_FALSE(SingleInstance::decode("").has_value());
    EXPECT_FALSE(SingleInstance::decode("activation-token=a\n").has_value());
}

// A copy that holds the lock asks for the name on the bus without waiting for
// the answer. Where no one has the name, it gets it; where a copy without a
// private directory has it already, that copy is asked to come forward with
// this start's data, and this one lets its lock go and is told to end.
TEST(SingleInstanceTest, TheNameOnTheBusIsAskedForWithoutWaiting)
{
    const TempDir dir;
    const Bus bus(dir.path() + "/bus");
    if (!bus.up())
        GTEST_SKIP() << "no dbus-daemon";
    const QString address = QString::fromStdString("unix:path=" + dir.path() + "/bus");
    const EnvVar env("DBUS_SESSION_BUS_ADDRESS", address.toStdString());
    const QString name = QStringLiteral("io.github.plitar.Plitar");
    const QVariantMap data{{QStringLiteral("activation-token"), QStringLiteral("t1")}};
    QDBusConnection other = QDBusConnection::connectToBus(address, QStringLiteral("lockless"));
    ASSERT_TRUE(other.isConnected());

    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "a copy without a lock owns the name" : "the name is free");
        const TempDir lockDir;
        // The copy without a private directory, on a connection of its own.
        SingleInstance lockless(SingleInstance::Names{QString(), QString(), std::string(), testName("lockless")}, {});
        QSignalSpy asked(&lockless, &SingleInstance::comeForward);
        if (taken) {
            ASSERT_TRUE(other.registerObject(QStringLiteral("/io/github/plitar/Plitar"), &lockless,
                                             QDBusConnection::ExportScriptableSlots));
            ASSERT_TRUE(other.registerService(name));
        }
        {
            SingleInstance running({name, address, lockDir.path(), testName("running")}, data);
            QSignalSpy ended(&running, &SingleInstance::anotherCopyRuns);
            ASSERT_TRUE(running.first());
            ASSERT_TRUE(running.start());
            running.joinBus();  // not held up by the bus
            if (taken) {
                ASSERT_TRUE(ended.wait(5000));
                // Here both copies live in one thread, so the call reaches
                // the other only once this one has stopped waiting for it.
                ASSERT_TRUE(!asked.isEmpty() || asked.wait(5000));
                EXPECT_EQ(asked.constFirst().constFirst().toMap(), data);
                const InstanceLock after(lockDir.path(), 1000ms, testName("after"));
                EXPECT_EQ(after.state(), InstanceLock::State::First) << "the lock was let go";
            } else {
                for (int i = 0; i < 500 && !other.interface()->isServiceRegistered(name).value(); ++i)
                    QTest::qWait(10);
                EXPECT_TRUE(other.interface()->isServiceRegistered(name).value());
                EXPECT_NE(other.interface()->serviceOwner(name).value(), other.baseService());
                EXPECT_EQ(ended.count(), 0);
            }
        }
        if (taken) {
            other.unregisterService(name);
            other.unregisterObject(QStringLiteral("/io/github/plitar/Plitar"));
        }
    }
}

}  // namespace
}  // namespace plitar::test

#include "test_guard.moc"
