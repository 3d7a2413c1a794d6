// The delivery variants window driven offscreen: the cost panel of a variant,
// the row dialogs, the Ctrl-drag copy and the branch file.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/orders/delivery/DeliveryRows.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/widgets/DataGrid.h"
#include "orders/ui/delivery/UnitDelivery.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testsupport::child;

namespace {

// Fixture on a new shop folder with rouble and dollar currencies and the delivery variants; the
// window gets the kept-windows registry, the folder, the base currency name and the database.
class DeliveryWindowTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        folder = newShop();
        db = open(folder);
        ASSERT_TRUE(deliveryrows::roubleAndDollar(db));
        ASSERT_TRUE(deliveryrows::addVariants(db));
        window = std::make_unique<orders::TFDelivery>(
            kept.registry(), core::ListWindowHost{},
            core::OpenShop{.folder = folder, .baseCurrencyName = u"руб."_s, .database = db});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window is destroyed and the connection copy cleared before the base teardown, as in the
    // other fixtures.
    void TearDown() override
    {
        window.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    core::TreeEditorView *tree() const { return child<core::TreeEditorView>(window.get(), "TVBase"); }
    // Walks every tree item and makes the one with this id current; if no item has the id, the
    // current item is left unchanged. Leaving a variant this way is what writes its edited panel
    // in the first test.
    void select(qint64 id)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree()->setCurrentItem(*it);
    }
    core::DataGrid *rates() { return child<core::DataGrid>(window.get(), "DBValues"); }
    core::DataGrid *costs() { return child<core::DataGrid>(window.get(), "DBDeliveryCost"); }
    QAction *action(const char *name) { return child<QAction>(window.get(), name); }
    // A press with Ctrl on a row of the grid, as a drag begins.
    void pressRow(core::DataGrid *grid, int row)
    {
        const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    }

    QString folder;
    QSqlDatabase db;
    // Declared before `window`, so as a member it is destroyed after the window.
    orderstest::TestKeptWindows kept;
    std::unique_ptr<orders::TFDelivery> window;
};

TEST_F(DeliveryWindowTest, AVariantShowsItsTermsAndGridsAndANewNodeIsAFolderUntilItsTypeIsPressed)
{
    // Variant 1 is current when the window opens, and its values panel is shown.
    EXPECT_EQ(window->currentId(), 1);
    EXPECT_TRUE(child<QWidget>(window.get(), "PValues")->isVisible());
    EXPECT_EQ(child<QLineEdit>(window.get(), "EFreeFrom")->text(), u"5000,00"_s);
    EXPECT_EQ(child<QComboBox>(window.get(), "CBSumaCurrID")->currentText(), u"руб"_s);
    EXPECT_EQ(rates()->model()->index(1, 1).data().toString(), u"1,2500"_s);
    EXPECT_EQ(costs()->model()->index(0, 2).data().toString(), u"USD"_s);
    // On opening, the first rate row is both current and in the selection.
    EXPECT_EQ(rates()->selectedKeys(), QList<qint64>{11}); // the first row, marked selected
    for (const char *name : {"LoadFromXML", "SaveToXML"})
        EXPECT_TRUE(child<QToolBar>(window.get(), "TBTree")->actions().contains(action(name))) << name;

    // The new node is named with its own id and starts as a folder, so the values panel is hidden.
    action("AddBase")->trigger();
    const qint64 added = window->currentId();
    EXPECT_EQ(tree()->currentItem()->text(0), u"Новый вариант доставки %1"_s.arg(added));
    EXPECT_FALSE(child<QWidget>(window.get(), "PValues")->isVisible());
    EXPECT_TRUE(action("SaveToXML")->isEnabled());
    // Changing the type turns the node into a variant and shows the panel. AddValue is on, but
    // EditValue is off because the variant has no rates yet.
    action("ChangeType")->trigger();
    EXPECT_TRUE(child<QWidget>(window.get(), "PValues")->isVisible());
    EXPECT_TRUE(action("AddValue")->isEnabled());
    EXPECT_FALSE(action("EditValue")->isEnabled());
    child<QLineEdit>(window.get(), "EProc")->setText(u"abc"_s);
    child<QLineEdit>(window.get(), "ESuma")->setText(u"12,5"_s);
    // Moving to variant 1 writes the new node's panel; the expected terms hold 0 where "abc" was
    // typed and 12.5 for "12,5".
    select(1);
    EXPECT_EQ(deliveryrows::terms(db, added), u"0/0.0/12.5"_s);
}

TEST_F(DeliveryWindowTest, RowDialogsRefuseAThresholdTheVariantHasAndKeepTheLastCurrency)
{
    // A second rate at 10,004 clashes with the stored 10,00.
    testsupport::responder().onModal([](QDialog *dialog) {
        // A new rate opens with zeroed fields; the threshold typed is 10,004, while the stored
        // rate reads 10,00.
        EXPECT_EQ(child<QLineEdit>(dialog, "ETaxFrom")->text(), u"0,00"_s);
        EXPECT_EQ(child<QLineEdit>(dialog, "EMultiplex")->text(), u"0,0000"_s);
        child<QLineEdit>(dialog, "ETaxFrom")->setText(u"10,004"_s);
        child<QLineEdit>(dialog, "EMultiplex")->setText(u"9"_s);
        dialog->accept();
    });
    action("AddValue")->trigger();
    // One warning under the window's caption, and still two rates, so the accepted dialog stored
    // nothing.
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages().first().text,
              u"Тариф действующий при такой суммарной таксе заказа уже определен!"_s);
    EXPECT_EQ(testsupport::responder().messages().first().caption, u"Варианты доставки"_s);
    EXPECT_EQ(rowCount(db, u"delivery_multiplex"_s), 2);

    // Editing a rate and keeping its threshold is allowed.
    rates()->selection()->setCurrentRow(1);
    // Row 1 is edited with its own threshold unchanged, which is allowed; its multiplier becomes
    // 2.5.
    testsupport::responder().onModal([](QDialog *dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "ETaxFrom")->text(), u"10,00"_s);
        child<QLineEdit>(dialog, "EMultiplex")->setText(u"2,5"_s);
        dialog->accept();
    });
    action("EditValue")->trigger();
    EXPECT_EQ(deliveryrows::rateMultiplier(db, 12), 2.5);

    // The cost dialog shows the row's currency; a new row keeps the one chosen last.
    costs()->selection()->setCurrentRow(0);
    testsupport::responder().onModal([](QDialog *dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "CBCostCurrID")->currentText(), u"USD"_s);
        // Rejecting the dialog leaves the row unchanged; it is opened only to see the currency it
        // shows.
        dialog->reject();
    });
    action("AEditDeliCost")->trigger();
    // The new cost row's combo starts on USD, the currency last shown, and the row is stored with
    // it. Both cost rows of variant 1 then carry currency 2, and the new row becomes current.
    testsupport::responder().onModal([](QDialog *dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "CBCostCurrID")->currentText(), u"USD"_s);
        child<QLineEdit>(dialog, "ESumFrom")->setText(u"2000"_s);
        child<QLineEdit>(dialog, "ECost")->setText(u"50"_s);
        dialog->accept();
    });
    action("AAddDeliCost")->trigger();
    EXPECT_EQ(deliveryrows::costCurrencies(db, 1), (QVariantList{2, 2}));
    EXPECT_EQ(costs()->currentKey(), deliveryrows::costFrom(db, 2000));

    // Deleting asks; No keeps the rows.
    testsupport::responder().expectAnswer(platform::Answer::No);
    // With the answer No, the question is asked and both rates stay.
    action("DelValue")->trigger();
    EXPECT_EQ(testsupport::responder().messages().last().text, u"Действительно удалить выбранные тарифы?"_s);
    EXPECT_EQ(rowCount(db, u"delivery_multiplex"_s), 2);
}

TEST_F(DeliveryWindowTest, ACtrlDragCopiesRowsOntoAnotherVariantOnly)
{
    // Row 1 is selected and row 0 is Ctrl-clicked. Only non-emptiness is asserted, so the counts
    // below are written in terms of `dragged.size()`.
    rates()->selection()->selectRow(1);
    pressRow(rates(), 0);
    const QList<qint64> dragged = rates()->selectedOrCurrentKeys();
    ASSERT_FALSE(dragged.isEmpty());
    // Onto the folder and onto the variant itself: nothing.
    emit tree()->rowsDropped(2, dragged, Qt::ControlModifier);
    emit tree()->rowsDropped(1, dragged, Qt::ControlModifier);
    EXPECT_EQ(window->currentId(), 1);
    EXPECT_EQ(rowCount(db, u"delivery_multiplex"_s), 2);
    // Without Ctrl: nothing either.
    emit tree()->rowsDropped(3, dragged, Qt::NoModifier);
    EXPECT_EQ(rowCount(db, u"delivery_multiplex"_s), 2);

    // A Ctrl drop on variant 3 makes it current and adds one rate per dragged key. Its grid then
    // shows exactly those copies, so it had no rates before.
    emit tree()->rowsDropped(3, dragged, Qt::ControlModifier);
    EXPECT_EQ(window->currentId(), 3); // the target is shown
    EXPECT_EQ(rowCount(db, u"delivery_multiplex"_s), 2 + dragged.size());
    EXPECT_EQ(rates()->model()->rowCount(), dragged.size());

    // Cost rows come from their own grid.
    select(1);
    pressRow(costs(), 0);
    emit tree()->rowsDropped(3, costs()->selectedOrCurrentKeys(), Qt::ControlModifier);
    EXPECT_EQ(deliveryrows::costs(db, 3), QVariantList{100.0});
}

TEST_F(DeliveryWindowTest, ABranchSavedToAFileLoadsBackAndABrokenFileAddsNothing)
{
    // The directory and the files in it are removed when `dir` goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Курьер.kxd"_s);
    child<QLineEdit>(window.get(), "EProc")->setText(u"7,5"_s); // on screen, not yet written
    // The queued name answers the next file dialog the window opens.
    testsupport::responder().queueFileName(path);
    action("SaveToXML")->trigger();
    ASSERT_TRUE(QFile::exists(path));
    // Saving first writes the percent typed on screen, so the stored value is 7.5.
    EXPECT_EQ(deliveryrows::percent(db, 1), 7.5);

    testsupport::responder().queueFileName(path);
    // Loading the saved file back gives no message, keeps variant 1 current and adds the branch as
    // a third top-level item.
    action("LoadFromXML")->trigger();
    EXPECT_TRUE(testsupport::responder().messages().isEmpty())
        << testsupport::responder().describe().toStdString();
    EXPECT_EQ(rowCount(db, u"delivery"_s), 4);
    EXPECT_EQ(window->currentId(), 1); // the selection stays
    EXPECT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(tree()->topLevelItem(2)->text(0), u"Курьер"_s);

    const QString broken = dir.filePath(u"broken.kxd"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second Delivery element has no Level attribute.
    file.write("<DeliveryData><DeliveryTree><Delivery Name=\"A\" Level=\"0\"/><Delivery Name=\"B\"/>"
               "</DeliveryTree></DeliveryData>");
    file.close();
    testsupport::responder().queueFileName(broken);
    action("LoadFromXML")->trigger();
    // The broken file adds no rows, and the single error message names both the file's path and
    // "Level".
    EXPECT_EQ(rowCount(db, u"delivery"_s), 4);
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages().first().kind, platform::MessageKind::Error);
    EXPECT_THAT(testsupport::responder().messages().first().text.toStdString(),
                testing::AllOf(testing::HasSubstr(broken.toStdString()), testing::HasSubstr("Level")));
}

} // namespace
