/*
 * Builds the dialog that takes an address to block as four spin boxes, one per dotted part, each
 * held to 0..255. start fills the boxes from the parts that splitBlockAddress returns and puts the
 * focus on the first box, so it runs before the dialog is shown. address() joins the four current
 * values back through blockAddressText. The only button wired here is "Добавить", which accepts
 * the dialog.
 */
#include "content/ui/reviews/UnitBlockListAdd.h"

#include "content/reviews/BlockList.h"
#include "platform/ui/DialogSkeleton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace content {

TFBlockListAdd::TFBlockListAdd(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FBlockListAdd"_s);
    setWindowTitle(u"Добавить IP адрес в черный список"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(new QLabel(u"Блокируемый IP-адрес"_s, this));
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        // A dot label goes before every box but the first, so the row reads as four boxes with
        // three dots between them.
        if (i > 0)
            row->addWidget(new QLabel(u"."_s, this));
        // A spin box keeps its value in range: a value set here is clamped at
        // once, a typed one when the field is left.
        SEIp[i] = new QSpinBox(this);
        SEIp[i]->setObjectName(u"SEIp%1"_s.arg(i + 1));
        SEIp[i]->setRange(0, 255);
        SEIp[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        SEIp[i]->setAlignment(Qt::AlignRight);
        SEIp[i]->setMinimumWidth(56);
        row->addWidget(SEIp[i]);
    }
    row->addStretch(1);
    skeleton->body()->addLayout(row);
    QPushButton *ok = skeleton->addButton(u"&Добавить"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFBlockListAdd::start(const QString &address)
{
    const std::array<int, 4> parts = content::reviews::splitBlockAddress(address);
    for (int i = 0; i < 4; ++i)
        SEIp[i]->setValue(parts[i]);
    SEIp[0]->setFocus();
    // Selecting the first box's text lets typing replace the number instead of adding digits to
    // it.
    SEIp[0]->selectAll();
}

QString TFBlockListAdd::address() const
{
    return content::reviews::blockAddressText(
        {SEIp[0]->value(), SEIp[1]->value(), SEIp[2]->value(), SEIp[3]->value()});
}

} // namespace content
