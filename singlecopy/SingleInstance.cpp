#include "singlecopy/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSocketNotifier>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "singlecopy/InstanceLock.h"

namespace plitar {

namespace {
const QString kObjectPath = QStringLiteral("/io/github/plitar/Plitar");
const QString kInterface = QStringLiteral("org.freedesktop.Application");
constexpr int kBusTimeoutMs = static_cast<int>(SingleInstance::kHandOver.count());
// Requests are a few short lines; anything longer or more is not a copy's.
constexpr size_t kRequestBytes = 4096;
constexpr size_t kPendingRequests = 8;
constexpr int kReleaseWaitMs = 300;
// The first line of every request: an empty or stray connection is none.
constexpr std::string_view kRequestHeader = "io.github.plitar.Plitar activate\n";

std::atomic<int> pendingConnections{0};

bool sameUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}
}  // namespace

// A connection of a second start whose request has not all arrived yet.
struct SingleInstance::Request {
    int fd = -1;
    std::string text;
    QSocketNotifier* notifier = nullptr;  // a child of the SingleInstance
    ~Request()
    {
        // May run inside the notifier's own signal: it goes once that is over.
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        ::close(fd);
    }
};

// A connection to the bus made on a thread of its own. Connecting says Hello
// and waits for the answer up to the bus's own limit of 25 s, and Qt makes
// every connection on one thread of its own: a bus that stalls after the
// game's first look would hold up whoever waits on it, and the thread that
// handles the accessibility bus's calls too, were it the window's.
class SingleInstance::BusLink {
public:
    explicit BusLink(const QString& address)
        : name_(QStringLiteral("plitar ") + address), state_(std::make_shared<std::atomic<int>>(kPending))
    {
        ++pendingConnections;
        std::thread([address, name = name_, state = state_] {
            const bool up = QDBusConnection::connectToBus(address, name).isConnected();
            state->store(up ? kUp : kDown);
            --pendingConnections;
        }).detach();
    }
    bool pending() const { return state_->load() == kPending; }
    // Once no longer pending: the connection, connected or not.
    QDBusConnection connection() const { return QDBusConnection(name_); }

private:
    static constexpr int kPending = 0, kUp = 1, kDown = 2;
    QString name_;
    std::shared_ptr<std::atomic<int>> state_;
};

int SingleInstance::busConnectionsPending() { return pendingConnections.load(); }

SingleInstance::Names SingleInstance::forThisUser(const std::string& busAddress)
{
    const bool bus = !busAddress.empty();
    return {bus ? QStringLiteral("io.github.plitar.Plitar") : QString(), QString::fromStdString(busAddress),
            privateDirectory(::getuid())};
}

SingleInstance::SingleInstance(const Names& names, const QVariantMap& platformData, QObject* parent)
    : QObject(parent), names_(names), platformData_(platformData)
{
    lock_ = std::make_unique<InstanceLock>(names_.directory, kHandOver, names_.abstractName);
    if (lock_->state() == InstanceLock::State::Unguarded)
        std::fprintf(stderr, "Плитар: защита от второй копии отключена: %s\n", lock_->why().c_str());
    // A running copy that does not answer in time (stopped, busy) is running
    // all the same; one that went away without answering has let the lock go
    // to this start.
    if (lock_->state() == InstanceLock::State::Running &&
        lock_->handOver(encode(platformData_), kHandOver) != InstanceLock::HandOver::TookOver)
        first_ = false;
    pacer_.setSingleShot(true);
    connect(&pacer_, &QTimer::timeout, this, [this] { forwardNow(paced_); });
    linkWatch_.setInterval(10);
    connect(&linkWatch_, &QTimer::timeout, this, [this] {
        if (link_->pending())
            return;
        linkWatch_.stop();
        requestBusName();
    });
}

bool SingleInstance::start()
{
    if (!first_)
        return false;
    // Where this copy holds the lock, that keeps out every copy with a
    // private directory; the name serves copies without one and is asked for
    // once the window is up (joinBus).
    if ((!lock_ || lock_->state() != InstanceLock::State::First) && !claimBusName()) {
        // A copy that holds no lock (one without a private directory) runs
        // on the bus; this one lets its lock go.
        first_ = false;
        stopGuarding();
        return false;
    }
    if (lock_ && lock_->listener() >= 0) {
        notifier_ = new QSocketNotifier(lock_->listener(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptRequests(); });
    }
    return true;
}

void SingleInstance::joinBus()
{
    if (!first_ || link_ || names_.busName.isEmpty())
        return;
    link_ = std::make_unique<BusLink>(names_.busAddress);
    linkWatch_.start();
}

QDBusConnection SingleInstance::bus() const
{
    return link_ && !link_->pending() ? link_->connection() : QDBusConnection(QString());
}

SingleInstance::~SingleInstance()
{
    // The name first: a start that takes the lock once it is free must find
    // the name free too, not this copy on its way out.
    releaseBusName();
    stopGuarding();
}

void SingleInstance::stopGuarding()
{
    requests_.clear();
    delete notifier_;
    notifier_ = nullptr;
    lock_.reset();
}

QDBusMessage SingleInstance::nameRequest() const
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    constexpr uint kDoNotQueue = 4;
    request << names_.busName << kDoNotQueue;
    return request;
}

bool SingleInstance::nameAnswered(const QDBusMessage& reply)
{
    constexpr uint kPrimaryOwner = 1, kExists = 3;
    const uint answer = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                            ? reply.arguments().constFirst().toUInt()
                            : 0;
    if (answer == kPrimaryOwner) {
        ownsBusName_ = true;
        return true;
    }
    bus().unregisterObject(kObjectPath);
    if (answer != kExists)
        return true;  // the bus did not answer in time: the lock decides
    QDBusMessage call =
        QDBusMessage::createMethodCall(names_.busName, kObjectPath, kInterface, QStringLiteral("Activate"));
    call << platformData_;
    // Waits for the answer, so that the call has gone out before this copy
    // ends; a running copy that does not answer in time is running all the same.
    bus().call(call, QDBus::Block, kBusTimeoutMs);
    return false;
}

bool SingleInstance::registeredOnBus()
{
    // No bus after all: the lock decides. The object comes before the name,
    // so that a copy that sees the name can call it at once.
    QDBusConnection connection = bus();
    return connection.isConnected() &&
           connection.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots);
}

bool SingleInstance::claimBusName()
{
    if (names_.busName.isEmpty())
        return true;
    // No window yet, and no lock to decide: the connection is waited for,
    // but no longer than half a hand-over, so that with the call the window
    // still comes within two seconds whatever the bus does.
    link_ = std::make_unique<BusLink>(names_.busAddress);
    const auto deadline = std::chrono::steady_clock::now() + kHandOver / 2;
    while (link_->pending() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!registeredOnBus())
        return true;
    return nameAnswered(bus().call(nameRequest(), QDBus::Block, kBusTimeoutMs));
}

void SingleInstance::requestBusName()
{
    if (!registeredOnBus())
        return;
    auto* answer =
        new QDBusPendingCallWatcher(bus().asyncCall(nameRequest(), kBusTimeoutMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (nameAnswered(call->reply()))
            return;
        // A copy without a private directory was on the bus first: it runs,
        // and this one, told so, lets its lock go and ends.
        first_ = false;
        stopGuarding();
        emit anotherCopyRuns();
    });
}

void SingleInstance::releaseBusName()
{
    if (!ownsBusName_)
        return;
    ownsBusName_ = false;
    QDBusConnection bus = this->bus();
    bus.unregisterObject(kObjectPath);
    QDBusMessage release = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
    release << names_.busName;
    // Waited for a short while, so that the name is free before the lock
    // is; a bus stopped since holds up the end no longer than that, and it
    // drops the name with the connection anyway.
    bus.call(release, QDBus::Block, kReleaseWaitMs);
}

void SingleInstance::acceptRequests()
{
    for (;;) {
        const int fd = ::accept4(lock_->listener(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            break;
        auto request = std::make_unique<Request>();
        request->fd = fd;
        if (!sameUser(fd))
            continue;  // the directory is private; this is only a second lock on the door
        if (requests_.size() == kPendingRequests)
            requests_.erase(requests_.begin());  // the oldest has had its time
        Request* r = request.get();
        r->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(r->notifier, &QSocketNotifier::activated, this, [this, r] { readRequest(r); });
        requests_.push_back(std::move(request));
        readRequest(r);  // usually all there already
    }
}

// A request is complete when its sender has closed the connection.
void SingleInstance::readRequest(Request* request)
{
    for (;;) {
        char buf[512];
        const ssize_t n = ::recv(request->fd, buf, sizeof buf, 0);
        if (n > 0 && request->text.size() + static_cast<size_t>(n) <= kRequestBytes) {
            request->text.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;  // more to come
        // Only a whole request, well formed, is answered and acted on.
        const std::optional<QVariantMap> data = n == 0 ? decode(request->text) : std::nullopt;
        if (n > 0)
            std::fputs("Плитар: запрос второго запуска отброшен: длиннее 4096 байт\n", stderr);
        if (data)
            ::send(request->fd, InstanceLock::kAnswer, std::strlen(InstanceLock::kAnswer), MSG_NOSIGNAL);
        std::erase_if(requests_, [request](const auto& r) { return r.get() == request; });
        if (data)
            pace(*data);
        return;
    }
}

// A first line that says what it is, then one "key=value" line per entry,
// text values only (all a launcher gives).
std::string SingleInstance::encode(const QVariantMap& platformData)
{
    std::string out(kRequestHeader);
    for (auto it = platformData.cbegin(); it != platformData.cend(); ++it) {
        const QString value = it.value().toString();
        if (it.key().contains(u'=') || it.key().contains(u'\n') || value.contains(u'\n'))
            continue;
        out += (it.key() + u'=' + value + u'\n').toStdString();
    }
    return out;
}

std::optional<QVariantMap> SingleInstance::decode(const std::string& message)
{
    if (!message.starts_with(kRequestHeader))
        return std::nullopt;
    QVariantMap data;
    const QString text = QString::fromUtf8(std::string_view(message).substr(kRequestHeader.size()));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            data.insert(line.left(eq), line.mid(eq + 1));
    }
    return data;
}

void SingleInstance::Activate(const QVariantMap& platformData) { pace(platformData); }

// However many requests come, the window comes forward at most once an
// interval (each time costs it several round trips to the display server):
// one within the interval waits for its end, and the last one's data count.
void SingleInstance::pace(const QVariantMap& platformData)
{
    if (pacer_.isActive()) {
        paced_ = platformData;
        return;
    }
    if (lastForward_.isValid() && lastForward_.elapsed() < kForwardInterval.count()) {
        paced_ = platformData;
        pacer_.start(kForwardInterval - std::chrono::milliseconds(lastForward_.elapsed()));
        return;
    }
    forwardNow(platformData);
}

void SingleInstance::forwardNow(const QVariantMap& platformData)
{
    lastForward_.start();
    emit comeForward(platformData);
}

}  // namespace plitar
