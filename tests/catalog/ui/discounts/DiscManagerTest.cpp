// The discount manager and the buyer categories driven offscreen.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/discounts/UnitCategory.h"
#include "catalog/ui/discounts/UnitDiscManager.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

class DiscManagerTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        db = openNewShop();
        for (const char *table : {"discount", "category", "currency"})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + QLatin1String(table)));
        ASSERT_TRUE(exec(db, u"INSERT INTO discount (id, name, tlevel, absindex, isfolder, from_how, category_id, "
                             u"proc, suma, suma_curr_id) VALUES (1, 'Опт', 0, 0, 1, 1, 0, 0, 0, 0), "
                             u"(2, 'От 10', 1, 1, 0, 10, 5, 5, 0, 7), (3, 'От 20', 1, 2, 0, 20, 0, 7.5, 100, 7)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO category (id, name, pos) VALUES (5, 'Дилеры', 1), (6, 'VIP', 2)"_s));
        // Positions the fixture rows hold stay below the ones the counters hand out.
        ASSERT_TRUE(exec(db, u"UPDATE \"values\" SET key_value = 100 WHERE key_name IN ('category_pos')"_s));
    }
    void TearDown() override
    {
        manager.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    void show(qint64 discountId)
    {
        manager = std::make_unique<TFDiscManager>(core::OpenShop{.database = db});
        manager->setCurrentId(discountId);
        manager->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }
    core::TreeEditorView *tree() const { return child<core::TreeEditorView>(manager.get(), "TVTree"); }
    void select(qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree()->setCurrentItem(*it);
    }
    QVariant stored(const char *column, qint64 id)
    {
        return scalar(db, u"SELECT "_s + QLatin1String(column) + u" FROM discount WHERE id = ?"_s, {id});
    }

    QSqlDatabase db;
    std::unique_ptr<TFDiscManager> manager;
};

TEST_F(DiscManagerTest, OpensOnTheWantedDiscountAndStoresTypedTextsAsTheirDefaults)
{
    show(3);
    EXPECT_EQ(manager->currentId(), 3);
    EXPECT_TRUE(child<QWidget>(manager->panel(), "PValues")->isVisible());
    EXPECT_EQ(child<QLineEdit>(manager.get(), "EProc")->text(), u"7,50"_s);
    EXPECT_EQ(child<QLineEdit>(manager.get(), "ESuma")->text(), u"100,00"_s);
    EXPECT_FALSE(child<QPushButton>(manager.get(), "BCategoryRemove")->isEnabled());

    child<QLineEdit>(manager.get(), "EProc")->setText(u"abc"_s);
    child<QLineEdit>(manager.get(), "EFromHow")->setText(u"x"_s);
    select(2);
    EXPECT_EQ(stored("proc", 3).toDouble(), 0.0);
    EXPECT_EQ(stored("from_how", 3).toInt(), 1);
    // With no currencies the currency stays as it was.
    EXPECT_EQ(stored("suma_curr_id", 3).toInt(), 7);
    select(3);
    EXPECT_EQ(child<QLineEdit>(manager.get(), "EProc")->text(), u"0,00"_s);
    EXPECT_EQ(child<QLineEdit>(manager.get(), "EFromHow")->text(), u"1"_s);
}

// A discount whose settings cannot be read: the failure is shown and the busy
// cursor of the read does not outlive it.
TEST_F(DiscManagerTest, AFailedReadOfADiscountLeavesNoBusyCursor)
{
    // The tree reads; a discount's description cannot be read (malformed JSON raises).
    ASSERT_TRUE(exec(db, u"ALTER TABLE discount RENAME TO discount_rows"_s));
    ASSERT_TRUE(exec(db, u"CREATE VIEW discount AS SELECT id, name, tindex, tlevel, absindex, isfolder, "
                         u"json('{') AS descr, from_how, category_id, proc, suma, suma_curr_id FROM discount_rows"_s));
    show(2);
    ASSERT_FALSE(testsupport::responder().messages().isEmpty());
    EXPECT_EQ(testsupport::responder().messages().first().kind, platform::MessageKind::Error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DiscManagerTest, RemovingTheCategoryThenClosingStoresNone)
{
    show(2);
    EXPECT_EQ(child<QComboBox>(manager.get(), "CBCategoryID")->currentText(), u"Дилеры"_s);
    ASSERT_TRUE(child<QPushButton>(manager.get(), "BCategoryRemove")->isEnabled());
    child<QPushButton>(manager.get(), "BCategoryRemove")->click();
    EXPECT_FALSE(child<QPushButton>(manager.get(), "BCategoryRemove")->isEnabled());
    child<QPushButton>(manager.get(), "BClose")->click();
    EXPECT_EQ(stored("category_id", 2).toInt(), 0);
    EXPECT_EQ(manager->currentId(), 2); // kept for the next opening
}

TEST_F(DiscManagerTest, ANewDiscountIsAFolderUntilTheTypeIsPressed)
{
    show(1);
    child<QAction>(manager.get(), "AAdd")->trigger();
    const qint64 id = manager->currentId();
    EXPECT_EQ(tree()->currentItem()->text(0), u"Новая скидка "_s + QString::number(id));
    EXPECT_FALSE(child<QWidget>(manager->panel(), "PValues")->isVisible());
    EXPECT_EQ(child<QLineEdit>(manager.get(), "EFromHow")->text(), u"1"_s);
    child<QAction>(manager.get(), "TBType")->trigger();
    EXPECT_TRUE(child<QWidget>(manager->panel(), "PValues")->isVisible());
    child<QPushButton>(manager.get(), "BClose")->click();
    EXPECT_EQ(stored("isfolder", id).toInt(), 0);
}

TEST_F(DiscManagerTest, TheCategoryManagerKeepsTheChosenCategory)
{
    show(2);
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *list = qobject_cast<TFCategory *>(dialog);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(child<core::DataGrid>(list, "DBCategory")->gridModel()->rowCount(), 2);
        child<QPushButton>(list, "BClose")->click();
    });
    child<QPushButton>(manager.get(), "BCategoryManager")->click();
    EXPECT_EQ(child<QComboBox>(manager.get(), "CBCategoryID")->currentText(), u"Дилеры"_s);
    EXPECT_EQ(stored("category_id", 2).toInt(), 5);
}

TEST_F(DiscManagerTest, CategoriesAreAddedLastAndDeletedOnlyWhenSelected)
{
    TFCategory list(core::OpenShop{.database = db});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *name = qobject_cast<TFCategoryName *>(dialog);
        ASSERT_NE(name, nullptr);
        child<QLineEdit>(name, "EName")->setText(u"Оптовики"_s);
        child<QPushButton>(name, "BOk")->click();
    });
    child<QAction>(&list, "ACategoryAdd")->trigger();
    EXPECT_THAT(column(db, u"SELECT name FROM category ORDER BY pos"_s),
                ElementsAre(u"Дилеры"_s, u"VIP"_s, u"Оптовики"_s));
    EXPECT_EQ(child<core::DataGrid>(&list, "DBCategory")->currentRow(), 2);

    child<core::DataGrid>(&list, "DBCategory")->selection()->clearSelection();
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(&list, "ACategoryDel")->trigger();
    EXPECT_THAT(testsupport::responder().messageTexts(), ElementsAre(u"Действительно удалить выбранные категории?"_s));
    EXPECT_EQ(rowCount(db, u"category"_s), 3);

    child<core::DataGrid>(&list, "DBCategory")->selectKeys({5, 6});
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(&list, "ACategoryDel")->trigger();
    EXPECT_THAT(column(db, u"SELECT name FROM category"_s), ElementsAre(u"Оптовики"_s));
}

} // namespace
