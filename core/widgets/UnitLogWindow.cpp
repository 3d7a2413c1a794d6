/*
 * Wraps a read-only plain text view in a tool dialog: clear and add implement LogSink by emptying
 * MLog and appending lines to it, text reads the text back, showModal runs the dialog through the
 * message service, and BCopyClick copies the whole text to the clipboard. The text stays between
 * showings until clear is called.
 */
#include "core/widgets/UnitLogWindow.h"

#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

TFLogWindow *TFLogWindow::kept(platform::KeptWindows &windows)
{
    return windows.get<TFLogWindow>([](QWidget *owner) { return new TFLogWindow(owner); });
}

TFLogWindow::TFLogWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"FLogWindow"_s);
    setWindowTitle(u"Журнал операций"_s);
    setSizeGripEnabled(true);
    resize(640, 420);

    MLog = new QPlainTextEdit(this);
    MLog->setObjectName(u"MLog"_s);
    MLog->setReadOnly(true);
    MLog->setFrameShape(QFrame::NoFrame);
    MLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, each appended line stays on one visual line.
    MLog->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(MLog, 1);
    BCopy = skeleton->addButton(u"Копировать в буфер обмена"_s, platform::ButtonRole::Leading, u"BCopy"_s);
    // Esc closes the window as "Закрыть" does (QDialog's reject).
    BClose = skeleton->addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    // The text runs to the window's edges, and only the button row keeps 6-pixel side margins.
    layout()->setContentsMargins(0, 0, 0, 6);
    skeleton->buttonRow()->setContentsMargins(6, 0, 6, 0);

    connect(BCopy, &QPushButton::clicked, this, &TFLogWindow::BCopyClick);
}

void TFLogWindow::clear()
{
    MLog->clear();
}

void TFLogWindow::add(const QString &line)
{
    // Each call adds a new paragraph; a line that contains newlines shows as several lines.
    MLog->appendPlainText(line);
}

QString TFLogWindow::text() const
{
    return MLog->toPlainText();
}

void TFLogWindow::showModal()
{
    platform::Messages::runModal(this);
}

void TFLogWindow::BCopyClick()
{
    QGuiApplication::clipboard()->setText(MLog->toPlainText());
}

} // namespace core
