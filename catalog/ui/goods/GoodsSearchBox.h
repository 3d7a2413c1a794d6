#pragma once

// The goods page's search box "Поиск:": Enter asks for the next goods whose
// name or article holds the text (catalog::GoodsSearch); a changed text
// starts again at its first hit.

#include "catalog/goods/GoodsSearch.h"

#include <QWidget>

class QLineEdit;

namespace catalog {

class GoodsSearchBox : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsSearchBox(QWidget *parent);

    // The next hit of the text in the shop; the box shows the text searched.
    GoodsSearch::Step next(const QSqlDatabase &db);

Q_SIGNALS:
    // Enter in the box.
    void searchAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *ESearch = nullptr;
    GoodsSearch m_search;
};

} // namespace catalog
