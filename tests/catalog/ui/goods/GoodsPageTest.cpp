// The goods page driven offscreen over a small shop: action states, the quick
// information, the keys, the search, the buffer, the card, sorting, duplicate.
#include "tests/catalog/CatalogRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/OpenedOnDesktop.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/goods/UnitGoodsPage.h"
#include "catalog/ui/goods/UnitSortType.h"
#include "core/base/ProgramIni.h"
#include "core/channel/ConnectionSettings.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDrag>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <gmock/gmock.h>

// Lets gtest and gmock print a QString in a failure message as quoted UTF-8 text. They look for a
// PrintTo overload that matches the argument's type.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

// Each test gets a shown goods page over a fresh shop with three sections and three goods. The
// host callbacks read the fixture's fields, so a test can change the shop address or the open-page
// flag and read the status panels.
class GoodsPageTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // Here shop is the folder path, and the shop handed to the page is rebuilt from it on each
        // call.
        shop = newShop();
        db = open(shop);
        // Empties the sections, placements, goods, icons and description rows so that only the
        // rows below exist.
        for (const QString &table :
             {u"topic"_s, u"topic_store"_s, u"store"_s, u"icons"_s, u"store_apendix"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
        // Sections 1 "Чайники", 2 "Посуда" (empty), 3 "Кружки"; goods 11, 12, 15 in
        // section 1 (15 absent, none without stock); 12 also in 3.
        int index = 0;
        // index++ gives the sections absindex 0, 1 and 2 in order. Section 3's seo name "mugs" is
        // what the address test turns into dir_mugs.htm.
        for (const auto &[id, name, seo] :
             {std::tuple{1, u"Чайники"_s, u""_s}, std::tuple{2, u"Посуда"_s, u""_s},
              std::tuple{3, u"Кружки"_s, u"mugs"_s}})
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO topic (id, name, absindex, tlevel, tindex, active, seo_psu) "
                             "VALUES (?,?,?,0,0,1,?)"_s,
                             {id, name, index++, seo}));
        // Goods 15 alone has status 1, which the mark keys select. Goods 12's seo name gives
        // goods_tea-pot.htm.
        for (const auto &[id, code, name, status, seo] :
             {std::tuple{11, u"KT-1"_s, u"Электрический чайник"_s, 0, u""_s},
              std::tuple{12, u"KT-2"_s, u"Чайник заварочный"_s, 0, u"tea-pot"_s},
              std::tuple{15, u"T-1"_s, u"Термос"_s, 1, u""_s}})
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO store (id, code, name, price, status, active, how, seo_psu) "
                             "VALUES (?,?,?,1,?,1,1,?)"_s,
                             {id, code, name, status, seo}));
        // Section 1 holds 11, 12 and 15 at positions 1 to 3. Section 3 holds 12 at position 4, so
        // the sectionGoods order is the pos order.
        for (const auto &[topic, store, pos] :
             {std::tuple{1, 11, 1}, std::tuple{1, 12, 2}, std::tuple{1, 15, 3}, std::tuple{3, 12, 4}})
            ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?,?,?)"_s,
                             {topic, store, pos}));
        // "values" is quoted because it is an SQL keyword. The stored topic_store_pos value is set
        // to 4, the highest pos inserted above.
        ASSERT_TRUE(exec(db, u"UPDATE \"values\" SET key_value = 4 WHERE key_name = 'topic_store_pos'"_s));

        page = std::make_unique<catalog::TSGoods>(kept, core::ListWindowHost{});
        host.shop = [this] { return core::OpenShop{.folder = shop, .database = db}; };
        // Status texts are kept by panel number. Tests read panel 0 for the totals, 2 for the
        // buffer, 3 for the selected count and 4 for the section and goods ids.
        host.showStatus = [this](int panel, const QString &text) { panels[panel] = text; };
        // Reads the field at each call, so a test that changes shopAddress sees the change on the
        // next load.
        host.shopAddress = [this] { return shopAddress; };
        host.isOpenPage = [this] { return goodsPageOpen; };
        // The tree: a known section is selected and its change loads the page.
        host.selectSection = [this](qint64 topic) {
            // Only sections 1 to 3 exist in this tree. Any other section is refused, and that is
            // how the search test's hit in section 77 does nothing.
            if (topic < 1 || topic > 3)
                return false;
            page->loadSection(topic);
            return true;
        };
        // The page must be shown and exposed because the tests use mouse clicks, pixel grabs and
        // isVisible, which need a real window.
        page->setHost(host);
        page->resize(900, 600);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        // The page is destroyed before the database handle is released and the base takes the shop
        // down.
        page.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    core::DataGrid *grid() const { return child<core::DataGrid>(page.get(), "DBGoods"); }
    // Keys in the grid's current order.
    QList<qint64> rows() const { return grid()->gridModel()->keys(); }
    // The stored order of a section, by pos. Tests compare it with rows() to check that the grid
    // shows the database order.
    QList<qint64> sectionGoods(qint64 topic)
    {
        QList<qint64> ids;
        for (const QVariant &v :
             column(db, u"SELECT store_id FROM topic_store WHERE topic_id = ? ORDER BY pos"_s, {topic}))
            ids.append(v.toLongLong());
        return ids;
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(grid(), Qt::Key(k), modifiers); }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // Clicks the centre of the row's column 1 cell in the viewport, where the grid takes mouse
        // input.
        const QRect rect = grid()->visualRect(grid()->model()->index(row, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    QString shop;
    QSqlDatabase db;
    catalog::TSGoods::Host host;
    QString shopAddress = u"http://shop.example"_s;
    QMap<int, QString> panels;
    bool goodsPageOpen = true; // false: the tree shows a text or link section
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<catalog::TSGoods> page;
};

// Row actions need a section with goods. Paste needs a filled buffer, even in an empty section. A
// text or link section, or no section at all, turns the goods actions off and clears the goods
// status panels.
TEST_F(GoodsPageTest, ActionStatesFollowTheSectionItsRowsAndTheBuffer)
{
    const QStringList needRows = {u"EditGoods"_s, u"DelGoods"_s, u"CopyGoods"_s, u"CutGoods"_s,
                                  u"DoubGoods"_s, u"UpGoods"_s,  u"DownGoods"_s, u"ASortAZ"_s,
                                  u"ASortZA"_s,   u"ASort01"_s,  u"ASort10"_s};
    page->loadSection(1);
    // previewRuns counts reads of the quick information, and one load reads it once.
    EXPECT_EQ(page->previewRuns(), 1) << "a load reads the quick information once";
    // The row the quick information describes is marked, though not selected
    // and the grid not focused.
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_EQ(grid()->selectedCount(), 0);
    {
        QCoreApplication::processEvents();
        const QImage shown = grid()->viewport()->grab().toImage();
        const QRect first = grid()->visualRect(grid()->model()->index(0, 1));
        const QRect second = grid()->visualRect(grid()->model()->index(1, 1));
        ASSERT_TRUE(first.isValid() && second.isValid() && first.top() != second.top());
        // Above the text: the cell's background.
        const QColor current = shown.pixelColor(first.center().x(), first.top() + 2);
        const QColor other = shown.pixelColor(second.center().x(), second.top() + 2);
        EXPECT_NE(current, other);
    }
    for (const QString &action : needRows)
        EXPECT_TRUE(page->actionEnabled(action)) << action.toStdString();
    EXPECT_FALSE(page->actionEnabled(u"PasteGoods"_s)) << "the buffer is empty";
    EXPECT_EQ(panels[0], u"Всего товаров: 3; в разделе: 3"_s);
    EXPECT_EQ(panels[4], u"ID раздела: 1, ID товара: 11"_s);

    // Clicking row 1 makes goods 12 the selection, and Ctrl+C copies it, so the buffer count shows
    // 1.
    clickRow(1);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(panels[2], u"Товаров в буфере: 1"_s);

    page->loadSection(2); // no goods
    EXPECT_TRUE(page->actionEnabled(u"AddGoods"_s));
    EXPECT_TRUE(page->actionEnabled(u"PasteGoods"_s)) << "a filled buffer pastes into an empty section";
    for (const QString &action : needRows)
        EXPECT_FALSE(page->actionEnabled(action)) << action.toStdString();
    // An empty section has no current goods, so the id is 0, and panel 4 shows it.
    EXPECT_EQ(page->SelectedGoodsId, 0);
    EXPECT_EQ(panels[4], u"ID раздела: 2, ID товара: 0"_s);

    // Empties the buffer, and paste turns off.
    page->spendGoodsBuffer(); // the tree was rebuilt
    EXPECT_FALSE(page->actionEnabled(u"PasteGoods"_s));

    // A text or link section selected in the tree: no goods action, and the
    // status bar no longer speaks of the goods section.
    page->loadSection(1);
    clickRow(0);
    goodsPageOpen = false;
    // With the open-page flag false, the page is told to recheck what the tree shows.
    page->followSectionArea();
    for (const QString &action : needRows + QStringList{u"AddGoods"_s, u"SetDiscountToGoods"_s})
        EXPECT_FALSE(page->actionEnabled(action)) << action.toStdString();
    for (const int panel : {0, 3, 4})
        EXPECT_TRUE(panels[panel].isEmpty()) << panel << ": " << panels[panel].toStdString();
    goodsPageOpen = true;

    // Section 0 disables the grid and leaves panel 0 empty.
    page->loadSection(0);
    EXPECT_FALSE(grid()->isEnabled());
    EXPECT_FALSE(page->actionEnabled(u"AddGoods"_s));
    EXPECT_TRUE(panels[0].isEmpty());
}

// Only a press held with Ctrl, alone or with Alt, starts a drag that carries the selected keys.
// For example, with rows 0 and 2 selected the drag carries 11 and 15. A plain press and move
// changes the selection and starts no drag.
TEST_F(GoodsPageTest, OnlyACtrlDragCarriesTheSelectedGoodsToTheTree)
{
    page->loadSection(1);
    // Presses on a row and moves far enough to drag; the goods the drag
    // carries (none when no drag began).
    const auto dragFrom = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint from = grid()->visualRect(grid()->model()->index(row, 1)).center();
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, modifiers, from);
        for (const int step : {10, 40, 80})
            QTest::mouseMove(grid()->viewport(), from + QPoint(0, step));
        QList<qint64> carried;
        // Keys are read from any drag that exists as a child of the grid after the moves. With no
        // drag, carried stays empty.
        for (const QDrag *drag : grid()->findChildren<QDrag *>())
            carried = core::DataGrid::draggedKeys(drag->mimeData());
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, modifiers, from + QPoint(0, 80));
        // Deletes the objects scheduled for deletion, the drag among them, so the next call finds
        // no leftover drag.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return carried;
    };
    // The selection is set again before every drag, because the previous press changed it.
    grid()->selection()->selectRow(0);
    grid()->selection()->selectRow(2);
    EXPECT_THAT(dragFrom(2, Qt::ControlModifier), ElementsAre(11, 15));
    grid()->selection()->selectRow(0);
    grid()->selection()->selectRow(2);
    EXPECT_THAT(dragFrom(2, Qt::ControlModifier | Qt::AltModifier), ElementsAre(11, 15));
    grid()->selection()->selectRow(0);
    grid()->selection()->selectRow(2);
    EXPECT_THAT(dragFrom(2, {}), ElementsAre()) << "a plain press and move selects, it never drags";
}

// A group operation takes only real selections. After Escape clears the selection, the group holds
// no ids and multiSelect is false. Restoring that group after a reload still puts the cursor back
// on goods 12.
TEST_F(GoodsPageTest, AGroupOperationTakesTheSelectedGoodsOnlyAndKeepsTheCurrentRow)
{
    page->loadSection(1);
    clickRow(1);
    EXPECT_THAT(page->groupSelection().selectedIds, ElementsAre(12));
    key(Qt::Key_Escape); // the selection is cleared, the cursor stays
    const catalog::GoodsGroup group = page->groupSelection();
    EXPECT_THAT(group.selectedIds, ElementsAre()) << "the current row alone is not a selection";
    EXPECT_FALSE(group.multiSelect);
    // The page is loaded again after the dialog: the cursor comes back.
    page->loadSection(1);
    page->restoreSelection(group);
    EXPECT_EQ(page->SelectedGoodsId, 12);
}

TEST_F(GoodsPageTest, TheQuickInformationBoxIsKeptInTheProgramSettings)
{
    // The guard writes True back however the test ends, so the setting does not carry into later
    // tests.
    const auto restore =
        qScopeGuard([] { core::WriteProgramIni(u"Options"_s, u"True"_s, u"GoodsFastInfo"_s); });
    core::WriteProgramIni(u"Options"_s, u"False"_s, u"GoodsFastInfo"_s);
    page->loadSection(1);
    EXPECT_FALSE(child<QCheckBox>(page.get(), "CBGoodsFastInfo")->isChecked());
    EXPECT_FALSE(child<QWidget>(page.get(), "PGoodsFastInfo")->isVisible());
    child<QCheckBox>(page.get(), "CBGoodsFastInfo")->click();
    EXPECT_TRUE(child<QWidget>(page.get(), "PGoodsFastInfo")->isVisible());
    EXPECT_EQ(core::ReadProgramIni(u"Options"_s, u"GoodsFastInfo"_s), u"True"_s);
    // Ctrl+O on the grid unticks the box and writes False to the settings.
    key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(core::ReadProgramIni(u"Options"_s, u"GoodsFastInfo"_s), u"False"_s);
}

// Without a seo name the addresses are dir.php?id=N and goods.php?id=N. With one they are
// dir_<seo>.htm and goods_<seo>.htm. A trailing slash on the shop address does not double the
// slash.
TEST_F(GoodsPageTest, AddressesOfSectionAndGoods)
{
    const struct
    {
        QString shopAddress;
        qint64 topic;
        int row;
        QString section;
        QString goods;
    } cases[] = {
        {u"http://shop.example"_s, 1, 0, u"http://shop.example/dir.php?id=1"_s,
         u"http://shop.example/goods.php?id=11"_s},
        {u"http://shop.example/"_s, 3, 0, u"http://shop.example/dir_mugs.htm"_s,
         u"http://shop.example/goods_tea-pot.htm"_s},
    };
    // Section 3's row 0 is goods 12, whose seo name is tea-pot.
    for (const auto &c : cases) {
        shopAddress = c.shopAddress;
        page->loadSection(c.topic);
        grid()->selection()->setCurrentRow(c.row);
        EXPECT_EQ(child<QLineEdit>(page.get(), "LETopicURL")->text(), c.section);
        EXPECT_EQ(child<QLineEdit>(page.get(), "LEGoodsURL")->text(), c.goods);
    }
}

// The connection parameters, a modal window over the page, change the shop's
// address while the page shows a section: the goods shown gets the new
// address as soon as the window closes, and so does the next goods chosen.
TEST_F(GoodsPageTest, AChangedShopAddressShowsOnTheCurrentGoodsAndTheNext)
{
    // The address is now read from the shop's stored connection settings rather than from the
    // fixture field.
    host.shopAddress = [this] { return core::channel::ShopConnectionStore::shopAddress(shop); };
    page->setHost(host);
    core::TFConnectParam connection(page.get());
    connection.setShop({.id = 1, .folder = shop, .database = db});
    connection.setSettings({u"http://shop.example"_s, {}, {}, {}, {}, {}, {}});
    connection.BSaveClick();
    page->loadSection(1);
    grid()->selection()->setCurrentRow(0);
    auto *sectionAddress = child<QLineEdit>(page.get(), "LETopicURL");
    auto *goodsAddress = child<QLineEdit>(page.get(), "LEGoodsURL");
    ASSERT_EQ(goodsAddress->text(), u"http://shop.example/goods.php?id=11"_s);

    // Modal like in the program, so the page only learns of the change once the window closes.
    connection.setWindowModality(Qt::ApplicationModal);
    connection.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&connection));
    child<QLineEdit>(&connection, "EURL")->setText(u"https://moved.example/shop/"_s);
    child<QPushButton>(&connection, "BSave")->click();
    ASSERT_FALSE(connection.isVisible());
    // The section and goods shown take the new address as soon as the window closes, without the
    // section being loaded again.
    EXPECT_EQ(sectionAddress->text(), u"https://moved.example/shop/dir.php?id=1"_s);
    EXPECT_EQ(goodsAddress->text(), u"https://moved.example/shop/goods.php?id=11"_s);

    // The next goods chosen uses the new address together with its own seo name.
    grid()->selection()->setCurrentRow(1);
    EXPECT_EQ(goodsAddress->text(), u"https://moved.example/shop/goods_tea-pot.htm"_s);
}

TEST_F(GoodsPageTest, AnAddressWithoutABrowserIsSaidWithTheAddressToCopy)
{
    // Records what is handed to the desktop to open, and can be made to fail.
    testsupport::OpenedOnDesktop desktop;
    page->loadSection(1);
    grid()->selection()->setCurrentRow(0);
    auto *goodsAddress = child<QLineEdit>(page.get(), "LEGoodsURL");
    const QString address = u"http://shop.example/goods.php?id=11"_s;
    ASSERT_EQ(goodsAddress->text(), address);

    // A double click opens the goods address and shows no message.
    QTest::mouseDClick(goodsAddress, Qt::LeftButton);
    EXPECT_EQ(desktop.opened(), QStringList{address});
    EXPECT_TRUE(testsupport::responder().messages().isEmpty()) << testsupport::responder().describe().toStdString();

    // When opening fails, one error message appears that holds the section address in quotes, so
    // the user can copy it.
    desktop.setOpens(false);
    QTest::mouseDClick(child<QLineEdit>(page.get(), "LETopicURL"), Qt::LeftButton);
    ASSERT_EQ(testsupport::responder().messages().size(), 1) << testsupport::responder().describe().toStdString();
    const testsupport::RecordedMessage &said = testsupport::responder().messages().at(0);
    EXPECT_EQ(said.kind, platform::MessageKind::Error);
    EXPECT_TRUE(said.text.contains(u"\"http://shop.example/dir.php?id=1\""_s)) << said.text.toStdString();
}

// Ctrl+1 selects exactly the goods with status 0 and Ctrl+2 those with status 1. The first match
// becomes the current goods. Ctrl+0 matches nothing here, so it clears the selection and moves to
// row 0.
TEST_F(GoodsPageTest, MarkKeysSelectExactlyTheMatchingGoodsOrClearAndGoToTheFirstRow)
{
    page->loadSection(1);
    grid()->setFocus();
    key(Qt::Key_2, Qt::ControlModifier); // status 1: the thermos
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{15}));
    EXPECT_EQ(page->SelectedGoodsId, 15);
    EXPECT_EQ(panels[3], u"Выбрано товаров: 1"_s);
    key(Qt::Key_1, Qt::ControlModifier);
    // Two goods match: 11 and 12. The current goods becomes 11, the first of them.
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{11, 12}));
    EXPECT_EQ(page->SelectedGoodsId, 11);

    grid()->selection()->setCurrentRow(2);
    key(Qt::Key_0, Qt::ControlModifier); // no goods without stock
    EXPECT_TRUE(grid()->selectedKeys().isEmpty());
    EXPECT_EQ(grid()->currentRow(), 0);
}

// Twenty more goods are placed after 15 in section 1, at pos = id. While Shift is held, moving
// down does not read the quick information. Letting go of Shift reads it once, for row 10.
TEST_F(GoodsPageTest, AShiftSelectionOverManyRowsReadsTheQuickInformationOnceAtItsEnd)
{
    for (int id = 20; id < 40; ++id) {
        ASSERT_TRUE(
            exec(db, u"INSERT INTO store (id, code, name, status, active, how) VALUES (?, ?, ?, 0, 1, 1)"_s,
                 {id, u"G-%1"_s.arg(id), u"Товар %1"_s.arg(id)}));
        ASSERT_TRUE(
            exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, ?, ?)"_s, {id, id}));
    }
    page->loadSection(1);
    grid()->setFocus();
    const int before = page->previewRuns();
    QTest::keyPress(grid(), Qt::Key_Shift);
    for (int i = 0; i < 10; ++i) {
        // Shift stays held: QTest's own clicks would press and release it each time.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
        QApplication::sendEvent(grid(), &press);
        QApplication::sendEvent(grid(), &release);
    }
    // No reads yet, and the goods address is still empty.
    EXPECT_EQ(page->previewRuns(), before);
    EXPECT_EQ(child<QLineEdit>(page.get(), "LEGoodsURL")->text(), QString())
        << "not read while Shift is held";
    QTest::keyRelease(grid(), Qt::Key_Shift);
    // One read for the whole selection, made at the release.
    EXPECT_EQ(page->previewRuns(), before + 1);
    EXPECT_EQ(grid()->selectedCount(), 10);
    EXPECT_EQ(child<QLineEdit>(page.get(), "LEGoodsURL")->text(),
              u"http://shop.example/goods.php?id=%1"_s.arg(rows().at(10)));

    // A mouse selection reads it once, at the release; a Ctrl-click too.
    const int beforeClick = page->previewRuns();
    // A plain click and a Ctrl-click each read once. The clicked row becomes the current goods.
    clickRow(4);
    EXPECT_EQ(page->previewRuns(), beforeClick + 1);
    EXPECT_EQ(page->SelectedGoodsId, rows().at(4));
    clickRow(6, Qt::ControlModifier);
    EXPECT_EQ(page->previewRuns(), beforeClick + 2);
    EXPECT_EQ(page->SelectedGoodsId, rows().at(6));
    EXPECT_EQ(panels[3], u"Выбрано товаров: 2"_s);
}

// Return in the search box jumps to the next placement of a match. For example, goods 12 is found
// in section 1, then section 3, then section 1 again. A placement in a section the tree refuses is
// skipped silently, and a query with no match says so.
TEST_F(GoodsPageTest, SearchCyclesThroughEveryPlacementAndSkipsAHitInAMissingSection)
{
    page->loadSection(2);
    child<QLineEdit>(page.get(), "ESearch")->insert(u"заварочный"_s);
    // Goods 12 stands in sections 1 and 3: each placement is a hit of its own.
    for (const auto &[topic, goods] : {std::pair{1, 12}, std::pair{3, 12}, std::pair{1, 12}}) {
        QTest::keyClick(child<QLineEdit>(page.get(), "ESearch"), Qt::Key_Return);
        EXPECT_EQ(page->SelectedTopicId, topic);
        EXPECT_EQ(page->SelectedGoodsId, goods);
        EXPECT_EQ(page->PendingGoodsId, 0);
    }

    // A placement in a section that is no longer in the tree: nothing happens.
    ASSERT_TRUE(exec(
        db,
        u"INSERT INTO store (id, code, name, status, active, how) VALUES (50, 'Z', 'Самовар', 0, 1, 1)"_s));
    // Section 77 is refused by the fixture's selectSection.
    ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (77, 50, 9)"_s));
    child<QLineEdit>(page.get(), "ESearch")->selectAll();
    child<QLineEdit>(page.get(), "ESearch")->insert(u"самовар"_s);
    QTest::keyClick(child<QLineEdit>(page.get(), "ESearch"), Qt::Key_Return);
    // Still in section 1, where the previous jump left the page, and no message.
    EXPECT_EQ(page->SelectedTopicId, 1);
    EXPECT_EQ(page->PendingGoodsId, 0);
    EXPECT_TRUE(testsupport::responder().messageTexts().isEmpty());

    child<QLineEdit>(page.get(), "ESearch")->selectAll();
    child<QLineEdit>(page.get(), "ESearch")->insert(u"\"нет такого%"_s);
    QTest::keyClick(child<QLineEdit>(page.get(), "ESearch"), Qt::Key_Return);
    // Before searching, the box text is rewritten: the double quote becomes an apostrophe and %
    // becomes *.
    EXPECT_EQ(child<QLineEdit>(page.get(), "ESearch")->text(), u"'нет такого*"_s);
    EXPECT_THAT(testsupport::responder().messageTexts(), ElementsAre(u"Ничего не найдено..."_s));
}

// Section 2 gets 3000 goods starting at id 1000, each with a code N-<id>. Searching n-3500, which
// matches when case is ignored, opens section 2 on row 3500 − 1000 = 2500 with the row in view,
// without reading all keys.
TEST_F(GoodsPageTest, AHitFarIntoALongSectionOpensTheSectionOnItsRow)
{
    ASSERT_TRUE(catalogrows::addPlacedGoods(db, 2, 1000, 3000));
    page->loadSection(1);
    child<QLineEdit>(page.get(), "ESearch")->insert(u"n-3500"_s);
    QTest::keyClick(child<QLineEdit>(page.get(), "ESearch"), Qt::Key_Return);
    EXPECT_EQ(page->SelectedTopicId, 2);
    EXPECT_EQ(page->SelectedGoodsId, 3500);
    EXPECT_EQ(grid()->currentRow(), 2500);
    EXPECT_EQ(grid()->model()->rowCount(), 3000);
    const QModelIndex hit = grid()->model()->index(2500, 1);
    EXPECT_TRUE(grid()->viewport()->rect().contains(grid()->visualRect(hit))) << "the row found is in view";
    EXPECT_EQ(hit.data().toString(), u"N-3500"_s);
    // The model reports all 3000 rows, but not every key has been read.
    EXPECT_FALSE(grid()->gridModel()->allKeysRead()) << "the section opened on the hit, not read whole";

    // From there the keys go on as in any section.
    key(Qt::Key_Down);
    EXPECT_EQ(page->SelectedGoodsId, 3501);
    key(Qt::Key_End);
    EXPECT_EQ(page->SelectedGoodsId, 3999);
    key(Qt::Key_Home);
    EXPECT_EQ(page->SelectedGoodsId, 1000);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid()->selectedCount(), 3000);
    EXPECT_EQ(grid()->selectedKeys(), rows());
    EXPECT_EQ(rows(), sectionGoods(2));
}

// The quick information lists characteristics, parameters and discounts of the current goods. Two
// values of one characteristic make two rows. Another goods shows only its own rows, and an empty
// list where it has none.
TEST_F(GoodsPageTest, QuickInformationListsTheGoodsCharacteristicsParametersAndDiscountsInTreeOrder)
{
    ASSERT_TRUE(catalogrows::seedQuickInformation(db));
    // Each row becomes its cells joined with '=', for example "Цвет=Белый".
    const auto texts = [](const core::DataGrid *list) {
        QStringList shown;
        const QAbstractItemModel *model = list->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(model->index(row, column).data().toString());
            shown.append(cells.join(u'='));
        }
        return shown;
    };
    page->loadSection(1);
    // Two values of one characteristic are two rows, in the values' order.
    EXPECT_THAT(texts(child<core::DataGrid>(page.get(), "DBInfo")),
                ElementsAre(u"Цвет=Белый"_s, u"Цвет=Чёрный"_s, u"Мощность=2000 Вт"_s));
    EXPECT_THAT(texts(child<core::DataGrid>(page.get(), "DBParam")), ElementsAre(u"Гарантия"_s));
    EXPECT_THAT(texts(child<core::DataGrid>(page.get(), "DBDisc")), ElementsAre(u"Оптовая"_s));
    grid()->selection()->setCurrentRow(1);
    EXPECT_THAT(texts(child<core::DataGrid>(page.get(), "DBInfo")), ElementsAre(u"Цвет=Чёрный"_s));
    EXPECT_TRUE(texts(child<core::DataGrid>(page.get(), "DBParam")).isEmpty());
}

// Pictures are read from Files/store<id>.jpg. A small one is shown as it is, and a wide one is
// shrunk to the box: 400×100 becomes 173×43, keeping the 4:1 shape. A click opens the description
// only when Files/apendix<id>.htm exists, and then the label shows a pointing hand.
TEST_F(GoodsPageTest, PicturesFitTheBoxAndOpenTheDescriptionOnlyWhenThereIsOne)
{
    const QDir files(shop + u"/Files"_s);
    ASSERT_TRUE(files.mkpath(u"."_s));
    QImage small(100, 80, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(files.filePath(u"store11.jpg"_s)));
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(files.filePath(u"store12.jpg"_s)));
    QFile page12(files.filePath(u"apendix12.htm"_s));
    ASSERT_TRUE(page12.open(QIODevice::WriteOnly));
    page12.close();
    QList<qint64> viewed;
    // Records the ids whose description is opened, in place of the real view.
    page->setDescriptionView([&](const core::OpenShop &, qint64 id) { viewed.append(id); });

    page->loadSection(1);
    EXPECT_TRUE(child<QLabel>(page.get(), "IGoods")->isVisible());
    EXPECT_EQ(child<QLabel>(page.get(), "IGoods")->pixmap().size(), QSize(100, 80));
    QTest::mouseClick(child<QLabel>(page.get(), "IGoods"), Qt::LeftButton);
    // Goods 11 has a picture but no description page, so the click opens nothing.
    EXPECT_TRUE(viewed.isEmpty()) << "goods 11 has no description page";

    grid()->selection()->setCurrentRow(1);
    EXPECT_EQ(child<QLabel>(page.get(), "IGoods")->pixmap().size(), QSize(173, 43));
    EXPECT_EQ(child<QLabel>(page.get(), "IGoods")->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(child<QLabel>(page.get(), "IGoods"), Qt::LeftButton);
    EXPECT_EQ(viewed, (QList<qint64>{12}));

    grid()->selection()->setCurrentRow(2);
    // Goods 15 has no picture file, so the label is hidden.
    EXPECT_FALSE(child<QLabel>(page.get(), "IGoods")->isVisible()) << "no picture file";

    // Unchecked, the panel keeps only the box and the addresses.
    QTest::keyClick(grid(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(child<QCheckBox>(page.get(), "CBGoodsFastInfo")->isChecked());
    EXPECT_FALSE(child<QWidget>(page.get(), "PGoodsFastInfo")->isVisible());
    EXPECT_EQ(child<QWidget>(page.get(), "PGoodsInfo")->height(), 80);
}

// A copied buffer pastes into each section after its last goods, in grid order, and stays filled.
// A cut buffer reports each goods the target already holds and moves the rest. It is spent once
// anything has moved. Removal takes away only the current section's placement.
TEST_F(GoodsPageTest, BufferPasteRemovalAndRestoreThroughThePage)
{
    // Copy 11 and 15 and paste into the empty section 2 and into section 3.
    page->loadSection(1);
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    for (qint64 target : {2, 3}) {
        page->loadSection(target);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{11, 15}));
    // Section 3 already held 12, so 11 and 15 follow it.
    EXPECT_EQ(sectionGoods(3), (QList<qint64>{12, 11, 15}))
        << "after the section's last goods, in grid order";
    EXPECT_EQ(rows(), sectionGoods(3)) << "the grid was reloaded";
    EXPECT_TRUE(page->actionEnabled(u"PasteGoods"_s)) << "a copy buffer stays filled";

    // Cut 12 and 11 in section 3 and paste into 1, which holds both: each is
    // reported, nothing moves and the buffer stays.
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    key(Qt::Key_X, Qt::ControlModifier);
    page->loadSection(1);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Товар \"Чайник заварочный\" уже есть в этом разделе!"_s,
                            u"Товар \"Электрический чайник\" уже есть в этом разделе!"_s));
    // Section 1 holds both cut goods, so nothing moves and both stay in the buffer.
    EXPECT_EQ(sectionGoods(3), (QList<qint64>{12, 11, 15}));
    EXPECT_EQ(page->goodsBuffer().count(), 2);

    // Into section 2, which holds 11 only: 12 moves, 11 is reported, the buffer is spent.
    testsupport::responder().reset();
    page->loadSection(2);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(testsupport::responder().messageTexts().size(), 1);
    // 12 moves from section 3 to the end of section 2. 11 is already there and is reported.
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{11, 15, 12}));
    EXPECT_EQ(sectionGoods(3), (QList<qint64>{11, 15}));
    EXPECT_FALSE(page->actionEnabled(u"PasteGoods"_s));
    EXPECT_EQ(panels[2], u"Товаров в буфере: 0"_s);

    // Removal asks; No keeps, Yes removes only this section's placements.
    clickRow(0);
    // With No to the question, nothing is removed.
    testsupport::responder().expectAnswer(platform::Answer::No);
    key(Qt::Key_Delete);
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{11, 15, 12}));
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    key(Qt::Key_Delete);
    EXPECT_EQ(sectionGoods(2), (QList<qint64>{15, 12}));
    // Section 1's placement of 11 is untouched by the removal in section 2.
    EXPECT_EQ(sectionGoods(1), (QList<qint64>{11, 12, 15}));

    // A group dialog's restore selects exactly the saved goods again.
    page->loadSection(1);
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    const catalog::GoodsGroup saved = page->groupSelection();
    EXPECT_TRUE(saved.multiSelect);
    EXPECT_EQ(saved.selectedIds, (QList<qint64>{11, 15}));
    page->loadSection(1);
    clickRow(1);
    page->restoreSelection(saved);
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{11, 15}));
    // The current goods after the restore is 15, the last saved id.
    EXPECT_EQ(page->SelectedGoodsId, 15);
}

// After the card closes, the page selects the goods the card returned. When the card returns 0,
// the earlier selection is kept. When the goods has left the section, the row now at its old place
// is selected, or the last row if it was the last.
TEST_F(GoodsPageTest, AfterTheCardTheAddedOrEditedGoodsOrTheRowAtItsPlaceIsSelected)
{
    catalog::GoodsCardRequest seen;
    std::function<qint64()> cardWork = [] { return qint64(0); };
    // Replaces the card with a stub that records the request and runs whatever cardWork holds at
    // that moment.
    page->setGoodsCard([&](const core::OpenShop &, const catalog::GoodsCardRequest &request) {
        seen = request;
        return cardWork();
    });
    page->loadSection(1);

    // Added: the new goods takes the section's highest position, the last row.
    cardWork = [&] {
        exec(db,
             u"INSERT INTO store (id, code, name, status, active, how) VALUES (60, 'N', 'Новый', 0, 1, 1)"_s);
        exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, 60, 10)"_s);
        return qint64(60);
    };
    key(Qt::Key_Insert);
    EXPECT_EQ(seen.mode, catalog::GoodsCardMode::Add);
    EXPECT_EQ(seen.topicId, 1);
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{60}));
    EXPECT_EQ(page->SelectedGoodsId, 60);

    // Cancelled: still the last row selected alone.
    cardWork = [] { return qint64(0); };
    // The click on row 0 happens before AddGoodsExecute, yet the cancelled card leaves 60 selected
    // alone.
    clickRow(0);
    page->AddGoodsExecute();
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{60}));

    // Edited in place: the same goods. Started from the parameter list: page 2.
    clickRow(1);
    // Starting the card from the parameter list opens it on page 2 for the current goods 12.
    emit child<core::DataGrid>(page.get(), "DBParam")->doubleClicked(QModelIndex());
    EXPECT_EQ(seen.mode, catalog::GoodsCardMode::Edit);
    EXPECT_EQ(seen.goodsId, 12);
    EXPECT_EQ(seen.startPage, 2);
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{12}));

    // The edited goods left the section: the row now at its place.
    cardWork = [&] {
        exec(db, u"DELETE FROM topic_store WHERE topic_id = 1 AND store_id = 12"_s);
        return qint64(12);
    };
    // Return opens the card on page 0, because the earlier start page is used only once. Goods 12
    // has left the section, so 15, now at row 1, is selected.
    key(Qt::Key_Return);
    EXPECT_EQ(seen.startPage, 0) << "the start page is used once";
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{15}));
    // ... or the last row when it was the last.
    cardWork = [&] {
        exec(db, u"DELETE FROM topic_store WHERE topic_id = 1 AND store_id = 60"_s);
        return qint64(60);
    };
    // Row 2 is goods 60, the last row. Once it leaves the section, 15 is the last row and is
    // selected.
    clickRow(2);
    key(Qt::Key_Return);
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{15}));
    EXPECT_EQ(page->SelectedGoodsId, 15);
}

// The sort dialog refuses OK until a key is chosen. Sorting by name reorders only the current
// section and keeps the current goods selected. The key chosen is offered again next time, and
// Close changes nothing. Ctrl+Up moves the selected goods up one place.
TEST_F(GoodsPageTest, SortDialogNeedsAKeyAndTheCurrentGoodsStaysSelected)
{
    page->loadSection(1);
    clickRow(1); // goods 12, "Чайник заварочный"
    testsupport::responder().onModal([](QDialog *shown) {
        auto *dialog = qobject_cast<catalog::TFSortType *>(shown);
        ASSERT_NE(dialog, nullptr);
        child<QPushButton>(dialog, "BOk")->click();
        EXPECT_TRUE(dialog->isVisible()) << "OK without a key keeps the dialog open";
        child<QRadioButton>(dialog, "RGType1")->click(); // "Наименованию"
        child<QPushButton>(dialog, "BOk")->click();
    });
    page->ASortAZExecute();
    // Т, Ч, Э order the names as 15, 12, 11.
    EXPECT_EQ(sectionGoods(1), (QList<qint64>{15, 12, 11})) << "names in Russian order: Т, Ч, Э";
    EXPECT_EQ(sectionGoods(3), (QList<qint64>{12})) << "another section is untouched";
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{12}));
    EXPECT_EQ(page->SelectedGoodsId, 12);

    // Kept: the last key is offered again; Cancel changes nothing.
    testsupport::responder().onModal([](QDialog *shown) {
        auto *dialog = qobject_cast<catalog::TFSortType *>(shown);
        EXPECT_EQ(dialog->typeIndex(), 1);
        child<QPushButton>(dialog, "BClose")->click();
    });
    page->ASortZAExecute();
    EXPECT_EQ(sectionGoods(1), (QList<qint64>{15, 12, 11}));

    // Ctrl+Up moves the selected goods one place.
    key(Qt::Key_Up, Qt::ControlModifier);
    // 12 moves from the second place to the first, and 15 moves down.
    EXPECT_EQ(sectionGoods(1), (QList<qint64>{12, 15, 11}));
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{12}));
}

// Ctrl+D copies only a selected goods. The copy is added at the end of the section and selected,
// with the code "<code>.Double [<new id>]". Other sections keep their placements.
TEST_F(GoodsPageTest, DuplicateSelectsTheCopyAtTheEndOfTheSection)
{
    page->loadSection(1);
    key(Qt::Key_D, Qt::ControlModifier);
    // Nothing is selected yet, so nothing is copied.
    EXPECT_EQ(rows().size(), 3) << "no selected row: nothing is copied";
    clickRow(0);
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(rows().size(), 4);
    const qint64 copy = rows().last();
    EXPECT_EQ(grid()->selectedKeys(), (QList<qint64>{copy}));
    EXPECT_EQ(scalar(db, u"SELECT code FROM store WHERE id = ?"_s, {copy}).toString(),
              u"KT-1.Double [%1]"_s.arg(copy));
    // The copy goes only into the current section: section 3 still holds 12 alone.
    EXPECT_EQ(sectionGoods(3), (QList<qint64>{12}));
}

} // namespace
