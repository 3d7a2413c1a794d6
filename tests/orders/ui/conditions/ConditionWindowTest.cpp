// The additional services window driven offscreen.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "orders/ui/conditions/UnitCondition.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testsupport::child;

namespace {

// Shop database fixture for the additional services window, opened on a fresh shop holding two
// services: one that points at a currency that never exists, and one with all-zero values.
class ConditionWindowTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        db = openNewShop();
        // Emptying the currency table means the only currencies are those a test inserts, so
        // currency 7 is never present.
        ASSERT_TRUE(exec(db, u"DELETE FROM currency"_s));
        // Service 1 has non-zero values to read back, and service 2 is a second row to move to.
        ASSERT_TRUE(exec(
            db, u"INSERT INTO condition (id, name, tlevel, absindex, isfolder, suma, suma_curr_id, proc, "
                u"multiplex_how, multiplex_how_tax) VALUES (1, 'Упаковка', 0, 0, 0, 50, 7, 1.5, 2, 3), "
                u"(2, 'Сборка', 0, 1, 0, 0, 0, 0, 0, 0)"_s));
    }
    void TearDown() override
    {
        // Dropping this handle first means the test holds no connection while the base teardown
        // runs.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    static core::TreeEditorView *tree(orders::TFCondition &window)
    {
        return child<core::TreeEditorView>(&window, "TVTable");
    }
    // Walks every tree item and makes the one whose id matches current; an unknown id changes
    // nothing.
    void select(orders::TFCondition &window, qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree(window)); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree(window)->setCurrentItem(*it);
    }
    QSqlDatabase db;
};

struct CurrencyCase
{
    // Becomes the suffix of the instantiated test's name.
    const char *name;
    bool shopHasCurrencies; // the service's currency 7 is gone either way
    qint64 storedAfter;     // suma_curr_id once written back
};

class ConditionCurrencyTest : public ConditionWindowTest, public testing::WithParamInterface<CurrencyCase>
{
};

TEST_P(ConditionCurrencyTest, AMissingCurrencyShowsNoneAndAnEmptyCurrencyTableIsNeverWritten)
{
    const CurrencyCase &c = GetParam();
    if (c.shopHasCurrencies) {
        ASSERT_TRUE(exec(
            db, u"INSERT INTO currency (id, name, multiplex, division, pos) VALUES (1, 'руб', 1, 0, 1)"_s));
    }
    orderstest::TestKeptWindows kept;
    orders::TFCondition window(kept.registry(), core::ListWindowHost{}, core::OpenShop{.database = db});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.currentId(), 1);
    // Index -1 is the empty selection, because currency 7 is not in the combo.
    EXPECT_EQ(child<QComboBox>(&window, "CBSumaCurrID")->currentIndex(), -1);
    // The stored 3 is shown with two decimals and a comma separator.
    EXPECT_EQ(child<QLineEdit>(&window, "EMultiplexHowTax")->text(), u"3,00"_s);
    child<QLineEdit>(&window, "EMultiplexHow")->setText(u"x"_s);
    // Leaving service 1 writes its edits back, so the query below sees what the window stored.
    select(window, 2);
    // With currencies the expected value is "0/0.0/1.5": the empty combo is stored as 0, the text
    // "x" as 0.0, and proc is kept. Without currencies it is "7/0.0/1.5".
    EXPECT_EQ(
        scalar(db,
               u"SELECT suma_curr_id || '/' || multiplex_how || '/' || proc FROM condition WHERE id = 1"_s),
        u"%1/0.0/1.5"_s.arg(c.storedAfter));
    window.reject();
}

INSTANTIATE_TEST_SUITE_P(Cases, ConditionCurrencyTest,
                         testing::Values(CurrencyCase{"WithCurrencies", true, 0},
                                         CurrencyCase{"WithoutCurrencies", false, 7}),
                         [](const testing::TestParamInfo<CurrencyCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(ConditionWindowTest, ANewNodeIsAFolderAndDeletingAsks)
{
    orderstest::TestKeptWindows kept;
    orders::TFCondition window(kept.registry(), core::ListWindowHost{}, core::OpenShop{.database = db});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    child<QAction>(&window, "AAddSec")->trigger();
    const qint64 id = window.currentId();
    // The default folder name carries the new row's id.
    EXPECT_EQ(tree(window)->currentItem()->text(0), u"Новый раздел %1"_s.arg(id));
    EXPECT_FALSE(child<QWidget>(&window, "PValues")->isVisible());
    testsupport::responder().expectAnswer(platform::Answer::No);
    child<QAction>(&window, "ADelSec")->trigger();
    EXPECT_EQ(testsupport::responder().messages().last().text, u"Удалить раздел?"_s);
    // Two seeded rows plus the new folder make 3, so answering No kept the folder.
    EXPECT_EQ(rowCount(db, u"condition"_s), 3);
    window.reject();
}

} // namespace
