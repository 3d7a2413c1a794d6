/*
 * Builds the dialog that updates the shop's prices from the storefront. The constructor lays out
 * nine option boxes, a progress bar and the storefront footer. runPriceUpdate fetches the kept
 * window, and prepare hands it the shop and services before every showing. A program-made show
 * reloads the options from Shop.ini and takes the request channel for the server button. OK saves
 * the options, opens the shop database and runs PriceUpdate, whose requests go as GET_PRICE_LIST
 * to the update script. While it runs, OK and Cancel are disabled and reject refuses Esc. Every
 * close hides the connection log through done and FormClose.
 */
#include "publishing/ui/prices/UnitPriceUpdate.h"

#include "core/channel/ui/StorefrontFooter.h"
#include "core/widgets/ListWindow.h"
#include "core/widgets/ShopCheck.h"
#include "platform/Failure.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "publishing/prices/PriceUpdate.h"
#include "publishing/ui/StorefrontRequest.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;
using publishing::prices::PriceUpdate;
using publishing::prices::PriceUpdateOptions;

namespace publishing {

namespace {
// The storefront script every price request is sent to.
const QString kScript = u"/admin/update.php"_s;
}

TFPriceUpdate::TFPriceUpdate(QWidget *owner, core::ListWindowHost host,
                             const core::StorefrontServices &storefront)
    : QDialog(owner), m_storefront(storefront)
{
    setObjectName(u"FPriceUpdate"_s);
    setWindowTitle(u"Обновление прайс-листа с сервера"_s);
    platform::DialogSkeleton skeleton(this);

    auto *group = new QGroupBox(u"Обновляемые поля"_s, this);
    auto *grid = new QGridLayout(group);
    // The order here must match option() and PriceUpdateOptions::byIndex: index i is the same box
    // in all three places.
    const std::pair<QCheckBox **, QString> boxes[] = {
        {&CBHow, u"Количество"_s},
        {&CBStatus, u"Статус товара"_s},
        {&CBActive, u"Состояние товара"_s},
        {&CBXML, u"XML-статус"_s},
        {&CBProvPrice, u"Цена поставщика"_s},
        {&CBPrice, u"Цена базовая"_s},
        {&CBDiscPrice, u"Цена распродажи"_s},
        {&CBPartProc, u"Партнерский процент"_s},
        {&CBCurrency, u"Курсы валют (множитель)"_s},
    };
    const QString names[] = {u"CBHow"_s,       u"CBStatus"_s,    u"CBActive"_s,
                             u"CBXML"_s,       u"CBProvPrice"_s, u"CBPrice"_s,
                             u"CBDiscPrice"_s, u"CBPartProc"_s,  u"CBCurrency"_s};
    int i = 0;
    for (const auto &[box, caption] : boxes) {
        *box = new QCheckBox(caption, group);
        (*box)->setObjectName(names[i]);
        // Two columns: goods fields on the left, prices and rates on the right.
        grid->addWidget(*box, i < 4 ? i : i - 4, i < 4 ? 0 : 1);
        ++i;
    }
    skeleton.body()->addWidget(group);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(u"ProgressBar"_s);
    ProgressBar->setTextVisible(false);
    // The bar keeps its place while hidden, so the window does not jump.
    QSizePolicy keep = ProgressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ProgressBar->setSizePolicy(keep);
    skeleton.body()->addWidget(ProgressBar);

    // The footer is built with the services given at construction; a later prepare changes only
    // m_storefront.
    auto *footer = new core::channel::StorefrontFooter(
        m_storefront, {.closeCaption = u"Отмена"_s, .closeName = u"BCancel"_s, .plainClose = true}, this);
    skeleton.body()->addWidget(footer);
    BServer = footer->serverButton();
    BOk = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    footer->addButton(BOk);
    BCancel = footer->closeButton();
    // The footer's close goes through reject, so it gets the same refusal during an update as Esc.
    connect(footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);
    connect(BOk, &QPushButton::clicked, this, &TFPriceUpdate::BOkClick);

    Tag = new core::TagConvention(this, {u"store_add"_s}, std::move(host));
}

void TFPriceUpdate::prepare(const core::OpenShop &shop, const core::StorefrontServices &storefront)
{
    m_shop = shop;
    // The services replace those given at construction; FormShow takes their channel on the next
    // showing.
    m_storefront = storefront;
}

QCheckBox *TFPriceUpdate::option(int index) const
{
    QCheckBox *const boxes[] = {CBHow,   CBStatus,    CBActive,   CBXML,     CBProvPrice,
                                CBPrice, CBDiscPrice, CBPartProc, CBCurrency};
    // index must be 0 to 8; the array follows the same order as the constructor's boxes.
    return boxes[index];
}

void TFPriceUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as un-minimizing. Only shows made by the
    // program reload the options, so ticks not yet saved survive a restore.
    if (!event->spontaneous())
        FormShow();
}

void TFPriceUpdate::FormShow()
{
    const PriceUpdateOptions options = PriceUpdateOptions::load(m_shop.folder);
    for (int i = 0; i < 9; ++i)
        option(i)->setChecked(options.byIndex(i));
    // Without services the server button is left as it was; OK then refuses with a Failure.
    if (m_storefront.isSet()) {
        m_storefront.takeChannel(BServer);
    }
    ProgressBar->hide();
    // Both buttons are enabled and the bar is hidden for the new showing.
    setIdle(true);
}

void TFPriceUpdate::setIdle(bool idle)
{
    BOk->setEnabled(idle);
    // Disabling Cancel is what makes reject ignore Esc.
    BCancel->setEnabled(idle);
    if (idle)
        ProgressBar->hide();
}

void TFPriceUpdate::BOkClick()
{
    // Does nothing while an update is running, when OK is disabled.
    if (!BOk->isEnabled())
        return;
    PriceUpdateOptions options;
    for (int i = 0; i < 9; ++i)
        options.byIndex(i) = option(i)->isChecked();
    bool finished = false;
    platform::guarded(this, [&] {
        // Saved before the services check, so the ticks are kept even when the update cannot
        // start.
        options.save(m_shop.folder);
        if (!m_storefront.isSet())
            throw platform::Failure(u"Журнал Интернет-соединений недоступен."_s);
        core::openShopDatabase(m_shop);
        setIdle(false);
        // The guard enables the buttons and hides the bar again however the body ends, including
        // by a throw.
        const auto idle = qScopeGuard([this] { setIdle(true); });
        platform::LongJob job({.bar = ProgressBar});
        // The sender keeps its own copy of the services, not a pointer to the window.
        const core::StorefrontServices storefront = m_storefront;
        PriceUpdate update(m_shop.database, options,
                           [storefront](const QString &values) -> std::optional<QByteArray> {
                               const core::channel::Reply reply = storefront.channel().send(
                                   publishing::storefrontRequest(kScript, u"GET_PRICE_LIST"_s, values));
                               // A failed reply becomes nullopt, and PriceUpdate gets no bytes for
                               // that request.
                               if (!reply.ok())
                                   return std::nullopt;
                               return reply.answerBytes;
                           });
        update.setProgress(job.reporter());
        // If anything above throws, this assignment is skipped and finished stays false.
        finished = update.run();
    });
    if (!finished)
        return; // the window stays open, its buttons enabled
    platform::Messages::information(this, u"Обновление данных с сервера успешно завершено!"_s);
    accept();
}

void TFPriceUpdate::reject()
{
    // Esc works only while "Отмена" does: never in the middle of an update.
    if (!BCancel->isEnabled())
        return;
    QDialog::reject();
}

void TFPriceUpdate::done(int result)
{
    // FormClose runs before the base close on every path, whether accept, reject or Esc.
    FormClose();
    QDialog::done(result);
}

void TFPriceUpdate::FormClose()
{
    // The shared tables are given back by the Tag convention when the window hides.
    m_storefront.hideLog();
}

int runPriceUpdate(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                   const core::StorefrontServices &storefront)
{
    // The window is made once, with the first host and services; prepare refreshes the shop and
    // services on every call.
    TFPriceUpdate *window =
        kept.get<TFPriceUpdate>([&](QWidget *owner) { return new TFPriceUpdate(owner, host, storefront); });
    window->prepare(shop, storefront);
    return platform::Messages::runModal(window);
}

} // namespace publishing
