// A call put off until the event loop is back, queued once however often it
// is asked for meanwhile: the window's caption, the board's pictures and its
// keyboard focus each tell or settle once after a handler, not once per change.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

namespace plitar {

class QueuedOnce {
public:
    // Queues `call` with `context` unless a call is queued already. Should the
    // context be deleted first, Qt drops the call: no guard is needed. The
    // owner of this object lives as long as the context.
    template <typename Call>
    void request(QObject* context, Call call)
    {
        if (queued_)
            return;
        queued_ = true;
        QMetaObject::invokeMethod(
            context,
            [this, call = std::move(call)] {
                queued_ = false;
                call();
            },
            Qt::QueuedConnection);
    }

private:
    bool queued_ = false;
};

}  // namespace plitar
