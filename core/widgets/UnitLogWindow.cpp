#include "core/widgets/UnitLogWindow.h"

#include "platform/ui/MessageService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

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
    MLog->setLineWrapMode(QPlainTextEdit::NoWrap);

    BCopy = new QPushButton(u"Копировать в буфер обмена"_s, this);
    BCopy->setObjectName(u"BCopy"_s);
    BCopy->setAutoDefault(false);
    BClose = new QPushButton(u"Закрыть"_s, this);
    BClose->setObjectName(u"BClose"_s);
    BClose->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BCopy);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(MLog, 1);
    buttons->setContentsMargins(6, 0, 6, 0);
    layout->addLayout(buttons);

    // Esc closes the window as "Закрыть" does (QDialog's reject).
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BCopy, &QPushButton::clicked, this, &TFLogWindow::BCopyClick);
}

void TFLogWindow::clear()
{
    MLog->clear();
}

void TFLogWindow::add(const QString &line)
{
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
