#include "singlecopy/SessionBus.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <algorithm>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// Why the handshake and Hello are written here rather than asked of libdbus,
// which Qt loads anyway: libdbus connects its unix socket in blocking mode, so
// a stopped daemon whose queue of connections is full would hold the start
// with no limit at all; its dbus_bus_register sends Hello with the library's
// default wait of 25 s and takes no other; and given no address it may try to
// launch a bus. The game must never wait on a silent bus nor start one, and
// must decide within half a second before Qt exists: a non-blocking socket,
// one write (the handshake, Hello and the questions about accessibility) and
// poll with a deadline do that, with a reader of the few answers it needs.
#include "singlecopy/PollUntil.h"

namespace plitar {

namespace {
using Clock = std::chrono::steady_clock;

// Libdbus knows no such transport and fails at once, without looking for a
// bus elsewhere or launching one.
constexpr const char* kNoBus = "disabled:";

class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Waits until fd is ready for `events`; false at the deadline, or where it
// has only hung up or failed.
bool ready(int fd, short events, Clock::time_point deadline)
{
    return (pollUntil(fd, events, deadline) & events) != 0;
}

bool sendAll(int fd, const std::string& data, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!ready(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Reads what has come, appending it to `got`; false at the deadline, at the
// end of the stream or past `most` bytes.
bool receiveSome(int fd, std::string& got, size_t most, Clock::time_point deadline)
{
    for (;;) {
        char buf[512];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            got.append(buf, static_cast<size_t>(n));
            return got.size() <= most;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR) || !ready(fd, POLLIN, deadline))
            return false;
    }
}

// Marshals a method call to `destination` with string arguments, as a
// little-endian message of serial `serial`; `flags` 2 asks the bus not to
// start the destination for it.
std::string methodCall(uint32_t serial, uint8_t flags, const std::string& destination, const std::string& path,
                       const std::string& interface, const std::string& member,
                       const std::vector<std::string>& arguments = {})
{
    std::string m;
    auto pad = [&](size_t to) { m.resize((m.size() + to - 1) / to * to, '\0'); };
    auto u32At = [&](uint32_t v, size_t at) {
        for (size_t i = 0; i < 4; ++i)
            m[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto string = [&](const std::string& value) {
        pad(4);
        const size_t at = m.size();
        m.resize(at + 4);
        u32At(static_cast<uint32_t>(value.size()), at);
        m += value;
        m += '\0';
    };
    m = {'l', 1, static_cast<char>(flags), 1};
    m.resize(16, '\0');
    u32At(serial, 8);  // the body's length (4) and the fields' length (12) follow
    const size_t fieldsStart = m.size();
    auto field = [&](char code, char type, const std::string& value) {
        pad(8);
        m += {code, 1, type, '\0'};
        if (type == 'g') {
            m += static_cast<char>(value.size());
            m += value;
            m += '\0';
        } else {
            string(value);
        }
    };
    field(1, 'o', path);
    field(2, 's', interface);
    field(3, 's', member);
    field(6, 's', destination);
    if (!arguments.empty())
        field(8, 'g', std::string(arguments.size(), 's'));
    u32At(static_cast<uint32_t>(m.size() - fieldsStart), 12);
    pad(8);
    const size_t bodyStart = m.size();
    for (const std::string& a : arguments)
        string(a);
    u32At(static_cast<uint32_t>(m.size() - bodyStart), 4);
    return m;
}

std::string helloMessage()
{
    const std::string bus = "org.freedesktop.DBus";
    return methodCall(1, 0, bus, "/org/freedesktop/DBus", bus, "Hello");
}

// Reads the values of a message in either byte order, each aligned from the
// message's start; a read past the end leaves ok false.
class Reader {
public:
    Reader(const std::string& data, size_t pos) : d_(data), pos_(pos), little_(!data.empty() && data[0] == 'l') {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    void align(size_t to) { pos_ = (pos_ + to - 1) / to * to; }
    uint8_t byte()
    {
        if (pos_ >= d_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<uint8_t>(d_[pos_++]);
    }
    uint32_t u32()
    {
        align(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint32_t b = byte();
            v |= little_ ? b << (8 * i) : b << (8 * (3 - i));
        }
        return v;
    }
    std::string text(size_t length)
    {
        if (!ok_ || pos_ >= d_.size() || length >= d_.size() - pos_) {  // the NUL too
            ok_ = false;
            return {};
        }
        std::string s = d_.substr(pos_, length);
        pos_ += length + 1;  // and its NUL
        return s;
    }
    std::string string() { return text(u32()); }
    std::string signature() { return text(byte()); }

private:
    const std::string& d_;
    size_t pos_;
    bool little_;
    bool ok_ = true;
};

// One message from the bus, as much of it as the probe needs.
struct Message {
    uint8_t type = 0;  // 2 a method's return, 3 an error, 4 a signal
    uint32_t replySerial = 0;
    std::string signature;
    std::string data;  // the whole message
    size_t body = 0;   // where its body begins in data
};

// The length of the message at the start of `got` once its fixed header has
// come; none before, or where it could not be a message of the bus's.
std::optional<size_t> messageLength(const std::string& got)
{
    if (got.size() < 16)
        return std::nullopt;
    Reader r(got, 4);
    const uint64_t body = r.u32();
    r.u32();  // serial
    const uint64_t fields = r.u32();
    return static_cast<size_t>((16 + fields + 7) / 8 * 8 + body);
}

std::optional<Message> parseMessage(std::string data)
{
    Message m;
    m.type = static_cast<uint8_t>(data[1]);
    Reader r(data, 12);
    const size_t fieldsEnd = 16 + r.u32();
    while (r.ok() && r.pos() < fieldsEnd) {
        r.align(8);
        const uint8_t code = r.byte();
        const std::string type = r.signature();
        if (type == "u" || type == "h") {
            const uint32_t v = r.u32();
            if (code == 5)
                m.replySerial = v;
        } else if (type == "s" || type == "o") {
            r.string();
        } else if (type == "g") {
            const std::string sig = r.signature();
            if (code == 8)
                m.signature = sig;
        } else {
            return std::nullopt;
        }
    }
    if (!r.ok())
        return std::nullopt;
    m.body = (fieldsEnd + 7) / 8 * 8;
    m.data = std::move(data);
    return m;
}

// The boolean a Properties.Get call returned, or none.
std::optional<bool> booleanReply(const Message& m)
{
    if (m.type != 2 || m.signature != "v")
        return std::nullopt;
    Reader r(m.data, m.body);
    if (r.signature() != "b")
        return std::nullopt;
    const uint32_t v = r.u32();
    return r.ok() ? std::optional<bool>(v != 0) : std::nullopt;
}

std::optional<std::string> stringReply(const Message& m)
{
    if (m.type != 2 || m.signature != "s")
        return std::nullopt;
    Reader r(m.data, m.body);
    std::string s = r.string();
    return r.ok() ? std::optional<std::string>(std::move(s)) : std::nullopt;
}

std::string hex(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The socket address of one entry of a bus address ("unix:path=/run/user/1000/bus",
// "unix:abstract=/tmp/dbus-x"), values unescaped; none for any other kind.
std::optional<std::pair<sockaddr_un, socklen_t>> unixAddress(const std::string& entry)
{
    if (!entry.starts_with("unix:"))
        return std::nullopt;
    std::string path;
    bool abstract = false;
    size_t pos = 5;
    while (pos < entry.size()) {
        size_t end = entry.find(',', pos);
        if (end == std::string::npos)
            end = entry.size();
        const std::string pair = entry.substr(pos, end - pos);
        pos = end + 1;
        const size_t eq = pair.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string key = pair.substr(0, eq);
        if (key != "path" && key != "abstract")
            continue;  // guid= and the like
        abstract = key == "abstract";
        path.clear();
        for (size_t i = eq + 1; i < pair.size(); ++i) {
            if (pair[i] == '%' && i + 2 < pair.size()) {
                path += static_cast<char>(std::strtol(pair.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                path += pair[i];
            }
        }
    }
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const size_t skip = abstract ? 1 : 0;  // an abstract name begins with a NUL
    if (path.empty() || path.size() + skip >= sizeof a.sun_path)
        return std::nullopt;
    std::memcpy(a.sun_path + skip, path.data(), path.size());
    return std::make_pair(a, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + skip + path.size() +
                                                    (abstract ? 0 : 1)));
}

// What one entry of a bus address said: whether it answered Hello in time,
// and the answers to the calls sent with it (serials 2 on), by serial, as
// many as came in time.
struct Answers {
    bool hello = false;
    std::vector<std::optional<Message>> replies;
};

// How long the calls sent with Hello may take once Hello is answered: their
// answers come from other programs on the bus, which may be stopped.
constexpr std::chrono::milliseconds kCallsWait{200};

Answers askEntry(const std::string& entry, const std::vector<std::string>& calls, Clock::time_point deadline)
{
    Answers out;
    out.replies.resize(calls.size());
    const auto address = unixAddress(entry);
    if (!address)
        return out;
    Socket s;
    if (s.fd() < 0)
        return out;
    if (::connect(s.fd(), reinterpret_cast<const sockaddr*>(&address->first), address->second) != 0 &&
        (errno != EINPROGRESS || !ready(s.fd(), POLLOUT, deadline)))
        return out;  // nothing there, or a queue so full that it takes no one
    // The handshake, Hello and the calls go out in one piece, as systemd's bus
    // library sends them, so that the bus answers all in one round trip: the
    // line "OK <guid>", the answer to Hello, then those to the calls.
    std::string ask = std::string(1, '\0') + "AUTH EXTERNAL " + hex(std::to_string(::getuid())) +
                      "\r\nBEGIN\r\n" + helloMessage();
    for (const std::string& c : calls)
        ask += c;
    if (!sendAll(s.fd(), ask, deadline))
        return out;
    std::string got;
    size_t lineEnd = std::string::npos;
    while (lineEnd == std::string::npos) {
        constexpr size_t kLine = 4096;  // the line is far shorter
        if (!receiveSome(s.fd(), got, kLine, deadline))
            return out;
        lineEnd = got.find("\r\n");
        if (lineEnd != std::string::npos && !got.starts_with("OK "))
            return out;  // rejected
    }
    got.erase(0, lineEnd + 2);
    size_t open = calls.size();
    while (!out.hello || open > 0) {
        const std::optional<size_t> length = messageLength(got);
        constexpr size_t kMost = 65536;  // the answers asked for are far shorter
        if (length && *length > kMost)
            return out;
        if (length && got.size() >= *length) {
            const std::optional<Message> m = parseMessage(got.substr(0, *length));
            got.erase(0, *length);
            if (!m)
                return out;
            // The answer to Hello: a method's return, or an error.
            if (m->replySerial == 1 && (m->type == 2 || m->type == 3)) {
                out.hello = true;
                deadline = std::min(deadline, Clock::now() + kCallsWait);
            } else if (m->replySerial >= 2 && m->replySerial - 2 < calls.size() &&
                       !out.replies[m->replySerial - 2]) {
                out.replies[m->replySerial - 2] = m;
                --open;
            }
            continue;
        }
        if (!receiveSome(s.fd(), got, kMost, deadline))
            return out;
    }
    return out;
}

bool entryAnswers(const std::string& entry, Clock::time_point deadline)
{
    return askEntry(entry, {}, deadline).hello;
}

std::vector<std::string> entries(const std::string& address)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= address.size()) {
        size_t end = address.find(';', pos);
        if (end == std::string::npos)
            end = address.size();
        if (end > pos)
            out.push_back(address.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// The first entry of the address that answers in time.
std::optional<std::string> answeringEntry(const std::string& address, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (const std::string& entry : entries(address))
        if (entryAnswers(entry, deadline))
            return entry;
    return std::nullopt;
}
}  // namespace

std::string sessionBusAddress()
{
    const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (given && *given)
        return given;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/')
        return {};
    // Trusted only where no one else could have put it: the folder this
    // user's own and closed to everyone else, the socket this user's.
    struct stat st {};
    const uid_t uid = ::getuid();
    if (::lstat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0)
        return {};
    const std::string path = std::string(runtime) + "/bus";
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != uid)
        return {};
    // Bytes other than these stand escaped in an address.
    std::string escaped;
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("-_/.\\*", c))
            escaped += static_cast<char>(c);
        else
            escaped += "%" + hex(std::string(1, static_cast<char>(c)));
    }
    return "unix:path=" + escaped;
}

bool sessionBusAnswers(const std::string& address, std::chrono::milliseconds limit)
{
    return answeringEntry(address, limit).has_value();
}

SessionBus settleSessionBus(std::chrono::milliseconds limit)
{
    SessionBus found;
    const std::string address = sessionBusAddress();
    // An accessibility bus named in the environment is the one to use, and
    // turns accessibility on, as it does for every program; otherwise the
    // session bus is asked in the same round trip as Hello whether a reader
    // or the desktop wants it, and where that bus is. The bus is not to
    // start its owner for these questions.
    const char* given = std::getenv("AT_SPI_BUS_ADDRESS");
    std::string accessibility = given ? given : "";
    std::vector<std::string> calls;
    if (accessibility.empty()) {
        constexpr uint8_t kNoAutoStart = 2;
        const std::string service = "org.a11y.Bus", path = "/org/a11y/bus";
        const std::string properties = "org.freedesktop.DBus.Properties", status = "org.a11y.Status";
        calls = {methodCall(2, kNoAutoStart, service, path, properties, "Get", {status, "IsEnabled"}),
                 methodCall(3, kNoAutoStart, service, path, properties, "Get", {status, "ScreenReaderEnabled"}),
                 methodCall(4, kNoAutoStart, service, path, service, "GetAddress")};
    }
    const Clock::time_point deadline = Clock::now() + limit;
    for (const std::string& entry : entries(address)) {
        const Answers answers = askEntry(entry, calls, deadline);
        if (!answers.hello)
            continue;
        found.address = entry;
        if (!calls.empty()) {
            auto yes = [](const std::optional<Message>& m) { return m && booleanReply(*m).value_or(false); };
            found.accessibilityOn = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") || yes(answers.replies[0]) ||
                                    yes(answers.replies[1]);
            if (answers.replies[2])
                accessibility = stringReply(*answers.replies[2]).value_or("");
        }
        break;
    }
    if (given && *given)
        found.accessibilityOn = true;
    // The accessibility bus is a bus of its own, with a daemon that may be
    // stopped as well: only one that answers is named to Qt.
    if (!accessibility.empty())
        found.accessibilityAddress = answeringEntry(accessibility, kCallsWait).value_or("");
    // Qt's own connection to the session bus (the menu bar's look for a
    // global menu, the accessibility bridge) would be made while the window
    // is built, each call waiting up to the bus's 25 s: it gets an address
    // that fails at once. The game makes its own connection after the first
    // frame, off the main thread; the accessibility bridge is pointed
    // straight at the accessibility bus (settleAccessibility).
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    return found;
}

void settleAccessibility(const SessionBus& bus)
{
    if (bus.accessibilityAddress.empty() || !bus.accessibilityOn)
        return;
    ::setenv("AT_SPI_BUS_ADDRESS", bus.accessibilityAddress.c_str(), 1);
    // Made now, the bridge connects to that bus at once and says it is on;
    // Qt 6.4's bridge subscribes to that news only after it has been given,
    // so it is told again.
    if (QSpiAccessibleBridge* bridge = QSpiAccessibleBridge::instance(); bridge && !bridge->isActive())
        bridge->enabledChanged(true);
}

}  // namespace plitar
