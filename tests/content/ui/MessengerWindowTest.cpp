// The feedback window driven offscreen: a new topic with a typed charset, the
// last topic moved down, and the delete of the current row.
#include "tests/content/ContentFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "content/ui/feedback/UnitMessenger.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;
using testsupport::child;

namespace {

class MessengerWindowTest : public contenttest::ContentDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        contenttest::ContentDbTest::SetUp();
    }
    void TearDown() override
    {
        window.reset();
        contenttest::ContentDbTest::TearDown();
    }
    void open()
    {
        // The messenger window takes only an empty host and reads no lists.
        window = std::make_unique<content::TFMessenger>(core::ListWindowHost{});
        window->setShop(shop());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    core::DataGrid *grid() { return child<core::DataGrid>(window.get(), "DBMessenger"); }

    std::unique_ptr<content::TFMessenger> window;
};

TEST_F(MessengerWindowTest, ANewTopicIsLastAndKeepsATypedCharset)
{
    // The existing topic sits at pos 0, so the new one ends up as row 1.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO messenger (id, topic_name, pos) VALUES (1, 'Старая', 0)"_s));
    open();
    testsupport::responder().onModal([](QDialog *dialog) {
        // A new topic defaults to Windows-1251 in an editable charset box.
        EXPECT_EQ(child<QComboBox>(dialog, "CBCharset")->currentText(), u"Windows-1251"_s);
        child<QLineEdit>(dialog, "ETopic")->setText(u"Вопрос"_s);
        auto *charset = child<QComboBox>(dialog, "CBCharset");
        // The edit text is cleared and typed key by key, so a value outside the box's items must
        // be kept.
        charset->setEditText(QString());
        QTest::keyClicks(charset, u"UTF-8"_s);
        QTest::keyClick(child<QLineEdit>(dialog, "ETopic"), Qt::Key_Return);
    });
    child<QAction>(window.get(), "AMessAdd")->trigger();
    // Its position comes from the counter, which only grows: the new topic is last.
    const qint64 id = value(u"SELECT MAX(id) FROM messenger"_s).toLongLong();
    // The e-mail was not typed and comes back empty, and the charset is the typed "UTF-8".
    EXPECT_EQ(
        texts(u"SELECT topic_name || '|' || email || '|' || charset FROM messenger WHERE id = ?"_s, {id}),
        QStringList{u"Вопрос||UTF-8"_s});
    EXPECT_EQ(grid()->currentKey(), id);
    EXPECT_EQ(grid()->currentRow(), 1);

    // Reopening the new topic shows the stored typed charset; rejecting it changes nothing.
    testsupport::responder().onModal([](QDialog *dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "CBCharset")->currentText(), u"UTF-8"_s);
        dialog->reject();
    });
    child<QAction>(window.get(), "AMessEdit")->trigger();

    // The last topic moved down stays where it is.
    child<QAction>(window.get(), "AMessDown")->trigger();
    EXPECT_THAT(integers(u"SELECT id FROM messenger ORDER BY pos"_s), ElementsAre(1, id));
}

TEST_F(MessengerWindowTest, DeleteTakesTheCurrentRowWhenNoneIsSelected)
{
    ASSERT_TRUE(
        dbtest::exec(db, u"INSERT INTO messenger (id, topic_name, pos) VALUES (1, 'a', 1), (2, 'b', 2)"_s));
    open();
    // The selection is cleared so the current row decides which topic is deleted.
    grid()->selection()->clearSelection();
    grid()->setCurrentKey(2);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(window.get(), "AMessDel")->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts(),
              QStringList{u"Действительно удалить выбранные темы сообщений?"_s});
    EXPECT_THAT(integers(u"SELECT id FROM messenger"_s), ElementsAre(1));
}

} // namespace
