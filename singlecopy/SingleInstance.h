// Whether another copy of the game already runs for this user, and the way
// to hand it a second start's request to come forward.
//
// Where the user's session bus answers, the running copy owns the well-known
// name io.github.plitar.Plitar on it. Only processes of the bus's own user may
// connect to a session bus, so nobody else can take the name first, and the
// bus drops the name when its owner ends in any way. A second copy that finds
// the name taken calls Activate on its owner and ends.
//
// The running copy also holds a lock in the user's private directory
// (InstanceLock), for copies that find no bus: the holder of the lock is the
// running copy, answering or not, and a second start hands its request over
// on the holder's socket beside the lock and waits for the answer. The kernel
// lets the lock go when a copy ends in any way, a crash or SIGKILL included.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "singlecopy/InstanceLock.h"

class QDBusConnection;
class QDBusMessage;
class QSocketNotifier;

namespace plitar {

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // How long a second start tries to reach the running copy, and how long a
    // lock held by something that is not the game may hold up a start.
    static constexpr std::chrono::milliseconds kHandOver{1000};
    // The window comes forward at most once in this time, however many
    // requests arrive.
    static constexpr std::chrono::milliseconds kForwardInterval{250};

    struct Names {
        QString busName;        // on the session bus; empty: no bus
        QString busAddress;     // where the session bus answered
        std::string directory;  // the private directory of the lock; empty: none
        std::string abstractName = InstanceLock::abstractName();  // where no lock file serves
    };
    // The names of the game for the current user; `busAddress` is where the
    // session bus answered (settleSessionBus), empty where none did.
    static Names forThisUser(const std::string& busAddress);

    // Takes the lock, or finds the copy that holds it and hands it
    // `platformData` (what the launcher gave this start), waiting for its
    // answer; takes the lock after all when that copy goes away without
    // answering (it was closing). Where no lock can be had, says why on
    // standard error and runs unguarded. Needs no
    // application object, so that a second start ends before it connects
    // to the display.
    SingleInstance(const Names& names, const QVariantMap& platformData, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Once the application object exists: listens for second starts, and
    // where no lock could be had takes the name on the bus (or asks the copy
    // that owns it to come forward). False when a copy of this user runs
    // already.
    bool start();

    // Once the window is on the screen, for a copy that holds the lock:
    // connects to the bus on a thread of its own, so that a bus that stalls
    // holds up nothing, and then asks for the name without waiting; should
    // the answer be that a copy without a private directory owns it, that
    // copy is asked to come forward and anotherCopyRuns follows.
    void joinBus();

    // Connections to a bus still being made, each on a thread that a stalled
    // bus may hold up to its own time limit; the program need not wait for
    // them at its end.
    static int busConnectionsPending();

    // False when a copy of this user runs already (and was asked to come forward).
    bool first() const { return first_; }

    // A request as it travels on the socket, and back (none when it is not
    // well formed); for tests.
    static std::string encode(const QVariantMap& platformData);
    static std::optional<QVariantMap> decode(const std::string& message);

public slots:
    // Called on the session bus by a second copy.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

signals:
    // A second start of this user asks this copy to come forward, with what
    // its launcher gave it (activation token, startup id).
    void comeForward(const QVariantMap& platformData);
    // The name on the bus belongs to another copy, asked to come forward:
    // this one should end.
    void anotherCopyRuns();

private:
    struct Request;
    class BusLink;
    QDBusConnection bus() const;
    bool claimBusName();    // false when a running copy owns the name
    void requestBusName();  // the same without waiting
    bool registeredOnBus();
    QDBusMessage nameRequest() const;
    bool nameAnswered(const QDBusMessage& reply);  // false when a running copy owns the name
    void releaseBusName();
    void stopGuarding();  // drops the requests, the socket's watch and the lock
    void acceptRequests();
    void readRequest(Request* request);
    void pace(const QVariantMap& platformData);  // comeForward, at most once an interval
    void forwardNow(const QVariantMap& platformData);

    Names names_;
    QVariantMap platformData_;
    bool first_ = true;
    bool ownsBusName_ = false;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<BusLink> link_;
    QTimer linkWatch_;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<std::unique_ptr<Request>> requests_;
    QElapsedTimer lastForward_;
    QTimer pacer_;
    QVariantMap paced_;
};

}  // namespace plitar
