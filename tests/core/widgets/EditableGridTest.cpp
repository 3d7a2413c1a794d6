// The editable grid as a user drives it: typing into a cell holds the edit
// until the caller takes it, dropping edits shows the loaded values again,
// and the drop-down list follows the current row.
#include "tests/support/FindChild.h"

#include "core/widgets/EditableGrid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

class EditableGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = new core::EditableRowsModel;
        model->setColumns({{.field = u"name"_s, .title = u"Поле"_s}, {.field = u"value"_s, .title = u"Значение"_s,
                                                                      .editable = true}});
        model->setRows({{.key = 11, .values = {u"Город"_s, u"Тверь"_s}},
                        {.key = 12, .values = {u"Адрес"_s, QString()}, .bold = true},
                        {.key = 13, .values = {u"Пол"_s, u"м"_s}}});
        tester = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
        grid.setRowsModel(model);
        grid.setChoicesSource([this](int row) {
            ++asked;
            return QStringList{u"r%1a"_s.arg(row), u"r%1b"_s.arg(row)};
        });
        grid.resize(400, 200);
        grid.show();
        grid.setFocus();
    }

    void typeInto(int row, const QString &text)
    {
        grid.setCurrentRow(row);
        auto *box = grid.openEditor();
        ASSERT_NE(box, nullptr) << "no editor opened on row " << row;
        box->lineEdit()->selectAll();
        box->lineEdit()->insert(text); // what typing does (QTest types ASCII only)
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }

    core::EditableGrid grid;
    core::EditableRowsModel *model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    int asked = 0;
};

TEST_F(EditableGridTest, AnEditIsHeldUntilTakenAndDroppedOnCancel)
{
    typeInto(1, u"Ленина, 1"_s);
    typeInto(0, u"Тверь"_s); // the loaded value typed again is no edit
    ASSERT_EQ(model->heldEdits().size(), 1);
    EXPECT_EQ(model->heldEdits()[0].key, 12);
    EXPECT_EQ(model->heldEdits()[0].field, u"value"_s);
    EXPECT_EQ(model->heldEdits()[0].value.toString(), u"Ленина, 1"_s);
    EXPECT_EQ(model->value(1, u"value"_s).toString(), u"Ленина, 1"_s);
    EXPECT_EQ(model->index(1, 0).data(Qt::FontRole).value<QFont>().bold(), true);
    EXPECT_FALSE(model->flags(model->index(1, 0)).testFlag(Qt::ItemIsEditable));

    model->dropEdits();
    EXPECT_FALSE(model->hasEdits());
    EXPECT_EQ(model->value(1, u"value"_s).toString(), QString());
    // New rows drop what was held for the old ones.
    typeInto(2, u"ж"_s);
    model->setRows({{.key = 13, .values = {u"Пол"_s, u"м"_s}}});
    EXPECT_FALSE(model->hasEdits());
}

TEST_F(EditableGridTest, TheDropDownIsRefilledWhenTheRowChanges)
{
    grid.setCurrentRow(2);
    EXPECT_EQ(grid.currentChoices(), (QStringList{u"r2a"_s, u"r2b"_s}));
    auto *box = grid.openEditor();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), u"r2a"_s);
    const int before = asked;
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentChoices(), (QStringList{u"r1a"_s, u"r1b"_s}));
    EXPECT_EQ(asked, before + 1);
    // Choosing from the list is an edit like typing.
    box = grid.openEditor();
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(1);
    grid.commitOpenEdit();
    EXPECT_EQ(model->value(1, u"value"_s).toString(), u"r1b"_s);
}

} // namespace
