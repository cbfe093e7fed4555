/*
 * Exposes the board to screen readers through Qt's accessibility framework: the board widget is a
 * list whose items are per-tile interfaces with no QObject behind them, and announcements appear
 * as notification interfaces inside the window. BoardAccessibility registers a tile's interface
 * the first time tile() is asked for it, remembers the name and state it had then, and after
 * picture changes compares against that memory to send name, state, selection and description
 * events. Picture changes, description changes and announcements are only marked, then sent
 * together by flush() through queue_. An update handler turns the board's own focus event into its
 * tile's focus, and the factory gives Qt the board's interface.
 */
#include "view/BoardAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include "board/TileNames.h"
#include "view/BoardFocus.h"
#include "view/BoardTiles.h"
#include "view/BoardView.h"

namespace plitar {

namespace {

// Selection wins over freedom, so a tile that is both selected and free reads as selected; a tile
// that is neither reads as closed.
QString stateWord(bool free, bool selected)
{
    return selected ? QStringLiteral("выбрана") : free ? QStringLiteral("свободна") : QStringLiteral("закрыта");
}

// One tile. It lives from the screen reader's first question about it until
// its sprite goes; a tile number dealt again in a new game gets a new one.
class TileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Holds no pointer to the tile's data, only the view and the number, so every answer reads the
    // view's current state.
    TileAccessible(BoardView& view, int n) : view_(&view), n_(n) {}
    int number() const { return n_; }

    // A tile counts as valid only while the view lives and still has a sprite for this number;
    // every other method leans on this.
    bool isValid() const override { return view_ && view_->spriteExists(n_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // Name is the face's name and Description the state word plus the layer z; an invalid tile
    // gives empty text for both.
    QString text(QAccessible::Text t) const override
    {
        const TileFacts f = facts();
        if (f.n == 0)
            return {};
        switch (t) {
        case QAccessible::Name: return QString::fromUtf8(faceName(f.face));
        case QAccessible::Description: return QStringLiteral("%1, слой %2").arg(stateWord(f.free, f.selected)).arg(f.z);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The sprite's rectangle is in board coordinates; only its corner is mapped to the screen,
    // since a reader expects global coordinates and the size stays the same.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = view_->spriteRect(n_);
        return {view_->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    // An invalid tile reports only invalid. Focused needs both that the board holds its window's
    // keyboard focus and that the board's focus sits on this tile; disabled mirrors a tile that is
    // not free.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const TileFacts f = facts();
        if (f.n == 0) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = view_->window()->focusWidget() == view_ && view_->focus().lastTile() == n_;
        s.selectable = true;
        s.selected = f.selected;
        s.disabled = !f.free;
        s.invisible = !view_->spriteVisible(n_);
        return s;
    }

    // Only the action interface is offered; any other type gives nullptr.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& name) override
    {
        if (!isValid())
            return;
        // view and n are copied into the lambda rather than using this, because activating the
        // tile can remove its sprite, and spriteGone() then deletes this interface.
        if (name == pressAction()) {
            // After the reader's call has returned: the click may take this
            // very tile, and its interface with it.
            QPointer<BoardView> view = view_;
            const int n = n_;
            QMetaObject::invokeMethod(
                view.data(),
                [view, n] {
                    // Checked again when the queued call runs: the board or the tile may be gone
                    // by then.
                    if (view && view->spriteExists(n))
                        view->activateTile(n);
                },
                Qt::QueuedConnection);
        } else if (name == setFocusAction()) {
            view_->setFocus(Qt::OtherFocusReason);
            view_->focus().moveTo(n_, true);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

private:
    // Returns a default TileFacts, whose n is 0, when the tile is invalid or the view has no
    // tiles; callers treat n == 0 as no tile.
    TileFacts facts() const
    {
        if (!isValid() || !view_->tiles())
            return {};
        return view_->tiles()->tile(n_);
    }

    QPointer<BoardView> view_;
    int n_;
};

// The board: a list of its tiles in scan order. Tile numbers run backwards
// along the scan order and the sprites stack by tile number, so the list is
// the stack read from the bottom.
class BoardAccessible : public QAccessibleWidget {
public:
    explicit BoardAccessible(BoardView* view) : QAccessibleWidget(view, QAccessible::List) {}

    BoardView* board() const { return static_cast<BoardView*>(widget()); }

    // One child per entry of the view's stack, so the count follows the stack as sprites come and
    // go.
    int childCount() const override { return static_cast<int>(board()->stack().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto& stack = board()->stack();
        if (index < 0 || index >= static_cast<int>(stack.size()))
            return nullptr;
        // Index counts from the end of the stack: with 144 entries, index 0 is stack[143] and
        // index 143 is stack[0].
        return board()->accessibility().tile(stack[stack.size() - 1 - static_cast<size_t>(index)]);
    }
    // The inverse of child(): a linear search for the tile's number, turned into the same reversed
    // index; a foreign or invalid interface gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* tile = dynamic_cast<const TileAccessible*>(child);
        if (!tile || !tile->isValid())
            return -1;
        const auto& stack = board()->stack();
        for (size_t i = 0; i < stack.size(); ++i)
            if (stack[i] == tile->number())
                return static_cast<int>(stack.size() - 1 - i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The reader gives screen coordinates; spriteAt works in board coordinates and returns 0
        // where no sprite lies.
        const int n = board()->spriteAt(board()->mapFromGlobal(QPoint(x, y)));
        return n ? board()->accessibility().tile(n) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const int n = board()->focus().lastTile();
        // No focus child unless the board holds the window's focus and the focused tile still has
        // a sprite.
        return board()->window()->focusWidget() == board() && board()->spriteExists(n) ? board()->accessibility().tile(n) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return QStringLiteral("Доска");
        case QAccessible::Description: return board()->accessibility().description();
        default: return QAccessibleWidget::text(t);
        }
    }
};

// An announcement: a notification inside the window whose name is its text.
class NoticeAccessible : public QAccessibleInterface {
public:
    NoticeAccessible(QWidget* window, const QString& text) : window_(window), text_(text) {}

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name && window_ ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invalid = window_.isNull();
        return s;
    }

private:
    QPointer<QWidget> window_;
    QString text_;
};

// Qt tells the reader that the board took the keyboard focus after the board
// has told it of its focused tile, and a reader then says the list ("Доска,
// список, 144 элемента") instead of the tile. The board's own focus event is
// told as the focus of its tile, as an item view's is.
QAccessible::UpdateHandler previousHandler = nullptr;

// The forwarded tile event has no QObject, so the second pass cannot match a BoardView and goes
// straight on to the forwarding below.
void tellFocusOfTheTile(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus && event->child() < 0)
        if (auto* view = qobject_cast<BoardView*>(event->object()))
            if (QAccessibleInterface* tile = view->accessibility().focusedTile()) {
                QAccessibleEvent ofTile(tile, QAccessible::Focus);
                tellFocusOfTheTile(&ofTile);
                return;
            }
    // Installing a handler takes the place of Qt's own delivery, so with no earlier handler the
    // event is handed to the platform's accessibility bridge here, or the reader would hear
    // nothing.
    if (previousHandler) {
        previousHandler(event);
        return;
    }
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* bridge = platform->accessibility())
            bridge->notifyAccessibilityUpdate(event);
}

}  // namespace

// Every registered tile and notice interface is unregistered, so none outlives the board's
// bookkeeping.
BoardAccessibility::~BoardAccessibility()
{
    for (QAccessible::Id& id : ids_)
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
            id = 0;
        }
    for (QAccessible::Id& id : notices_)
        if (id != 0) {
            QAccessible::deleteAccessibleInterface(id);
            id = 0;
        }
}

// Registers lazily and at that moment records face, free and selected in told_, so tellChanges()
// later reports only what differs from what the reader could have seen.
QAccessibleInterface* BoardAccessibility::tile(int n)
{
    if (!view_.spriteExists(n))
        return nullptr;
    QAccessible::Id& id = ids_[static_cast<size_t>(n)];
    if (id == 0) {
        id = QAccessible::registerAccessibleInterface(new TileAccessible(view_, n));
        if (BoardTiles* tiles = view_.tiles()) {
            const TileFacts f = tiles->tile(n);
            told_[static_cast<size_t>(n)] = {f.face, f.free, f.selected};
        }
    }
    return QAccessible::accessibleInterface(id);
}

// Gives nullptr while the focus is not settled, when another widget holds the window's focus, or
// when the focused tile has no sprite.
QAccessibleInterface* BoardAccessibility::focusedTile()
{
    const int n = view_.focus().lastTile();
    if (!view_.focus().settled() || view_.window()->focusWidget() != &view_ || !view_.spriteExists(n))
        return nullptr;
    return tile(n);
}

void BoardAccessibility::spriteMade(int n)
{
    // While dealing_ is set, no creation events are sent.
    if (dealing_ || !QAccessible::isActive())
        return;
    // Calling tile() here registers the interface, so the new sprite is announced with a real
    // interface.
    if (QAccessibleInterface* iface = tile(n)) {
        QAccessibleEvent event(iface, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&event);
    }
}

// Tiles never asked about have id 0 and need no event. Resetting id to 0 makes a later sprite with
// the same number get a new interface.
void BoardAccessibility::spriteGone(int n)
{
    QAccessible::Id& id = ids_[static_cast<size_t>(n)];
    if (id == 0)
        return;
    // While dealing_ is set, the interface is dropped without a destroyed event.
    if (!dealing_ && QAccessible::isActive()) {
        QAccessibleEvent event(QAccessible::accessibleInterface(id), QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&event);
    }
    QAccessible::deleteAccessibleInterface(id);
    id = 0;
}

void BoardAccessibility::focusMoved(int n)
{
    // The board holds its window's keyboard focus. Whether the window counts
    // as active is left out: without a window manager Qt may not count it so
    // although the keys reach it.
    if (!QAccessible::isActive() || view_.window()->focusWidget() != &view_)
        return;
    if (QAccessibleInterface* iface = tile(n)) {
        QAccessibleEvent event(iface, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

// Only marks the work; the comparison of every registered tile runs once in flush().
void BoardAccessibility::picturesChanged()
{
    if (!QAccessible::isActive())
        return;
    picturesPending_ = true;
    queueFlush();
}

void BoardAccessibility::announce(Part part, const QString& text)
{
    if (!QAccessible::isActive())
        return;
    // Each part keeps only its latest text until the next flush; an earlier text for the same part
    // is overwritten.
    parts_[static_cast<size_t>(part)] = text;
    queueFlush();
}

void BoardAccessibility::setDescription(const QString& text)
{
    // An unchanged text sends nothing. The text is stored even when no reader is active, so the
    // board's Description stays current.
    if (text == description_)
        return;
    description_ = text;
    if (!QAccessible::isActive())
        return;
    descriptionPending_ = true;
    queueFlush();
}

void BoardAccessibility::queueFlush()
{
    queue_.request(&view_, [this] { flush(); });
}

// tellChanges() runs before the parts are joined, because it may fill the Tile part with the
// focused tile's new name, which has to be said in this same notice.
void BoardAccessibility::flush()
{
    if (!QAccessible::isActive())
        return;
    if (picturesPending_) {
        picturesPending_ = false;
        tellChanges();
    }
    if (descriptionPending_) {
        descriptionPending_ = false;
        QAccessibleEvent event(&view_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    QStringList said;
    // Parts are joined in Part order with ". ", so texts A and B become "A. B"; empty parts are
    // skipped and every part is cleared for the next round.
    for (QString& part : parts_) {
        if (!part.isEmpty())
            said << part;
        part.clear();
    }
    if (!said.isEmpty())
        showNotice(said.join(QStringLiteral(". ")));
}

void BoardAccessibility::showNotice(const QString& text)
{
    // notices_ is used as a ring: each notice takes the next slot and first unregisters whatever
    // notice held it, so at most notices_.size() notices are registered at once.
    QAccessible::Id& id = notices_[nextNotice_];
    nextNotice_ = (nextNotice_ + 1) % notices_.size();
    if (id != 0)
        QAccessible::deleteAccessibleInterface(id);
    // The notice belongs to the board's window, so it goes away with it through the QPointer.
    id = QAccessible::registerAccessibleInterface(new NoticeAccessible(view_.window(), text));
    QAccessibleEvent shown(QAccessible::accessibleInterface(id), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void BoardAccessibility::tellChanges()
{
    BoardTiles* tiles = view_.tiles();
    if (!tiles)
        return;
    // 0 stands for no focused tile while the focus has not settled.
    const int focused = view_.focus().settled() ? view_.focus().lastTile() : 0;
    // Numbers run from 1 to kMaxTiles, matching how ids_ and told_ are indexed by tile number.
    for (int n = 1; n <= kMaxTiles; ++n) {
        const QAccessible::Id id = ids_[static_cast<size_t>(n)];
        if (id == 0)
            continue;  // never asked about: nothing to correct
        const TileFacts f = tiles->tile(n);
        Told& told = told_[static_cast<size_t>(n)];
        QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
        // A tile with no facts keeps its old told_ entry, so a later change is still measured
        // against what was last said.
        if (f.n == 0 || !iface)
            continue;
        if (f.face != told.face) {
            QAccessibleEvent event(iface, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
            // A reader says no new name by itself: the focused tile's is said.
            if (n == focused && view_.window()->focusWidget() == &view_)
                parts_[static_cast<size_t>(Part::Tile)] = tileWords(f.face, f.free, f.selected);
        }
        // A change of freedom is told as a change of the disabled flag, which state() derives from
        // free.
        if (f.free != told.free) {
            QAccessible::State changed;
            changed.disabled = true;
            QAccessibleStateChangeEvent event(iface, changed);
            QAccessible::updateAccessibility(&event);
        }
        if (f.selected != told.selected) {
            QAccessibleEvent event(iface, f.selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
            QAccessible::updateAccessibility(&event);
        }
        // The Description holds the state word, so either change makes it stale.
        if (f.free != told.free || f.selected != told.selected) {
            QAccessibleEvent event(iface, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
        // Recorded after the events, so each change is told once.
        told = {f.face, f.free, f.selected};
    }
}

// The face's name followed by the same state word as a tile's Description, as in "name, free".
QString tileWords(int16_t face, bool free, bool selected)
{
    return QString::fromUtf8(faceName(face)) + QStringLiteral(", ") + stateWord(free, selected);
}

void installBoardFocusHandler()
{
    // A function-local static runs its initializer once, so the handler is installed only once
    // however often this is called, and the handler it replaced is kept for forwarding.
    static const bool installed = (previousHandler = QAccessible::installUpdateHandler(tellFocusOfTheTile), true);
    (void)installed;
}

// Any object that is not a BoardView gets nullptr, so Qt looks for its interface elsewhere.
QAccessibleInterface* boardAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* view = qobject_cast<BoardView*>(object))
        return new BoardAccessible(view);
    return nullptr;
}

}  // namespace plitar
