// The goods page's search box.

#include "catalog/ui/goods/GoodsSearchBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace catalog {

// Layout margins are zeroed so the label and box sit flush inside whatever row the page places
// this widget in.
GoodsSearchBox::GoodsSearchBox(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *searchLabel = new QLabel(u"Поиск:"_s, this);
    ESearch = new QLineEdit(this);
    ESearch->setObjectName(u"ESearch"_s);
    ESearch->setMaxLength(255);
    ESearch->setMinimumWidth(220);
    searchLabel->setBuddy(ESearch);
    row->addWidget(searchLabel);
    row->addWidget(ESearch);
    // The filter below takes Enter in the box and turns it into searchAsked.
    ESearch->installEventFilter(this);
    // textEdited fires only for the user's typing, not for the setText in next(), so rewriting the
    // box there does not restart the search.
    connect(ESearch, &QLineEdit::textEdited, this, [this] { m_search.restart(); });
}

GoodsSearch::Step GoodsSearchBox::next(const QSqlDatabase &db)
{
    GoodsSearch::Step step = m_search.next(db, ESearch->text());
    // The step may carry a text other than the box's; the box is rewritten only when they differ.
    if (ESearch->text() != step.text)
        ESearch->setText(step.text);
    return step;
}

bool GoodsSearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ESearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT searchAsked();
            // Returning true consumes the key press, so nothing else in the window handles this
            // Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace catalog
