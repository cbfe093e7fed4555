// How the window fits the board and its screen: it grows so that the whole
// board is in view, never past the free area of its screen, and is made
// smaller only where it would not fit on that area at all.
#pragma once

#include <QRect>
#include <QSize>

namespace plitar {

// The window's outer rectangle (frame included) after fitting: its client
// area, now `client` inside `frame`, grows to hold `need` as far as the
// screen's `available` area allows; a window larger than that area is made
// as large as the area, no smaller. A window whose size changed moves back
// onto the area where it leaves it, right and bottom first. A window that
// holds the board and fits the area comes back unchanged, wherever it is.
QRect fittedFrame(const QRect& frame, const QSize& client, const QSize& need, const QRect& available);

}  // namespace plitar
