/*
 * Queues a name-change event on the window for each caption change, only while accessibility is
 * active.
 */
#include "app/CaptionNotice.h"

#include <QWidget>

namespace plitar {

void CaptionNotice::changed()
{
    if (!QAccessible::isActive() || !window_)
        return;
    queue_.request(window_.data(), [this] { tell(); });
}

void CaptionNotice::tell()
{
    // Rechecked: the window or the readers may be gone by the time the queued call runs.
    if (!window_ || !QAccessible::isActive())
        return;
    QAccessibleEvent named(window_.data(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

}  // namespace plitar
