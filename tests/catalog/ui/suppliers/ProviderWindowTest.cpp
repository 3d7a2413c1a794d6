// The suppliers window driven offscreen.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/suppliers/UnitProvider.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::TFProvider;
using catalog::TFProviderParam;
using namespace dbtest;
using testsupport::child;

namespace {

// Each test gets a new shop with its database open and no parent window.
class ProviderWindowTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        shop = newShop();
        db = open(shop);
    }
    void TearDown() override
    {
        // The connection handle is dropped before the base teardown.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QString shop;
    QSqlDatabase db;
};

TEST_F(ProviderWindowTest, SupplierDeleteWithNothingSelectedAsksNothing)
{
    // The table is emptied first, so the single inserted supplier is its only row.
    ASSERT_TRUE(exec(db, u"DELETE FROM provider"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO provider (id, name, pos) VALUES (1, 'Альфа', 1)"_s));
    TFProvider provider(core::ListWindowHost{});
    provider.setShop(core::OpenShop{.folder = shop, .database = db});
    provider.show();
    child<core::DataGrid>(&provider, "DBProvider")->selection()->clearSelection();
    // With no selection, delete shows no question and leaves the one row in place.
    child<QAction>(&provider, "ADelete")->trigger();
    EXPECT_TRUE(testsupport::responder().messages().isEmpty());
    EXPECT_EQ(rowCount(db, u"provider"_s), 1);
    // Rejecting closes the window before the test ends.
    provider.reject();
}

// The grid's list-editor keys run the window's actions: Ctrl+Down moves,
// Enter edits the current supplier, Insert adds one.
TEST_F(ProviderWindowTest, GridKeysRunTheListActions)
{
    ASSERT_TRUE(exec(db, u"DELETE FROM provider"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO provider (id, name, pos) VALUES (1, 'Альфа', 1), (2, 'Бета', 2)"_s));
    // Positions the fixture rows hold stay below the ones the counter hands out.
    ASSERT_TRUE(exec(db, u"UPDATE \"values\" SET key_value = 100 WHERE key_name = 'provider_pos'"_s));
    TFProvider provider(core::ListWindowHost{});
    provider.setShop(core::OpenShop{.folder = shop, .database = db});
    provider.show();
    // The key clicks below need an exposed window and a focused grid.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&provider));
    child<core::DataGrid>(&provider, "DBProvider")->setFocus();
    // Supplier 1 is selected, so Ctrl+Down moves it below supplier 2.
    child<core::DataGrid>(&provider, "DBProvider")->selectKeys({1});

    QTest::keyClick(child<core::DataGrid>(&provider, "DBProvider"), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(column(db, u"SELECT name FROM provider ORDER BY pos"_s), (QVariantList{u"Бета"_s, u"Альфа"_s}));

    child<core::DataGrid>(&provider, "DBProvider")->setCurrentKey(2);
    // The editor runs modally inside the key handler, so its script has to be installed before the
    // key is sent.
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *editor = qobject_cast<TFProviderParam *>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(child<QLineEdit>(editor, "EName")->text(), u"Бета"_s);
        child<QLineEdit>(editor, "EName")->setText(u"Бета-2"_s);
        child<QPushButton>(editor, "BOk")->click();
    });
    // Return edits the current row, which is supplier 2, not the selected supplier 1.
    QTest::keyClick(child<core::DataGrid>(&provider, "DBProvider"), Qt::Key_Return);
    EXPECT_EQ(scalar(db, u"SELECT name FROM provider WHERE id = 2"_s).toString(), u"Бета-2"_s);

    testsupport::responder().onModal([](QDialog *dialog) {
        auto *editor = qobject_cast<TFProviderParam *>(dialog);
        ASSERT_NE(editor, nullptr);
        // Insert opens the same editor with an empty name. The new supplier ends up after the
        // other two because of the raised counter.
        EXPECT_TRUE(child<QLineEdit>(editor, "EName")->text().isEmpty());
        child<QLineEdit>(editor, "EName")->setText(u"Гамма"_s);
        child<QPushButton>(editor, "BOk")->click();
    });
    QTest::keyClick(child<core::DataGrid>(&provider, "DBProvider"), Qt::Key_Insert);
    EXPECT_EQ(column(db, u"SELECT name FROM provider ORDER BY pos"_s),
              (QVariantList{u"Бета-2"_s, u"Альфа"_s, u"Гамма"_s}));
    // Confirms that the modal scripts actually ran.
    EXPECT_TRUE(testsupport::responder().scriptUsed());
    provider.reject();
}

} // namespace
