// The section picker on a real shop database.
#include "core/widgets/UnitTopicSelect.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace {

class TopicSelectTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // The topic table is emptied so the tree holds only the sections each test adds.
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM topic"_s));
        dialog = std::make_unique<core::TFTopicSelect>();
        dialog->setDatabase(db);
    }
    void TearDown() override
    {
        dialog.reset();
        db = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }
    // kind is stored in istype, and active is stored as 1 or 0.
    void addSection(int id, const QString &name, int level, int absIndex, int kind = 0, bool active = true)
    {
        ASSERT_TRUE(dbtest::exec(db,
                                 u"INSERT INTO topic (id, name, tlevel, absindex, istype, active) "
                                 u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                                 {id, name, level, absIndex, kind, active ? 1 : 0}));
    }
    QTreeWidget *tree() const { return testsupport::child<QTreeWidget>(dialog.get(), "TVTopic"); }
    // The tree as "name(children)" in display order.
    static QString shape(QTreeWidgetItem *item)
    {
        QString text = item->text(0);
        if (item->childCount() > 0) {
            QStringList children;
            for (int i = 0; i < item->childCount(); ++i)
                children.append(shape(item->child(i)));
            text += u"("_s + children.join(u' ') + u")"_s;
        }
        return text;
    }
    QString shape() const
    {
        QStringList top;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            top.append(shape(tree()->topLevelItem(i)));
        return top.join(u' ');
    }
    // A1x is two levels below A1 yet still appears as A1's child. B1 is an inactive kind-1
    // section, and C is kind 3.
    void sampleTree()
    {
        addSection(11, u"A"_s, 0, 1);
        addSection(12, u"A1"_s, 1, 2);
        addSection(13, u"A1x"_s, 3, 3); // two levels deeper than the row before
        addSection(14, u"B"_s, 0, 4);
        addSection(15, u"B1"_s, 1, 5, 1, false);
        addSection(16, u"C"_s, 0, 6, 3);
    }

    QSqlDatabase db;
    std::unique_ptr<core::TFTopicSelect> dialog;
};

TEST_F(TopicSelectTest, BuildsTheTreeInPositionOrderWithThePictures)
{
    sampleTree();
    // After the build, the first section, A, is current.
    dialog->BuildTree();
    EXPECT_EQ(shape(), u"A(A1(A1x)) B(B1) C"_s);
    EXPECT_EQ(tree()->currentItem()->text(0), u"A"_s);
    QTreeWidgetItem *b1 = tree()->topLevelItem(1)->child(0);
    // The picture values come from each row's kind and active flag: 3 for inactive kind 1, 0 for
    // active kind 0, and 6 for active kind 3.
    EXPECT_EQ(b1->data(0, core::TFTopicSelect::PictureRole).toInt(), 3) << "an inactive text page";
    EXPECT_EQ(tree()->topLevelItem(0)->data(0, core::TFTopicSelect::PictureRole).toInt(), 0);
    EXPECT_EQ(tree()->topLevelItem(2)->data(0, core::TFTopicSelect::PictureRole).toInt(), 6);
}

TEST_F(TopicSelectTest, OkReturnsTheSectionAndItsPositionInDisplayOrder)
{
    sampleTree();
    // The handler waits until the dialog is active, then picks B1 and presses Return inside the
    // modal loop.
    testsupport::responder().onModal([this](QDialog *) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        tree()->setCurrentItem(tree()->topLevelItem(1)->child(0));
        QTest::keyClick(tree(), Qt::Key_Return);
    });
    const std::optional<core::TFTopicSelect::Choice> chosen = dialog->choose(db);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, 15);
    // The index counts display order from 0: A, A1, A1x, B, B1. That gives 4 for B1, not its
    // absindex of 5.
    EXPECT_EQ(chosen->index, 4);
    EXPECT_EQ(chosen->caption, u"B1"_s);
}

TEST_F(TopicSelectTest, AnEmptyTableGivesNothingAfterAChoice)
{
    sampleTree();
    const auto okAfterActivation = [this](QDialog *) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        testsupport::child<QPushButton>(dialog.get(), "BOk")->click();
    };
    testsupport::responder().onModal(okAfterActivation);
    ASSERT_TRUE(dialog->choose(db));
    // Each call to choose reads the table again. Once the table is emptied, OK returns no choice
    // and the tree is left empty.
    ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM topic"_s));
    testsupport::responder().onModal(okAfterActivation);
    EXPECT_FALSE(dialog->choose(db));
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
}

TEST_F(TopicSelectTest, ComingBackToTheDialogReadsTheTreeAgain)
{
    sampleTree();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ASSERT_EQ(shape(), u"A(A1(A1x)) B(B1) C"_s);
    tree()->setCurrentItem(tree()->topLevelItem(2));

    // Another window takes activation, so that the dialog's return below counts as a new
    // activation.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The section is added while the dialog is inactive; only the reactivation can bring it into
    // the tree.
    addSection(17, u"D"_s, 0, 7);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(shape(), u"A(A1(A1x)) B(B1) C D"_s);
    // The re-read replaces the earlier current item, C, with the first section.
    EXPECT_EQ(tree()->currentItem()->text(0), u"A"_s) << "the first section is selected again";
}

TEST_F(TopicSelectTest, EscapeCancels)
{
    sampleTree();
    // Esc inside the modal loop gives no choice and leaves the result Rejected.
    testsupport::responder().onModal([this](QDialog *) { QTest::keyClick(tree(), Qt::Key_Escape); });
    EXPECT_FALSE(dialog->choose(db));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

} // namespace
