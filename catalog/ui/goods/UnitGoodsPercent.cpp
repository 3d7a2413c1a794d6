/*
 * Builds a small modal dialog with one line edit and OK/Cancel buttons, and lets callers ask for a
 * percentage through it. TFGoodsPercent::kept fetches a single dialog from the kept windows and
 * reports whether this call created it. askGoodsPercent uses that report to decide whether to seed
 * the edit before running the dialog modally. It returns the accepted flag together with the raw
 * text.
 */
#include "catalog/ui/goods/UnitGoodsPercent.h"

#include "catalog/ui/GoodsWindows.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace catalog {

TFGoodsPercent::TFGoodsPercent(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFGoodsPercent"_s);
    setWindowTitle(u"Расчет стоимости"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    EValue = new QLineEdit(this);
    EValue->setObjectName(u"EValue"_s);
    form->addRow(u"Величина скидки в процентах"_s, EValue);
    skeleton.body()->addLayout(form);
    BOk = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    // The height comes from the size hint and the width is at least 300; the fixed size stops the
    // user resizing the dialog.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

TFGoodsPercent *TFGoodsPercent::kept(platform::KeptWindows &windows, bool *made)
{
    bool created = false;
    TFGoodsPercent *dialog = windows.get<TFGoodsPercent>([&](QWidget *owner) {
        // The factory lambda runs only when windows.get has to build the dialog, so this flag is
        // the sole source of `made`.
        created = true;
        return new TFGoodsPercent(owner);
    });
    if (made)
        *made = created;
    return dialog;
}

QString TFGoodsPercent::percentText() const
{
    return EValue->text();
}

void TFGoodsPercent::setPercentText(const QString &text)
{
    EValue->setText(text);
}

void TFGoodsPercent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so each showing puts the caret in the edit.
    EValue->setFocus();
}

namespace {

PercentAnswer askPercent(TFGoodsPercent *dialog, bool made, const std::optional<QString> &text,
                         const QString &textWhenMade)
{
    // An explicit text always wins. Without one, only a freshly made dialog gets textWhenMade. For
    // example, with text empty and made false, the box keeps whatever its last user typed.
    if (text)
        dialog->setPercentText(*text);
    else if (made)
        dialog->setPercentText(textWhenMade);
    PercentAnswer answer;
    answer.accepted = platform::Messages::runModal(dialog) == QDialog::Accepted;
    // The text is read whether or not the dialog was accepted; the caller must check `accepted`.
    answer.text = dialog->percentText();
    return answer;
}

} // namespace

PercentAnswer askGoodsPercent(platform::KeptWindows &kept, const std::optional<QString> &text,
                              const QString &textWhenMade)
{
    bool made = false;
    TFGoodsPercent *dialog = TFGoodsPercent::kept(kept, &made);
    return askPercent(dialog, made, text, textWhenMade);
}

} // namespace catalog
