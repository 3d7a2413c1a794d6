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
// from the current event loop: once the window is on the screen, from the
// run's own loop (one level deeper than now). Never from before the run nor
// from a wait inside the window's showing: a window that loads its content as
// it is shown waits there with a loop of its own, at the same depth, before
// it reaches the screen.
inline void inNextModalRun(const std::function<QWidget *()> &shown, const std::function<void()> &work)
{
    const int runLevel = QThread::currentThread()->loopLevel() + 1;
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [runLevel, shown, work, attempt] {
        QWidget *window = shown();
        const bool onScreen = window && window->windowHandle() && window->windowHandle()->isExposed();
        if (!onScreen || QThread::currentThread()->loopLevel() != runLevel) {
            QTimer::singleShot(0, qApp, *attempt);
            return;
        }
        work();
        *attempt = nullptr; // ends the cycle that kept it alive
    };
    QTimer::singleShot(0, qApp, *attempt);
}

// Runs `work` from inside the dialog's modal run and returns when the run has
// ended; the dialog is closed after `work` if it is still shown.
inline void runModalShown(QDialog *dialog, const std::function<void()> &work)
{
    inNextModalRun([dialog] { return dialog; }, [dialog, work] {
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
