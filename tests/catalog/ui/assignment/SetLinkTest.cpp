// The group link dialog ("Выбор параметра", "Выбор скидки") driven offscreen.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/assignment/UnitSetLink.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::TFSetParam;
using namespace dbtest;
using testsupport::child;

namespace {

// Fixture over a new shop whose params are Размер (id 1) and the folder Прочее (id 2, isfolder 1),
// with goods 100 to 102 and no links.
class SetLinkTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        shop = newShop();
        db = open(shop);
        // The three tables are emptied first, so these are the only rows the dialog sees.
        for (const QString &table : {u"param"_s, u"store_param"_s, u"store"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
        ASSERT_TRUE(exec(db, u"INSERT INTO param (id, name, tlevel, tindex, absindex, isfolder) VALUES "
                             u"(1,'Размер',0,0,0,0), (2,'Прочее',0,1,1,1)"_s));
        for (const int goods : {100, 101, 102})
            ASSERT_TRUE(exec(db, u"INSERT INTO store (id, name) VALUES (?, 'g')"_s, {goods}));
    }
    void TearDown() override
    {
        // The handle is released before the base TearDown.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QString shop;
    QSqlDatabase db;
};

TEST_F(SetLinkTest, OneGoodsSelectedPresetsNoScopeAndAssignOnlyWarns)
{
    TFSetParam dialog(core::ListWindowHost{});
    dialog.setShop(core::OpenShop{.folder = shop, .database = db});
    // With exactly one selected goods, no scope is preset, so Assign has to warn rather than pick
    // one.
    dialog.setGoods({.selectedIds = {100}});
    dialog.show();
    EXPECT_EQ(child<QButtonGroup>(&dialog, "RGScope")->checkedId(), -1);
    ASSERT_TRUE(child<QPushButton>(&dialog, "BAssign")->isEnabled());
    child<QPushButton>(&dialog, "BAssign")->click();
    ASSERT_EQ(testsupport::responder().messages().size(), 1);
    EXPECT_EQ(testsupport::responder().messages()[0].text,
              u"Необходимо указать каким товарам надо установить параметр!"_s);
    EXPECT_EQ(rowCount(db, u"store_param"_s), 0);

    // "Выделенным" with no goods links nothing and still reports success.
    dialog.setGoods({});
    child<QButtonGroup>(&dialog, "RGScope")->button(0)->setChecked(true);
    child<QPushButton>(&dialog, "BAssign")->click();
    EXPECT_EQ(testsupport::responder().messages().last().text, u"Назначение параметра выполнено!"_s);
    EXPECT_EQ(rowCount(db, u"store_param"_s), 0);

    // A folder cannot be assigned.
    child<QTreeWidget>(&dialog, "TVTopic")
        ->setCurrentItem(child<QTreeWidget>(&dialog, "TVTopic")->topLevelItem(1));
    EXPECT_FALSE(child<QPushButton>(&dialog, "BAssign")->isEnabled());
    dialog.reject();
}

// The run over the whole shop, and one the database refuses: either way the
// progress bar is gone and the busy cursor restored when the dialog speaks.
TEST_F(SetLinkTest, ARunEndsWithTheBarHiddenAndTheCursorRestoredAlsoWhenItFails)
{
    TFSetParam dialog(core::ListWindowHost{});
    dialog.setShop(core::OpenShop{.folder = shop, .database = db});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Button 2 covers the whole shop: each of the three goods gets a link.
    child<QButtonGroup>(&dialog, "RGScope")->button(2)->setChecked(true);
    child<QPushButton>(&dialog, "BAssign")->click();
    EXPECT_EQ(testsupport::responder().messageTexts().last(), u"Назначение параметра выполнено!"_s);
    EXPECT_EQ(rowCount(db, u"store_param"_s), 3);
    EXPECT_FALSE(child<QProgressBar>(&dialog, "PBProgress")->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    testsupport::responder().reset();
    // The trigger aborts every delete on store_param, so the reset confirmed below fails and
    // leaves the 3 rows.
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER refuse BEFORE DELETE ON store_param BEGIN "
                         u"SELECT RAISE(ABORT, 'refused'); END"_s));
    // Yes answers the reset's confirmation question, the first of the two messages.
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QPushButton>(&dialog, "BReset")->click();
    ASSERT_EQ(testsupport::responder().messages().size(), 2); // the question, then the failure
    EXPECT_EQ(testsupport::responder().messages().last().kind, platform::MessageKind::Error);
    EXPECT_EQ(rowCount(db, u"store_param"_s), 3);
    EXPECT_FALSE(child<QProgressBar>(&dialog, "PBProgress")->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    dialog.reject();
}

} // namespace
