// The window walk over a window an action shows beside the others: the
// dialogs met while walking it are walked one level down and cancelled, as
// those of a window that ran modally.
#include "tests/support/WindowTreeWalk.h"

#include "platform/ui/MessageService.h"

#include <QAction>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window that asks in a dialog of its own, the dialog with a command.
class AskingWindow : public QWidget
{
public:
    AskingWindow()
    {
        auto *ask = new QAction(u"Спросить"_s, this);
        ask->setObjectName(u"AAsk"_s);
        addAction(ask);
        connect(ask, &QAction::triggered, this, [this] {
            QDialog dialog(this);
            auto *inside = new QAction(u"Внутри"_s, &dialog);
            inside->setObjectName(u"AInside"_s);
            dialog.addAction(inside);
            results.append(platform::Messages::runModal(&dialog));
        });
    }
    QList<int> results;
};

TEST(WindowTreeWalk, ADialogOfAWindowShownBesideIsWalkedOneLevelDownAndCancelled)
{
    QWidget main;
    AskingWindow beside;
    QAction opener(u"Открыть"_s, &main);
    QObject::connect(&opener, &QAction::triggered, &beside, [&beside] { beside.show(); });

    testsupport::WindowTreeWalk walk([] { return QStringList{}; });
    EXPECT_TRUE(walk.walkWindowsOf(&opener, u"main"_s));

    QStringList walked;
    for (const testsupport::WalkStep &step : walk.steps())
        walked.append(step.where + u": "_s + step.command);
    const QStringList expected{u"main QWidget: QWidget/AAsk"_s,
                               u"main QWidget / AAsk > QDialog: QDialog/AInside"_s};
    EXPECT_EQ(walked.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_EQ(beside.results, QList<int>{QDialog::Rejected});
    beside.close();
}

} // namespace
