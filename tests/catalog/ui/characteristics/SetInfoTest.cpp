// The characteristic picker and the bulk assignment driven offscreen.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/characteristics/UnitInfoSelect.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

class SetInfoTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        shop = newShop();
        db = open(shop);
        for (const QString &table : {u"info"_s, u"info_value"_s, u"store_info"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
        ASSERT_TRUE(exec(db, u"INSERT INTO info (id, name, tlevel, tindex, absindex, isfolder) VALUES "
                             u"(1,'Цвет',0,0,0,0), (2,'Прочее',0,0,1,1)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO info_value (id, info_id, name, pos) VALUES (10,1,'Красный',1), "
                             u"(11,1,'Синий',2)"_s));
        ASSERT_TRUE(exec(db, u"DELETE FROM store"_s));
        for (const int goods : {100, 101, 102})
            ASSERT_TRUE(exec(db, u"INSERT INTO store (id, name) VALUES (?, 'g')"_s, {goods}));
        // 101 holds the other value: it is replaced, not added to.
        ASSERT_TRUE(exec(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (101,1,10)"_s));
    }
    void TearDown() override
    {
        bulk.reset();
        picker.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    QSqlDatabase db;
    QString shop;
    std::unique_ptr<TFSetInfo> bulk;
    std::unique_ptr<TFInfoSelect> picker;
};

} // namespace

TEST_F(SetInfoTest, PickerGivesTheCharacteristicAndZeroForAFolder)
{
    picker = std::make_unique<TFInfoSelect>();
    const core::OpenShop open{.folder = shop, .database = db};
    testsupport::responder().onModal([](QDialog *dialog) {
        EXPECT_TRUE(child<QPushButton>(dialog, "BOk")->isEnabled());
        QTest::keyClick(child<QTreeWidget>(dialog, "TVInfo"), Qt::Key_Return);
    });
    catalog::InfoChoice choice = picker->choose(open);
    EXPECT_TRUE(choice.accepted);
    EXPECT_EQ(choice.selectedId, 1);
    EXPECT_EQ(choice.selectedName, u"Цвет"_s);

    testsupport::responder().onModal([](QDialog *dialog) {
        auto *tree = child<QTreeWidget>(dialog, "TVInfo");
        tree->setCurrentItem(tree->topLevelItem(1));
        EXPECT_FALSE(child<QPushButton>(dialog, "BOk")->isEnabled());
        QTest::keyClick(tree, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
    });
    choice = picker->choose(open);
    EXPECT_TRUE(choice.accepted);
    EXPECT_EQ(choice.selectedId, 0);
    EXPECT_EQ(choice.selectedName, u"Цвет"_s); // a folder keeps the previous caption

    // Cancelled: no characteristic.
    testsupport::responder().onModal([](QDialog *dialog) { child<QPushButton>(dialog, "BCancel")->click(); });
    choice = picker->choose(open);
    EXPECT_FALSE(choice.accepted);
    EXPECT_EQ(choice.selectedId, 0);
}

TEST_F(SetInfoTest, AssignWarnsWithoutAScopeAndGivesTheHighlightedValueToTheWholeShop)
{
    bulk = std::make_unique<TFSetInfo>();
    bulk->setShop(core::OpenShop{.folder = shop, .database = db});
    bulk->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bulk.get()));
    EXPECT_EQ(child<QButtonGroup>(bulk.get(), "RGScope")->checkedId(), -1);
    EXPECT_TRUE(child<QWidget>(bulk.get(), "PValues")->isVisible());

    child<core::DataGrid>(bulk.get(), "DBValues")->setFocus();
    QTest::keyClick(child<core::DataGrid>(bulk.get(), "DBValues"),
                    Qt::Key_Down); // the chosen value follows the keyboard
    EXPECT_EQ(child<core::DataGrid>(bulk.get(), "DBValues")->currentKey(), 11);
    bulk->BAssignClick();
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Необходимо указать к каким товарам надо установить характеристику!"_s));
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM store_info"_s).toLongLong(), 1);

    child<QButtonGroup>(bulk.get(), "RGScope")->button(2)->setChecked(true);
    bulk->BAssignClick();
    EXPECT_EQ(testsupport::responder().messageTexts().last(), u"Назначение характеристики выполнено!"_s);
    EXPECT_EQ(scalar(db, u"SELECT group_concat(store_id || ':' || value_id, ' ') FROM "
                         u"(SELECT * FROM store_info ORDER BY store_id)"_s)
                  .toString(),
              u"100:11 101:11 102:11"_s);

    EXPECT_FALSE(child<QProgressBar>(bulk.get(), "PBProgress")->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    child<QTreeWidget>(bulk.get(), "TVInfo")
        ->setCurrentItem(child<QTreeWidget>(bulk.get(), "TVInfo")->topLevelItem(1));
    EXPECT_FALSE(child<QWidget>(bulk.get(), "PValues")->isVisible());
    EXPECT_FALSE(child<QPushButton>(bulk.get(), "BAssign")->isEnabled());
}

TEST_F(SetInfoTest, AFailedResetIsShownWithTheBarHiddenAndTheCursorRestored)
{
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER refuse BEFORE DELETE ON store_info BEGIN "
                         u"SELECT RAISE(ABORT, 'refused'); END"_s));
    bulk = std::make_unique<TFSetInfo>();
    bulk->setShop(core::OpenShop{.folder = shop, .database = db});
    bulk->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bulk.get()));
    child<QButtonGroup>(bulk.get(), "RGScope")->button(2)->setChecked(true);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    bulk->BResetClick();
    ASSERT_EQ(testsupport::responder().messages().size(), 2); // the question, then the failure
    EXPECT_EQ(testsupport::responder().messages().first().kind, platform::MessageKind::WarningYesNo)
        << "the reset is asked with the warning icon";
    EXPECT_EQ(testsupport::responder().messages().last().kind, platform::MessageKind::Error);
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM store_info"_s).toLongLong(), 1);
    EXPECT_FALSE(child<QProgressBar>(bulk.get(), "PBProgress")->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
