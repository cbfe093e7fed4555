/*
 * Brings the game's window forward for a second start and finishes the first start's launch, by
 * Wayland activation with the token or by X requests with the startup id, depending on the
 * platform Qt runs on.
 */
#include "singlecopy/ComeForward.h"

#include <QGuiApplication>
#include <QWidget>

#include "singlecopy/WaylandActivation.h"
#include "singlecopy/X11Activation.h"

namespace plitar {
namespace {

bool onWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

}  // namespace

void comeForward(QWidget* window, const LaunchTokens& launch)
{
    // Clearing only the minimised bit leaves a maximised or full-screen state as it was.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    if (onWayland()) {
        activateOnWayland(window->windowHandle(), launch.activationToken);
        return;
    }
    window->activateWindow();
    completeStartupOnX11(window, launch.startupId);
    activateOnX11(window, startupTime(launch.startupId));  // Qt's own request may be refused as focus stealing
}

std::function<void()> completeLaunch(QWidget* window, const LaunchTokens& launch)
{
    if (!onWayland()) {
        completeStartupOnX11(window, launch.startupId);
        return {};
    }
    if (launch.activationToken.isEmpty())
        return {};
    // The token is captured by value, so the returned work does not depend on `launch` outliving
    // this call.
    return [window, token = launch.activationToken] { activateOnWayland(window->windowHandle(), token); };
}

}  // namespace plitar
