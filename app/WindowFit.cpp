#include "app/WindowFit.h"

#include <algorithm>

namespace plitar {

QRect fittedFrame(const QRect& frame, const QSize& client, const QSize& need, const QRect& available)
{
    // Frame, title and menu bar stay what they are; only the client area grows.
    const QSize chrome = frame.size() - client;
    const QSize wanted = (need + chrome).boundedTo(available.size());
    const QSize size = frame.size().expandedTo(wanted).boundedTo(available.size());
    if (size == frame.size())
        return frame;
    QRect fitted(frame.topLeft(), size);
    // Back onto the screen, right and bottom first, so that the top left
    // corner, with the menu bar and the window's title, stays in view.
    if (fitted.width() != frame.width()) {
        fitted.moveRight(std::min(fitted.right(), available.right()));
        fitted.moveLeft(std::max(fitted.left(), available.left()));
    }
    if (fitted.height() != frame.height()) {
        fitted.moveBottom(std::min(fitted.bottom(), available.bottom()));
        fitted.moveTop(std::max(fitted.top(), available.top()));
    }
    return fitted;
}

}  // namespace plitar
