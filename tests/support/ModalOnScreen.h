#pragma once

// Modal windows as the program runs them on a real windowing system: their
// own modal run (QDialog::exec), not the scripted responder's showing, since
// what is checked is the modality the windowing system was given.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

// Runs `work` from the modal run of the window `shown` gives, opened next
// from the current event loop, as long as the returned watch is kept (keep it
// until the call that runs the window has returned): once the window's
// showing has returned, from the run's own loop (one level deeper than now;
// `work` waits for the window to be on the screen itself). Never from before the run nor from a wait inside
// the window's showing (a window that loads its content as it is shown waits
// there with a loop of its own, at the same depth): a window closed from
// there would be hidden before its run began, and the run would go on with
// nothing on the screen to close.
[[nodiscard]] inline std::unique_ptr<QObject> inNextModalRun(const std::function<QWidget *()> &shown,
                                                             const std::function<void()> &work)
{
    // QWidget::setVisible sends ShowToParent after the showing as a whole
    // (its show event, and whatever waits there, and the native window's
    // showing): the next loop to run is then the window's own modal run.
    class ShowingReturned : public QObject
    {
    public:
        ShowingReturned(std::function<QWidget *()> shown, std::function<void()> work)
            : m_shown(std::move(shown)), m_work(std::move(work)),
              m_runLevel(QThread::currentThread()->loopLevel() + 1)
        {
            qApp->installEventFilter(this);
        }

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::ShowToParent && !m_showingReturned && watched == m_shown()) {
                m_showingReturned = true;
                QTimer::singleShot(0, this, [this] { attempt(); });
            }
            return false;
        }

    private:
        void attempt()
        {
            if (QThread::currentThread()->loopLevel() != m_runLevel) {
                QTimer::singleShot(0, this, [this] { attempt(); });
                return;
            }
            qApp->removeEventFilter(this);
            m_work();
        }

        std::function<QWidget *()> m_shown;
        std::function<void()> m_work;
        int m_runLevel;
        bool m_showingReturned = false;
    };
    return std::make_unique<ShowingReturned>(shown, work);
}

// Runs `work` from inside the dialog's modal run and returns when the run has
// ended; the dialog is closed after `work` if it is still shown.
inline void runModalShown(QDialog *dialog, const std::function<void()> &work)
{
    const auto watch = inNextModalRun([dialog] { return dialog; }, [dialog, work] {
        work();
        if (dialog->isVisible())
            dialog->reject();
    });
    dialog->exec();
}

// The window states the window manager reads from the window (xprop's text).
inline QString windowManagerStates(const QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished();
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// A key as the windowing system hands it to the window of `widget`.
inline void keyToWindow(QWidget *widget, Qt::Key key)
{
    QTest::keyClick(widget->window()->windowHandle(), key);
}

// `shown` is the application's modal window, the window manager is told so,
// and a key the windowing system hands to the window under it does not reach
// that window's `field`.
inline void expectModalOver(QDialog *shown, QLineEdit *field)
{
    EXPECT_EQ(QApplication::activeModalWidget(), shown);
    EXPECT_EQ(QGuiApplication::modalWindow(), shown->windowHandle());
    EXPECT_EQ(shown->windowHandle()->modality(), Qt::ApplicationModal);
    const QString states = windowManagerStates(shown);
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_MODAL"))) << states.toStdString();
    const QString before = field->text();
    keyToWindow(field, Qt::Key_X);
    EXPECT_EQ(field->text(), before);
}

} // namespace testsupport
