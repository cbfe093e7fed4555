// The single-copy guard that needs no bus: a lock and a socket in a directory
// that only this user can reach, so that no other user can take, fake or
// block them. The lock says which copy runs; the socket carries a second
// start's request to come forward, and the running copy's answer back.
//
// Where no such lock can be had (no private directory; the lock file made
// into a link, a folder or a pipe, or unwritable; something that is not the
// game holding it), a name in the abstract socket namespace stands in: bound
// by one copy at a time, its holder's user and program checked by whoever
// finds it taken. Anyone may take such a name first, so it is the second
// choice; only when another user holds that too does the game run unguarded.
#pragma once

#include <chrono>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

namespace plitar {

// The user's private directory: $XDG_RUNTIME_DIR, else /run/user/<uid>, else
// /tmp/plitar-<uid>, else $HOME/.cache/plitar (the last two made if missing);
// the first that is a directory, not a link, owned by `uid` and closed to
// everyone else (no group or other permission bits). Empty when none is.
std::string privateDirectory(uid_t uid);

class InstanceLock {
public:
    enum class State {
        First,      // this process holds the lock and listens on the socket
        Running,    // a copy of the game holds it, answering or not
        Unguarded,  // no lock could be had; `why` says what stood in the way
    };

    // Takes the lock in `directory` (a private one; empty: none), or the
    // abstract name where that lock cannot serve. When another process holds
    // the lock, waits at most `limit` for that holder to show that it is the
    // game; one that does not (same user, not the game) cannot keep the game
    // from starting any longer.
    InstanceLock(const std::string& directory, std::chrono::milliseconds limit,
                 const std::string& abstractName = InstanceLock::abstractName());
    // The abstract name of this user: io.github.plitar.Plitar.<uid>.
    static std::string abstractName();
    ~InstanceLock();  // the holder removes its socket, then lets the lock go
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // Why the game runs unguarded, one line for the player; empty otherwise.
    const std::string& why() const { return why_; }
    // Whether the lock in use is the abstract name (no usable lock file).
    bool abstract() const { return abstract_; }
    // The holder's listening socket (non-blocking), -1 for others.
    int listener() const { return listener_; }

    enum class HandOver {
        Taken,       // the running copy answered: it has the request
        Unanswered,  // it holds the lock and did not answer in time (stopped, busy)
        TookOver,    // it went away without answering: this one is First now
    };
    // Not the holder: hands `message` to the running copy and waits at most
    // `limit` for its answer. A copy that is closing answers no more; once it
    // has let the lock go, this one takes it and is the first copy.
    HandOver handOver(const std::string& message, std::chrono::milliseconds limit);

    // The answer of a running copy that has a well-formed request.
    static constexpr const char* kAnswer = "ok\n";

    static constexpr const char* kLockName = "io.github.plitar.Plitar.lock";
    static constexpr const char* kSocketName = "io.github.plitar.Plitar.socket";

private:
    void useFile(const std::string& directory, std::chrono::milliseconds limit);
    void useAbstractName(std::chrono::milliseconds limit);
    bool takeFile();     // true when the file's lock is now held
    bool bindAbstract(); // true when this process now holds the abstract name
    bool abstractHolderIsTheGame(int fd);
    bool listen();
    bool bindAndListen();

    std::string abstractName_;
    std::string lockPath_;
    std::string socketPath_;
    sockaddr_un address_{};  // where requests go
    socklen_t addressLength_ = 0;
    int lockFd_ = -1;  // kept by a Running copy too, to take the lock when it is let go
    int listener_ = -1;
    bool abstract_ = false;
    State state_ = State::Unguarded;
    std::string why_;
};

// Whether process `pid` runs the same program as this one.
bool runsThisProgram(pid_t pid);

}  // namespace plitar
