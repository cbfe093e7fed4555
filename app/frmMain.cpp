#include "app/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/FirstFrame.h"
#include "app/SpokenStatus.h"
#include "app/WindowFit.h"
#include "view/BoardAccessible.h"
#include "view/Geometry.h"

namespace plitar {

namespace {
constexpr int16_t kKeyEscape = 27;
constexpr int16_t kKeyPageUp = 33;
constexpr int16_t kKeyPageDown = 34;
}  // namespace

frmMain::frmMain(const frmMainOptions& options) : options_(options)
{
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("Плитар"));
    // Only the board has the board colour (its view paints it); the menu bar
    // and the menus keep the desktop's colours.

    board_ = new BoardView(this);
    setCentralWidget(board_);
    // The pictures are made for the screen's device pixel ratio, and again
    // when the window moves to a screen with another.
    board_->setPictureSource(&pictures_);
    connect(board_, &BoardView::spriteClicked, this, [this](int n) { im_Click(static_cast<int16_t>(n)); });
    connect(board_, &BoardView::spriteDoubleClicked, this,
            [this](int n) { im_DblClick(static_cast<int16_t>(n)); });
    connect(board_, &BoardView::backgroundClicked, this, [this] { Form_Click(); });
    // The board holds the keyboard focus and plays with the keys too.
    board_->setTiles(&tiles_);
    board_->setFocus();

    createMenus();
    // The client area below the menu bar is 911 x 571 at creation.
    resize(911, 571 + menuBar()->sizeHint().height());

    menuBar()->installEventFilter(this);  // how a menu was opened, see eventFilter
    Form_Load();
    // Form_Load's game start fitted the window to the free area of its screen
    // without the frame, which the window manager adds once it is shown; on
    // a screen too small for the creation size the window fits again then.
    afterFirstFrame(board_, [this] { fitBoard(); });
    // What the first frame does not show waits until it is on the screen: the
    // icon's sizes for the screen, and the grey look of the pictures
    // where the first board shows none (Form_Load made only what it shows;
    // a selected picture is made when its face is first selected). It waits a moment
    // longer, so as not to take the processor from the X server and the
    // compositor while they show that frame: handing the icon to X takes
    // about as long as the server needs for the frame. Nobody sees an icon
    // or can select a tile within that moment.
    afterFirstFrame(
        board_,
        [this] {
            setWindowIcon(plitarIcon(devicePixelRatioF()));
            pictures_.prepare(game_.nSize);
        },
        std::chrono::milliseconds(100));
}

frmMain::~frmMain() = default;

// ---------------------------------------------------------------- menus

QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption, void (frmMain::*handler)())
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
}

QAction* frmMain::addOption(QMenu* menu, const char* name, const QString& caption, bool checked)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
}

void frmMain::connectMarked(QAction* action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [action, handler = std::move(handler)] {
        action->setChecked(!action->isChecked());
        handler();
    });
}

QActionGroup* frmMain::oneOfMany(void (frmMain::*handler)(int))
{
    // Each item carries its layout number or tile size as data, and the group
    // answers for all of them. Qt has moved the group's mark to the chosen
    // item already, which is what the handler then does itself: a layout item
    // unmarks every layout and marks its own; a size item marks its own and
    // unmarks the others, or changes nothing when its size is the current one.
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    connect(group, &QActionGroup::triggered, this,
            [this, handler](QAction* chosen) { (this->*handler)(chosen->data().toInt()); });
    return group;
}

void frmMain::createMenus()
{
    QMenu* game = menuBar()->addMenu(QStringLiteral("Игра"));
    game->setObjectName("mnuGame");
    game->menuAction()->setObjectName("mnuGame");

    auto withKey = [this](QAction* a, Qt::Key key) {
        a->setShortcut(QKeySequence(key));
        addAction(a);  // the key acts while the window is active, menu open or not
        return a;
    };
    withKey(addItem(game, "mnuSort", QStringLiteral("Перемешать"), &frmMain::mnuSort_Click), Qt::Key_F1);
    withKey(addItem(game, "mnuReNew", QStringLiteral("Заново"), &frmMain::mnuReNew_Click), Qt::Key_F2);
    game->addSeparator()->setObjectName("r1");

    // The layouts, and below the tile sizes, are one-of-many choices and show
    // the toolkit's mark for them; the three options are check boxes.
    QActionGroup* layouts = oneOfMany(&frmMain::mnuGame_Click);
    // Each layout's item stands in the menu and at the place its catalog
    // record names.
    auto addLayouts = [this, layouts](QMenu* menu) {
        const std::string title = menu->title().toStdString();
        std::vector<const LayoutRecord*> items;
        for (const LayoutRecord& record : layoutCatalog())
            if (record.menu == title)
                items.push_back(&record);
        std::ranges::stable_sort(items, {}, &LayoutRecord::place);
        for (const LayoutRecord* record : items) {
            QAction* a = addOption(menu, std::string(record->menuItem).c_str(), QString::fromUtf8(record->caption),
                                   false);
            a->setData(record->number);
            layouts->addAction(a);
            layoutItems_[static_cast<size_t>(record->number - 1)] = a;
        }
    };
    addLayouts(game);
    game->addSeparator()->setObjectName("r2");
    withKey(addItem(game, "mnuGameRndL", QStringLiteral("Случайный расклад"), &frmMain::mnuGameRndL_Click),
            Qt::Key_F3);

    // The third set has no layouts yet: it stands greyed out.
    auto addSet = [&](const char* name, const QString& caption) {
        QMenu* sub = game->addMenu(caption);
        sub->setObjectName(name);
        sub->menuAction()->setObjectName(name);
        addLayouts(sub);
        sub->menuAction()->setEnabled(!sub->isEmpty());
    };
    addSet("mnuGameL1L20", QStringLiteral("Набор раскладов 1"));
    addSet("mnuGameL21L40", QStringLiteral("Набор раскладов 2"));
    addSet("mnuGameL41L60", QStringLiteral("Набор раскладов 3"));

    QMenu* opts = menuBar()->addMenu(QStringLiteral("Настройки"));
    opts->setObjectName("mnuOptions");
    opts->menuAction()->setObjectName("mnuOptions");
    for (QMenu* top : {game, opts})
        connect(top, &QMenu::aboutToHide, this, &frmMain::menuClosed, Qt::QueuedConnection);
    mnuAutoSort_ = addOption(opts, "mnuAutoSort", QStringLiteral("Перемешивать когда нет ходов"), true);
    connectMarked(mnuAutoSort_, [this] { mnuAutoSort_Click(); });
    mnuGray_ = addOption(opts, "mnuGray", QStringLiteral("Выделять открытые/закрытые"), true);
    connectMarked(mnuGray_, [this] { mnuGray_Click(); });
    mnuESC_ = addOption(opts, "mnuESC", QStringLiteral("Esc - закрыть программу"), true);
    connectMarked(mnuESC_, [this] { mnuESC_Click(); });
    opts->addSeparator()->setObjectName("r3");

    // The letter between the numbers is the Cyrillic х.
    const struct {
        int16_t size;
        const char* name;
        QString caption;
    } sizes[] = {
        {70, "mnuSize70", QStringLiteral("Размер костей 70х80")},
        {63, "mnuSize63", QStringLiteral("Размер костей 63х72")},
        {56, "mnuSize56", QStringLiteral("Размер костей 56х64")},
        {49, "mnuSize49", QStringLiteral("Размер костей 49х56")},
    };
    QActionGroup* sizeGroup = oneOfMany(&frmMain::mnuSize_Click);
    for (size_t i = 0; i < 4; ++i) {
        QAction* a = addOption(opts, sizes[i].name, sizes[i].caption, sizes[i].size == 56);
        a->setData(sizes[i].size);
        sizeGroup->addAction(a);
        sizeItems_[i] = a;
    }
}

QAction* frmMain::item(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

QAction* frmMain::layoutItem(int number) const
{
    return number >= 1 && number <= kLayoutCount ? layoutItems_[static_cast<size_t>(number - 1)] : nullptr;
}

QAction* frmMain::sizeItem(int size) const
{
    for (size_t i = 0; i < 4; ++i)
        if (kTileSizes[i] == size)
            return sizeItems_[i];
    return nullptr;
}

int frmMain::currentLayout() const
{
    for (int k = 1; k <= kLayoutCount; ++k)
        if (layoutItems_[static_cast<size_t>(k - 1)]->isChecked())
            return k;
    return 0;
}

// ---------------------------------------------------------------- start-up and closing

void frmMain::Form_Load()
{
    if (options_.seed) {
        random_.seed(*options_.seed);
    } else {
        const auto now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        std::seed_seq seq{static_cast<uint32_t>(now), static_cast<uint32_t>(now >> 32)};
        random_.seed(seq);
    }

    game_.nSize = 56;
    subReSize();
    switch (game_.funDraw(3) - 1) {
    case 0: mnuGame_Click(1); break;  // "Черепаха"
    case 1: mnuGame_Click(2); break;  // "Монумент"
    default: mnuGame_Click(4); break; // "Арена"
    }
}

void frmMain::Form_Unload() { emit unloaded(); }

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    Form_Unload();
}

// Esc is the game's key when it reaches the board; PageUp and PageDown when
// they reach the board or the menu bar. Unused by the widget they reach, they
// come here. The menu bar in its keyboard mode (Alt tapped, or a menu opened
// from the keyboard closed with Esc) keeps Esc, which leaves it, as in every
// program; an open menu keeps every key, and Esc closes only that menu.
void frmMain::keyPressEvent(QKeyEvent* event)
{
    int16_t code = 0;
    switch (event->key()) {
    case Qt::Key_Escape: code = kKeyEscape; break;
    case Qt::Key_PageUp: code = kKeyPageUp; break;
    case Qt::Key_PageDown: code = kKeyPageDown; break;
    default: QMainWindow::keyPressEvent(event); return;
    }
    event->accept();
    if (focusWidget() == menuBar()) {
        board_->setFocus(Qt::MenuBarFocusReason);  // the menu bar leaves its keyboard mode
        if (code == kKeyEscape)
            return;  // Esc with Shift, which the menu bar lets through: its Esc still
    }
    Form_KeyDown(code);
}

// How the open menu was opened: a press of the mouse on the menu bar, or a
// key that reached it while no menu was open (after Alt).
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menuBar()) {
        if (event->type() == QEvent::MouseButtonPress)
            menuByMouse_ = true;
        else if (event->type() == QEvent::KeyPress && !QApplication::activePopupWidget())
            menuByMouse_ = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A menu has closed (queued, so that the toolkit has ended closing it). Qt
// leaves the menu bar in its keyboard mode when a menu is closed with Esc;
// for a menu opened with the mouse the keyboard goes back to the board, so
// that the next Esc is the game's again.
void frmMain::menuClosed()
{
    if (QApplication::activePopupWidget())
        return;  // another menu took its place
    if (menuByMouse_ && focusWidget() == menuBar())
        board_->setFocus(Qt::MenuBarFocusReason);
    menuByMouse_ = false;
}

void frmMain::Form_KeyDown(int16_t keyCode)
{
    switch (keyCode) {
    case kKeyEscape:
        if (mnuESC_->isChecked())
            close();
        break;
    case kKeyPageUp: subNextMap(); break;
    case kKeyPageDown: subPrevMap(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- the board view

void frmMain::subReSize() { plitar::subReSize(game_); }

const QImage& frmMain::displayPicture(int16_t face, int16_t n)
{
    const bool grey = mnuGray_->isChecked() && game_.funEnSel(n) != 1;
    return pictures_.picture(grey ? TileLook::Grey : TileLook::Normal, game_.nSize, face);
}

void frmMain::subShow()
{
    // The reverse of the scan order, so that the i-th sprite made sits on the
    // cell of tile number i; each new sprite goes beneath those made before.
    game_.subLoadAll();
    int16_t i = 0;
    forEachPlayableCellReversed([&](int cell, int x, int y, int z) {
        const int16_t f = game_.aMap.atIndex(cell);
        if (f == 0)
            return;
        ++i;
        board_->createSprite(i);
        board_->setSpritePos(i, QPoint(game_.aLeft(x, y, z), game_.aTop(x, y, z)));
        board_->setSpritePicture(i, &displayPicture(f, game_.aIndex.atIndex(cell)));
        board_->showSprite(i);
    });
    game_.nSizeOld = game_.nSize;
    game_.subCaption();
}

void frmMain::subRepaint()
{
    game_.nSel1 = 0;
    game_.nSel2 = 0;
    const bool move = game_.nSize != game_.nSizeOld;
    forEachPlayableCell([&](int cell, int x, int y, int z) {
        const int16_t n = game_.aIndex.atIndex(cell);
        if (n == 0)
            return;
        board_->hideSprite(n);
        board_->setSpritePicture(n, &displayPicture(game_.aMap.atIndex(cell), n));
        if (move)
            board_->setSpritePos(n, QPoint(game_.aLeft(x, y, z), game_.aTop(x, y, z)));
    });
    forEachPlayableCell([&](int cell, int, int, int) {
        if (const int16_t n = game_.aIndex.atIndex(cell))
            board_->showSprite(n);
    });
    game_.nSizeOld = game_.nSize;
}

void frmMain::mnuGray_Click()
{
    mnuGray_->setChecked(!mnuGray_->isChecked());
    subRepaint();
}

void frmMain::mnuSize_Click(int size)
{
    if (game_.nSize == size)
        return;
    game_.nSize = static_cast<int16_t>(size);
    subReSize();
    subRepaint();
    fitBoard();
    QAction* own = sizeItem(size);
    if (!own->isChecked())
        own->setChecked(true);
    for (int other : kTileSizes)
        if (other != size && sizeItem(other)->isChecked())
            sizeItem(other)->setChecked(false);
}

// The window grows, within the free area of its screen, until its client
// area holds the whole board at the current size; a window larger than that
// area is made as large as the area, and a maximised or full-screen window,
// or one that holds the board already and fits its screen, is left as it is.
// Tiles of high layers in the top row reach above the client area whatever
// the window's size, so only the right and bottom edges count. The window
// manager may refuse; nothing depends on it.
void frmMain::fitBoard() { fitBoardFrom(size()); }

void frmMain::fitBoardFrom(QSize start)
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect bounds = board_->spritesBounds();
    const QSize need = bounds.isEmpty() ? QSize(0, 0) : QSize(bounds.right() + 1, bounds.bottom() + 1);
    // Until the window is first shown its layout has not placed the board.
    const QSize board = isVisible() ? board_->size() : size() - QSize(0, menuBar()->sizeHint().height());
    const QRect current = frameGeometry();
    const QSize chrome = current.size() - size();
    const QRect frame(current.topLeft(), start + chrome);
    const QRect fitted = fittedFrame(frame, start - (size() - board), need, screen()->availableGeometry());
    if (fitted == current)
        return;
    resize(fitted.size() - chrome);
    // Before the first show the window manager places the window itself.
    if (isVisible() && fitted.topLeft() != current.topLeft())
        move(fitted.topLeft());
}

bool frmMain::event(QEvent* event)
{
    // On a screen of another scale the window keeps its size in logical
    // pixels, which is what the board is measured in: under X the window
    // system keeps its size in the screen's pixels instead, so that on a
    // screen of twice the scale only a quarter of the board would show, and
    // back on the first one the window would reach past it. Qt tells of the
    // new screen before it gives the window its new logical size; the fit
    // waits until the window system's part of the move is done.
    if (event->type() == QEvent::ScreenChangeInternal && isVisible()) {
        const QSize before = size();
        QMetaObject::invokeMethod(this, [this, before] { fitBoardFrom(before); }, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------- game starts

void frmMain::subUncheckMaps()
{
    for (QAction* a : layoutItems_)
        if (a->isChecked())
            a->setChecked(false);
}

void frmMain::mnuGame_Click(int number)
{
    subUncheckMaps();
    layoutItem(number)->setChecked(true);
    dealFor(number, [this, number] { maps_.build(number); });
}

void frmMain::mnuReNew_Click()
{
    dealFor(currentLayout(), [this] {
        for (int k = 1; k <= kLayoutCount; ++k)
            if (layoutItem(k)->isChecked())
                maps_.build(k);
    });
}

void frmMain::mnuGameRndL_Click()
{
    const int n = game_.funDraw(40);
    mnuGame_Click(n + 6);  // mnuGameLn
}

void frmMain::subNextMap()
{
    const int m = currentLayout();
    if (m != 0)
        mnuGame_Click(m == kLayoutCount ? 1 : m + 1);
}

void frmMain::subPrevMap()
{
    const int m = currentLayout();
    if (m != 0)
        mnuGame_Click(m == 1 ? kLayoutCount : m - 1);
}

// ---------------------------------------------------------------- options

void frmMain::mnuAutoSort_Click()
{
    if (mnuAutoSort_->isChecked()) {
        mnuAutoSort_->setChecked(false);
        return;
    }
    mnuAutoSort_->setChecked(true);
    if (game_.funAutoSort() == 1)
        subRepaint();
}

void frmMain::mnuESC_Click() { mnuESC_->setChecked(!mnuESC_->isChecked()); }

// ---------------------------------------------------------------- play

void frmMain::im_Click(int16_t n)
{
    if (game_.funClick(n) == 1)
        subRepaint();  // tiles freed by the pair turn from grey to normal
}

void frmMain::im_DblClick(int16_t n) { im_Click(n); }

void frmMain::Form_Click()
{
    game_.subRemIndex(game_.nSel1);
    game_.nSel1 = 0;
    game_.subRemIndex(game_.nSel2);
    game_.nSel2 = 0;
}

void frmMain::mnuSort_Click()
{
    if (game_.funSort() != 0)
        subRepaint();
}

// ---------------------------------------------------------------- the world of the game state

std::string frmMain::caption() const { return windowTitle().toStdString(); }

void frmMain::setCaption(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
    // The status line, for screen readers: said after the command, and in
    // words with the layout's name in the board's description.
    captionNotice_.changed();
    BoardAccessibility& reader = board_->accessibility();
    reader.announce(BoardAccessibility::Part::Caption, windowTitle());
    const std::string layout = spokenLayout(currentLayout());
    reader.setDescription(QString::fromStdString((layout.empty() ? "" : layout + ". ") + spokenCaption(text)));
}

void frmMain::dealFor(int number, const std::function<void()>& build)
{
    // One new list for a screen reader, not every tile leaving and coming,
    // and the layout's name said with the caption.
    BoardAccessibility& reader = board_->accessibility();
    reader.beginDeal();
    game_.subClear();
    build();
    subShow();
    if (game_.funAutoSort() == 1)
        subRepaint();
    reader.endDeal();
    reader.announce(BoardAccessibility::Part::Layout, QString::fromStdString(spokenLayout(number)));
    fitBoard();
}

bool frmMain::autoSortChecked() const { return mnuAutoSort_->isChecked(); }

void frmMain::setSpritePicture(int16_t n, TileLook look, int16_t size, int16_t face)
{
    board_->setSpritePicture(n, &pictures_.picture(look, size, face));
}

void frmMain::destroySprite(int16_t n) { board_->destroySprite(n); }

float frmMain::rnd()
{
    // 24 random bits: exactly representable, always below 1.
    return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

void frmMain::fault(const std::string& text, const std::string& title)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.exec();
    // The game state is broken past repair: nothing may run after the box,
    // not even the destructors, so the process ends here with the fault's status.
    std::_Exit(1);
}

}  // namespace plitar
