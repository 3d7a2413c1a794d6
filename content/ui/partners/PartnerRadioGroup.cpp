/*
 * Builds one radio button per list item, stacked or in a row, and adds each to a QButtonGroup
 * under its list index. The checked id is therefore the chosen index, and -1 while none is
 * checked. A click re-emits that id as chosen.
 */
#include "content/ui/partners/PartnerRadioGroup.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

namespace content {

PartnerRadioGroup::PartnerRadioGroup(const QString &title, const QStringList &items, QWidget *parent, bool vertical)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                  : static_cast<QBoxLayout *>(new QHBoxLayout(this));
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        button->setObjectName(QStringLiteral("RB%1").arg(i));
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &PartnerRadioGroup::chosen);
}

int PartnerRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void PartnerRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps its checked button checked, so exclusivity is lifted while all
    // buttons are cleared.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}

} // namespace content
