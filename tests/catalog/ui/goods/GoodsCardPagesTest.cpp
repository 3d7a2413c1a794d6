// The goods card's discount group, kit page and advert page, driven offscreen
// with the message service answering for the user.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/core/widgets/ClippedTexts.h"
#include "tests/core/widgets/ObjectNames.h"
#include "tests/support/FindChild.h"
#include "tests/support/KeptWindowsOfNoProgram.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/adverts/UnitAddAdvert.h"
#include "catalog/ui/adverts/UnitAdvert.h"
#include "catalog/ui/adverts/UnitAdvertSelect.h"
#include "catalog/ui/configurations/UnitConfSelect.h"
#include "catalog/ui/discounts/UnitDiscManager.h"
#include "catalog/ui/goods/GoodsAdvertPage.h"
#include "catalog/ui/goods/GoodsDiscountGroup.h"
#include "catalog/ui/goods/GoodsKitPage.h"
#include "catalog/ui/goods/UnitGoods.h"
#include "catalog/ui/goods/UnitGoodsSelect.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <gmock/gmock.h>

// Tests for the goods card, each of which seeds a small shop database and then opens the card
// modally on goods 1. SetUp clears the catalogue tables and inserts one topic, six goods and their
// kit links. run() installs a responder hook that calls the test's drive lambda once the card's
// modal loop shows it, then runs the card in Edit mode on the requested page. Inside the lambda,
// controls are found by object name, and nested dialogs are answered by replacing the hook before
// the action that opens them. Each lambda ends by closing or saving the card so that run() returns
// and the database can be checked. PrintTo lets gmock print QString values in failure messages,
// and GoodsCardAdvertsTest adds advert groups plus the place and view lists they read.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace dbtest;
using platform::Answer;
using testing::ElementsAre;

namespace {

// Role holding a discount node's image index: in these tests 3 marks a discount switched on for
// the goods, 2 one switched off.
constexpr int kImageRole = Qt::UserRole + 2;

// Fixture holding one open shop and one card; each test gets fresh rows, so nothing carries over
// between tests.
class GoodsCardPagesTest : public ShopDbTest
{
protected:
    // The shared responder is reset first so hooks, expected answers and recorded messages from an
    // earlier test cannot leak into this one.
    void SetUp() override
    {
        testsupport::responder().reset();
        shop.folder = newShop();
        shop.database = open(shop.folder);
        db = shop.database;
        // Emptying these tables leaves only the rows inserted below, so counts and group_concat
        // results in the tests are exact.
        for (const char *table : {"store", "topic", "topic_store", "store_comp", "store_adv", "advert",
                                  "adv_store", "discount", "store_disc", "conf"})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + QLatin1String(table)));
        // Topic 9 is the one run() passes to the card, so every goods opened there belongs to it.
        ASSERT_TRUE(exec(db, u"INSERT INTO topic (id, name, absindex, tlevel, tindex, active) "
                             u"VALUES (9, 'Посуда', 0, 0, 0, 1)"_s));
        // 1 is the kit on the card. 2 holds it, 5 holds it and 4 holds 5; 6 is
        // a component already; 3 is priced in another currency.
        ASSERT_TRUE(
            exec(db, u"INSERT INTO store (id, code, name, price, price_curr_id, how, status, active, in_xml, "
                     u"family, kind, conf_id) VALUES "
                     u"(1, 'К-1', 'Чайник', 200, 1, 5, 0, 1, 1, 1, 2, 77), "
                     u"(2, 'К-2', 'Кофейник', 300, 1, 5, 0, 1, 1, 2, 2, 0), "
                     u"(3, 'К-3', 'Сахарница', 10.5, 2, 5, 0, 1, 1, 3, 0, 0), "
                     u"(4, 'К-4', 'Набор', 900, 1, 5, 0, 1, 1, 4, 2, 0), "
                     u"(5, 'К-5', 'Поднос', 40, 1, 5, 0, 1, 1, 5, 2, 0), "
                     u"(6, 'К-6', 'Ложка', 5, 1, 5, 0, 1, 1, 6, 0, 0)"_s));
        // Each goods is placed in topic 9 at a position equal to its id.
        for (int id = 1; id <= 6; ++id)
            ASSERT_TRUE(
                exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (9, ?, ?)"_s, {id, id}));
        // The how column is the component quantity, as components() reports it; kit 1 starts with
        // one component, goods 6 ×3 at pos 1.
        ASSERT_TRUE(exec(db, u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES "
                             u"(1, 6, 3, 1), (2, 1, 1, 2), (5, 1, 1, 3), (4, 5, 1, 4)"_s));
        // The stored position counters are set to 100, above every pos the tests seed (at most 9).
        ASSERT_TRUE(exec(db, u"UPDATE \"values\" SET key_value = 100 WHERE key_name IN "
                             u"('store_comp_pos', 'store_adv_pos', 'adv_store_pos')"_s));
        // A new card is built per test on the fixture's kept-window list with a default list host.
        card = std::make_unique<catalog::TFGoods>(kept, core::ListWindowHost{});
    }
    // The card and both database handles are dropped before the base teardown, so no copy of the
    // connection is still held while the shop is closed.
    void TearDown() override
    {
        card.reset();
        db = QSqlDatabase();
        shop.database = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // The hook captures drive by reference and fires on the card's own modal dialog; card->run
    // blocks until the card closes. The card opens in Edit mode on startPage, topic 9 and the
    // given goods. A lambda that replaces the hook for a nested dialog stops drive from being
    // called again.
    void run(qint64 goodsId, const std::function<void()> &drive, int startPage = 0)
    {
        testsupport::responder().onModal([&](QDialog *) { drive(); });
        card->run(shop, {catalog::GoodsCardMode::Edit, startPage, 9, goodsId});
    }
    // Closes the card without saving (asked only when something changed).
    void closeCard()
    {
        // The answer is queued before the click, so a save question is answered No and the card
        // closes unsaved.
        testsupport::responder().expectAnswer(Answer::No);
        control<QPushButton>("BCancel")->click();
    }
    // Finds a child of the card by object name and type; the lookup is done by the support helper.
    template <class W> W *control(const char *name) const { return testsupport::child<W>(card.get(), name); }
    catalog::GoodsDiscountGroup *discounts() const
    {
        return control<catalog::GoodsDiscountGroup>("GBDiscounts");
    }
    // Walks every node of the discount tree depth-first and matches the id kept in UserRole + 1.
    // It returns null when no node carries that id, which the tests use to show that a deleted
    // discount is gone.
    QTreeWidgetItem *discNode(qint64 id)
    {
        for (QTreeWidgetItemIterator it(control<QTreeWidget>("TVDisc")); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toLongLong() == id)
                return *it;
        return nullptr;
    }
    // The kit's components as "id:how" in the page's order.
    QStringList components()
    {
        // The database is read, not the grid, so the result shows what was written. For example,
        // rows (6, how 3, pos 1) and (3, how 2, pos 5) give "6:3 3:2" and then ["6:3", "3:2"].
        // With no rows, group_concat yields NULL, the string is empty, and SkipEmptyParts returns
        // an empty list.
        return scalar(db,
                      u"SELECT group_concat(inc_store_id || ':' || how, ' ') FROM "
                      u"(SELECT inc_store_id, how FROM store_comp WHERE base_store_id = 1 ORDER BY pos)"_s)
            .toString()
            .split(u' ', Qt::SkipEmptyParts);
    }
    // Writes a key=value list file into the shop folder, overwriting any existing file of that
    // name.
    void writeList(const QString &name, const QByteArray &text)
    {
        QFile file(shop.folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Holds the folder and connection handed to card->run; db is a second handle on the same
    // connection for the tests' own queries.
    core::OpenShop shop;
    QSqlDatabase db;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<catalog::TFGoods> card;
};

// --- What the user reads ----------------------------------------------------------

TEST_F(GoodsCardPagesTest, EveryCaptionOfTheMainAndParameterPagesIsReadWholeAndNoNameIsUsedTwice)
{
    // Filled inside the lambda and checked only after run() returns, once the card's modal loop
    // has ended.
    QStringList mainPage;
    QStringList statuses;
    QStringList repeated;
    run(1, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        // Qt clamps the size to the card's minimum, so every check below sees the tightest layout.
        card->resize(0, 0); // at its smallest
        auto *pages = control<QTabWidget>("PCGoods");
        pages->setCurrentIndex(0);
        // Events are processed after each page switch so the new page is laid out before its
        // widths are read.
        QCoreApplication::processEvents();
        mainPage = testsupport::clippedTexts(pages->currentWidget());
        pages->setCurrentIndex(1);
        QCoreApplication::processEvents();
        // The value's statuses, the fifth the longest, whether or not a value is chosen.
        auto *status = control<QWidget>("RGPStatus");
        // A visible button is clipped when its width is below its size hint. A hidden group has no
        // laid-out widths, so its minimum size hint is compared with each button's hint instead.
        for (QRadioButton *button : status->findChildren<QRadioButton *>()) {
            if (status->isVisible() && button->width() < button->sizeHint().width())
                statuses.append(button->text());
            else if (!status->isVisible() && status->minimumSizeHint().width() < button->sizeHint().width())
                statuses.append(button->text());
        }
        // Object names used more than once anywhere under the card are collected; none are
        // expected.
        repeated = testsupport::repeatedObjectNames(card.get());
        closeCard();
    });
    EXPECT_EQ(mainPage, QStringList());
    EXPECT_EQ(statuses, QStringList());
    EXPECT_EQ(repeated, QStringList());
}

// --- Discounts ------------------------------------------------------------------

TEST_F(GoodsCardPagesTest, DiscountsSwitchOnlyItemsAndTheManagersNodeIsReselected)
{
    // Folder 1 holds discounts 2 and 3 one level down. Discount 3's proc of 7.5 is shown rounded,
    // so its node reads "От 20 (от 20: 8%; 100)": the name, then from_how 20, 8%, and suma 100.
    ASSERT_TRUE(
        exec(db, u"INSERT INTO discount (id, name, tlevel, absindex, isfolder, from_how, proc, suma) VALUES "
                 u"(1, 'Опт', 0, 0, 1, 1, 0, 0), (2, 'От 10', 1, 1, 0, 10, 5, 0), "
                 u"(3, 'От 20', 1, 2, 0, 20, 7.5, 100)"_s));
    // Only discount 3 starts switched on for goods 1.
    ASSERT_TRUE(exec(db, u"INSERT INTO store_disc (store_id, disc_id) VALUES (1, 3)"_s));
    run(1, [&] {
        auto *tree = control<QTreeWidget>("TVDisc");
        EXPECT_TRUE(control<QGroupBox>("GBDiscounts")->isEnabled());
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *folder = tree->topLevelItem(0);
        EXPECT_EQ(folder->text(0), u"Опт"_s);
        EXPECT_TRUE(folder->isExpanded()); // it holds a switched-on discount
        EXPECT_EQ(discNode(2)->text(0), u"От 10 (от 10: 5%; 0)"_s);
        EXPECT_EQ(discNode(3)->text(0), u"От 20 (от 20: 8%; 100)"_s);
        EXPECT_EQ(discNode(3)->data(0, kImageRole).toInt(), 3);

        // A folder can be neither switched on nor off.
        tree->setCurrentItem(folder);
        // A folder reports discount id 0, both switch buttons are disabled, and a double click
        // leaves store_disc at its single row.
        EXPECT_EQ(discounts()->currentDiscountId(), 0);
        EXPECT_FALSE(control<QPushButton>("DiscSetStore")->isEnabled());
        EXPECT_FALSE(control<QPushButton>("DiscResetStore")->isEnabled());
        discounts()->TVDiscDblClick();
        EXPECT_EQ(rowCount(db, u"store_disc"_s), 1);

        // Discount 2 is off, so only Set is enabled. After Set, its image becomes 3 and Reset is
        // enabled.
        tree->setCurrentItem(discNode(2));
        EXPECT_EQ(discounts()->currentDiscountId(), 2);
        EXPECT_TRUE(control<QPushButton>("DiscSetStore")->isEnabled());
        EXPECT_FALSE(control<QPushButton>("DiscResetStore")->isEnabled());
        control<QPushButton>("DiscSetStore")->click();
        EXPECT_EQ(discNode(2)->data(0, kImageRole).toInt(), 3);
        EXPECT_TRUE(control<QPushButton>("DiscResetStore")->isEnabled());
        tree->setCurrentItem(discNode(3));
        // On a discount that is on, a double click toggles it off, and the image drops to 2.
        discounts()->TVDiscDblClick(); // switches it off
        EXPECT_EQ(discNode(3)->data(0, kImageRole).toInt(), 2);

        // The manager opens on the card's node; the card selects the node the
        // manager closed on, and shows a discount deleted there no more.
        testsupport::responder().onModal([&](QDialog *dialog) {
            // The manager must open on discount 3, the card's current node. The row is deleted
            // behind it while it is open, and it is cancelled on node 2; the card still follows
            // the node the manager was on.
            auto *manager = qobject_cast<catalog::TFDiscManager *>(dialog);
            ASSERT_NE(manager, nullptr);
            EXPECT_EQ(manager->currentId(), 3);
            EXPECT_TRUE(exec(db, u"DELETE FROM discount WHERE id = 3"_s));
            manager->setCurrentId(2);
            manager->reject();
        });
        control<QPushButton>("DiscManager")->click();
        EXPECT_EQ(discNode(3), nullptr);
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(tree->currentItem(), discNode(2));
        EXPECT_EQ(discounts()->currentDiscountId(), 2);
        // The folder is selected before closing, so the reopen check shows the selection comes
        // from the manager's last node and not the tree's last current item.
        tree->setCurrentItem(folder = tree->topLevelItem(0));
        closeCard();
    });
    // Written at once and not undone by closing without saving.
    EXPECT_EQ(scalar(db, u"SELECT group_concat(disc_id) FROM store_disc WHERE store_id = 1"_s).toString(),
              u"2"_s);
    // Reopened, the card selects the discount current when the manager closed.
    run(1, [&] {
        EXPECT_EQ(control<QTreeWidget>("TVDisc")->currentItem(), discNode(2));
        closeCard();
    });
}

// --- Kit ----------------------------------------------------------------------------

TEST_F(GoodsCardPagesTest, AddingComponentsRefusesTheKitAndItsHoldersAndAddsTheRest)
{
    run(
        1,
        [&] {
            // The card starts on the kit page, which is enabled because goods 1 is a kit.
            EXPECT_TRUE(control<QTabWidget>("PCGoods")->isTabEnabled(catalog::TFGoods::KitPage));
            EXPECT_TRUE(control<QWidget>("PComp")->isVisible());
            EXPECT_THAT(components(), ElementsAre(u"6:3"_s));
            // The goods picker must show its quantity panel. All six goods are chosen with
            // quantity 2 and confirmed.
            testsupport::responder().onModal([](QDialog *dialog) {
                auto *picker = qobject_cast<catalog::TFGoodsSelect *>(dialog);
                ASSERT_NE(picker, nullptr);
                EXPECT_TRUE(testsupport::child<QWidget>(picker, "PHow")->isVisibleTo(picker));
                testsupport::child<core::DataGrid>(picker, "DBGoods")->selectKeys({1, 2, 3, 4, 5, 6});
                testsupport::child<QSpinBox>(picker, "SEHow")->setValue(2);
                testsupport::child<QPushButton>(picker, "BOk")->click();
            });
            control<QAction>("CompAdd")->trigger();
            // The self, direct (2, 5) and deep (4 holds 5) cycles are refused
            // in one warning; 3 is added, 6 keeps its quantity.
            EXPECT_THAT(
                testsupport::responder().messageTexts(),
                ElementsAre(u"Товары \"Чайник\", \"Кофейник\", \"Набор\", \"Поднос\" не могут входить в "
                            u"собственный комплект"_s));
            // Only goods 3 is appended, with the picker's quantity 2, after goods 6.
            EXPECT_THAT(components(), ElementsAre(u"6:3"_s, u"3:2"_s));
            // The total sums the prices as stored, each in its own currency.
            EXPECT_EQ(control<QLabel>("LCompSum")->text(), u"36,00"_s);
            closeCard();
        },
        catalog::TFGoods::KitPage);
}

TEST_F(GoodsCardPagesTest, AConfigurationThatCannotBeReadOnARowChangeIsShown)
{
    // Without the conf table, reading the kit's configuration fails.
    ASSERT_TRUE(exec(db, u"DROP TABLE conf"_s));
    run(
        1,
        [&] {
            // Messages recorded while the card opened are dropped, so the check below sees only
            // those from the reload.
            testsupport::responder().reset();
            auto *components = control<core::DataGrid>("DBComp");
            // A row must exist for the reload to report a current row.
            ASSERT_GT(components->gridModel()->rowCount(), 0);
            components->gridModel()->reload(); // the list read again: its row is reported anew
            ASSERT_FALSE(testsupport::responder().messages().isEmpty());
            // The failure is reported as an error message, and it is the last message recorded.
            EXPECT_EQ(testsupport::responder().messages().last().kind, platform::MessageKind::Error);
            closeCard();
        },
        catalog::TFGoods::KitPage);
}

TEST_F(GoodsCardPagesTest, QuantityStepsNeverGoBelowOneAndStayOnTheRow)
{
    // Goods 3 is added with quantity 2 at pos 5, after goods 6 at pos 1.
    ASSERT_TRUE(
        exec(db, u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES (1, 3, 2, 5)"_s));
    run(
        1,
        [&] {
            auto *grid = control<core::DataGrid>("DBComp");
            // The first row is current on opening, so Up is disabled and Down enabled.
            ASSERT_EQ(grid->currentRow(), 0);
            EXPECT_FALSE(control<QAction>("CompUp")->isEnabled());
            EXPECT_TRUE(control<QAction>("CompDown")->isEnabled());
            grid->setCurrentKey(3);
            EXPECT_TRUE(control<QAction>("CompDec")->isEnabled());
            grid->setFocus();
            // Keypad minus lowers goods 3 from 2 to 1, keeps the row current and keeps it as the
            // only selection.
            QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
            EXPECT_THAT(components(), ElementsAre(u"6:3"_s, u"3:1"_s));
            EXPECT_EQ(grid->currentKey(), 3);
            EXPECT_THAT(grid->selectedKeys(), ElementsAre(3));
            // At quantity 1, Dec is disabled, and calling its handler directly also leaves the
            // quantity at 1.
            EXPECT_FALSE(control<QAction>("CompDec")->isEnabled());
            control<catalog::GoodsKitPage>("GoodsKitPage")->CompDecExecute(); // even when run directly
            EXPECT_THAT(components(), ElementsAre(u"6:3"_s, u"3:1"_s));
            // Keypad plus raises the quantity back to 2, so the sum is again 3 × 5 + 2 × 10.5 =
            // 36.
            QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
            EXPECT_THAT(components(), ElementsAre(u"6:3"_s, u"3:2"_s));
            EXPECT_EQ(control<QLabel>("LCompSum")->text(), u"36,00"_s);
            // Ctrl+Up moves the component to the top.
            QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
            EXPECT_THAT(components(), ElementsAre(u"3:2"_s, u"6:3"_s));
            // At the top, Up is disabled.
            EXPECT_FALSE(control<QAction>("CompUp")->isEnabled());
            // Delete asks, then removes the component only.
            testsupport::responder().expectAnswer(Answer::Yes);
            QTest::keyClick(grid, Qt::Key_Delete);
            EXPECT_THAT(components(), ElementsAre(u"6:3"_s));
            // All six goods rows are still there; only the store_comp link was removed.
            EXPECT_EQ(rowCount(db, u"store"_s), 6);
            closeCard();
        },
        catalog::TFGoods::KitPage);
}

TEST_F(GoodsCardPagesTest, KindAndConfigurationLinkAreSavedByOkAndTheComponentsStay)
{
    // Conf 1 is a folder and conf 5 a leaf; goods 1's stored conf_id of 77 matches neither.
    ASSERT_TRUE(exec(db, u"INSERT INTO conf (id, name, tlevel, tindex, absindex, isfolder) VALUES "
                         u"(1, 'Папка', 0, 0, 0, 1), (5, 'Компьютер', 0, 0, 1, 0)"_s));
    run(
        1,
        [&] {
            // A link to a configuration that no longer exists reads as none.
            EXPECT_EQ(control<QLineEdit>("EConfName")->text(), u"Нет привязки"_s);
            // With no link, Clear is disabled.
            EXPECT_FALSE(control<QPushButton>("CompConfClear")->isEnabled());
            testsupport::responder().onModal([](QDialog *dialog) {
                auto *picker = qobject_cast<catalog::TFConfSelect *>(dialog);
                ASSERT_NE(picker, nullptr);
                auto *tree = testsupport::child<QTreeWidget>(picker, "TVConf");
                // Both nodes are top level, so index 1 is Компьютер.
                tree->setCurrentItem(tree->topLevelItem(1));
                testsupport::child<QPushButton>(picker, "BOk")->click();
            });
            control<QPushButton>("CompConfSelect")->click();
            EXPECT_EQ(control<QLineEdit>("EConfName")->text(), u"Компьютер"_s);
            EXPECT_TRUE(control<QPushButton>("CompConfClear")->isEnabled());

            // Setting the price switches to the main page and fills in the component sum: 3 × 5 =
            // 15 for the single component.
            control<QPushButton>("CompSetPrice")->click();
            EXPECT_EQ(control<QTabWidget>("PCGoods")->currentIndex(), int(catalog::TFGoods::MainPage));
            EXPECT_EQ(control<QLineEdit>("EPrice")->text(), u"15,00"_s);
            control<QTabWidget>("PCGoods")->setCurrentIndex(catalog::TFGoods::KitPage);

            // Kind button 0 hides the component panel and button 2 shows it. Button 1 is left
            // chosen before OK.
            control<QButtonGroup>("RGKindButtons")->button(0)->click();
            EXPECT_FALSE(control<QWidget>("PComp")->isVisibleTo(card.get()));
            control<QButtonGroup>("RGKindButtons")->button(2)->click();
            EXPECT_TRUE(control<QWidget>("PComp")->isVisibleTo(card.get()));
            control<QButtonGroup>("RGKindButtons")->button(1)->click();
            control<QPushButton>("BOk")->click();
        },
        catalog::TFGoods::KitPage);
    // OK saves kind 1, conf 5 and the price of 15.
    EXPECT_EQ(
        scalar(db, u"SELECT kind || '|' || conf_id || '|' || price FROM store WHERE id = 1"_s).toString(),
        u"1|5|15.0"_s);
    EXPECT_THAT(components(), ElementsAre(u"6:3"_s)); // hidden, not deleted

    // Without components the link cannot be chosen, but one stored can be cleared.
    ASSERT_TRUE(exec(db, u"UPDATE store SET kind = 2 WHERE id = 1"_s));
    ASSERT_TRUE(exec(db, u"DELETE FROM store_comp WHERE base_store_id = 1"_s));
    run(
        1,
        [&] {
            // With no components, choosing a link and deleting are disabled, while adding is
            // enabled. Clear stays enabled because conf 5 is stored.
            EXPECT_FALSE(control<QPushButton>("CompConfSelect")->isEnabled());
            EXPECT_FALSE(control<QAction>("CompDel")->isEnabled());
            EXPECT_TRUE(control<QAction>("CompAdd")->isEnabled());
            ASSERT_TRUE(control<QPushButton>("CompConfClear")->isEnabled());
            control<QPushButton>("CompConfClear")->click();
            EXPECT_EQ(control<QLineEdit>("EConfName")->text(), u"Нет привязки"_s);
            // Enter in the component grid is the card's: it saves and closes.
            control<core::DataGrid>("DBComp")->setFocus();
            QTest::keyClick(control<core::DataGrid>("DBComp"), Qt::Key_Return);
            EXPECT_FALSE(card->isVisible());
        },
        catalog::TFGoods::KitPage);
    // The cleared link is saved as 0 by the card closing on Enter.
    EXPECT_EQ(scalar(db, u"SELECT conf_id FROM store WHERE id = 1"_s).toInt(), 0);
}

// --- Advert groups ----------------------------------------------------------------------

class GoodsCardAdvertsTest : public GoodsCardPagesTest
{
protected:
    // Advert folder 1 holds groups 2 (Хиты) and 3 (Новинки). Goods 1 is placed in both, once with
    // the place code 'gone', which the place list lacks. Goods 6 has its own placement in group 2.
    void SetUp() override
    {
        GoodsCardPagesTest::SetUp();
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO advert (id, name, tlevel, tindex, absindex, isfolder) VALUES "
                         u"(1, 'Папка', 0, 0, 0, 1), (2, 'Хиты', 1, 1, 1, 0), (3, 'Новинки', 1, 1, 2, 0)"_s));
        // Хиты holds three goods and is placed on two goods pages.
        ASSERT_TRUE(exec(
            db, u"INSERT INTO adv_store (adv_id, store_id, pos) VALUES (2, 3, 1), (2, 4, 2), (2, 5, 3)"_s));
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO store_adv (store_id, adv_id, new_name, place_code, dir_name, col_num, "
                         u"iscompare, pos) VALUES (1, 2, 'Смотрите', 'left', 'd2', 3, 1, 1), "
                         u"(1, 3, 'Новое', 'gone', 'd1', 1, 0, 2), (6, 2, '', 'left', 'd1', 1, 0, 3)"_s));
        // Place and view codes are read from these code=caption lists in the shop folder, so
        // 'left' shows as Слева.
        writeList(u"PlacesAdvert.txt"_s, "left=Слева\nbottom=Внизу\n");
        writeList(u"DirAdvert.txt"_s, "d1=Плитка\nd2=Список\n");
    }
    // Reads the displayed text of the advert grid at a row, with the column found by its field
    // name.
    QString cell(int row, const QString &field)
    {
        auto *model = control<core::DataGrid>("DBAdv")->gridModel();
        return model->data(model->index(row, model->columnOf(field))).toString();
    }
};

TEST_F(GoodsCardAdvertsTest, ListCountsTheGroupsGoodsAndEnterEditsWithoutSavingTheCard)
{
    run(
        1,
        [&] {
            auto *adverts = control<core::DataGrid>("DBAdv");
            // Only goods 1's two placements are listed; goods 6's is not.
            ASSERT_EQ(adverts->gridModel()->rowCount(), 2);
            EXPECT_EQ(cell(0, u"how"_s), u"3"_s); // goods in the group, not its placements
            EXPECT_EQ(cell(1, u"how"_s), u"0"_s);
            EXPECT_EQ(cell(0, u"place_code"_s), u"Слева"_s);
            EXPECT_EQ(cell(1, u"place_code"_s), QString()); // a key the list lacks shows nothing

            // Enter edits the current placement; the card stays open.
            testsupport::responder().onModal([](QDialog *dialog) {
                auto *add = qobject_cast<catalog::TFAddAdvert *>(dialog);
                ASSERT_NE(add, nullptr);
                EXPECT_EQ(testsupport::child<QLineEdit>(add, "LAdvertName")->text(), u"Хиты"_s);
                auto *newName = testsupport::child<QLineEdit>(add, "ENewName");
                EXPECT_EQ(newName->text(), u"Смотрите"_s);
                EXPECT_EQ(testsupport::child<QSpinBox>(add, "SEColNum")->value(), 3);
                EXPECT_FALSE(testsupport::child<QPushButton>(add, "BAdvertSelect")->isEnabled());
                newName->setText(u"Берут с ним"_s);
                testsupport::child<QPushButton>(add, "BOk")->click();
            });
            adverts->setFocus();
            QTest::keyClick(adverts, Qt::Key_Return);
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(cell(0, u"new_name"_s), u"Берут с ним"_s);
            // After the edit, the current row is still group 2.
            EXPECT_EQ(adverts->currentKey(), 2);

            // Adding a group the goods has already changes nothing.
            testsupport::responder().onModal([](QDialog *dialog) {
                auto *add = qobject_cast<catalog::TFAddAdvert *>(dialog);
                ASSERT_NE(add, nullptr);
                // In add mode the group can be chosen, and the name starts empty.
                EXPECT_TRUE(testsupport::child<QPushButton>(add, "BAdvertSelect")->isEnabled());
                EXPECT_TRUE(testsupport::child<QLineEdit>(add, "LAdvertName")->text().isEmpty());
                // This hook is set inside the add dialog's hook, so it answers the picker opened
                // from that dialog.
                testsupport::responder().onModal([](QDialog *inner) {
                    auto *picker = qobject_cast<catalog::TFAdvertSelect *>(inner);
                    ASSERT_NE(picker, nullptr);
                    auto *groups = testsupport::child<QTreeWidget>(picker, "TVTopic");
                    // The search is recursive because Новинки is a child of the folder; value(0)
                    // gives null if nothing matches.
                    groups->setCurrentItem(
                        groups->findItems(u"Новинки"_s, Qt::MatchExactly | Qt::MatchRecursive).value(0));
                    testsupport::child<QPushButton>(picker, "BOk")->click();
                });
                testsupport::child<QPushButton>(add, "BAdvertSelect")->click();
                EXPECT_EQ(testsupport::child<QLineEdit>(add, "LAdvertName")->text(), u"Новинки"_s);
                testsupport::child<QLineEdit>(add, "ENewName")->setText(u"Другое"_s);
                testsupport::child<QPushButton>(add, "BOk")->click();
            });
            control<QAction>("AdvAdd")->trigger();
            // The existing Новинки placement keeps its name, so the second add was not applied.
            EXPECT_EQ(cell(1, u"new_name"_s), u"Новое"_s);

            // Deleting every placement leaves an empty list where Enter does nothing.
            adverts->selection()->selectAll();
            testsupport::responder().expectAnswer(Answer::Yes);
            QTest::keyClick(adverts, Qt::Key_Delete);
            EXPECT_EQ(adverts->gridModel()->rowCount(), 0);
            EXPECT_FALSE(control<QAction>("AdvEdit")->isEnabled());
            // Any dialog opened from here on fails the test, which proves Enter on the empty list
            // opens nothing.
            testsupport::responder().onModal(
                [](QDialog *dialog) { ADD_FAILURE() << "opened " << dialog->objectName().toStdString(); });
            QTest::keyClick(adverts, Qt::Key_Return);
            EXPECT_TRUE(card->isVisible());
            closeCard();
        },
        catalog::TFGoods::AdvertPage);
    EXPECT_EQ(rowCount(db, u"store_adv"_s), 1); // the other goods' placement stays
    // The delete confirmation is the only message text recorded, so the edits and the unsaved
    // close raised nothing else.
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Действительно удалить выбранные рекламные группы?"_s));
}

TEST_F(GoodsCardAdvertsTest, TheManagerOverTheCardsPagePreselectsFromItAndRelocates)
{
    run(
        1,
        [&] {
            auto *adverts = control<core::DataGrid>("DBAdv");
            // The advert page is looked up by type; its list is what the manager action is given.
            auto *page = card->findChild<catalog::GoodsAdvertPage *>();
            ASSERT_NE(page, nullptr);
            adverts->setCurrentKey(3);
            // The manager must open on group 3, the page's current row. A goods is added to that
            // group while it is open.
            testsupport::responder().onModal([&](QDialog *dialog) {
                auto *manager = qobject_cast<catalog::TFAdvert *>(dialog);
                ASSERT_NE(manager, nullptr);
                EXPECT_EQ(manager->currentId(), 3);
                // A goods added to Новинки meanwhile shows in the count after.
                EXPECT_TRUE(exec(db, u"INSERT INTO adv_store (adv_id, store_id, pos) VALUES (3, 6, 9)"_s));
                manager->reject();
            });
            // The action runs outside any program window, with the card's advert list passed in so
            // it can preselect and refresh.
            catalog::runAdvertManagerAction(testsupport::keptWindowsOfNoProgram(), {}, shop,
                                            page->advertList());
            EXPECT_EQ(adverts->currentKey(), 3);
            // After the manager closes, the row stays on group 3, and its count is reread as 1.
            EXPECT_EQ(cell(1, u"how"_s), u"1"_s);

            // Off the advert page the card's list is not asked.
            control<QTabWidget>("PCGoods")->setCurrentIndex(catalog::TFGoods::MainPage);
            testsupport::responder().onModal([&](QDialog *dialog) {
                auto *manager = qobject_cast<catalog::TFAdvert *>(dialog);
                ASSERT_NE(manager, nullptr);
                EXPECT_EQ(manager->currentId(), 1); // the first node, not the card's row
                manager->reject();
            });
            catalog::runAdvertManagerAction(testsupport::keptWindowsOfNoProgram(), {}, shop,
                                            page->advertList());
            closeCard();
        },
        catalog::TFGoods::AdvertPage);
}

} // namespace
