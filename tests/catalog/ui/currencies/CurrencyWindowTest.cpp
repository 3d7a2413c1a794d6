// The currencies window driven offscreen.
#include "tests/catalog/currencies/CurrencyRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/currencies/UnitCurrency.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::TFCurrency;
using catalog::TFCurrencyName;
using namespace dbtest;
using testsupport::child;

namespace {

// A fresh shop per test; the currency window is built inside the test itself.
class CurrencyWindowTest : public ShopDbTest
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
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QString shop;
    QSqlDatabase db;
};

// With only roubles, payment and moving up are off and the rate shows as "1,0000". The new
// currency dialog starts at "0,0000"; the text "abc" is stored as rate 0 and the new row is
// appended and made current.
TEST_F(CurrencyWindowTest, CurrencyTypedAsTextIsStoredAtZeroAtTheEnd)
{
    ASSERT_TRUE(currencyrows::clear(db));
    ASSERT_TRUE(currencyrows::addRouble(db));
    TFCurrency currency(core::ListWindowHost{});
    currency.setShop(core::OpenShop{.folder = shop, .database = db});
    currency.show();
    EXPECT_FALSE(child<QPushButton>(&currency, "BPayment")->isEnabled());
    EXPECT_FALSE(child<QAction>(&currency, "AUp")->isEnabled());
    EXPECT_EQ(child<core::DataGrid>(&currency, "DBCurrency")->model()->index(0, 1).data().toString(),
              u"1,0000"_s);
    testsupport::responder().onModal([](QDialog *dialog) {
        auto *name = qobject_cast<TFCurrencyName *>(dialog);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(child<QLineEdit>(name, "EMultiplex")->text(), u"0,0000"_s);
        child<QLineEdit>(name, "EName")->setText(u"$"_s);
        child<QLineEdit>(name, "EMultiplex")->setText(u"abc"_s);
        child<QPushButton>(name, "BOk")->click();
    });
    child<QAction>(&currency, "AAdd")->trigger();
    EXPECT_EQ(currencyrows::names(db), (QStringList{u"руб"_s, u"$"_s}));
    EXPECT_EQ(currencyrows::rate(db, u"$"_s), 0.0);
    EXPECT_EQ(child<core::DataGrid>(&currency, "DBCurrency")->currentRow(), 1);

    // Delete with nothing selected asks, and deletes nothing.
    child<core::DataGrid>(&currency, "DBCurrency")->selection()->clearSelection();
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(&currency, "ADelete")->trigger();
    EXPECT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(currencyrows::names(db).size(), 2);
    // Closes the window before the stack object and the fixture's database go away.
    currency.reject();
}

} // namespace
