// The board as screen readers see it, through Qt's accessibility interfaces
// (on Linux Qt carries them to AT-SPI): a list with one item per tile on the
// board, in scan order. An item is named by its face in words (board/
// TileNames.h); it is unavailable while blocked, selected while selected,
// and its description says whether it is free and on which layer it lies.
// Its default action is the click; its focus action moves the keyboard focus
// to it. Nothing here runs while no assistive technology is listening: the
// interfaces are made when one asks for them, and events go out only then.
#pragma once

#include <QAccessible>
#include <QString>
#include <array>
#include <cstdint>

#include "board/Tiles.h"
#include "view/QueuedOnce.h"

class QAccessibleInterface;
class QObject;

namespace plitar {

class BoardView;

// Keeps the interfaces of the tiles that a screen reader has asked for, and
// tells it what changes on the board. What a command changes is told once
// the command has ended: the tiles whose face or state changed, the board's
// description, and one announcement (a notification, which readers speak)
// with what the command has to say: the layout's name at a new game, the
// caption, a word about the tile played.
class BoardAccessibility {
public:
    // The parts of an announcement, in the order they are spoken.
    enum class Part : uint8_t { Layout, Caption, Tile, Count };

    explicit BoardAccessibility(BoardView& view) : view_(view) {}
    ~BoardAccessibility();
    BoardAccessibility(const BoardAccessibility&) = delete;
    BoardAccessibility& operator=(const BoardAccessibility&) = delete;

    // The interface of tile n, made at the first request; nullptr without its sprite.
    QAccessibleInterface* tile(int n);
    // The interface of the tile holding the keyboard focus while the board
    // holds its window's; nullptr otherwise.
    QAccessibleInterface* focusedTile();

    void spriteMade(int n);
    // Before sprite n goes: the reader hears it leave, and its interface goes with it.
    void spriteGone(int n);
    void focusMoved(int n);
    // A picture changed: names (a shuffle), free and selected states may have
    // changed; what changed is told once the handler has ended, and the
    // focused tile's new face is said.
    void picturesChanged();

    // A new deal replaces every tile: between these two calls no tile is
    // told to leave or come one by one; the reader learns of the new list
    // from the board's changed description and the focus on its new tile.
    void beginDeal() { dealing_ = true; }
    void endDeal() { dealing_ = false; }

    // Says `text` as part of this command's announcement (a part said twice
    // in one command keeps the last text).
    void announce(Part part, const QString& text);
    // The board's description (the layout and the caption in words); the
    // reader is told when it changes.
    void setDescription(const QString& text);
    const QString& description() const { return description_; }

private:
    struct Told {
        int16_t face = 0;
        bool free = false;
        bool selected = false;
    };
    void queueFlush();
    void flush();
    void tellChanges();
    void showNotice(const QString& text);

    BoardView& view_;
    std::array<QAccessible::Id, kMaxTiles + 1> ids_{};  // 0 while no interface exists
    std::array<Told, kMaxTiles + 1> told_{};
    QueuedOnce queue_;
    bool picturesPending_ = false;
    bool descriptionPending_ = false;
    bool dealing_ = false;
    QString description_;
    std::array<QString, static_cast<size_t>(Part::Count)> parts_;
    // The last notices shown, each with its own text fixed, so that a reader
    // that asks for a notice's text late still hears what it said.
    std::array<QAccessible::Id, 8> notices_{};
    size_t nextNotice_ = 0;
};

// Words for a tile as a reader says it: its face, and whether it is free,
// blocked or selected ("Круг 5, свободна").
QString tileWords(int16_t face, bool free, bool selected);

// Tells the board's own focus event, which Qt sends when the board takes the
// keyboard focus, as the focus of the board's focused tile; once per program.
void installBoardFocusHandler();

// Qt's factory hook: the board's interface for a BoardView, else nullptr.
QAccessibleInterface* boardAccessibleFactory(const QString& className, QObject* object);

}  // namespace plitar
