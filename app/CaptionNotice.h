// The caption is the game's status line, and a screen reader should say it
// when it changes. Qt tells the accessibility bus nothing of a new window
// title, so each new caption is told as a name change of the window, once
// the command that wrote it has ended, for readers that follow the title.
// The name change carries no text that the Orca screen reader speaks; what
// it speaks is the board's announcement of the command, which carries the
// caption too (view/BoardAccessible.h). Nothing of it runs while no
// assistive technology listens.
#pragma once

#include <QAccessible>
#include <QPointer>

#include "view/QueuedOnce.h"

class QWidget;

namespace plitar {

class CaptionNotice {
public:
    explicit CaptionNotice(QWidget& window) : window_(&window) {}
    CaptionNotice(const CaptionNotice&) = delete;
    CaptionNotice& operator=(const CaptionNotice&) = delete;

    // The window's caption has changed.
    void changed();

private:
    void tell();

    QPointer<QWidget> window_;
    QueuedOnce queue_;
};

}  // namespace plitar
