// The window of the game coming forward by the desktop's own means, with
// what a launcher gave the start that asked for it: the two calls main makes
// for the window, which itself knows nothing of the guard.
#pragma once

#include <functional>

#include "singlecopy/LaunchTokens.h"

class QWidget;

namespace plitar {

// Un-minimises, raises and activates the running copy's window for a second
// start: through xdg-activation with its token on Wayland; under X by Qt's
// request and the window manager's, completing the second start's startup
// notification.
void comeForward(QWidget* window, const LaunchTokens& launch);

// What the launcher gave this first start, used once its window is shown:
// under X the startup notification is completed at once; on Wayland the
// returned work activates the window with the token and must run once the
// first frame is on the screen, since a surface not yet shown cannot be
// activated. Without a token there is nothing to do: a new window needs no
// attention asked for.
[[nodiscard]] std::function<void()> completeLaunch(QWidget* window, const LaunchTokens& launch);

}  // namespace plitar
