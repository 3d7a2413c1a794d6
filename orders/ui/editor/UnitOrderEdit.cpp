/*
 * Builds and runs the modal order editor for one draft order. The dialog has two tabs: the
 * customer and basket panels share one splitter on the first tab, and the parameters page sits in
 * a scroll area on the second. A footer holds the three save buttons, each tied to a folder
 * number. All three pages read one shared OrderEditContext (m_order), which open() fills with the
 * shop, policy, draft id and goods picker, so open() must run before the dialog is shown. On the
 * first show event AInitExecute reads the draft and hands it to each page's load(). saveInto()
 * collects every page's save() into one DraftOrder record, and done() clears the panels and stores
 * the window layout whatever the result.
 */
#include "orders/ui/editor/UnitOrderEdit.h"

#include "core/channel/ui/StorefrontFooter.h"
#include "core/widgets/GridLayout.h"
#include "orders/editor/DraftClientFields.h"
#include "orders/ui/editor/OrderBasketPanel.h"
#include "orders/ui/editor/OrderCustomerPanel.h"
#include "orders/ui/editor/OrderParamsPage.h"
#include "platform/Failure.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace editor = orders::editor;

namespace orders {

// The editor lives on the stack for just this run; savedFolder() is read after runModal returns,
// and showEvent and done reset it, so it only reports a save made during this showing.
std::optional<int> runOrderEdit(platform::KeptWindows &kept, QWidget *owner, const core::OpenShop &shop,
                                const OrderEditInput &input)
{
    TFOrderEdit editor(owner, kept, input.host, input.storefront);
    editor.open(shop, input.policy, input.draftId, input.goodsPicker);
    platform::Messages::runModal(&editor);
    return editor.savedFolder();
}

TFOrderEdit::TFOrderEdit(QWidget *parent, platform::KeptWindows &kept, const core::ListWindowHost &host,
                         const core::StorefrontServices &storefront)
    : QDialog(parent), m_order{.kept = kept, .host = host}
{
    setObjectName(u"TFOrderEdit"_s);
    setWindowTitle(orders::OrderEditPage::title());
    // The designated initializer only sets kept and host, so the storefront is copied into the
    // shared context here, before any page is built from it.
    m_order.storefront = storefront;

    auto *layout = new QVBoxLayout(this);
    PCOrder = new QTabWidget(this);
    PCOrder->setObjectName(u"PCOrder"_s);
    TSClient = buildClientPage();
    PCOrder->addTab(TSClient, u"Покупатель и товары"_s);
    // The parameters page gets the same context the customer and basket panels read.
    m_params = new orders::OrderParamsPage(m_order, this);
    // The order desk shows the page in a scroll box (set per run, see open).
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"TSParams"_s);
    scroll->setWidget(m_params);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    TSParams = scroll;
    PCOrder->addTab(TSParams, u"Параметры заказа"_s);
    layout->addWidget(PCOrder, 1);

    auto *footer = new core::channel::StorefrontFooter(
        storefront.withoutServerMenu(),
        {.closeCaption = u"Отмена"_s, .closeName = u"BCancel"_s, .plainClose = true}, this);
    TBServer = footer->serverButton();
    TBServer->setPopupMode(QToolButton::DelayedPopup);
    PBLoad = footer->bar();
    // The footer's bar goes into the shared context, so the pages report progress on it.
    m_order.progress = PBLoad;
    // Folder numbers run 1 to 3 in button order, matching the numbers savedFolder reports.
    const QList<std::tuple<QString, QString, int>> saves{{u"BSend"_s, u"На отправку"_s, 1},
                                                         {u"BPreliminary"_s, u"В предварительные"_s, 2},
                                                         {u"BDraft"_s, u"В черновики"_s, 3}};
    for (const auto &[name, text, folder] : saves) {
        QPushButton *save = orders::orderEditButton(this, name, text);
        // The folder is copied into the lambda, so each button keeps its own number after the loop
        // ends.
        connect(save, &QPushButton::clicked, this, [this, f = folder] { saveInto(f); });
        footer->addButton(save);
    }
    // Cancel rejects, which goes through done() with a result other than Accepted and so drops the
    // unsaved edits.
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);
    layout->addWidget(footer);

    // Basket edits reach the figures directly: every change to the lines makes the parameters page
    // work its figures out again.
    connect(m_basket, &orders::OrderBasketPanel::linesChanged, m_params,
            &orders::OrderParamsPage::basketChanged);
    // After the customer panel has lent the channel out, the editor points it back at its own
    // server button.
    connect(m_customer, &orders::OrderCustomerPanel::channelLent, this, &TFOrderEdit::takeChannel);
    resize(980, 700);
}

TFOrderEdit::~TFOrderEdit() = default;

QWidget *TFOrderEdit::buildClientPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"TSClient"_s);
    auto *layout = new QVBoxLayout(page);
    // The splitter's object name matches the "SplitterClient" key that open() and saveLayout() use
    // to store its sizes.
    m_splitter = new QSplitter(Qt::Vertical, page);
    m_splitter->setObjectName(u"SplitterClient"_s);
    m_customer = new orders::OrderCustomerPanel(m_order, m_splitter);
    m_basket = new orders::OrderBasketPanel(m_order, m_splitter);
    m_splitter->addWidget(m_customer);
    m_splitter->addWidget(m_basket);
    // Spare height is split 2:3 between customer and basket; for example, 500 extra pixels give
    // 200 to the customer panel and 300 to the basket.
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    layout->addWidget(m_splitter);
    return page;
}

// load and save visit the pages in this order: customer, basket, then parameters.
QList<orders::OrderEditPage *> TFOrderEdit::pages() const
{
    return {m_customer, m_basket, m_params};
}

void TFOrderEdit::open(const core::OpenShop &shop, orders::sync::OrdersPolicy policy, qint64 draftId,
                       core::GoodsPicker goodsPicker)
{
    // When another shop's layout is showing, it is first saved under the old folder; an empty
    // m_layoutFolder means no layout has been loaded yet, so there is nothing to save.
    if (!m_layoutFolder.isEmpty() && m_layoutFolder != shop.folder)
        saveLayout();
    m_order.shop = shop;
    m_order.policy = std::move(policy);
    m_order.draftId = draftId;
    m_order.goodsPicker = std::move(goodsPicker);
    // Runs after the policy is stored in the context, because the page reads the switches from
    // there.
    m_params->applyPolicy();
    // The cast holds because TSParams is the scroll area the constructor created.
    auto *scroll = static_cast<QScrollArea *>(TSParams);
    const Qt::ScrollBarPolicy bars =
        m_order.policy.editorScrollBox ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    scroll->setHorizontalScrollBarPolicy(bars);
    scroll->setVerticalScrollBarPolicy(bars);
    // The layout is loaded only when the shop folder changes, so opening two drafts of the same
    // shop in turn keeps the geometry and column widths the user has now.
    if (m_layoutFolder != shop.folder) {
        m_basket->setCurrency(shop.baseCurrencyName);
        m_titledCurrency = shop.baseCurrencyName;
        m_layoutFolder = shop.folder;
        const core::WindowLayout layout(shop.folder, objectName());
        layout.loadGeometry(*this);
        m_basket->loadLayout(layout);
        layout.loadSplitter(u"SplitterClient"_s, *m_splitter);
        m_customer->loadLayout(layout);
    } else if (m_titledCurrency != shop.baseCurrencyName) {
        // The same shop with a new base currency (the order desk's catalogue
        // brought it): the titles change, the user's column layout stays.
        m_basket->retitle(shop.baseCurrencyName);
        m_titledCurrency = shop.baseCurrencyName;
    }
}

// Writes under m_layoutFolder, the folder whose layout was loaded, which is not always the shop
// about to be opened.
void TFOrderEdit::saveLayout() const
{
    const core::WindowLayout layout(m_layoutFolder, objectName());
    layout.saveGeometry(*this);
    m_basket->saveLayout(layout);
    layout.saveSplitter(u"SplitterClient"_s, *m_splitter);
    m_customer->saveLayout(layout);
}

void TFOrderEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later show events, such as a restore after minimizing, must not load the draft again; done()
    // clears the flag for the next run.
    if (m_showing)
        return;
    m_showing = true;
    // Clears the previous showing's result, so an earlier save is never reported for this one.
    m_savedFolder.reset();
    PCOrder->setCurrentWidget(TSParams);
    // guarded returns false when loading threw, for example when the draft is missing. The reject
    // is queued, so it runs after this show event has finished.
    if (!platform::guarded(
            this, [this] { AInitExecute(); }, windowTitle())) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    PCOrder->setCurrentWidget(TSClient);
    m_basket->focusLines();
}

void TFOrderEdit::takeChannel()
{
    // Without storefront services there is no channel to point at the server button.
    if (!m_order.storefront.isSet())
        return;
    // The order desk keeps its script and its channel as set at start-up.
    if (m_order.policy.editorResetsChannel)
        m_order.storefront.takeChannel(TBServer);
    else
        m_order.storefront.pointAt(TBServer);
}

void TFOrderEdit::AInitExecute()
{
    // loaded stays false until every page has loaded, so a failed load keeps done() from removing
    // the draft's empty client fields.
    m_order.loaded = false;
    takeChannel();
    loadOrder();
    m_order.loaded = true;
}

void TFOrderEdit::loadOrder()
{
    platform::BusyCursor busy;
    const auto record = editor::readDraftOrder(m_order.shop.database, m_order.draftId);
    // The failure is raised to the guard in showEvent, which shows it and closes the dialog.
    if (!record)
        throw platform::Failure(u"Заказ не найден среди черновиков."_s);
    // Prices are converted with the shop's stored conversion only when the policy asks for it;
    // otherwise an identity conversion leaves the figures as they are.
    m_order.convert = m_order.policy.editorConverts ? orders::readCurrencyConversion(m_order.shop.database)
                                                    : orders::identityConversion();
    // Every page receives the same record read above.
    for (orders::OrderEditPage *page : pages())
        page->load(*record);
}

void TFOrderEdit::saveInto(int folder)
{
    // The lambda captures by reference, which is fine because guarded runs it at once.
    platform::guarded(
        this,
        [&] {
            editor::DraftOrder record;
            // Only the id is set here; each page's save() fills in its own fields.
            record.id = m_order.draftId;
            for (const orders::OrderEditPage *page : pages())
                page->save(record);
            // The customer grid's held edits are passed apart from the record. The manager-block
            // switch tells the save whether the manager counts.
            const editor::SaveOutcome outcome =
                editor::saveEditedDraft(m_order.shop.database, record, m_customer->heldEdits(), folder,
                                        m_order.policy.editorManagerBlock);
            // The edits are written by now, whatever the outcome.
            m_customer->reloadFields();
            // On NoGoods or NoCustomer the message is shown and the dialog stays open, with no
            // folder recorded.
            switch (outcome) {
            case editor::SaveOutcome::NoGoods:
                platform::Messages::error(
                    this, u"Заказ не может быть сохранен, в нем нет ни одного товара!"_s, windowTitle());
                return;
            case editor::SaveOutcome::NoCustomer:
                platform::Messages::warning(
                    this, u"Заказ не может быть сохранен, нет какой-либо информации о покупателе!"_s,
                    windowTitle());
                return;
            case editor::SaveOutcome::Saved:
                break;
            }
            // The folder is set before accept(), and done() only clears it for other results, so
            // the caller reads it after an accept.
            m_savedFolder = folder;
            accept();
        },
        windowTitle());
}

// Every close passes through here: a save's accept, Cancel, and the window's own close or Escape.
void TFOrderEdit::done(int result)
{
    if (result != QDialog::Accepted) {
        // Closed without saving: the grid's edits go, the empty fields too.
        m_savedFolder.reset();
        m_customer->dropEdits();
        // Empty client fields are removed only if the draft finished loading; a failed load leaves
        // the database untouched.
        if (m_order.loaded)
            platform::guarded(
                this, [this] { editor::removeEmptyClientFields(m_order.shop.database, m_order.draftId); },
                windowTitle());
    }
    m_order.storefront.hideLog();
    // An empty folder means no layout was ever loaded, so there is nothing to store.
    if (!m_layoutFolder.isEmpty())
        saveLayout();
    m_showing = false;
    m_order.loaded = false;
    // The panels are emptied so the next showing starts from a fresh load.
    m_basket->clear();
    m_customer->clear();
    QDialog::done(result);
}

} // namespace orders
