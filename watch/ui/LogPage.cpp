#include "watch/ui/LogPage.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace watch {

LogPage::LogPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TSLog"_s);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PCLog"_s);

    auto *byVisitor = new QWidget(m_pages);
    m_tree = new QTreeWidget(byVisitor);
    m_tree->setObjectName(u"TVLog"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_diffTime = new QGroupBox(u"Внимание!"_s, byVisitor);
    m_diffTime->setObjectName(u"GBDiffTime"_s);
    auto *picture = new QLabel(m_diffTime);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    // The texts are the program's own, but plain text all the same.
    m_diffName = new QLabel(m_diffTime);
    m_diffName->setObjectName(u"LDiffName"_s);
    m_diffName->setTextFormat(Qt::PlainText);
    m_diffName->setWordWrap(true);
    m_diffType = new QLabel(m_diffTime);
    m_diffType->setObjectName(u"LDiffType"_s);
    m_diffType->setTextFormat(Qt::PlainText);
    m_diffType->setWordWrap(true);
    m_autoTimePlus = new QPushButton(u"Автокорректировка"_s, m_diffTime);
    m_autoTimePlus->setObjectName(u"BAutoTimePlus"_s);
    auto *diffName = m_diffName;
    auto *diffType = m_diffType;
    auto *autoTimePlus = m_autoTimePlus;
    auto *diffGrid = new QGridLayout(m_diffTime);
    // The lag line runs under the picture too, so the box fits the narrow window.
    diffGrid->addWidget(picture, 0, 0, Qt::AlignTop);
    diffGrid->addWidget(diffName, 0, 1, 1, 2);
    diffGrid->addWidget(diffType, 1, 0, 1, 2);
    diffGrid->addWidget(autoTimePlus, 1, 2);
    diffGrid->setColumnStretch(1, 1);

    auto *visitorLayout = new QVBoxLayout(byVisitor);
    visitorLayout->setContentsMargins(0, 0, 0, 0);
    visitorLayout->addWidget(m_tree, 1);
    visitorLayout->addWidget(m_diffTime);

    // Plain text written through a cursor with character formats: visitors'
    // texts never become markup, and a day of visits appends quickly.
    m_log = new QPlainTextEdit(m_pages);
    m_log->setObjectName(u"RELog"_s);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Nobody edits it: an undo history would only grow with every line.
    m_log->setUndoRedoEnabled(false);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_pages->addTab(byVisitor, u"По посетителям"_s);
    m_pages->addTab(m_log, u"По  времени"_s);

    m_fromMoment = new QComboBox(this);
    m_fromMoment->setObjectName(u"CBFromMoment"_s);
    m_fromMoment->addItems({u"С текущего момента"_s, u"За последний час"_s, u"За последние 2 часа"_s,
                            u"За последние 12 часов"_s, u"За сегодняшний день"_s, u"Со вчерашего дня"_s});
    m_clear = new QPushButton(u"Очистить"_s, this);
    m_clear->setObjectName(u"BLogClear"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"PBLoadLog"_s);
    m_break = new QPushButton(u"Прервать"_s, this);
    m_break->setObjectName(u"BLogLoadBreak"_s);

    auto *fromRow = new QHBoxLayout;
    fromRow->addWidget(new QLabel(u"Данные с"_s, this));
    fromRow->addWidget(m_fromMoment, 1);
    fromRow->addWidget(m_clear);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_break);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(fromRow);
    layout->addLayout(progressRow);
    reset();
}

void LogPage::reset()
{
    m_tree->clear();
    m_log->clear();
    QFont font(u"Tahoma"_s);
    font.setPointSize(8);
    m_log->setFont(font);
    m_pages->setCurrentIndex(0);
    m_progress->hide();
    m_break->hide();
    m_fromMoment->setCurrentIndex(0);
    m_diffTime->hide();
}

void LogPage::showClockWarning(bool show, const QString &name, const QString &type)
{
    m_diffName->setText(name);
    m_diffType->setText(type);
    m_diffTime->setVisible(show);
}

void LogPage::setPollRunning(bool running)
{
    m_fromMoment->setEnabled(!running);
    m_clear->setEnabled(!running);
}

} // namespace watch
