/*
 * Builds the dialog that edits one fetched review or writes a new comment. It holds a type chosen
 * from the voice choices, the goods shown read-only with a picker button, the sender's name and
 * e-mail, and the text. edit stores the shop, fills the fields through start and runs the dialog
 * modally. When the dialog is accepted, edit returns the fields read back through review()
 * together with m_goodsId. BSelectClick can replace the goods before that, and BOkClick checks the
 * goods and, for an edit, the separators before it accepts.
 */
#include "content/ui/reviews/UnitGoodsVoiceEdit.h"

#include "catalog/ui/CatalogWindows.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
namespace cr = content::reviews;

namespace content {

TFGoodsVoiceEdit::TFGoodsVoiceEdit(QWidget *parent, platform::KeptWindows &kept)
    : QDialog(parent), m_kept(kept)
{
    setObjectName(u"FGoodsVoiceEdit"_s);
    setWindowTitle(u"Редактировать отзыв"_s);
    resize(520, 440);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *form = new QFormLayout;
    CBType = new QComboBox(this);
    CBType->setObjectName(u"CBType"_s);
    CBType->addItems(cr::voiceChoices());
    form->addRow(u"Тип сообщения"_s, CBType);
    EGoods = new QLineEdit(this);
    EGoods->setObjectName(u"EGoods"_s);
    EGoods->setReadOnly(true);
    BSelect = new QPushButton(u"Выбрать"_s, this);
    BSelect->setObjectName(u"BSelect"_s);
    BSelect->setAutoDefault(false);
    auto *goodsRow = new QHBoxLayout;
    goodsRow->addWidget(EGoods, 1);
    goodsRow->addWidget(BSelect);
    form->addRow(u"Товар"_s, goodsRow);
    skeleton->body()->addLayout(form);

    auto *sender = new QGroupBox(u"Оправитель"_s, this);
    auto *senderForm = new QFormLayout(sender);
    EName = new QLineEdit(sender);
    EName->setObjectName(u"EName"_s);
    EName->setMaxLength(50);
    EEmail = new QLineEdit(sender);
    EEmail->setObjectName(u"EEmail"_s);
    EEmail->setMaxLength(75);
    senderForm->addRow(u"Имя"_s, EName);
    senderForm->addRow(u"E-mail"_s, EEmail);
    skeleton->body()->addWidget(sender);
    skeleton->body()->addWidget(new QLabel(u"Сообщение"_s, this));
    MText = new QPlainTextEdit(this);
    MText->setObjectName(u"MText"_s);
    skeleton->body()->addWidget(MText, 1);

    BOk = skeleton->addButton(u"&Готово"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BSelect, &QPushButton::clicked, this, &TFGoodsVoiceEdit::BSelectClick);
    connect(BOk, &QPushButton::clicked, this, &TFGoodsVoiceEdit::BOkClick);
}

std::optional<TFGoodsVoiceEdit::Edited> TFGoodsVoiceEdit::edit(const core::OpenShop &shop,
                                                               const cr::ReviewText &review, qint64 goodsId,
                                                               const QString &goodsName, bool editing)
{
    m_shop = shop;
    start(review, goodsId, goodsName, editing);
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    return Edited{this->review(), m_goodsId};
}

void TFGoodsVoiceEdit::start(const cr::ReviewText &review, qint64 goodsId, const QString &goodsName,
                             bool editing)
{
    m_editing = editing;
    // The stored type is clamped into the combo's range. With, say, six choices a value of 9 from
    // the storefront shows as index 5, and -1 shows as 0, so the combo never ends up with no
    // choice.
    CBType->setCurrentIndex(std::clamp(review.setVoice, 0, CBType->count() - 1));
    m_goodsId = goodsId;
    EGoods->setText(goodsName);
    // When editing, the goods field and the picker are disabled, so m_goodsId stays the id the
    // caller passed in.
    EGoods->setEnabled(!editing);
    BSelect->setEnabled(!editing);
    EName->setText(review.name);
    EEmail->setText(review.email);
    MText->setPlainText(review.text);
    CBType->setFocus();
}

cr::ReviewText TFGoodsVoiceEdit::review() const
{
    // The type goes back as the combo index, the same number that start read from setVoice. An
    // untouched dialog therefore returns the review as it came, apart from any clamping.
    return {CBType->currentIndex(), EName->text(), EEmail->text(), MText->toPlainText()};
}

void TFGoodsVoiceEdit::BSelectClick()
{
    const catalog::GoodsPick pick = catalog::selectGoods(m_kept, m_shop);
    // A cancelled pick, or a pick with no goods focused (id 0), leaves the goods chosen earlier in
    // place.
    if (!pick.accepted || pick.focusedGoodsId == 0)
        return;
    m_goodsId = pick.focusedGoodsId;
    EGoods->setText(pick.focusedGoodsName);
}

void TFGoodsVoiceEdit::BOkClick()
{
    // An id of 0 means no goods yet. This is the case for a new comment started with no current
    // row and nothing picked.
    if (m_goodsId == 0) {
        platform::Messages::warning(this, u"Не был выбран товар!"_s, windowTitle());
        return;
    }
    // Only an edit is checked for separators. On a fault the dialog stays open so the text can be
    // corrected.
    if (m_editing) {
        const QString fault = cr::reviewSeparatorFault(review());
        if (!fault.isEmpty()) {
            platform::Messages::warning(this, fault, windowTitle());
            return;
        }
    }
    accept();
}

} // namespace content
