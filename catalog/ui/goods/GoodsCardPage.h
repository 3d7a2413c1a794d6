#pragma once

// One page of the goods card (TFGoods). A page that holds columns of the
// goods' `store` row shows them from the card's form (load) and puts what the
// user typed back into it for OK (save), telling the card about each edit
// (changed); a page of lists reads them when it first shows (activate) and
// writes its own tables at once when the user acts. Pages keep their widgets
// to themselves: tests find them by object name.

#include "catalog/goods/GoodsRecord.h"

#include <QWidget>

class QLineEdit;

namespace catalog {

struct GoodsCardContext;

class GoodsCardPage : public QWidget
{
    Q_OBJECT
public:
    GoodsCardPage(const GoodsCardContext &card, const QString &name, QWidget *parent);

    // The card has opened a goods: the page shows its columns of the form and
    // forgets the lists of the goods shown before.
    virtual void load(const GoodsForm &form);
    // Puts the page's columns, as typed, into the form the card saves.
    virtual void save(GoodsForm &form) const;
    // Reads the page's lists: the first time the page shows after a load.
    virtual void activate();

Q_SIGNALS:
    // The user changed a column the card saves.
    void changed();

protected:
    const GoodsCardContext &card() const { return m_card; }
    // Runs the shared calculator; its result replaces the box's text.
    void runCalculator(QLineEdit *box);

private:
    const GoodsCardContext &m_card;
};

} // namespace catalog
