#include "app/CaptionNotice.h"

#include <QWidget>

namespace plitar {

void CaptionNotice::changed()
{
    if (queued_ || !QAccessible::isActive() || !window_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        window_.data(),
        [this] {
            queued_ = false;
            tell();
        },
        Qt::QueuedConnection);
}

void CaptionNotice::tell()
{
    if (!window_ || !QAccessible::isActive())
        return;
    QAccessibleEvent named(window_.data(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

}  // namespace plitar
