#include "singlecopy/InstanceLock.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "singlecopy/PollUntil.h"

namespace plitar {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kRetry = std::chrono::milliseconds(10);

// A directory only `uid` may enter: a real directory (a link is refused, as
// anyone may plant one in /tmp), owned by uid, no permission for anyone else.
bool isPrivate(const std::string& path, uid_t uid)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
    ::close(fd);
    return ok;
}

bool fitsSocketAddress(const std::string& directory)
{
    return directory.size() + 1 + std::strlen(InstanceLock::kSocketName) < sizeof(sockaddr_un::sun_path);
}

sockaddr_un socketAddress(const std::string& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), std::min(path.size(), sizeof a.sun_path - 1));
    return a;
}

// A name in the abstract namespace (it begins with a NUL byte).
std::pair<sockaddr_un, socklen_t> abstractAddress(const std::string& name)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    return {a, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())};
}

int newSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Waits until fd is ready for `events`, or has hung up (the next call says
// which); false at the deadline.
bool ready(int fd, short events, Clock::time_point deadline) { return pollUntil(fd, events, deadline) != 0; }

enum class Sent { Answered, Closed, TimeUp };

// Sends the request on a connected socket, ends the sending side, and waits
// for the answer until the deadline.
Sent request(int fd, const std::string& message, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < message.size()) {
        const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!ready(fd, POLLOUT, deadline))
                return Sent::TimeUp;
        } else
            return Sent::Closed;
    }
    ::shutdown(fd, SHUT_WR);
    std::string got;
    const std::string answer = InstanceLock::kAnswer;
    while (got.size() < answer.size()) {
        char buf[8];
        const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, answer.size() - got.size()), 0);
        if (n > 0)
            got.append(buf, static_cast<size_t>(n));
        else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!ready(fd, POLLIN, deadline))
                return Sent::TimeUp;
        } else
            return Sent::Closed;  // gone without an answer
    }
    return got == answer ? Sent::Answered : Sent::Closed;
}

// The process id the holder wrote into the lock file; 0 when there is none.
pid_t writtenPid(int fd)
{
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return 0;
    const long pid = std::strtol(buf, nullptr, 10);
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

struct stat exeOf(pid_t pid, bool& ok)
{
    struct stat st {};
    ok = ::stat(("/proc/" + std::to_string(pid) + "/exe").c_str(), &st) == 0;
    return st;
}

std::string exePath(pid_t pid)
{
    char buf[PATH_MAX] = {};
    const ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    // A program replaced on disk (an upgrade) while it runs is still the game.
    constexpr std::string_view deleted = " (deleted)";
    if (path.ends_with(deleted))
        path.resize(path.size() - deleted.size());
    return path;
}
}  // namespace

bool runsThisProgram(pid_t pid)
{
    bool okThem = false, okUs = false;
    const struct stat them = exeOf(pid, okThem);
    const struct stat us = exeOf(::getpid(), okUs);
    if (okThem && okUs && them.st_dev == us.st_dev && them.st_ino == us.st_ino)
        return true;
    const std::string path = exePath(pid);
    return !path.empty() && path == exePath(::getpid());
}

std::string privateDirectory(uid_t uid)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        if (isPrivate(runtime, uid) && fitsSocketAddress(runtime))
            return runtime;
    const std::string run = "/run/user/" + std::to_string(uid);
    if (isPrivate(run, uid))
        return run;
    // Anyone may take this name in /tmp first; then the user's cache folder,
    // which no one else can, serves.
    const std::string tmp = "/tmp/plitar-" + std::to_string(uid);
    ::mkdir(tmp.c_str(), 0700);  // may exist already; checked either way
    if (isPrivate(tmp, uid))
        return tmp;
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        return {};
    const std::string cache = std::string(home) + "/.cache", own = cache + "/plitar";
    ::mkdir(cache.c_str(), 0700);
    ::mkdir(own.c_str(), 0700);
    return isPrivate(own, uid) && fitsSocketAddress(own) ? own : std::string();
}

std::string InstanceLock::abstractName() { return "io.github.plitar.Plitar." + std::to_string(::getuid()); }

InstanceLock::InstanceLock(const std::string& directory, std::chrono::milliseconds limit,
                           const std::string& abstractName)
    : abstractName_(abstractName.substr(0, sizeof(sockaddr_un::sun_path) - 2))
{
    if (directory.empty())
        why_ = "нет личной папки";
    else
        useFile(directory, limit);
    if (state_ == State::First) {
        // A copy that found this lock unusable a while ago and runs on the
        // abstract name is the running one.
        const auto [a, length] = abstractAddress(abstractName_);
        const int fd = newSocket();
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0 &&
            abstractHolderIsTheGame(fd)) {
            ::close(lockFd_);  // the lock file goes unused: the request goes to the abstract name
            lockFd_ = -1;
            ::close(listener_);
            ::unlink(socketPath_.c_str());
            listener_ = -1;
            abstract_ = true;
            address_ = a;
            addressLength_ = length;
            state_ = State::Running;
        }
        if (fd >= 0)
            ::close(fd);
        return;
    }
    if (state_ == State::Unguarded)
        useAbstractName(limit);
}

void InstanceLock::useFile(const std::string& directory, std::chrono::milliseconds limit)
{
    if (!fitsSocketAddress(directory)) {
        why_ = "путь к личной папке слишком длинный";
        return;
    }
    lockPath_ = directory + "/" + kLockName;
    socketPath_ = directory + "/" + kSocketName;
    address_ = socketAddress(socketPath_);
    addressLength_ = sizeof address_;
    lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (lockFd_ < 0 || ::fstat(lockFd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        why_ = "файл замка " + lockPath_ + " непригоден";
        if (lockFd_ >= 0)
            ::close(lockFd_);
        lockFd_ = -1;
        return;
    }
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        if (takeFile())
            return;
        if (state_ == State::Unguarded && lockFd_ < 0)
            return;  // the file takes no writing
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        // A holder that has just taken the lock writes its id a moment later.
        const pid_t holder = writtenPid(lockFd_);
        if (holder > 0 && runsThisProgram(holder)) {
            state_ = State::Running;
            return;
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kRetry);
    }
    why_ = "замок " + lockPath_ + " держит другая программа";
    ::close(lockFd_);
    lockFd_ = -1;
}

bool InstanceLock::takeFile()
{
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0)
        return false;
    // Held now; the kernel lets it go when this process ends in any way. Who
    // holds it is written down for the copies that find it held.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lockFd_, 0) != 0 ||
        ::pwrite(lockFd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // Unreadable, it would make every later copy wait and then start.
        why_ = "в файл замка " + lockPath_ + " не пишется";
        ::close(lockFd_);
        lockFd_ = -1;
        errno = 0;
        return false;
    }
    state_ = State::First;
    listen();
    return true;
}

void InstanceLock::useAbstractName(std::chrono::milliseconds limit)
{
    const auto [a, length] = abstractAddress(abstractName_);
    address_ = a;
    addressLength_ = length;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        if (bindAbstract())
            return;
        const int fd = newSocket();
        if (fd < 0)
            return;
        const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0;
        const bool game = reached && abstractHolderIsTheGame(fd);
        ::close(fd);
        if (game) {
            abstract_ = true;
            state_ = State::Running;
            return;
        }
        if (reached) {
            why_ += "; запасное имя занято другой программой";
            return;
        }
        // Bound and not yet listening, or let go a moment ago.
        if (Clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(kRetry);
    }
}

bool InstanceLock::bindAbstract()
{
    if (!bindAndListen())
        return false;
    abstract_ = true;
    state_ = State::First;
    why_.clear();
    return true;
}

bool InstanceLock::abstractHolderIsTheGame(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid() &&
           runsThisProgram(cred.pid);
}

InstanceLock::~InstanceLock()
{
    if (listener_ >= 0) {
        ::close(listener_);
        if (!abstract_)
            ::unlink(socketPath_.c_str());  // still under the lock, so it is ours
    }
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

bool InstanceLock::listen()
{
    // A socket left by a copy that was killed, or put there by anything
    // else, goes: only the lock's holder listens here.
    ::unlink(socketPath_.c_str());
    return bindAndListen();
}

// Binds the socket at its address and listens there: the listener.
bool InstanceLock::bindAndListen()
{
    const int fd = newSocket();
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address_), addressLength_) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    listener_ = fd;
    return true;
}

InstanceLock::HandOver InstanceLock::handOver(const std::string& message, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        // The holder went away (a copy that was closing): this one is first.
        if (abstract_ ? bindAbstract() : (lockFd_ >= 0 && takeFile()))
            return HandOver::TookOver;
        const int fd = newSocket();
        if (fd < 0)
            return HandOver::Unanswered;
        Sent sent = Sent::Closed;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address_), addressLength_) == 0)
            sent = request(fd, message, deadline);
        ::close(fd);
        if (sent == Sent::Answered)
            return HandOver::Taken;
        // Not listening yet (it took the lock a moment ago), stopped with its
        // queue full, or closing: try again until the time is up.
        if (sent == Sent::TimeUp || Clock::now() >= deadline)
            return HandOver::Unanswered;
        std::this_thread::sleep_for(kRetry);
    }
}

}  // namespace plitar
