/*
 * Builds the price list options dialog: four radio buttons for the data type (ids 0 to 3), a pack
 * box and a sale-price box. setOptions puts stored options into the controls before the dialog is
 * shown; options() reads them back after "Готово" accepts. The button group's id is the stored
 * type value, so the captions' order is also the order of the types.
 */
#include "publishing/ui/pricelist/UnitPriceList.h"

#include "platform/ui/DialogSkeleton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace publishing {

TFPriceList::TFPriceList(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"FPriceList"_s);
    setWindowTitle(u"Формирователь прайс-листа в Excel"_s);
    platform::DialogSkeleton skeleton(this);

    RGType = new QGroupBox(u"Данные в прайс-листе"_s, this);
    RGType->setObjectName(u"RGType"_s);
    auto *items = new QVBoxLayout(RGType);
    RGTypeItems = new QButtonGroup(this);
    RGTypeItems->setObjectName(u"RGTypeItems"_s);
    const QString captions[] = {u"Только товары"_s, u"Товары с характеристиками"_s, u"Товары с параметрами"_s,
                                u"Товары с характеристиками и параметрами"_s};
    // Each button's id equals its index in captions, so the checked id is the type saved to the
    // options.
    for (int i = 0; i < 4; ++i) {
        auto *item = new QRadioButton(captions[i], RGType);
        item->setObjectName(u"RBType%1"_s.arg(i));
        RGTypeItems->addButton(item, i);
        items->addWidget(item);
    }
    skeleton.body()->addWidget(RGType);

    CBPack = new QCheckBox(u"Запаковать и сохранить для отправки на сервер"_s, this);
    CBPack->setObjectName(u"CBPack"_s);
    CBDiscPrice = new QCheckBox(u"Если есть распродажа, то указывать эту стоимость"_s, this);
    CBDiscPrice->setObjectName(u"CBDiscPrice"_s);
    skeleton.body()->addWidget(CBPack);
    skeleton.body()->addWidget(CBDiscPrice);

    BOk = skeleton.addButton(u"Готово"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TFPriceList::setOptions(const publishing::pricelist::PriceListOptions &options)
{
    // A type outside 0 to 3 falls back to 0. For example, a stored 7 checks "Только товары"
    // instead of asking button() for an id that does not exist, which would give a null pointer.
    const int type = options.type >= 0 && options.type <= 3 ? options.type : 0;
    RGTypeItems->button(type)->setChecked(true);
    CBPack->setChecked(options.pack);
    CBDiscPrice->setChecked(options.discPrice);
}

publishing::pricelist::PriceListOptions TFPriceList::options() const
{
    publishing::pricelist::PriceListOptions options;
    // checkedId() is -1 while no button is checked; qMax turns that into type 0.
    options.type = qMax(0, RGTypeItems->checkedId());
    options.pack = CBPack->isChecked();
    options.discPrice = CBDiscPrice->isChecked();
    return options;
}

} // namespace publishing
