// The order editor's three checkout pickers: each over its own tree table,
// with its own captions, run as the editor runs them.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "orders/ui/editor/pickers/UnitSetCondition.h"
#include "orders/ui/editor/pickers/UnitSetDelivery.h"
#include "orders/ui/editor/pickers/UnitSetPayment.h"
#include "platform/ui/MessageService.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// One picker under test: the object name the dialog must carry, a factory for it, the window title
// and heading text expected, the object name of its tree and the table the tree is read from.
struct PickerCase
{
    const char *name;
    // Returns a new dialog; the test takes ownership in a unique_ptr.
    std::function<core::TreePickerDialog *()> make;
    QString caption;
    QString heading;
    const char *tree;
    QString table;
};

class CheckoutPickersTest : public ShopDbTest, public ::testing::WithParamInterface<PickerCase>
{
};

} // namespace

TEST_P(CheckoutPickersTest, EachShowsItsOwnTreeAndGivesTheChosenItem)
{
    const PickerCase &c = GetParam();
    // Clears the modal handlers and the records left by earlier cases, so the modal-count checks
    // count this case only.
    testsupport::responder().reset();
    const QSqlDatabase db = openNewShop();
    // Empties the table so the tree holds just the two rows below: folder 3 at the top level, with
    // item 5 under it, as the counts in the handler check.
    ASSERT_TRUE(exec(db, u"DELETE FROM "_s + c.table));
    ASSERT_TRUE(exec(db, u"INSERT INTO "_s + c.table +
                             u" (id, name, tlevel, tindex, absindex, isfolder) VALUES "
                             u"(3, 'Папка', 0, 0, 0, 1), (5, 'Пункт', 1, 3, 1, 0)"_s));
    std::unique_ptr<core::TreePickerDialog> picker(c.make());

    // Runs when the picker shows itself modally. It picks the only child and presses Return, which
    // must accept the dialog with that child.
    testsupport::responder().onModal([&](QDialog *shown) {
        EXPECT_EQ(shown->windowTitle(), c.caption);
        EXPECT_EQ(testsupport::child<QLabel>(shown, "LHeading")->text(), c.heading);
        auto *tree = testsupport::child<QTreeWidget>(shown, c.tree);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QTest::keyClick(tree, Qt::Key_Return);
    });
    // The chosen item's id comes back: 5, the leaf, not folder 3 above it.
    EXPECT_EQ(picker->choose(core::OpenShop{.database = db}), 5);
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->objectName(), QString::fromLatin1(c.name));
    ASSERT_EQ(testsupport::responder().modals().size(), 1);
    EXPECT_TRUE(testsupport::responder().modals().first().handled);
}

// Each case's test name is taken from its name field.
INSTANTIATE_TEST_SUITE_P(
    Pickers, CheckoutPickersTest,
    ::testing::Values(
        PickerCase{"TFSetCondition", [] { return new orders::TFSetCondition(core::ListWindowHost{}); },
                   u"Выбор дополнительных услуг"_s, u"Дополнительные услуги"_s, "TVCond", u"condition"_s},
        PickerCase{"TFSetDelivery", [] { return new orders::TFSetDelivery(core::ListWindowHost{}); },
                   u"Выбор варианта доставки"_s, u"Варианты доставки"_s, "TVDeliv", u"delivery"_s},
        PickerCase{"TFSetPayment", [] { return new orders::TFSetPayment(core::ListWindowHost{}); },
                   u"Выбор способа оплаты"_s, u"Варианты оплаты"_s, "TVPayment", u"payment"_s}),
    [](const auto &info) { return std::string(info.param.name); });
