/*
 * Small dialog asking for one site domain of at most 100 characters. ОК accepts without checking
 * the text, so an empty domain can come back. clear() empties and focuses the field before reuse,
 * and domain() returns the text exactly as typed, untrimmed.
 */
#include "content/ui/partners/UnitPartnerBlockSite.h"

#include "platform/ui/DialogSkeleton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace content {

TFPartnerBlockSite::TFPartnerBlockSite(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FPartnerBlockSite"_s);
    setWindowTitle(u"Добавить домен"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    skeleton->body()->addWidget(new QLabel(u"Наименование домена сайта"_s, this));
    EDomen = new QLineEdit(this);
    EDomen->setObjectName(u"EDomen"_s);
    EDomen->setMaxLength(100);
    EDomen->setMinimumWidth(320);
    skeleton->body()->addWidget(EDomen);
    QPushButton *ok = skeleton->addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFPartnerBlockSite::clear()
{
    EDomen->clear();
    EDomen->setFocus();
}

QString TFPartnerBlockSite::domain() const
{
    return EDomen->text();
}

} // namespace content
