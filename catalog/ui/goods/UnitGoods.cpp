#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/adverts/AdvertGroups.h"
#include "catalog/goods/GoodsFiles.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "platform/Failure.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"Карточка товара"_s;

void selectById(QComboBox *box, const QList<qint64> &ids, qint64 id)
{
    box->setCurrentIndex(int(ids.indexOf(id)));
}

qint64 idOf(const QComboBox *box, const QList<qint64> &ids)
{
    const int index = box->currentIndex();
    return index >= 0 && index < ids.size() ? ids.at(index) : 0;
}

} // namespace

TFGoods::TFGoods(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFGoods"_s);
    setWindowTitle(kCaption);
    setMinimumSize(780, 590);
    resize(820, 620);
    platform::DialogSkeleton skeleton(this);
    PCGoods = new QTabWidget(this);
    PCGoods->setObjectName(u"PCGoods"_s);
    skeleton.body()->addWidget(PCGoods, 1);
    const QString titles[PageCount] = {u"Общие данные"_s, u"Характеристики"_s, u"Параметры"_s,
                                       u"Комплектация"_s, u"Семейство"_s,      u"Рекламные группы"_s,
                                       u"Тэги SEO"_s};
    std::array<QWidget *, PageCount> pages{};
    for (int i = 0; i < PageCount; ++i) {
        pages[i] = new QWidget(PCGoods);
        PCGoods->addTab(pages[i], titles[i]);
    }
    buildMainPage(pages[MainPage]);
    buildDiscountGroup();
    buildInfoPage(pages[InfoPage]);
    buildParamPage(pages[ParamPage]);
    buildKitPage(pages[KitPage]);
    buildFamilyPage(pages[FamilyPage]);
    buildAdvertPage(pages[AdvertPage]);
    buildSeoPage(pages[SeoPage]);

    CBNotClose = new QCheckBox(u"Не закрывать окно"_s, this);
    CBNotClose->setObjectName(u"CBNotClose"_s);
    skeleton.buttonRow()->insertWidget(0, CBNotClose);
    BOk = skeleton.addButton(u"Сохранить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFGoods::BOkClick);
    connect(PCGoods, &QTabWidget::currentChanged, this, &TFGoods::PCGoodsChange);
    watchChanges();
}

void TFGoods::open(const core::OpenShop &shop, const catalog::GoodsCardRequest &request)
{
    m_shop = shop;
    GoodsCardAddMode = request.mode == catalog::GoodsCardMode::Add;
    GoodsCardStartPage = GoodsCardAddMode ? 0 : request.startPage;
    SelectedTopicId = request.topicId;
    SelectedGoodsId = request.goodsId;
    LastSavedId = 0;
    FormShow();
}

qint64 TFGoods::run(const core::OpenShop &shop, const catalog::GoodsCardRequest &request)
{
    if (!platform::guarded(parentWidget(), [&] { open(shop, request); }, kCaption))
        return 0;
    platform::Messages::runModal(this);
    return LastSavedId;
}

void TFGoods::fillChoices()
{
    const QList<catalog::NamedRow> currencies = catalog::currencyChoices(m_shop.database);
    const QList<catalog::NamedRow> providers = catalog::providerChoices(m_shop.database);
    m_currencyIds.clear();
    m_providerIds.clear();
    for (QComboBox *box : {CBPriceCurrID, CBProvPriceCurrID, CBDPriceCurrID, CBPPriceCurrID, CBProviderID})
        box->clear();
    for (const catalog::NamedRow &row : currencies) {
        m_currencyIds << row.id;
        for (QComboBox *box : {CBPriceCurrID, CBProvPriceCurrID, CBDPriceCurrID, CBPPriceCurrID})
            box->addItem(row.name);
    }
    for (const catalog::NamedRow &row : providers) {
        m_providerIds << row.id;
        CBProviderID->addItem(row.name);
    }
}

void TFGoods::FormShow()
{
    m_filling = true;
    m_closing = false;
    fillChoices();
    if (GoodsCardAddMode) {
        openNewGoods();
    } else {
        const std::optional<catalog::GoodsForm> form = catalog::loadGoodsForm(m_shop.database, SelectedGoodsId);
        if (!form) {
            m_filling = false;
            throw platform::Failure(u"Товар не найден."_s);
        }
        CBNotClose->setEnabled(false);
        CBNotClose->setChecked(false);
        BOk->setText(u"Сохранить"_s);
        fillControls(*form);
    }
    GoodsSaved = false;
    LoadIconPreviewExecute();
    LoadApendixExecute();
    m_places = catalog::readCodeList(QDir(m_shop.folder).filePath(QString::fromUtf16(catalog::kPlacesAdvertFile)));
    m_comp->clear();
    m_adv->clear();
    try {
        DiscActivateExecute();
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_loaded.fill(false);
    GoodsChanged = false;
    m_filling = false;
    const int start = GoodsCardStartPage >= 0 && GoodsCardStartPage < PageCount && PCGoods->isTabEnabled(GoodsCardStartPage)
                          ? GoodsCardStartPage
                          : int(MainPage);
    if (PCGoods->currentIndex() == start)
        PCGoodsChange(start);
    else
        PCGoods->setCurrentIndex(start);
    if (start == MainPage)
        EName->setFocus();
}

void TFGoods::openNewGoods()
{
    CBNotClose->setEnabled(true);
    BOk->setText(u"Добавить"_s);
    SelectedGoodsId = catalog::insertNewGoods(m_shop.database, m_shop.folder);
    catalog::GoodsForm form = catalog::newGoodsForm(m_shop.folder);
    form.family = SelectedGoodsId;
    form.confId = 0;
    fillControls(form);
}

void TFGoods::fillControls(const catalog::GoodsForm &form)
{
    m_loadedForm = form;
    FamilyId = form.family;
    ConfId = form.confId;
    LEID->setText(QString::number(SelectedGoodsId));
    EName->setText(form.name);
    MDescr->setPlainText(form.descr);
    ECode->setText(form.code);
    EMeas->setText(form.meas);
    EPrice->setText(form.price);
    selectById(CBPriceCurrID, m_currencyIds, form.priceCurrId);
    EProvPrice->setText(form.provPrice);
    selectById(CBProvPriceCurrID, m_currencyIds, form.ppriceCurrId);
    selectById(CBProviderID, m_providerIds, form.providerId);
    CBDiscPrice->setChecked(form.sale);
    EDiscPrice->setText(form.discPrice);
    selectById(CBDPriceCurrID, m_currencyIds, form.dpriceCurrId);
    EDiscPrice->setEnabled(form.sale);
    CBDPriceCurrID->setEnabled(form.sale);
    EHow->setText(form.how);
    EPartProc->setText(form.partProc);
    EMinOrder->setText(form.minOrder);
    ETax->setText(form.tax);
    EStepOrder->setText(form.stepOrder);
    // Set without the quantity question of a click.
    if (QAbstractButton *status = RGStatusButtons->button(form.status))
        status->setChecked(true);
    // A stored kind out of range checks no button and is written back as read.
    RGKindButtons->setExclusive(false);
    for (QAbstractButton *kind : RGKindButtons->buttons())
        kind->setChecked(false);
    RGKindButtons->setExclusive(true);
    if (QAbstractButton *kind = RGKindButtons->button(form.kind))
        kind->setChecked(true);
    PComp->setVisible(form.kind == 2);
    CBActive->setChecked(form.active);
    CBInXML->setChecked(form.inXml);
    ESEOTitle->setText(form.seoTitle);
    MSEODescr->setPlainText(form.seoDescr);
    MSEOKeywords->setPlainText(form.seoKeywords);
    ESEOLink->setText(form.seoLink);
    ESEOAlt->setText(form.seoAlt);
    ESEOPSU->setText(form.seoPsu);
    ENameChange();
}

catalog::GoodsForm TFGoods::readControls() const
{
    catalog::GoodsForm form = m_loadedForm; // columns the card does not show travel unchanged
    if (RGKindButtons->checkedId() >= 0)
        form.kind = RGKindButtons->checkedId();
    form.name = EName->text();
    form.descr = MDescr->toPlainText();
    form.code = ECode->text();
    form.meas = EMeas->text();
    form.price = EPrice->text();
    form.priceCurrId = idOf(CBPriceCurrID, m_currencyIds);
    form.provPrice = EProvPrice->text();
    form.ppriceCurrId = idOf(CBProvPriceCurrID, m_currencyIds);
    form.providerId = idOf(CBProviderID, m_providerIds);
    form.sale = CBDiscPrice->isChecked();
    form.discPrice = EDiscPrice->text();
    form.dpriceCurrId = idOf(CBDPriceCurrID, m_currencyIds);
    form.how = EHow->text();
    form.partProc = EPartProc->text();
    form.minOrder = EMinOrder->text();
    form.tax = ETax->text();
    form.stepOrder = EStepOrder->text();
    form.status = qMax(0, RGStatusButtons->checkedId());
    form.active = CBActive->isChecked();
    form.inXml = CBInXML->isChecked();
    form.seoTitle = ESEOTitle->text();
    form.seoDescr = MSEODescr->toPlainText();
    form.seoKeywords = MSEOKeywords->toPlainText();
    form.seoLink = ESEOLink->text();
    form.seoAlt = ESEOAlt->text();
    form.seoPsu = ESEOPSU->text();
    form.family = FamilyId;
    form.confId = ConfId;
    return form;
}

void TFGoods::PCGoodsChange(int page)
{
    if (m_filling || page < 0 || page >= PageCount || m_loaded[page])
        return;
    m_loaded[page] = true;
    platform::guarded(this, [&] {
        switch (page) {
        case InfoPage:
            InfoActivateExecute();
            break;
        case ParamPage:
            ParamActivateExecute();
            break;
        case KitPage:
            CompRefreshExecute();
            break;
        case FamilyPage:
            FamilyRefreshExecute();
            break;
        case AdvertPage:
            AdvRefreshExecute();
            break;
        default:
            break;
        }
    });
}

bool TFGoods::saveCard(bool allowNext)
{
    QStringList messages;
    const bool done = platform::guarded(this, [&] {
        std::optional<catalog::NewGoodsPlacement> placement;
        if (GoodsCardAddMode)
            placement = catalog::NewGoodsPlacement{SelectedTopicId};
        catalog::GoodsChoices choices;
        choices.hasCurrencies = !m_currencyIds.isEmpty();
        choices.hasProviders = !m_providerIds.isEmpty();
        messages = catalog::saveGoodsForm(m_shop.database, SelectedGoodsId, readControls(), choices, placement);
    });
    for (const QString &message : messages)
        platform::Messages::error(this, message, kCaption);
    if (!done || !messages.isEmpty())
        return false; // the card stays open, still marked as changed
    GoodsChanged = false;
    LastSavedId = SelectedGoodsId;
    if (GoodsCardAddMode) {
        const catalog::GoodsForm used = readControls();
        platform::guarded(this, [&] { catalog::rememberNewGoodsValues(m_shop.folder, used); }, kCaption);
    }
    if (GoodsCardAddMode && allowNext && CBNotClose->isChecked()) {
        // The next goods starts at once, with the [Goods] values just written.
        platform::guarded(this, [&] { FormShow(); }, kCaption);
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
        m_closing = true;
        finishClosing();
        QDialog::accept();
    }
}

bool TFGoods::mayClose()
{
    if (GoodsChanged) {
        switch (platform::Messages::askYesNoCancel(this, u"Сохранить изменения в свойствах товара?"_s, kCaption)) {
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
        if (!platform::guarded(this, [&] { catalog::discardNewGoods(m_shop.database, SelectedGoodsId); }, kCaption))
            return false;
    }
    return true;
}

void TFGoods::finishClosing()
{
    GoodsCardStartPage = 0;
}

void TFGoods::reject()
{
    if (!m_closing && !mayClose())
        return;
    m_closing = true;
    finishClosing();
    QDialog::reject();
}

void TFGoods::keyPressEvent(QKeyEvent *event)
{
    // Enter presses OK (the default button) and Esc closes through reject();
    // the boxes that use Enter themselves take it before it gets here.
    QDialog::keyPressEvent(event);
}

bool TFGoods::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == MName) {
            InfoSetNewValueExecute();
            return true;
        }
        if (enter && (watched == EPCode || watched == EPHow || watched == EPPrice)) {
            ParamSetStoreAddExecute();
            return true;
        }
        if (enter && watched == EPTax)
            return true; // Enter here neither saves the card nor the value
        if (watched == MName && key->key() == Qt::Key_Tab) {
            const int row = DBInfoValues->currentRow();
            if (row >= 0) {
                MName->setPlainText(m_infoValues->value(row, u"name"_s).toString());
                MName->moveCursor(QTextCursor::End);
            }
            return true;
        }
        if (watched == DBInfoValues && key->key() == Qt::Key_Space) {
            InfoSetStoreExecute();
            return true;
        }
        if (watched == DBInfoValues && key->key() == Qt::Key_Delete) {
            InfoResetStoreExecute();
            return true;
        }
        if (watched == DBInfoValues && key->key() == Qt::Key_Insert) {
            MName->setFocus();
            MName->selectAll();
            return true;
        }
        if (watched == DBParamValues && key->key() == Qt::Key_Space) {
            ParamSetStoreAddExecute();
            return true;
        }
        if (watched == DBParamValues && key->key() == Qt::Key_Delete) {
            ParamResetStoreAddExecute();
            return true;
        }
        if (watched == DBComp) {
            const bool keypad = key->modifiers() & Qt::KeypadModifier;
            QAction *action = nullptr;
            if (key->key() == Qt::Key_Insert)
                action = CompAdd;
            else if (key->key() == Qt::Key_Delete)
                action = CompDel;
            else if (keypad && key->key() == Qt::Key_Plus)
                action = CompInc;
            else if (keypad && key->key() == Qt::Key_Minus)
                action = CompDec;
            if (action) {
                if (action->isEnabled())
                    action->trigger();
                return true;
            }
        }
        if (watched == DBFamily && key->key() == Qt::Key_Insert) {
            FamilyAddExecute();
            return true;
        }
        if (watched == DBFamily && key->key() == Qt::Key_Delete) {
            FamilyDelExecute();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == IconPreview) {
        IconMakeExecute();
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == ApendixIndicator) {
        ApendixMakeExecute();
        return true;
    } else if (event->type() == QEvent::KeyRelease && watched == MName) {
        MNameSearch();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == MName->viewport()) {
        // The first click after the editor was refilled from the list selects
        // its text, so typing replaces it.
        if (m_infoEditorRefilled) {
            m_infoEditorRefilled = false;
            MName->selectAll();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFGoods::markChanged()
{
    if (!m_filling)
        GoodsChanged = true;
}

namespace catalog {

qint64 runGoodsCard(QWidget *owner, const core::OpenShop &shop, const GoodsCardRequest &request)
{
    static platform::KeptWindow<TFGoods> kept;
    return kept.get([&] { return new TFGoods(owner); })->run(shop, request);
}

} // namespace catalog
