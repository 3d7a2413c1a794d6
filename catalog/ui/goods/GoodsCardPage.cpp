/*
 * The base of the goods card's pages keeps a reference to the card context and gives empty
 * defaults for load, save and activate.
 */
#include "catalog/ui/goods/GoodsCardPage.h"

#include "core/widgets/UnitCalc.h"

#include <QLineEdit>

namespace catalog {

GoodsCardPage::GoodsCardPage(const GoodsCardContext &card, const QString &name, QWidget *parent)
    : QWidget(parent), m_card(card)
{
    setObjectName(name);
}

void GoodsCardPage::load(const GoodsForm &) {}

void GoodsCardPage::save(GoodsForm &) const {}

void GoodsCardPage::activate() {}

void GoodsCardPage::runCalculator(QLineEdit *box)
{
    // When pick returns no value, the box keeps its text.
    if (const std::optional<QString> text = core::TFCalc::kept(card().kept)->pick())
        box->setText(*text);
}

} // namespace catalog
