#include "core/widgets/UnitAbout.h"

#include "Version.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

TFAbout::TFAbout(const AboutText &text, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"FAbout"_s);
    setWindowTitle(text.title);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);

    IPicture = new QLabel(frame);
    IPicture->setObjectName(u"IPicture"_s);
    IPicture->setMinimumSize(64, 64);
    IPicture->setAlignment(Qt::AlignCenter);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        IPicture->setPixmap(icon.pixmap(64, 64));
    IPicture->installEventFilter(this);

    // The build is the one the start-up window shows: it comes from the build.
    LVersion = new QLabel(text.version, frame);
    LVersion->setObjectName(u"LVersion"_s);
    LEdition = new QLabel(text.build.isEmpty() ? QString::number(vb::kBuildNumber) : text.build, frame);
    LEdition->setObjectName(u"LEdition"_s);

    MNotice = new QPlainTextEdit(frame);
    MNotice->setObjectName(u"MNotice"_s);
    MNotice->setReadOnly(true);
    MNotice->setFocusPolicy(Qt::NoFocus);
    MNotice->setPlainText(text.extraLine + u"\nВсе права на программу защищены законом."_s);
    MNotice->setMaximumHeight(80);

    auto *grid = new QGridLayout(frame);
    grid->addWidget(IPicture, 0, 0, 2, 1);
    grid->addWidget(new QLabel(u"Версия программы:"_s, frame), 0, 1);
    grid->addWidget(LVersion, 0, 2);
    grid->addWidget(new QLabel(u"Сборка №:"_s, frame), 1, 1);
    grid->addWidget(LEdition, 1, 2);
    grid->addWidget(MNotice, 2, 0, 1, 3);
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

void TFAbout::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event); // Esc rejects
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == IPicture && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
