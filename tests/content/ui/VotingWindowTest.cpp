// The polls window driven offscreen: a new poll's week, the date rule with its
// warning, and the answers' dialog, delete and sort.
#include "tests/content/ContentFixture.h"
#include "tests/content/polls/VotingRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "content/ui/polls/UnitVoting.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using testing::ElementsAre;
using testsupport::child;

namespace {

const QString kWarning = u"Дата окончания не может быть раньше, чем дата начала опроса!"_s;

class VotingWindowTest : public contenttest::ContentDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        contenttest::ContentDbTest::SetUp();
        writeList(u"PlacesVoting.txt"_s, "left=Левая колонка\n");
    }
    void TearDown() override
    {
        window.reset();
        contenttest::ContentDbTest::TearDown();
    }
    void open()
    {
        window = std::make_unique<TFVoting>(shop());
        window->setPlaces(content::PlaceList::read(shopDir, u"PlacesVoting.txt"_s));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <class W>
    W *control(const char *name)
    {
        return child<W>(window.get(), name);
    }

    std::unique_ptr<TFVoting> window;
};

TEST_F(VotingWindowTest, ANewPollRunsAWeekAndTheDatesKeepTheirOrder)
{
    // A stored pair out of order loads without a warning: only the user's changes are checked.
    ASSERT_TRUE(votingrows::addPoll(db, 1, 0, u"2024-05-20"_s, u"2024-05-10"_s));
    open();
    EXPECT_TRUE(testsupport::responder().messages().isEmpty());

    control<QAction>("AAddSec")->trigger();
    const qint64 id = votingrows::lastPoll(db);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(votingrows::newPollFields(db, id),
              today.toString(u"yyyy-MM-dd"_s) + u'|' + today.addDays(7).toString(u"yyyy-MM-dd"_s) + u"|left|''"_s);
    control<QAction>("TBType")->trigger();
    EXPECT_EQ(control<QSpinBox>("SEDays")->value(), 7);

    auto *start = control<QDateEdit>("DTPStart");
    auto *end = control<QDateEdit>("DTPEnd");
    start->setDate(today.addDays(10));
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{kWarning});
    EXPECT_EQ(testsupport::responder().messages().constFirst().kind, platform::MessageKind::Warning);
    EXPECT_EQ(end->date(), today.addDays(10));
    end->setDate(today.addDays(2));
    EXPECT_EQ(testsupport::responder().messageTexts(), (QStringList{kWarning, kWarning}));
    EXPECT_EQ(start->date(), today.addDays(2));
    end->setDate(today.addDays(5));
    EXPECT_EQ(control<QSpinBox>("SEDays")->value(), 3);
    EXPECT_EQ(testsupport::responder().messages().size(), 2);

    // 0 days: the poll ends the day it starts.
    control<QSpinBox>("SEDays")->setValue(0);
    QTest::mouseClick(control<QPushButton>("BDays"), Qt::LeftButton);
    EXPECT_EQ(end->date(), today.addDays(2));
    QTest::mouseClick(control<QPushButton>("BClose"), Qt::LeftButton);
    const QString day = today.addDays(2).toString(u"yyyy-MM-dd"_s);
    EXPECT_EQ(votingrows::datesAndFolder(db, id), day + day + u"0"_s);
    EXPECT_EQ(testsupport::responder().messages().size(), 2);
}

TEST_F(VotingWindowTest, AnswersAreEditedDeletedAndSortedInTheGrid)
{
    ASSERT_TRUE(votingrows::addPoll(db, 1, 0, u"2024-05-01"_s, u"2024-05-08"_s));
    ASSERT_TRUE(votingrows::addThreeAnswers(db));
    open();
    auto *answers = control<core::DataGrid>("DBValues");
    ASSERT_EQ(answers->gridModel()->rowCount(), 3);
    EXPECT_EQ(answers->gridModel()->index(1, 1).data().toString(), u"\"combo\""_s);

    // A combo answer keeps its type when no other is chosen; the check type locks the group.
    answers->setCurrentKey(2);
    testsupport::responder().onModal([](QDialog *dialog) {
        EXPECT_FALSE(child<QRadioButton>(dialog, "RGType0")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(dialog, "RGType1")->isChecked());
        child<QLineEdit>(dialog, "EName")->setText(u"Один!"_s);
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    control<QAction>("AEditValue")->trigger();
    EXPECT_EQ(votingrows::answerNameAndType(db, 2), u"Один!2"_s);
    testsupport::responder().onModal([](QDialog *dialog) {
        child<QRadioButton>(dialog, "RGType1")->click();
        EXPECT_FALSE(child<QSpinBox>(dialog, "SEGroup")->isEnabled());
        QTest::mouseClick(child<QPushButton>(dialog, "BOk"), Qt::LeftButton);
    });
    control<QAction>("AEditValue")->trigger();
    EXPECT_EQ(votingrows::answerTypeAndGroup(db, 2), u"11"_s);

    // Sorted by group, the current answer stays current.
    answers->setCurrentKey(1);
    control<QAction>("ASortAZ")->trigger();
    EXPECT_THAT(votingrows::answersInOrder(db), ElementsAre(2, 3, 1));
    EXPECT_THAT(votingrows::answerPositions(db), ElementsAre(10, 11, 12));
    EXPECT_EQ(answers->currentKey(), 1);
    control<QAction>("ASortZA")->trigger();
    EXPECT_THAT(votingrows::answersInOrder(db), ElementsAre(1, 3, 2));

    // Delete with none selected takes the current answer.
    answers->selection()->clearSelection();
    answers->setCurrentKey(3);
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    control<QAction>("ADelValue")->trigger();
    EXPECT_EQ(testsupport::responder().messageTexts().constLast(),
              u"Дейстивтельно удалить выбранные варианты ответов?"_s);
    EXPECT_THAT(votingrows::answersInOrder(db), ElementsAre(1, 2));
    EXPECT_EQ(dbtest::rowCount(db, u"voting"_s), 1);
}

} // namespace
