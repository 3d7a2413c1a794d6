// The parameter-value chooser driven offscreen, and the colours of its values.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/KeptWindowsOfNoProgram.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/parameters/ParamValueChoice.h"
#include "catalog/ui/CatalogWindows.h"
#include "catalog/ui/parameters/UnitSetParamValue.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

// Lets gtest print QString values in failure messages as quoted UTF-8 text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using catalog::TFSetParamValue;
using namespace dbtest;
using testsupport::child;

namespace {

// Each test gets a shop whose parameter tables hold only the rows written below: goods 100 has
// parameters 3, 4 and 6 assigned and personal rows for values 32 and 41, and goods 200 has a
// personal row for value 31 only.
class SetParamValueTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        // Emptied first, so rows seeded by the shop fixture cannot show up in the chooser.
        for (const QString &table : {u"param"_s, u"param_value"_s, u"store_param"_s, u"store_add"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
        // Одежда / Размер / Размер обуви (base, assigned three levels down),
        // Упаковка (modifier, assigned), Гравировка (not assigned), Пустой (assigned, no values).
        const std::tuple<int, QString, int, int, int> params[] = {
            {1, u"Одежда"_s, 0, 1, 0},   {2, u"Размер"_s, 1, 1, 0},     {3, u"Размер обуви"_s, 2, 0, 0},
            {4, u"Упаковка"_s, 0, 0, 1}, {5, u"Гравировка"_s, 0, 0, 0}, {6, u"Пустой"_s, 0, 0, 0}};
        // absindex follows the array order, 0 to 5; each tuple is id, name, tlevel, isfolder and
        // phis_type.
        int index = 0;
        for (const auto &[id, name, level, folder, type] : params)
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO param (id, name, tlevel, tindex, absindex, isfolder, phis_type) "
                             u"VALUES (?,?,?,0,?,?,?)"_s,
                             {id, name, level, index++, folder, type}));
        // Each tuple is id, parameter, name and pos; every value gets proc 1 and suma 2. Parameter
        // 3 has three values, parameters 4 and 5 one each, and parameter 6 none.
        const std::tuple<int, int, QString, int> values[] = {{31, 3, u"38"_s, 1},
                                                             {32, 3, u"39"_s, 2},
                                                             {33, 3, u"40"_s, 3},
                                                             {41, 4, u"Подарочная"_s, 1},
                                                             {51, 5, u"Имя"_s, 1}};
        for (const auto &[id, param, name, pos] : values)
            ASSERT_TRUE(exec(
                db, u"INSERT INTO param_value (id, param_id, name, proc, suma, pos) VALUES (?,?,?,1,2,?)"_s,
                {id, param, name, pos}));
        // Parameter 5, Гравировка, is left unassigned to goods 100.
        for (const int param : {3, 4, 6})
            ASSERT_TRUE(exec(db, u"INSERT INTO store_param (store_id, param_id) VALUES (100, ?)"_s, {param}));
        // Value 31's personal row belongs to goods 200, so for goods 100 value 31 has no personal
        // figures.
        ASSERT_TRUE(exec(
            db, u"INSERT INTO store_add (store_id, param_value_id, price, code, status, how) "
                u"VALUES (100, 32, 10, 'S39', 4, 7), (100, 41, 5, '', 0, 3), (200, 31, 1, 'X', 0, 1)"_s));
    }
    void TearDown() override
    {
        // The chooser is destroyed before the connection handle is released.
        dialog.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Runs the chooser for `goods` with the caller's figure 99; `user` acts in
    // it, and the chooser is cancelled after when it is still open.
    catalog::ParamValuePick run(qint64 goods, const std::function<void()> &user)
    {
        // A new chooser for each run, so one run's tree state cannot leak into the next.
        dialog = std::make_unique<TFSetParamValue>(core::ListWindowHost{});
        // The script waits for the window to appear, lets the test act in it, then rejects it if
        // it is still open, so choose() always returns.
        testsupport::responder().onModal([&](QDialog *shown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            user();
            if (shown->isVisible())
                shown->reject();
        });
        // choose() blocks while the chooser is modal; 99 is the figure returned as personalHow
        // when the value picked has no personal row.
        return dialog->choose(core::OpenShop{.folder = shop, .database = db}, goods, 99);
    }

    // Finds the first item anywhere in the tree whose text matches exactly; value(0) gives nullptr
    // when there is none.
    QTreeWidgetItem *node(const QString &name) const
    {
        return child<QTreeWidget>(dialog.get(), "TVParam")
            ->findItems(name, Qt::MatchExactly | Qt::MatchRecursive)
            .value(0);
    }

    // The picture number is stored on column 0 under kPictureRole.
    int picture(const QString &name) const
    {
        return node(name)->data(0, TFSetParamValue::kPictureRole).toInt();
    }

    // The field's column in the grid model is looked up, then checked for being hidden in the
    // header.
    bool columnShown(const QString &field) const
    {
        const int column = child<core::DataGrid>(dialog.get(), "DBParamValues")->gridModel()->columnOf(field);
        return !child<core::DataGrid>(dialog.get(), "DBParamValues")
                    ->horizontalHeader()
                    ->isSectionHidden(column);
    }

    QString shop;
    QSqlDatabase db;
    std::unique_ptr<TFSetParamValue> dialog;
};

} // namespace

TEST_F(SetParamValueTest, AGoodsWithoutParametersMarksNoneAndNothingCanBeChosen)
{
    // Goods 300 has no store_param rows, so no parameter is marked as assigned.
    const catalog::ParamValuePick pick = run(300, [&] {
        for (const auto &[name, expected] :
             {std::pair{u"Одежда"_s, 0}, {u"Размер обуви"_s, 2}, {u"Упаковка"_s, 2}}) {
            EXPECT_EQ(picture(name), expected) << name.toStdString();
            child<QTreeWidget>(dialog.get(), "TVParam")->setCurrentItem(node(name));
            EXPECT_FALSE(child<QPushButton>(dialog.get(), "BOk")->isEnabled()) << name.toStdString();
        }
        // Enter over a disabled "Выбрать" takes nothing and does not close.
        QTest::keyClick(child<core::DataGrid>(dialog.get(), "DBParamValues"), Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
    });
    // The run ended by the script's reject, so nothing is accepted and the caller's 99 comes back
    // as personalHow.
    EXPECT_FALSE(pick.accepted);
    EXPECT_EQ(pick.paramValueId, 0);
    EXPECT_EQ(pick.personalHow, 99);
}

TEST_F(SetParamValueTest, AssignedParametersAreMarkedAndTheirPathsOpened)
{
    // Closed on the first node, a folder: no parameter.
    catalog::ParamValuePick pick = run(100, [&] {
        // Размер обуви is assigned to goods 100 and gets picture 3; Гравировка is not and gets 2.
        EXPECT_EQ(picture(u"Размер обуви"_s), 3);
        EXPECT_EQ(picture(u"Гравировка"_s), 2);
        // The ancestors of an assigned parameter are expanded so that it can be seen.
        EXPECT_TRUE(node(u"Одежда"_s)->isExpanded());
        EXPECT_TRUE(node(u"Размер"_s)->isExpanded());
        // The current node at start is the first one in the tree, the folder Одежда.
        EXPECT_EQ(child<QTreeWidget>(dialog.get(), "TVParam")->currentItem(), node(u"Одежда"_s))
            << "the first node";
        EXPECT_FALSE(child<QPushButton>(dialog.get(), "BOk")->isEnabled());
    });
    // Cancelled on a folder, so the pick carries no parameter.
    EXPECT_EQ(pick.paramId, 0) << "a folder";
    // An assigned parameter without values cannot be taken either.
    pick = run(100, [&] {
        child<QTreeWidget>(dialog.get(), "TVParam")->setCurrentItem(node(u"Пустой"_s));
        EXPECT_FALSE(child<QPushButton>(dialog.get(), "BOk")->isEnabled());
    });
    // The pick still names parameter 6, but with no value.
    EXPECT_EQ(pick.paramId, 6);
    EXPECT_EQ(pick.paramValueId, 0);
}

TEST_F(SetParamValueTest, AModifierHidesTheCodeAndRetitlesThePrice)
{
    // Reads the title of the price column from the grid model's column list.
    const auto priceTitle = [&] {
        const auto *model = child<core::DataGrid>(dialog.get(), "DBParamValues")->gridModel();
        return model->columns().at(model->columnOf(u"price"_s)).title;
    };
    // A modifier, then a base parameter in one showing.
    catalog::ParamValuePick pick = run(100, [&] {
        // Упаковка has phis_type 1: its price column is titled "+сумма" and its code column is
        // hidden.
        child<QTreeWidget>(dialog.get(), "TVParam")->setCurrentItem(node(u"Упаковка"_s));
        EXPECT_EQ(priceTitle(), u"Персональные значения|+сумма"_s);
        EXPECT_FALSE(columnShown(u"code"_s));
        // Switching to the base parameter within the same showing restores the code column and the
        // title "Цена".
        child<QTreeWidget>(dialog.get(), "TVParam")->setCurrentItem(node(u"Размер обуви"_s));
        EXPECT_EQ(priceTitle(), u"Персональные значения|Цена"_s);
        EXPECT_TRUE(columnShown(u"code"_s));
        // All three values of parameter 3 are listed, and the first, 31, is selected.
        EXPECT_EQ(child<core::DataGrid>(dialog.get(), "DBParamValues")->gridModel()->rowCount(), 3);
        EXPECT_EQ(child<core::DataGrid>(dialog.get(), "DBParamValues")->selectedKeys(), (QList<qint64>{31}))
            << "the first value marked";
    });
    // isBaseParam describes the parameter current when the run ended: the base Размер обуви here,
    // the modifier Упаковка in the second run.
    EXPECT_TRUE(pick.isBaseParam);
    pick =
        run(100, [&] { child<QTreeWidget>(dialog.get(), "TVParam")->setCurrentItem(node(u"Упаковка"_s)); });
    EXPECT_FALSE(pick.isBaseParam);
}

TEST_F(SetParamValueTest, ChoosingAValueReturnsItsPersonalFiguresWhereItHasThem)
{
    // Each case chooses one row of Размер обуви and states the value and personal figures it must
    // return.
    const struct
    {
        int row;
        qint64 value;
        bool personal;
        int how;
    } cases[] = {
        {1, 32, true, 7},   // personal, status 4 (excluded): grey and struck out, still chosen
        {0, 31, false, 99}, // no personal row: the caller's figure stays
    };
    for (const auto &c : cases) {
        // The script captures c by reference; this is valid because setParamValue blocks until the
        // chooser closes.
        testsupport::responder().onModal([&](QDialog *shown) {
            auto *chooser = qobject_cast<TFSetParamValue *>(shown);
            ASSERT_NE(chooser, nullptr);
            child<QTreeWidget>(chooser, "TVParam")
                ->setCurrentItem(child<QTreeWidget>(chooser, "TVParam")
                                     ->findItems(u"Размер обуви"_s, Qt::MatchExactly | Qt::MatchRecursive)
                                     .value(0));
            // The row is made current through the grid's selection, then Enter chooses it.
            child<core::DataGrid>(chooser, "DBParamValues")->selection()->setCurrentRow(c.row);
            QTest::keyClick(child<core::DataGrid>(chooser, "DBParamValues"),
                            Qt::Key_Return); // presses "Выбрать"
        });
        // Runs through the setParamValue entry point, which makes its own chooser with no
        // program's kept windows, instead of the fixture's run().
        const catalog::ParamValuePick pick =
            catalog::setParamValue(testsupport::keptWindowsOfNoProgram(), {},
                                   core::OpenShop{.folder = shop, .database = db}, 100, 99);
        EXPECT_TRUE(pick.accepted) << c.row;
        EXPECT_EQ(pick.paramId, 3);
        EXPECT_TRUE(pick.isBaseParam);
        EXPECT_EQ(pick.paramValueId, c.value);
        // Value 32 returns goods 100's personal row, with how 7; value 31 keeps the caller's 99
        // because its only personal row is for goods 200.
        EXPECT_EQ(pick.hasPersonalValue, c.personal);
        EXPECT_EQ(pick.personalHow, c.how);
    }
}

// Checks the cell style for each row kind, status and field.
TEST(ParamValueStyle, PersonalRowsAreGreyedStruckAndColouredByStatus)
{
    using catalog::paramValueCellStyle;
    // A row that is not personal gets invalid colours and no strike-out; every personal row gets
    // the background (240, 240, 240), with a foreground set per status.
    const struct
    {
        bool personal;
        int status;
        const char16_t *field;
        QColor foreground;
        QColor background;
        // Whether a field is struck out depends on both status and field: with status 0, suma is
        // struck but name is not; with status 4, name is struck but status is not.
        bool strikeOut;
    } cases[] = {
        {false, 0, u"suma", QColor(), QColor(), false},
        {true, 0, u"suma", QColor(Qt::black), QColor(240, 240, 240), true},
        {true, 0, u"name", QColor(Qt::black), QColor(240, 240, 240), false},
        {true, 1, u"price", QColor(152, 0, 0), QColor(240, 240, 240), false},
        {true, 3, u"proc", QColor(0, 152, 0), QColor(240, 240, 240), true},
        {true, 4, u"name", QColor(200, 200, 200), QColor(240, 240, 240), true},
        {true, 4, u"status", QColor(200, 200, 200), QColor(240, 240, 240), false},
    };
    for (const auto &c : cases) {
        const core::db::CellStyle style =
            paramValueCellStyle(c.personal, c.status, QString::fromUtf16(c.field));
        // The status is printed with any mismatch so that the failing case can be found.
        EXPECT_EQ(style.foreground, c.foreground) << c.status;
        EXPECT_EQ(style.background, c.background) << c.status;
        EXPECT_EQ(style.strikeOut, c.strikeOut)
            << c.status << ' ' << QString::fromUtf16(c.field).toStdString();
    }
}
