// The payment methods window and the delivery variants a method excludes,
// driven offscreen.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/orders/payment/PaymentRows.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "orders/ui/payment/UnitPayment.h"
#include "orders/ui/payment/UnitPaymentDelivery.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testsupport::child;

namespace {

// Each test starts from a new shop with its payment methods cleared.
class PaymentWindowTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        db = openNewShop();
        ASSERT_TRUE(paymentrows::clearMethods(db));
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QSqlDatabase db;
};

TEST_F(PaymentWindowTest, ANewMethodStartsAsAFolderWithRateOneAndTheInformativeCurrencyHidesTheInvoice)
{
    orderstest::TestKeptWindows kept;
    orders::TFPayment window(kept.registry(), core::ListWindowHost{},
                             core::OpenShop{.baseCurrencyName = u"руб."_s, .database = db});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The side panel stays hidden while the tree has no methods.
    EXPECT_FALSE(window.panel()->isVisible()); // an empty tree
    // AAddSec adds a method that becomes current, named after its new id.
    child<QAction>(&window, "AAddSec")->trigger();
    const qint64 id = window.currentId();
    EXPECT_EQ(child<core::TreeEditorView>(&window, "TVTable")->currentItem()->text(0),
              u"Новый раздел %1"_s.arg(id));
    // The new row's stored fields as paymentrows formats them: a folder with rate one, as the test
    // name says.
    EXPECT_EQ(paymentrows::newMethodFields(db, id), u"1/1.0/2"_s);
    // The value panel only appears once ATypeSec has been triggered on the new row.
    EXPECT_FALSE(child<QWidget>(&window, "PValues")->isVisible());
    child<QAction>(&window, "ATypeSec")->trigger();
    ASSERT_TRUE(child<QWidget>(&window, "PValues")->isVisible());
    // The rate is shown with four decimals and a comma separator.
    EXPECT_EQ(child<QLineEdit>(&window, "EMultiplex")->text(), u"1,0000"_s);
    EXPECT_TRUE(child<QCheckBox>(&window, "CBPrecision")->isChecked());
    EXPECT_EQ(child<QLabel>(&window, "LBaseCurr")->text(), u"руб."_s);

    child<QLineEdit>(&window, "EVatValue")->setText(u"18"_s);
    child<QPlainTextEdit>(&window, "MPayTemplate")->setPlainText(u"<form></form>"_s);
    // Ticking the informative currency hides the invoice panel and the delivery button.
    child<QCheckBox>(&window, "CBInfoType")->click();
    EXPECT_FALSE(child<QWidget>(&window, "PInvoice")->isVisible());
    EXPECT_FALSE(child<QPushButton>(&window, "BPaymentDelivery")->isVisible());
    child<QCheckBox>(&window, "CBPrecision")->click();
    // Rejecting the window does not roll back the edits made above; they are already in the
    // database.
    window.reject();
    // The hidden values stay stored.
    EXPECT_EQ(paymentrows::methodSettings(db, id), u"0/1/18.0/<form></form>/0"_s);
}

TEST_F(PaymentWindowTest, ThePaymentCodeGoesToTheHtmlEditorOnlyAfterTheWarning)
{
    ASSERT_TRUE(paymentrows::addCardMethod(db));
    orderstest::TestKeptWindows kept;
    orders::TFPayment window(kept.registry(), core::ListWindowHost{}, core::OpenShop{.database = db});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Queues No as the answer to the next question the window asks.
    testsupport::responder().expectAnswer(platform::Answer::No);
    child<QToolButton>(&window, "BPayTemplateHtml")->click();
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_THAT(testsupport::responder().messages().first().text.toStdString(),
                testing::EndsWith("Выполнить редатирование?"));
    // After No, no HTML editor opens and the code stays as it was.
    EXPECT_TRUE(testsupport::responder().modals().isEmpty());
    EXPECT_EQ(child<QPlainTextEdit>(&window, "MPayTemplate")->toPlainText(), u"<b>код</b>"_s);
    window.reject();
}

// The delivery variants of paymentrows::addDeliveryTree; method 9 excludes 2.
class PaymentDeliveryTest : public PaymentWindowTest
{
protected:
    // Method 9's pair is set up so every case can check that another method's pairs are left
    // alone.
    void SetUp() override
    {
        PaymentWindowTest::SetUp();
        ASSERT_TRUE(paymentrows::addDeliveryTree(db));
        ASSERT_TRUE(paymentrows::exclude(db, 9, 2));
    }
    // Runs the window over one payment method; `user` acts in it, then it closes.
    void run(qint64 paymentId, const std::function<void()> &user)
    {
        testsupport::responder().onModal([&](QDialog *) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            user();
            window.reject();
        });
        window.run(core::OpenShop{.database = db}, paymentId);
    }
    // Walks the whole tree, folders and sub-nodes alike, matching the id kept in Qt::UserRole;
    // returns nullptr if no item has that id.
    QTreeWidgetItem *item(qint64 id)
    {
        for (QTreeWidgetItemIterator it(child<QTreeWidget>(&window, "TVDelivery")); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toLongLong() == id)
                return *it;
        return nullptr;
    }
    // The delivery ids excluded for this payment method, as the database holds them.
    QVariantList pairs(qint64 payment) { return paymentrows::excluded(db, payment); }
    orders::TFPaymentDelivery window;
};

struct MarkCase
{
    const char *name;
    qint64 node;
    bool incompatible;          // the button pressed
    std::optional<bool> answer; // the question about sub-nodes, when asked
    QList<int> pairsAfter;      // of method 8, which starts with 6
};

class PaymentDeliveryMarkTest : public PaymentDeliveryTest, public testing::WithParamInterface<MarkCase>
{
};

TEST_P(PaymentDeliveryMarkTest, MarksAndUnmarksVariantsAndTheirSubNodesOnYes)
{
    const MarkCase &c = GetParam();
    ASSERT_TRUE(paymentrows::exclude(db, 8, 6));
    run(8, [&] {
        child<QTreeWidget>(&window, "TVDelivery")->setCurrentItem(item(c.node));
        // An answer is queued only when a question is expected, and the message count then checks
        // that one was asked exactly in those cases.
        if (c.answer)
            testsupport::responder().expectAnswer(*c.answer ? platform::Answer::Yes : platform::Answer::No);
        child<QAction>(&window, c.incompatible ? "ADeliverySet" : "ADeliveryUnset")->trigger();
        EXPECT_EQ(testsupport::responder().messages().size(), c.answer ? 1 : 0);
        QVariantList expected;
        for (int id : c.pairsAfter)
            expected.append(id);
        EXPECT_EQ(pairs(8), expected);
        EXPECT_EQ(pairs(9), QVariantList{2}); // another method's pair stays
        // The pictures follow the pairs.
        for (const int id : {2, 4, 6, 7})
            EXPECT_EQ(item(id)->data(0, Qt::UserRole + 1).toInt(),
                      expected.contains(id) ? orders::TFPaymentDelivery::Incompatible
                                            : orders::TFPaymentDelivery::Compatible)
                << id;
    });
}

// Method 8 starts with 6. Marking variant 2 gives {2, 6}. Marking 7 gives {6, 7}. Unmarking 6 with
// No gives {}. Folder 1 with Yes gives {2, 4, 6}, but with No only 6 stays. Variant 6 with Yes
// gives {6, 7}.
INSTANTIATE_TEST_SUITE_P(Cases, PaymentDeliveryMarkTest,
                         testing::Values(MarkCase{"Variant", 2, true, std::nullopt, {2, 6}},
                                         MarkCase{"UnmarkVariantWithSubNodesNo", 6, false, false, {}},
                                         MarkCase{"SubVariant", 7, true, std::nullopt, {6, 7}},
                                         MarkCase{"FolderYes", 1, true, true, {2, 4, 6}},
                                         MarkCase{"FolderNo", 1, true, false, {6}},
                                         MarkCase{"VariantWithSubNodesYes", 6, true, true, {6, 7}}),
                         [](const testing::TestParamInfo<MarkCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(PaymentDeliveryTest, AChildlessFolderCannotBeMarkedAndAPairAlreadyThereEndsTheAction)
{
    run(8, [&] {
        auto *tree = child<QTreeWidget>(&window, "TVDelivery");
        // Item 5 is a folder without children, so neither action can be used on it.
        tree->setCurrentItem(item(5));
        EXPECT_FALSE(child<QAction>(&window, "ADeliverySet")->isEnabled());
        EXPECT_FALSE(child<QAction>(&window, "ADeliveryUnset")->isEnabled());

        // Variant 6 shows compatible, but its pair came meanwhile: no question about its sub-node.
        tree->setCurrentItem(item(6));
        // The pair is written straight to the database after the item was picked, while its
        // picture still shows compatible. The set action finds it and stops, with no question and
        // no duplicate.
        ASSERT_TRUE(paymentrows::exclude(db, 8, 6));
        child<QAction>(&window, "ADeliverySet")->trigger();
        EXPECT_TRUE(testsupport::responder().messages().isEmpty());
        EXPECT_EQ(pairs(8), QVariantList{6});
    });

    // Reopened for another method: only that method's pairs show.
    run(9, [&] {
        EXPECT_EQ(item(2)->data(0, Qt::UserRole + 1).toInt(), orders::TFPaymentDelivery::Incompatible);
        EXPECT_EQ(item(6)->data(0, Qt::UserRole + 1).toInt(), orders::TFPaymentDelivery::Compatible);
        EXPECT_TRUE(item(1)->isExpanded()); // the branch of a pair is open
    });
}

} // namespace
