#include "core/widgets/htmleditor/LinkAddressDialog.h"

#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QFormLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core::htmleditor {

LinkAddressDialog::LinkAddressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FLinkAddress"_s);
    setWindowTitle(u"Ссылка"_s);
    EAddress = new QLineEdit(u"http://"_s, this);
    EAddress->setObjectName(u"EAddress"_s);
    EAddress->setMinimumWidth(320);
    auto *form = new QFormLayout;
    form->addRow(u"Адрес:"_s, EAddress);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addLayout(form);
    BOk = skeleton->addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // Only OK is connected to accept; any other way of closing gives a result other than Accepted,
    // which askLinkAddress turns into the empty text.
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog keeps the size its layout asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString LinkAddressDialog::address() const
{
    return EAddress->text().trimmed();
}

QString askLinkAddress(QWidget *owner)
{
    LinkAddressDialog dialog(owner);
    if (platform::Messages::runModal(&dialog) != QDialog::Accepted)
        return {};
    return dialog.address();
}

} // namespace core::htmleditor
