// Whether the user's session bus answers and whether accessibility is asked
// for, found out before Qt exists with a limit on every wait, and keeping Qt
// off the session bus, so that a bus that stalls never holds up the window.
#pragma once

#include <chrono>
#include <string>

namespace plitar {

// The address the game would use: DBUS_SESSION_BUS_ADDRESS when set,
// otherwise the usual socket $XDG_RUNTIME_DIR/bus when it exists, the folder
// is the user's own and closed to everyone else and the socket the user's
// (another user could have put it in an open folder and taken the game's
// name on it); empty when the user has no bus. A bus is never started for
// the game.
std::string sessionBusAddress();

// Connects to the bus at `address` (its unix socket entries: path= or
// abstract=), authenticates and says Hello; true when the bus answered within
// `limit`. A bus that takes the connection and then stays silent (a stopped
// or hung daemon) answers false once the time is up.
bool sessionBusAnswers(const std::string& address, std::chrono::milliseconds limit);

// What the game found on the user's session bus before Qt existed.
struct SessionBus {
    std::string address;  // the entry of the address that answered; empty: no bus
    // The accessibility bus's address where one answers (named by
    // AT_SPI_BUS_ADDRESS, or by the session bus's org.a11y.Bus); empty: none.
    std::string accessibilityAddress;
    // A reader or the desktop asked for accessibility (org.a11y.Status), or
    // QT_LINUX_ACCESSIBILITY_ALWAYS_ON or AT_SPI_BUS_ADDRESS is set.
    bool accessibilityOn = false;
};

// Decides once, before the application object exists, whether the game uses a
// session bus, within `limit`, and asks it in the same round trip about
// accessibility. Qt's own connection to the session bus is then pointed at an
// address that fails at once, so that nothing in Qt (the menu bar's look for
// a global menu, the accessibility bridge) waits on the bus or tries to
// launch one; the game connects to `address` itself, off the main thread.
SessionBus settleSessionBus(std::chrono::milliseconds limit);

// Once the application object exists and before the first widget: where
// accessibility is asked for, points Qt's accessibility bridge straight at
// the accessibility bus and turns it on, so that the bridge never calls on
// the session bus.
void settleAccessibility(const SessionBus& bus);

}  // namespace plitar
