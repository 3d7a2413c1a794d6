// The storefront footer the windows that talk to the storefront share: its
// controls by name and caption, their order, the close signal, the server
// button's menu and the bar a long job moves.
#include "ChannelFixture.h"

#include "core/channel/ui/StorefrontFooter.h"
#include "platform/ui/LongJob.h"
#include "tests/support/FindChild.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using core::channel::StorefrontFooter;

namespace {

class Footer : public channeltest::StandInFixture<>
{
};

// Each case is the options given to the footer, with the object name, caption and autoDefault the
// close button must then have.
TEST_F(Footer, KeepsTheWindowsCaptionsNamesAndOrder)
{
    struct Case
    {
        StorefrontFooter::Options options;
        const char *closeName;
        QString closeCaption;
        bool closeAutoDefault;
    };
    // Default options give "BClose" captioned "Закрыть" with autoDefault on; plainClose turns
    // autoDefault off; closeName renames the close button, here to "BCancel".
    const Case cases[] = {
        {{}, "BClose", u"Закрыть"_s, true},
        {{.closeCaption = u"&Закрыть"_s, .plainClose = true}, "BClose", u"&Закрыть"_s, false},
        {{.closeCaption = u"Отмена"_s, .closeName = u"BCancel"_s, .plainClose = true},
         "BCancel",
         u"Отмена"_s,
         false},
    };
    for (const Case &c : cases) {
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *footer = new StorefrontFooter(services(), c.options, &window);
        auto *own = new QPushButton(u"В черновики"_s);
        own->setObjectName(u"BDraft"_s);
        // The window's own button is added after construction, so the footer must place it between
        // the bar and the close button.
        footer->addButton(own);
        layout->addWidget(footer);

        // The controls are found by object name in the window, so the names are part of what is
        // checked.
        auto *server = testsupport::child<QToolButton>(&window, "TBServer");
        auto *bar = testsupport::child<QProgressBar>(&window, "PBLoad");
        auto *close = testsupport::child<QPushButton>(&window, c.closeName);
        EXPECT_EQ(server->text(), u"Работа с сервером"_s);
        EXPECT_EQ(close->text(), c.closeCaption);
        EXPECT_EQ(close->autoDefault(), c.closeAutoDefault) << c.closeName;
        EXPECT_EQ(footer->serverButton(), server);
        EXPECT_EQ(footer->bar(), bar);
        EXPECT_EQ(footer->closeButton(), close);

        // Visibility is read only after the window is shown, since an unshown window's children
        // never count as visible.
        window.show();
        EXPECT_FALSE(bar->isVisible()) << "hidden until a long job shows it";
        // Left to right: the server button, the bar (taking the room), the
        // window's own buttons, the close button.
        auto *row = qobject_cast<QHBoxLayout *>(footer->layout());
        ASSERT_TRUE(row);
        EXPECT_LT(row->indexOf(server), row->indexOf(bar));
        EXPECT_LT(row->indexOf(bar), row->indexOf(own));
        // The own button sits directly before the close button, with nothing in between.
        EXPECT_EQ(row->indexOf(own) + 1, row->indexOf(close));
        EXPECT_EQ(row->stretch(row->indexOf(bar)), 1);
        EXPECT_EQ(row->contentsMargins(), QMargins()) << "the row sits in the window as its own layout did";
    }
}

TEST_F(Footer, CloseIsSignalledOnceAndTheServerButtonRunsTheLog)
{
    QMenu serverMenu;
    int logRuns = 0;
    // Only the first action is counted, so one click on the server button must trigger it exactly
    // once.
    QObject::connect(serverMenu.addAction(u"Журнал"_s), &QAction::triggered, [&] { ++logRuns; });
    serverMenu.addAction(u"Параметры"_s);
    QDialog window;
    auto *footer = new StorefrontFooter(services(&serverMenu), {}, &window);
    QSignalSpy closed(footer, &StorefrontFooter::closeClicked);
    // Reject is connected after the spy, so the closed window and its Rejected result show the
    // signal reached the window.
    QObject::connect(footer, &StorefrontFooter::closeClicked, &window, &QDialog::reject);
    window.show();

    QTest::mouseClick(footer->serverButton(), Qt::LeftButton);
    EXPECT_EQ(logRuns, 1);
    // A click on the server button must not emit closeClicked.
    EXPECT_EQ(closed.count(), 0);

    QTest::mouseClick(footer->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Footer, ALongJobShowsTheBarWhileItRunsAndAnAbortStopsTheWork)
{
    QWidget window;
    auto *footer = new StorefrontFooter(services(), {}, &window);
    window.show();
    QProgressBar *bar = footer->bar();
    {
        // With busyCursor off, the job leaves the cursor alone.
        platform::LongJob job({.bar = bar, .busyCursor = false});
        const platform::Progress progress = job.reporter();
        // Reporting 5 of 10 shows the bar with maximum 10 and value 5, and returns true while the
        // job goes on.
        EXPECT_TRUE(progress(5, 10));
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->maximum(), 10);
        EXPECT_EQ(bar->value(), 5);
        // After the abort, the same reporter returns false to the work.
        job.abort();
        EXPECT_FALSE(progress(6, 10)) << "the job's answer asks the work to stop";
    }
    EXPECT_FALSE(bar->isVisible());
}

} // namespace
