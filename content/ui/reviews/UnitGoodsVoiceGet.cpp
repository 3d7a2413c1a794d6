/*
 * Builds the dialog that chooses what a review fetch asks for. One radio button means all reviews
 * over the period chosen in the combo, the other means the reviews of one goods picked from the
 * catalogue. Each combo item carries its period's days as item data. choose stores the shop for
 * the picker, runs the dialog modally and returns the query that BOkClick wrote into m_query just
 * before accepting. The dialog is kept between fetches, so the radio choice, the period and the
 * picked goods carry over to the next run.
 */
#include "content/ui/reviews/UnitGoodsVoiceGet.h"

#include "catalog/ui/CatalogWindows.h"
#include "content/reviews/Reviews.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace content {

TFGoodsVoiceGet::TFGoodsVoiceGet(QWidget *parent, platform::KeptWindows &kept) : QDialog(parent), m_kept(kept)
{
    setObjectName(u"FGoodsVoiceGet"_s);
    setWindowTitle(u"Параметры запроса отзывов"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *group = new QGroupBox(u"Вариант запроса"_s, this);
    group->setObjectName(u"RGChoice"_s);
    auto *grid = new QGridLayout(group);
    RBAll = new QRadioButton(u"все отзывы за "_s, group);
    RBAll->setObjectName(u"RBAll"_s);
    CBPeriod = new QComboBox(group);
    CBPeriod->setObjectName(u"CBPeriod"_s);
    for (const content::reviews::ReviewPeriod &period : content::reviews::reviewPeriods())
        CBPeriod->addItem(period.caption, period.days);
    CBPeriod->setCurrentIndex(content::reviews::kDefaultPeriodIndex);
    RBGoods = new QRadioButton(u"только отзывы для товара"_s, group);
    RBGoods->setObjectName(u"RBGoods"_s);
    EGoods = new QLineEdit(group);
    EGoods->setObjectName(u"EGoods"_s);
    EGoods->setReadOnly(true);
    EGoods->setMinimumWidth(260);
    BSelect = new QPushButton(u"Выбрать"_s, group);
    BSelect->setObjectName(u"BSelect"_s);
    BSelect->setAutoDefault(false);
    grid->addWidget(RBAll, 0, 0);
    grid->addWidget(CBPeriod, 0, 1, 1, 2);
    grid->addWidget(RBGoods, 1, 0);
    grid->addWidget(EGoods, 1, 1);
    grid->addWidget(BSelect, 1, 2);
    grid->setColumnStretch(1, 1);
    skeleton->body()->addWidget(group);
    BOk = skeleton->addButton(u"&Запросить"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    RBAll->setChecked(true);
    // This is called once by hand before the toggled connection exists, so the enabled state
    // matches RBAll being checked at the start.
    choiceChanged();
    // Only RBAll is watched. The two buttons share one parent and exclude each other, so any
    // change of choice toggles RBAll as well.
    connect(RBAll, &QRadioButton::toggled, this, &TFGoodsVoiceGet::choiceChanged);
    connect(BSelect, &QPushButton::clicked, this, &TFGoodsVoiceGet::BSelectClick);
    connect(BOk, &QPushButton::clicked, this, &TFGoodsVoiceGet::BOkClick);
}

std::optional<TFGoodsVoiceGet::Query> TFGoodsVoiceGet::choose(const core::OpenShop &shop)
{
    m_shop = shop;
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    return m_query;
}

void TFGoodsVoiceGet::choiceChanged()
{
    const bool all = RBAll->isChecked();
    CBPeriod->setEnabled(all);
    EGoods->setEnabled(!all);
    BSelect->setEnabled(!all);
}

void TFGoodsVoiceGet::BSelectClick()
{
    const catalog::GoodsPick pick = catalog::selectGoods(m_kept, m_shop);
    // A cancelled pick, or a pick without a focused goods, keeps the goods chosen earlier.
    if (!pick.accepted || pick.focusedGoodsId == 0)
        return;
    m_goodsId = pick.focusedGoodsId;
    EGoods->setText(pick.focusedGoodsName);
}

void TFGoodsVoiceGet::BOkClick()
{
    if (RBAll->isChecked()) {
        // For all reviews the query gets goods 0 and the current item's days. For example, an item
        // holding 30 gives {0, 30}.
        m_query = {0, CBPeriod->currentData().toInt()};
        accept();
        return;
    }
    // m_goodsId survives between runs, so goods picked for an earlier fetch still pass this check.
    if (m_goodsId == 0) {
        platform::Messages::warning(this, u"Не был выбран товар!"_s, windowTitle());
        return;
    }
    m_query = {m_goodsId, 0};
    accept();
}

} // namespace content
