// The polls window driven offscreen: a new poll's week, the date rule with its
// warning, and the answers' dialog, delete and sort.
#include "tests/content/ContentFixture.h"
#include "tests/content/polls/VotingRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "content/ui/polls/UnitVoting.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include <optional>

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
        window = std::make_unique<content::TFVoting>(kept, core::ListWindowHost{}, shop());
        window->setPlaces(content::PlaceList::read(shopDir, u"PlacesVoting.txt"_s));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The user picks `day` in the date's pop-up calendar.
    static void pick(QDateEdit *edit, const QDate &day)
    {
        QCalendarWidget *calendar = edit->calendarWidget();
        calendar->setSelectedDate(day);
        emit calendar->clicked(day);
    }
    template <class W> W *control(const char *name) { return child<W>(window.get(), name); }

    // Plays the main window, whose kept windows the window's pickers use.
    QWidget mainWindow;
    platform::KeptWindows kept{&mainWindow};
    std::unique_ptr<content::TFVoting> window;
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
    EXPECT_EQ(votingrows::newPollFields(db, id), today.toString(u"yyyy-MM-dd"_s) + u'|' +
                                                     today.addDays(7).toString(u"yyyy-MM-dd"_s) +
                                                     u"|left|''"_s);
    control<QAction>("TBType")->trigger();
    EXPECT_EQ(control<QSpinBox>("SEDays")->value(), 7);

    auto *start = control<QDateEdit>("DTPStart");
    auto *end = control<QDateEdit>("DTPEnd");
    pick(start, today.addDays(10));
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{kWarning});
    EXPECT_EQ(testsupport::responder().messages().constFirst().kind, platform::MessageKind::Warning);
    EXPECT_EQ(end->date(), today.addDays(10));
    pick(end, today.addDays(2));
    EXPECT_EQ(testsupport::responder().messageTexts(), (QStringList{kWarning, kWarning}));
    EXPECT_EQ(start->date(), today.addDays(2));
    pick(end, today.addDays(5));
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

// A date typed digit by digit is checked once it is whole (Enter, the focus
// leaving, a day picked in the calendar), never at its first digit.
TEST_F(VotingWindowTest, ATypedDateIsCheckedWhenItIsWhole)
{
    struct Case
    {
        const char *what;
        const char *typed;           // into the end date's day
        std::optional<Qt::Key> done; // the key that ends the typing; none: the focus leaves
        QDate start, end;            // afterwards
        int days;
        int warnings;
    };
    const QDate dec10(2026, 12, 10);
    const Case cases[] = {
        {"25 after a start of the 10th", "25", Qt::Key_Return, dec10, QDate(2026, 12, 25), 15, 0},
        {"25, the focus leaving", "25", std::nullopt, dec10, QDate(2026, 12, 25), 15, 0},
        {"05 before the start", "05", Qt::Key_Return, QDate(2026, 12, 5), QDate(2026, 12, 5), 0, 1},
        {"05, the window closed by Esc", "05", Qt::Key_Escape, QDate(2026, 12, 5), QDate(2026, 12, 5), 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::responder().reset();
        window.reset();
        ASSERT_TRUE(votingrows::removePolls(db));
        ASSERT_TRUE(votingrows::addPoll(db, 1, 0, u"2026-12-10"_s, u"2026-12-31"_s));
        open();
        auto *end = control<QDateEdit>("DTPEnd");
        end->setFocus();
        end->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(end, QString::fromLatin1(c.typed));
        EXPECT_TRUE(testsupport::responder().messages().isEmpty()) << "checked while typing";
        EXPECT_EQ(control<QDateEdit>("DTPStart")->date(), dec10);
        if (c.done)
            QTest::keyClick(end, *c.done);
        else
            control<QSpinBox>("SEDays")->setFocus();
        EXPECT_EQ(control<QDateEdit>("DTPStart")->date(), c.start);
        EXPECT_EQ(end->date(), c.end);
        EXPECT_EQ(control<QSpinBox>("SEDays")->value(), c.days);
        EXPECT_EQ(testsupport::responder().messages().size(), c.warnings);
        if (window->isVisible())
            QTest::mouseClick(control<QPushButton>("BClose"), Qt::LeftButton);
        EXPECT_EQ(votingrows::newPollFields(db, 1).left(21),
                  c.start.toString(u"yyyy-MM-dd"_s) + u'|' + c.end.toString(u"yyyy-MM-dd"_s));
    }
}

// A day picked in the pop-up calendar is whole: it is checked at once.
TEST_F(VotingWindowTest, ADayPickedInTheCalendarIsCheckedAtOnce)
{
    ASSERT_TRUE(votingrows::addPoll(db, 1, 0, u"2026-12-10"_s, u"2026-12-31"_s));
    open();
    auto *end = control<QDateEdit>("DTPEnd");
    pick(end, QDate(2026, 12, 3));
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{kWarning});
    EXPECT_EQ(control<QDateEdit>("DTPStart")->date(), QDate(2026, 12, 3));
    EXPECT_EQ(end->date(), QDate(2026, 12, 3));
}

// With an empty "PlacesVoting.txt" there is no line to choose: a poll keeps
// the placement it had when it is shown and stored.
TEST_F(VotingWindowTest, AnEmptyPlaceListKeepsThePollsPlacement)
{
    writeList(u"PlacesVoting.txt"_s, "");
    ASSERT_TRUE(votingrows::addPoll(db, 1, 0, u"2024-05-01"_s, u"2024-05-08"_s));
    open();
    EXPECT_EQ(control<QComboBox>("CBPlace")->count(), 0);
    control<QAction>("AAddSec")->trigger(); // stores poll 1, shows the new folder
    QTest::mouseClick(control<QPushButton>("BClose"), Qt::LeftButton);
    EXPECT_EQ(votingrows::newPollFields(db, 1), u"2024-05-01|2024-05-08|left|''"_s);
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
