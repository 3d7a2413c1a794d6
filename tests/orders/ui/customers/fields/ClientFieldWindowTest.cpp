// The registration fields window driven offscreen: new nodes are headings,
// the type reaches the table when the node is left, the value set belongs to
// the field shown, and closing always stores the e-mail setting.
#include "tests/core/channel/QtPrinters.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/orders/ui/customers/fields/ClientFieldRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/widgets/DataGrid.h"
#include "orders/ui/customers/fields/UnitClientField.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using testsupport::child;

namespace {

// Fixture that builds a small registration tree for each test: heading 1 "Контакты" with fields 2
// and 3 under it. Field 3 has three values at positions 7..9, and the last-position counter is set
// to 9. The window is then opened over this tree. open() can be called again after reject() to
// reopen the window on the same database.
class ClientFieldWindowTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        db = openNewShop();
        ASSERT_TRUE(clientfieldrows::addClientField(db, 1, 0, 0, 0, 1, u"Контакты"_s, u""_s, 0));
        // The description ends each line with CRLF, including a trailing one, so the description
        // test can check that the text is stored back unchanged.
        ASSERT_TRUE(clientfieldrows::addClientField(db, 2, 1, 1, 1, 0, u"Телефон"_s,
                                                    u"Для связи\r\nпо заказу\r\n"_s, 1));
        ASSERT_TRUE(clientfieldrows::addClientField(db, 3, 1, 1, 2, 0, u"Город"_s, u""_s, 0));
        // The values are stored out of alphabetical order, with lower-case "москва", so the A-Z
        // sort has something to reorder.
        ASSERT_TRUE(clientfieldrows::addFieldValue(db, 1, 3, u"Тула"_s, 7));
        ASSERT_TRUE(clientfieldrows::addFieldValue(db, 2, 3, u"москва"_s, 8));
        ASSERT_TRUE(clientfieldrows::addFieldValue(db, 3, 3, u"Анапа"_s, 9));
        // The counter matches the highest position used (9).
        ASSERT_TRUE(clientfieldrows::setLastFieldValuePos(db, 9));
        open();
    }
    void TearDown() override
    {
        // The window goes first, then this copy of the connection, and only then the base
        // teardown.
        window.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    void open()
    {
        window = std::make_unique<orders::TFClientField>(kept.registry(), core::ListWindowHost{},
                                                         core::OpenShop{.database = db});
        window->show();
        // The test waits until the window is exposed, so the later isVisibleTo checks see real
        // visibility.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    core::TreeEditorView *tree() const { return child<core::TreeEditorView>(window.get(), "TVBase"); }
    void select(qint64 id)
    {
        // select() walks every tree item and makes the one with the matching id current. An
        // unknown id leaves the current item as it was.
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (core::TreeEditorView::idOf(*it) == id)
                tree()->setCurrentItem(*it);
    }
    QStringList values()
    {
        QStringList shown;
        auto *model = grid()->gridModel();
        // Only column 0, the value text, is read from each row.
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->data(model->index(row, 0)).toString();
        return shown;
    }
    core::DataGrid *grid() { return child<core::DataGrid>(window.get(), "DBSet"); }
    QAction *action(const char *name) { return child<QAction>(window.get(), name); }

    QSqlDatabase db;
    orderstest::TestKeptWindows kept;
    std::unique_ptr<orders::TFClientField> window;
};

TEST_F(ClientFieldWindowTest, ANewNodeIsAHeadingUntilTheToggleIsWrittenBack)
{
    // At opening, the first node is current, shown with its key {CLIENT1}, and the field panel is
    // hidden because it is a heading.
    EXPECT_EQ(window->currentId(), 1);
    EXPECT_EQ(child<QLineEdit>(window.get(), "EKey")->text(), u"{CLIENT1}"_s);
    EXPECT_FALSE(child<QWidget>(window.get(), "PField")->isVisibleTo(window.get()));

    // A new node is stored as a heading (isfolder 1) named after its id, and its key follows that
    // id.
    action("AAddSec")->trigger();
    const qint64 added = window->currentId();
    EXPECT_EQ(clientfieldrows::fieldNameAndFolder(db, added), u"Новое поле %1/1"_s.arg(added));
    EXPECT_EQ(child<QLineEdit>(window.get(), "EKey")->text(), u"{CLIENT%1}"_s.arg(added));

    // Toggling the type shows the panel at once, but the table still says heading until the node
    // is left.
    action("ATypeSec")->trigger();
    EXPECT_TRUE(child<QWidget>(window.get(), "PField")->isVisibleTo(window.get()));
    EXPECT_EQ(clientfieldrows::fieldIsFolder(db, added).toInt(), 1);
    child<QCheckBox>(window.get(), "CBNeed")->setChecked(true);
    // Leaving the node writes both the type (0) and the ticked need flag (1).
    select(2);
    EXPECT_EQ(clientfieldrows::fieldFolderAndNeed(db, added), u"0/1"_s);
}

TEST_F(ClientFieldWindowTest, DescriptionsKeepTheirSizeThroughShowingAndClosing)
{
    select(2);
    // The CRLF line ends show as LF, and the trailing line break is not shown.
    EXPECT_EQ(child<QPlainTextEdit>(window.get(), "MDescr")->toPlainText(), u"Для связи\nпо заказу"_s);
    // Three rounds of moving away, moving back and reopening must still store the original CRLF
    // text.
    for (int round = 0; round < 3; ++round) {
        select(3);
        select(2);
        window->reject();
        open();
    }
    EXPECT_EQ(clientfieldrows::fieldDescription(db, 2), u"Для связи\r\nпо заказу\r\n"_s);
}

TEST_F(ClientFieldWindowTest, TheValueSetSortsInRussianOrderAndStaysWhenTheFieldBecomesAHeading)
{
    select(3);
    EXPECT_EQ(values(), (QStringList{u"Тула"_s, u"москва"_s, u"Анапа"_s}));
    // The first value is current, so only AUpSet is disabled.
    for (const char *name : {"AEditSet", "ADelSet", "ASortAZ", "ASortZA", "ADownSet"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(action("AUpSet")->isEnabled());

    action("ASortAZ")->trigger();
    EXPECT_EQ(values(), (QStringList{u"Анапа"_s, u"москва"_s, u"Тула"_s}));
    // The values are reordered, but the positions stay the same three numbers, 7..9, handed out
    // again in the new order.
    EXPECT_EQ(clientfieldrows::fieldValuePositions(db), (QVariantList{7, 8, 9}));

    testsupport::responder().onModal([](QDialog *dialog) {
        child<QLineEdit>(dialog, "ESetValue")->setText(u"Ярославль"_s);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    // Insert adds the typed value at the end, and it becomes the current row (row 3, zero-based).
    QTest::keyClick(grid(), Qt::Key_Insert);
    EXPECT_EQ(values().last(), u"Ярославль"_s);
    EXPECT_EQ(grid()->currentRow(), 3);

    // Delete with only a current row asks, and deletes nothing.
    grid()->selection()->clearSelection();
    // Even with Yes as the answer, a Delete with no selection removes none of the 4 values.
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Действительно удалить выбранные значения?"_s});
    EXPECT_EQ(rowCount(db, u"client_field_set"_s), 4);

    // Made a heading, the field keeps its values (hidden).
    action("ATypeSec")->trigger();
    EXPECT_FALSE(child<QWidget>(window.get(), "PField")->isVisibleTo(window.get()));
    select(2);
    EXPECT_EQ(clientfieldrows::fieldIsFolder(db, 3).toInt(), 1);
    EXPECT_EQ(rowCount(db, u"client_field_set"_s), 4);
}

TEST_F(ClientFieldWindowTest, ClosingAlwaysStoresTheEmailSetting)
{
    window->reject();
    ASSERT_TRUE(clientfieldrows::setEmailRequired(db, u"True"_s));
    open();
    EXPECT_TRUE(child<QCheckBox>(window.get(), "CBEmailReq")->isChecked());
    // Written on closing even when the box was not touched.
    ASSERT_TRUE(clientfieldrows::setEmailRequired(db, u"anything"_s));
    window->reject();
    EXPECT_EQ(clientfieldrows::emailRequired(db), u"True"_s);
    open();
    child<QCheckBox>(window.get(), "CBEmailReq")->setChecked(false);
    // Esc closes the window, and closing writes the unticked box as "False".
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(clientfieldrows::emailRequired(db), u"False"_s);
}

} // namespace
