/*
 * Builds the sort dialog as a group box of four radio buttons whose button-group ids 0..3 follow
 * the caption order. The caller presets the choice with setTypeIndex and, after the dialog is
 * accepted, reads it back through typeIndex or sortKey. OK accepts only while a button is checked.
 * The cancel button gets its cancel role from the skeleton and has no slot here.
 */
#include "catalog/ui/goods/UnitSortType.h"

#include "platform/ui/DialogSkeleton.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

TFSortType::TFSortType(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFSortType"_s);
    setWindowTitle(u"Способ сортировки"_s);
    platform::DialogSkeleton skeleton(this);
    RGType = new QGroupBox(u"Сортировать по "_s, this);
    RGType->setObjectName(u"RGType"_s);
    auto *box = new QVBoxLayout(RGType);
    m_items = new QButtonGroup(this);
    const QString captions[] = {u"Артиклу"_s, u"Наименованию"_s, u"Цене"_s, u"Количеству"_s};
    int index = 0;
    for (const QString &caption : captions) {
        auto *item = new QRadioButton(caption, RGType);
        item->setObjectName(u"RGType%1"_s.arg(index));
        // The ids are taken from the caption order, so sortKey's switch must list its cases in
        // that same order: id 2 is "Цене" and maps to BasePrice.
        m_items->addButton(item, index++);
        box->addWidget(item);
    }
    skeleton.body()->addWidget(RGType);
    BOk = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BClose = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BOk, &QPushButton::clicked, this, &TFSortType::BOkClick);
    setMinimumWidth(260);
}

int TFSortType::typeIndex() const
{
    // QButtonGroup gives -1 while no button is checked, as in a new dialog before setTypeIndex.
    return m_items->checkedId();
}

void TFSortType::setTypeIndex(int index)
{
    // An index with no button, such as -1 or 4, leaves the current choice as it is.
    if (QAbstractButton *item = m_items->button(index))
        item->setChecked(true);
}

std::optional<catalog::GoodsSortKey> TFSortType::sortKey() const
{
    using Key = catalog::GoodsSortKey;
    switch (typeIndex()) {
    case 0:
        return Key::Code;
    case 1:
        return Key::Name;
    case 2:
        return Key::BasePrice;
    case 3:
        return Key::Quantity;
    default:
        return std::nullopt;
    }
}

void TFSortType::BOkClick()
{
    if (typeIndex() >= 0)
        accept();
}

} // namespace catalog
