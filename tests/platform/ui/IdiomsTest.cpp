// The idioms every window uses: a window made on first use and kept, the
// guarded call that shows a failure, and the dialog skeleton.
#include "platform/Failure.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "tests/support/ScriptedResponder.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The make lambda counts its calls, so the test can tell a kept window from a new one: two get
// calls leave made at 1, and only a get after the window is deleted raises it to 2.
TEST(KeptWindow, MadeOnFirstUseKeptAndMadeAgainOnlyWhenDestroyed)
{
    platform::KeptWindow<QDialog> slot;
    int made = 0;
    const auto make = [&] { ++made; return new QDialog; };
    EXPECT_EQ(slot.existing(), nullptr);
    QDialog *first = slot.get(make);
    EXPECT_EQ(slot.get(make), first);
    EXPECT_EQ(slot.existing(), first);
    EXPECT_EQ(made, 1);
    // The dialog is deleted behind the slot's back, so existing() is expected to report nullptr
    // afterwards without being told of the deletion.
    delete first; // e.g. its parent went away
    EXPECT_EQ(slot.existing(), nullptr) << "a destroyed window is never handed out";
    QDialog *second = slot.get(make);
    EXPECT_EQ(made, 2);
    delete second;
}

// A window over one shop's tables: kept while the same shop asks, deleted and
// made anew when another shop asks, and made again when destroyed meanwhile.
TEST(KeptWindow, KeptPerShopAndReplacedForAnother)
{
    platform::KeptWindow<QDialog> slot;
    QStringList madeFor;
    // makeFor returns a factory bound to one folder that records that folder each time it runs, so
    // madeFor lists, in order, the folder of every window actually made.
    const auto makeFor = [&](const QString &folder) {
        // folder is captured by value because the parameter of makeFor is gone by the time the
        // slot calls the factory; madeFor is captured by reference so the appends reach the test's
        // list.
        return [&, folder] {
            madeFor.append(folder);
            return new QDialog;
        };
    };
    QDialog *first = slot.getFor(u"/shops/a"_s, makeFor(u"/shops/a"_s));
    // The factory for the same shop is built but not run, so madeFor still holds one entry here,
    // as the final list confirms.
    EXPECT_EQ(slot.getFor(u"/shops/a"_s, makeFor(u"/shops/a"_s)), first);
    // QPointer clears itself when its dialog is deleted, which is how the test sees that asking
    // for /shops/b deleted the window made for /shops/a.
    QPointer<QDialog> watch(first);
    QDialog *second = slot.getFor(u"/shops/b"_s, makeFor(u"/shops/b"_s));
    EXPECT_TRUE(watch.isNull()) << "the window made for the other shop is deleted";
    EXPECT_EQ(slot.existing(), second);
    delete second;
    // Same shop as the kept window, but that window was deleted just above, so a third one is made
    // and /shops/b appears twice in madeFor.
    QDialog *third = slot.getFor(u"/shops/b"_s, makeFor(u"/shops/b"_s));
    EXPECT_EQ(madeFor, (QStringList{u"/shops/a"_s, u"/shops/b"_s, u"/shops/b"_s}));
    delete third;
}

TEST(Guarded, EveryKindOfFailureBecomesTheMessageTheUserSees)
{
    // Each case pairs work run under guarded with its expected return (true only for work that
    // returns normally) and the text of the single error it should show.
    struct Case
    {
        const char *name;
        std::function<void()> work;
        bool done;
        QString shown; // empty: no message
    };
    const Case cases[] = {
        {"success", [] {}, true, {}},
        {"our failure", [] { throw platform::Failure(u"Не удается открыть файл"_s); }, false,
         u"Не удается открыть файл"_s},
        {"library exception", [] { throw std::runtime_error("out of range"); }, false, u"out of range"_s},
    };
    QWidget owner;
    owner.setWindowTitle(u"Окно"_s);
    for (const Case &c : cases) {
        // Clearing the record first means each case sees only the messages its own work produced.
        testsupport::responder().reset();
        EXPECT_EQ(platform::guarded(&owner, c.work), c.done) << c.name;
        const auto &messages = testsupport::responder().messages();
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << c.name;
            continue;
        }
        // ASSERT ends the test before messages.at(0) is read from an empty record.
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_EQ(messages.at(0).kind, platform::MessageKind::Error) << c.name;
        EXPECT_EQ(messages.at(0).text, c.shown) << c.name;
        EXPECT_EQ(messages.at(0).caption, u"Окно"_s) << c.name;
        EXPECT_EQ(messages.at(0).owner, &owner) << c.name;
    }
    testsupport::responder().reset();
    // The third argument replaces the owner's title as the caption of the shown error.
    platform::guarded(&owner, [] { throw platform::Failure(u"x"_s); }, u"Заголовок"_s);
    EXPECT_EQ(testsupport::responder().messages().at(0).caption, u"Заголовок"_s);
}

class DialogSkeletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The owner is shown at a fixed geometry so the centring test has a known frame to compare
        // against.
        owner.setGeometry(200, 150, 700, 500);
        owner.show();
        dialog = new QDialog(&owner);
        skeleton = new platform::DialogSkeleton(dialog);
        skeleton->body()->addWidget(new QLabel(u"Содержимое"_s, dialog));
        // Buttons are added as Leading, Default, Plain, Cancel; the row test expects the leading
        // one to sit left of a stretch and the others to keep this order after it. Plain gets no
        // object name.
        leading = skeleton->addButton(u"Копировать"_s, platform::ButtonRole::Leading, u"BCopy"_s);
        ok = skeleton->addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
        plain = skeleton->addButton(u"Применить"_s, platform::ButtonRole::Plain);
        cancel = skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
        connect();
    }
    // Only OK is wired, to accept; a rejection from the Cancel button has to come from the
    // skeleton itself.
    void connect() { QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept); }

    QWidget owner;
    QDialog *dialog = nullptr;
    platform::DialogSkeleton *skeleton = nullptr;
    QPushButton *leading = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *plain = nullptr;
    QPushButton *cancel = nullptr;
};

TEST_F(DialogSkeletonTest, TheRowHoldsLeadingButtonsLeftAndTheOthersRightInOrder)
{
    EXPECT_EQ(platform::DialogSkeleton::of(dialog), skeleton);
    QHBoxLayout *row = skeleton->buttonRow();
    // Five items: the leading button, the stretch, then OK, Plain and Cancel.
    ASSERT_EQ(row->count(), 5);
    EXPECT_EQ(row->itemAt(0)->widget(), leading);
    EXPECT_NE(row->itemAt(1)->spacerItem(), nullptr) << "the stretch parts the two sides";
    EXPECT_EQ(row->itemAt(2)->widget(), ok);
    EXPECT_EQ(row->itemAt(3)->widget(), plain);
    EXPECT_EQ(row->itemAt(4)->widget(), cancel);
    EXPECT_EQ(ok->objectName(), u"BOk"_s);
    EXPECT_TRUE(ok->isDefault());
}

TEST_F(DialogSkeletonTest, EnterPressesTheDefaultButtonWhereverTheFocusIs)
{
    // Whichever non-default button has focus, Return must accept through OK; the spy checks that a
    // focused Plain does not take the key.
    for (QPushButton *focused : {plain, leading, cancel}) {
        dialog->show();
        QSignalSpy plainClicks(plain, &QPushButton::clicked);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << focused->text().toStdString();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(plainClicks.count(), 0);
        // Resetting to Rejected makes the next pass's Accepted come from its own key press; accept
        // hid the dialog, so show reopens it.
        dialog->setResult(QDialog::Rejected);
    }
}

TEST_F(DialogSkeletonTest, EscAndTheCancelButtonReject)
{
    dialog->show();
    // -1 is neither Accepted nor Rejected, so a Rejected result afterwards must come from the key
    // press.
    dialog->setResult(-1);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());

    dialog->show();
    dialog->setResult(-1);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(DialogSkeletonTest, OpensCentredOnItsOwnerEveryTime)
{
    dialog->resize(240, 120);
    dialog->show();
    EXPECT_EQ(dialog->frameGeometry().center(), owner.frameGeometry().center());
    dialog->hide();
    // Moving both windows before reshowing checks that the dialog is centred again on each show,
    // not left where the first show put it.
    dialog->move(0, 0);
    owner.move(260, 180);
    dialog->show();
    EXPECT_EQ(dialog->frameGeometry().center(), owner.frameGeometry().center()) << "the owner moved meanwhile";
}

} // namespace
