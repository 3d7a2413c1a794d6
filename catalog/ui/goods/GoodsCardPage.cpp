#include "catalog/ui/goods/GoodsCardPage.h"

#include "core/widgets/UnitCalc.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>

namespace catalog {

GoodsCardPage::GoodsCardPage(const GoodsCardContext &card, const QString &name, QWidget *parent)
    : QWidget(parent), m_card(card)
{
    setObjectName(name);
}

void GoodsCardPage::load(const GoodsForm &)
{
}

void GoodsCardPage::save(GoodsForm &) const
{
}

void GoodsCardPage::activate()
{
}

void GoodsCardPage::runCalculator(QLineEdit *box)
{
    TFCalc *calc = TFCalc::instance();
    if (platform::Messages::runModal(calc) == QDialog::Accepted)
        box->setText(calc->ResultText);
}

} // namespace catalog
