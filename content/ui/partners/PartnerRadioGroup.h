#pragma once

// A titled group of radio buttons whose choice is an item index, -1 when none
// is chosen (the state the partner dialogs start in).

#include <QGroupBox>

class QButtonGroup;

namespace content {

class PartnerRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    PartnerRadioGroup(const QString &title, const QStringList &items, QWidget *parent, bool vertical = true);
    int itemIndex() const;
    void setItemIndex(int index); // -1 clears the choice

signals:
    void chosen(int index);

private:
    QButtonGroup *m_group;
};

} // namespace content
