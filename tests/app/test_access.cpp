// The board as a screen reader sees it, in process through Qt's own
// accessibility interfaces: one item per tile left, named from the table,
// its states and description, its actions. (Qt sends events only to a
// reader on a real accessibility bus, which the offscreen platform lacks;
// the end-to-end test tests/e2e/access.sh hears them.)
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <set>

#include "AppFixture.h"
#include "app/SpokenStatus.h"
#include "board/TileNames.h"
#include "view/BoardAccessible.h"
#include "view/BoardFocus.h"

namespace plitar::test {
namespace {

// Six tiles whose fourth value is the face, as the expected names below show (5, 9, 9, 5, 35, 42);
// in the expected states the first and last of the top row are free, the two between them are
// closed, and the second row's two are free.
const std::vector<Tile> kRow = {
    {1, 1, 1, 5}, {3, 1, 1, 9}, {5, 1, 1, 9}, {7, 1, 1, 5}, {1, 5, 1, 35}, {5, 5, 1, 42},
};

class AccessTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The indices layBoard returns are kept, so tests can name a tile by its place in kRow;
        // processing events lets the board's accessible children reflect the new tiles before any
        // test asks for them.
        tiles = layBoard(w(), kRow);
        QCoreApplication::processEvents();
    }
    QAccessibleInterface* boardIface() { return QAccessible::queryAccessibleInterface(&board()); }
    // Finds the child whose rectangle starts where tile n's sprite is, in global coordinates;
    // returns nullptr when no child matches, as for a tile that has been removed.
    QAccessibleInterface* item(int n)
    {
        QAccessibleInterface* b = boardIface();
        for (int i = 0; i < b->childCount(); ++i)
            if (b->child(i)->rect().topLeft() == board().mapToGlobal(board().spritePos(n)))
                return b->child(i);
        return nullptr;
    }
    std::vector<int16_t> tiles;
};

// Every face from 1 to kFaceCount needs a distinct, non-empty name; 0 and 43 lie outside that
// range and give an empty name.
TEST(TileNames, EveryFaceHasItsOwnName)
{
    std::set<std::string_view> names;
    for (int f = 1; f <= kFaceCount; ++f) {
        EXPECT_FALSE(faceName(f).empty()) << f;
        names.insert(faceName(f));
    }
    EXPECT_EQ(names.size(), size_t(kFaceCount));
    EXPECT_EQ(faceName(3), "Круг 3");
    EXPECT_EQ(faceName(12), "Бамбук 3");
    EXPECT_EQ(faceName(27), "Знак 9");
    EXPECT_EQ(faceName(28), "Ветер восток");
    EXPECT_EQ(faceName(32), "Дракон красный");
    EXPECT_EQ(faceName(35), "Цветок слива");
    EXPECT_EQ(faceName(39), "Сезон весна");
    EXPECT_TRUE(faceName(0).empty());
    EXPECT_TRUE(faceName(43).empty());
}

// The caption's first number counts open tiles and is halved into pairs: 108 becomes 54 pairs,
// with 142 of 144 tiles left. A trailing word becomes its own sentence, and a caption without
// numbers is spoken as it stands.
TEST(SpokenStatus, TheCaptionInWordsAndTheLayoutsName)
{
    const struct {
        const char* caption;
        const char* said;
    } captions[] = {
        {"Плитар 108 / 142 / 144", "Открытых пар: 54. Осталось костей: 142 из 144."},
        {"Плитар 0 / 0 / 144 Победа!", "Открытых пар: 0. Осталось костей: 0 из 144. Победа!"},
        {"Плитар 2 / 40 / 144 Перемешано", "Открытых пар: 1. Осталось костей: 40 из 144. Перемешано."},
        {"Плитар 0 / 40 / 144 Не перемешивается", "Открытых пар: 0. Осталось костей: 40 из 144. Не перемешивается."},
        {"Плитар", "Плитар"},
    };
    for (const auto& c : captions)
        EXPECT_EQ(spokenCaption(c.caption), c.said) << c.caption;
    EXPECT_EQ(spokenLayout(1), "Черепаха");
    EXPECT_EQ(spokenLayout(25), "Сетка");
    // The two layouts named "Стена" are told apart by their tiles.
    EXPECT_EQ(spokenLayout(6), "Стена, 144 кости");
    EXPECT_EQ(spokenLayout(42), "Стена, 98 костей");
    EXPECT_EQ(spokenLayout(0), "");
    EXPECT_EQ(spokenLayout(47), "");
}

// Layout 42 is the 98-tile wall, so its spoken name leads the description, and at the start all 98
// of 98 tiles remain.
TEST_F(AccessTest, TheBoardsDescriptionCarriesTheLayoutAndTheCaptionInWords)
{
    start(42);
    const QString description = boardIface()->text(QAccessible::Description);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Стена, 98 костей. Открытых пар: "))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("Осталось костей: 98 из 98."))) << description.toStdString();
    EXPECT_EQ(boardIface()->text(QAccessible::Name), QStringLiteral("Доска"));
    EXPECT_EQ(caption(w()).rfind("Плитар ", 0), 0u) << "the caption a player sees is the status line as before";
}

// The items follow scan order, matching kRow; a closed tile reads as disabled, and its description
// names its state and layer.
TEST_F(AccessTest, OneItemPerTileInScanOrderWithNameStatesAndDescription)
{
    QAccessibleInterface* b = boardIface();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->role(), QAccessible::List);
    ASSERT_EQ(b->childCount(), 6);
    const struct {
        const char* name;
        bool free;
        const char* description;
    } expected[] = {
        {"Круг 5", true, "свободна, слой 1"},   {"Круг 9", false, "закрыта, слой 1"},
        {"Круг 9", false, "закрыта, слой 1"},   {"Круг 5", true, "свободна, слой 1"},
        {"Цветок слива", true, "свободна, слой 1"}, {"Сезон зима", true, "свободна, слой 1"},
    };
    for (int i = 0; i < 6; ++i) {
        QAccessibleInterface* t = b->child(i);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->role(), QAccessible::ListItem);
        EXPECT_EQ(t->text(QAccessible::Name), QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(t->text(QAccessible::Description), QString::fromUtf8(expected[i].description)) << i;
        EXPECT_EQ(t->state().disabled, !expected[i].free) << i;
        EXPECT_FALSE(t->state().selected) << i;
        EXPECT_EQ(b->indexOfChild(t), i);
        EXPECT_EQ(t->parent(), b);
        // childAt takes global coordinates, the same space as rect(), so an item's centre must hit
        // that item.
        EXPECT_EQ(b->childAt(t->rect().center().x(), t->rect().center().y()), t);
    }
    // The focused tile is the board's focus child.
    board().focus().moveTo(tiles[1], false);
    EXPECT_EQ(b->focusChild(), b->child(1));
    EXPECT_TRUE(b->child(1)->state().focused);
}

// A press on a free tile selects it, and the item reports it as selected in both its state and its
// description.
TEST_F(AccessTest, TheDefaultActionIsTheClickAndTheFocusActionMovesTheFocus)
{
    QAccessibleInterface* first = item(tiles[0]);
    ASSERT_NE(first, nullptr);
    QAccessibleActionInterface* act = first->actionInterface();
    ASSERT_NE(act, nullptr);
    ASSERT_EQ(act->actionNames().value(0), QAccessibleActionInterface::pressAction());
    act->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(g().nSel1, tiles[0]);
    EXPECT_TRUE(first->state().selected);
    EXPECT_EQ(first->text(QAccessible::Description), QStringLiteral("выбрана, слой 1"));

    // A blocked tile's action is a click too: nothing happens.
    item(tiles[1])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(g().nSel1, tiles[0]);

    // The focus action only moves the board's focus; pressing tiles[3] then matches it with the
    // selected tiles[0], both of face 5.
    item(tiles[3])->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(board().focus().tile(), tiles[3]);
    item(tiles[3])->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    // Removing that pair takes the list from 6 items to 4, and the game's own count of tiles left
    // agrees.
    EXPECT_EQ(boardIface()->childCount(), 4) << "the pair has left the list";
    EXPECT_EQ(g().funTilesLeft(), 4);
}

}  // namespace
}  // namespace plitar::test
