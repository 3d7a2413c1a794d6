/*
 * Implements the goods card dialog TFGoods: a tab widget of seven page objects sharing one
 * GoodsCardContext, plus the add-or-edit cycle and the OK and cancel flow. open loads the shop's
 * saved window layout and the request, then FormShow fills every page from a GoodsForm (a freshly
 * inserted row in add mode, the stored one otherwise) and activates the start tab; other tabs are
 * activated once each, on first view. saveCard builds the form from the loaded copy plus every
 * page's save and writes it with saveGoodsForm. It then closes the card or, in add mode with "Не
 * закрывать окно" ticked, restarts FormShow for the next goods. Closing without a save asks about
 * changes and discards an added row that was never saved.
 */
#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/goods/GoodsAdvertPage.h"
#include "catalog/ui/goods/GoodsFamilyPage.h"
#include "catalog/ui/goods/GoodsInfoPage.h"
#include "catalog/ui/goods/GoodsKitPage.h"
#include "catalog/ui/goods/GoodsMainPage.h"
#include "catalog/ui/goods/GoodsParamPage.h"
#include "catalog/ui/goods/GoodsSeoPage.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "platform/Failure.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The base of the window title and the caption of every message box the card shows.
const QString kCaption = u"Карточка товара"_s;

} // namespace

TFGoods::TFGoods(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent)
    : QDialog(parent), m_card{.kept = kept, .host = host}
{
    setObjectName(u"TFGoods"_s);
    setWindowTitle(kCaption);
    platform::DialogSkeleton skeleton(this);
    PCGoods = new QTabWidget(this);
    PCGoods->setObjectName(u"PCGoods"_s);
    skeleton.body()->addWidget(PCGoods, 1);

    m_main = new catalog::GoodsMainPage(m_card, PCGoods);
    m_param = new catalog::GoodsParamPage(m_card, PCGoods);
    auto *kit = new catalog::GoodsKitPage(m_card, PCGoods);
    // The order of m_pages matches enum Page and titles, so index i names the same page in
    // PCGoods, m_pages and m_loaded.
    m_pages = {m_main,
               new catalog::GoodsInfoPage(m_card, PCGoods),
               m_param,
               kit,
               new catalog::GoodsFamilyPage(m_card, PCGoods),
               new catalog::GoodsAdvertPage(m_card, PCGoods),
               new catalog::GoodsSeoPage(m_card, PCGoods)};
    const QString titles[PageCount] = {u"Общие данные"_s, u"Характеристики"_s, u"Параметры"_s,
                                       u"Комплектация"_s, u"Семейство"_s,      u"Рекламные группы"_s,
                                       u"Тэги SEO"_s};
    for (int i = 0; i < PageCount; ++i) {
        PCGoods->addTab(m_pages[i], titles[i]);
        // Every page's change lands in markChanged, which ignores it while the pages are being
        // filled.
        connect(m_pages[i], &catalog::GoodsCardPage::changed, this, &TFGoods::markChanged);
    }
    connect(m_main, &catalog::GoodsMainPage::nameChanged, this,
            [this](const QString &name) { setWindowTitle(kCaption + u": "_s + name); });
    // A variant of a parameter starts from the figures typed on the main page.
    m_param->setOwnFigures([this] { return readControls(); });
    // A total chosen on the kit page becomes the main page's price, and the card switches to that
    // page.
    connect(kit, &catalog::GoodsKitPage::priceChosen, this, [this](const QString &total) {
        m_main->setPrice(total);
        PCGoods->setCurrentIndex(MainPage);
    });

    CBNotClose = new QCheckBox(u"Не закрывать окно"_s, this);
    CBNotClose->setObjectName(u"CBNotClose"_s);
    skeleton.buttonRow()->insertWidget(0, CBNotClose);
    BOk = skeleton.addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFGoods::BOkClick);
    connect(PCGoods, &QTabWidget::currentChanged, this, &TFGoods::PCGoodsChange);
    // The pages' layouts set the smallest size: a fixed one smaller than theirs
    // let the price fields cover the captions beside them.
    resize(sizeHint().expandedTo(QSize(820, 620)));
}

void TFGoods::open(const core::OpenShop &shop, const catalog::GoodsCardRequest &request)
{
    m_card.shop = shop;
    // The size and the columns the user left in this shop.
    const core::WindowLayout layout(shop.folder, objectName());
    layout.loadGeometry(*this);
    // A grid's object name is its key in the layout, so unnamed grids are skipped.
    for (core::DataGrid *grid : findChildren<core::DataGrid *>()) {
        if (!grid->objectName().isEmpty())
            layout.loadGrid(grid->objectName(), *grid);
    }
    GoodsCardAddMode = request.mode == catalog::GoodsCardMode::Add;
    // In add mode the card always starts on the first tab, whatever page the request names.
    GoodsCardStartPage = GoodsCardAddMode ? 0 : request.startPage;
    m_card.topicId = request.topicId;
    m_card.goodsId = request.goodsId;
    // Reset so that run returns 0 unless this session saves something.
    LastSavedId = 0;
    FormShow();
}

qint64 TFGoods::run(const core::OpenShop &shop, const catalog::GoodsCardRequest &request)
{
    // When opening fails, for example on a goods that cannot be found, run returns 0 without
    // showing the card.
    if (!platform::guarded(
            parentWidget(), [&] { open(shop, request); }, kCaption))
        return 0;
    platform::Messages::runModal(this);
    return LastSavedId;
}

void TFGoods::fillChoices()
{
    const QList<catalog::NamedRow> currencies = catalog::currencyChoices(m_card.shop.database);
    const QList<catalog::NamedRow> providers = catalog::providerChoices(m_card.shop.database);
    // Rebuilt on each fill; whether it is empty later tells saveGoodsForm whether the shop has any
    // currency.
    m_card.currencyIds.clear();
    for (const catalog::NamedRow &row : currencies)
        m_card.currencyIds << row.id;
    m_main->setChoices(currencies, providers);
    m_param->setCurrencies(currencies);
}

void TFGoods::FormShow()
{
    m_filling = true;
    // The guard clears m_filling even when the throw below leaves early, so later changes are not
    // ignored forever.
    const auto filled = qScopeGuard([this] { m_filling = false; });
    m_closing = false;
    fillChoices();
    if (GoodsCardAddMode) {
        CBNotClose->setEnabled(true);
        BOk->setText(u"Добавить"_s);
        // The row is inserted at once, so pages that write immediately already have a goods id; a
        // row never saved is discarded in mayClose.
        m_card.goodsId = catalog::insertNewGoods(m_card.shop.database, m_card.shop.folder);
        catalog::GoodsForm form = catalog::newGoodsForm(m_card.shop.folder);
        // The new goods' family field is set to its own id.
        form.family = m_card.goodsId;
        form.confId = 0;
        fillControls(form);
    } else {
        const std::optional<catalog::GoodsForm> form =
            catalog::loadGoodsForm(m_card.shop.database, m_card.goodsId);
        if (!form)
            throw platform::Failure(u"Товар не найден."_s);
        CBNotClose->setEnabled(false);
        CBNotClose->setChecked(false);
        BOk->setText(u"Сохранить"_s);
        fillControls(*form);
    }
    GoodsSaved = false;
    // Cleared so that each page runs its activate again, on first view, for this goods.
    m_loaded.fill(false);
    GoodsChanged = false;
    // Cleared before the tab switch, since PCGoodsChange does nothing while m_filling is set.
    m_filling = false;
    // An out-of-range or disabled start page falls back to the main page; a request for page -1 or
    // 9, for example, starts on MainPage.
    const int start =
        GoodsCardStartPage >= 0 && GoodsCardStartPage < PageCount && PCGoods->isTabEnabled(GoodsCardStartPage)
            ? GoodsCardStartPage
            : int(MainPage);
    // Setting the index that is already current emits no currentChanged, so the activation is
    // called directly in that case.
    if (PCGoods->currentIndex() == start)
        PCGoodsChange(start);
    else
        PCGoods->setCurrentIndex(start);
    if (start == MainPage)
        m_main->focusName();
}

void TFGoods::fillControls(const catalog::GoodsForm &form)
{
    m_loadedForm = form;
    for (catalog::GoodsCardPage *page : m_pages)
        page->load(form);
    setWindowTitle(kCaption + u": "_s + m_main->goodsName());
}

catalog::GoodsForm TFGoods::readControls() const
{
    catalog::GoodsForm form = m_loadedForm; // columns the card does not show travel unchanged
    for (const catalog::GoodsCardPage *page : m_pages)
        page->save(form);
    return form;
}

void TFGoods::PCGoodsChange(int page)
{
    if (m_filling || page < 0 || page >= PageCount || m_loaded[page])
        return;
    // The page is marked before activate runs, so a failed activation is not retried on later tab
    // switches until the next FormShow.
    m_loaded[page] = true;
    platform::guarded(this, [&] { m_pages[page]->activate(); });
}

bool TFGoods::saveCard(bool allowNext)
{
    QStringList messages;
    const bool done = platform::guarded(this, [&] {
        // Only an added goods gets a placement, which carries the section it was opened from.
        std::optional<catalog::NewGoodsPlacement> placement;
        if (GoodsCardAddMode)
            placement = catalog::NewGoodsPlacement{m_card.topicId};
        catalog::GoodsChoices choices;
        choices.hasCurrencies = !m_card.currencyIds.isEmpty();
        choices.hasProviders = m_main->hasProviders();
        // Any message returned means the form was refused; they are shown below and nothing counts
        // as saved.
        messages =
            catalog::saveGoodsForm(m_card.shop.database, m_card.goodsId, readControls(), choices, placement);
    });
    for (const QString &message : messages)
        platform::Messages::error(this, message, kCaption);
    if (!done || !messages.isEmpty())
        return false; // the card stays open, still marked as changed
    GoodsChanged = false;
    LastSavedId = m_card.goodsId;
    if (GoodsCardAddMode) {
        // The values just saved are handed to rememberNewGoodsValues for the shop folder; a
        // failure there is reported but does not undo the save.
        const catalog::GoodsForm used = readControls();
        platform::guarded(
            this, [&] { catalog::rememberNewGoodsValues(m_card.shop.folder, used); }, kCaption);
    }
    // FormShow inserts the next row and clears the marks; GoodsSaved stays false, so BOkClick
    // keeps the card open.
    if (GoodsCardAddMode && allowNext && CBNotClose->isChecked()) {
        // The next goods starts at once, with the [Goods] values just written.
        platform::guarded(
            this, [&] { FormShow(); }, kCaption);
        return true;
    }
    GoodsSaved = true;
    return true;
}

void TFGoods::BOkClick()
{
    if (!saveCard(true))
        return;
    if (GoodsSaved) {
        // m_closing tells reject that closing is already decided, so no question is asked.
        m_closing = true;
        GoodsCardStartPage = 0;
        QDialog::accept();
    }
}

bool TFGoods::mayClose()
{
    if (GoodsChanged) {
        // Yes saves, No closes without saving, and any other answer keeps the card open.
        switch (platform::Messages::askYesNoCancel(this, u"Сохранить изменения в свойствах товара?"_s,
                                                   kCaption)) {
        case platform::Answer::Yes:
            // A failed save keeps the card open with its new row and its mark.
            return saveCard(false);
        case platform::Answer::No:
            break;
        default:
            return false;
        }
    }
    if (GoodsCardAddMode && !GoodsSaved) {
        // Files and assignments made meanwhile stay for the cleanup; the id is
        // never given again, so no later goods inherits them.
        if (!platform::guarded(
                this, [&] { catalog::discardNewGoods(m_card.shop.database, m_card.goodsId); }, kCaption))
            return false;
    }
    return true;
}

void TFGoods::reject()
{
    // Esc and closing the window both reach reject; the change question is asked only when closing
    // was not already decided.
    if (!m_closing && !mayClose())
        return;
    m_closing = true;
    GoodsCardStartPage = 0;
    QDialog::reject();
}

void TFGoods::done(int result)
{
    // The layout is saved on every ending, whether accepted or rejected.
    const core::WindowLayout layout(m_card.shop.folder, objectName());
    layout.saveGeometry(*this);
    for (const core::DataGrid *grid : findChildren<core::DataGrid *>()) {
        if (!grid->objectName().isEmpty())
            layout.saveGrid(grid->objectName(), *grid);
    }
    QDialog::done(result);
}

void TFGoods::markChanged()
{
    if (!m_filling)
        GoodsChanged = true;
}

qint64 runGoodsCard(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                    const GoodsCardRequest &request)
{
    // kept.get receives a factory that builds the card with the given owner; run then fills the
    // card and shows it modally.
    return kept.get<TFGoods>([&kept, &host](QWidget *owner) { return new TFGoods(kept, host, owner); })
        ->run(shop, request);
}

} // namespace catalog
