/*
 * Builds the about box from an AboutText: a framed grid with the picture spanning three rows on
 * the left, the name, version and build beside it, and a read-only notice across the bottom. The
 * constructor fills every widget once and nothing is updated afterwards. The picture falls back to
 * the owner window's icon, then the application's, and the build falls back to vb::kBuildNumber.
 * keyPressEvent accepts on Enter and leaves Esc to QDialog, while eventFilter accepts on a mouse
 * release over the picture.
 */
#include "core/widgets/UnitAbout.h"

#include "Version.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace core {

// The window has no title bar or system border, so the Box frame is its only visible edge.
TFAbout::TFAbout(const AboutText &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"FAbout"_s);
    setWindowTitle(text.title);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);

    IPicture = new QLabel(frame);
    IPicture->setObjectName(u"IPicture"_s);
    IPicture->setMinimumSize(64, 64);
    IPicture->setAlignment(Qt::AlignCenter);
    // The programs set their icon on their main window, not on the application.
    QPixmap picture = text.picture;
    if (picture.isNull()) {
        // A null parent goes straight to the application's icon.
        const QIcon icon = parent && !parent->window()->windowIcon().isNull() ? parent->window()->windowIcon()
                                                                              : QApplication::windowIcon();
        // With no icon anywhere the picture stays null, and the label shows nothing but keeps its
        // 64x64 minimum.
        if (!icon.isNull())
            picture = icon.pixmap(64, 64);
    }
    IPicture->setPixmap(picture);
    IPicture->installEventFilter(this);

    LName = new QLabel(text.name, frame);
    LName->setObjectName(u"LName"_s);
    QFont nameFont = LName->font();
    // The name is 1.6 times the default size, e.g. 9 pt becomes 14.4 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    nameFont.setBold(true);
    LName->setFont(nameFont);
    // An empty name hides the label, but row 0 of the grid remains.
    LName->setVisible(!text.name.isEmpty());

    // The build is the one the start-up window shows: it comes from the build.
    LVersion = new QLabel(text.version, frame);
    LVersion->setObjectName(u"LVersion"_s);
    LEdition = new QLabel(text.build.isEmpty() ? QString::number(vb::kBuildNumber) : text.build, frame);
    LEdition->setObjectName(u"LEdition"_s);

    MNotice = new QPlainTextEdit(frame);
    MNotice->setObjectName(u"MNotice"_s);
    MNotice->setReadOnly(true);
    MNotice->setFocusPolicy(Qt::NoFocus);
    // An empty extraLine still leaves an empty first line, which counts towards the height
    // computed below.
    MNotice->setPlainText(text.extraLine + u"\nВсе права на программу защищены законом."_s);
    // Every line of the notice whole, without scrolling, whatever the font.
    const QFontMetrics metrics(MNotice->font());
    const QStringList lines = MNotice->toPlainText().split(u'\n');
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Both sides count, plus 8 pixels of slack: a frame of 1 and a document margin of 4 give 2 *
    // (1 + 4) + 8 = 18.
    const int margins = 2 * (MNotice->frameWidth() + int(MNotice->document()->documentMargin())) + 8;
    MNotice->setLineWrapMode(QPlainTextEdit::NoWrap);
    MNotice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MNotice->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MNotice->setMinimumWidth(widest + margins);
    // Wrapping and scroll bars are off, so the box must be sized to every line: 2 lines at 16 px
    // spacing with 18 px of margins give 50.
    MNotice->setFixedHeight(metrics.lineSpacing() * int(lines.size()) + margins);

    auto *grid = new QGridLayout(frame);
    grid->addWidget(IPicture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(LName, 0, 1, 1, 2);
    grid->addWidget(new QLabel(u"Версия программы:"_s, frame), 1, 1);
    grid->addWidget(LVersion, 1, 2);
    grid->addWidget(new QLabel(u"Сборка №:"_s, frame), 2, 1);
    grid->addWidget(LEdition, 2, 2);
    grid->addWidget(MNotice, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

void TFAbout::keyPressEvent(QKeyEvent *event)
{
    // Enter accepts directly; no push button is made here for QDialog to press as a default.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event); // Esc rejects
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Consuming the release means the label does nothing further with it.
    if (watched == IPicture && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace core
