#include "content/ui/partners/UnitPartner.h"

#include "content/listing/ExchangeStep.h"
#include "content/ui/partners/UnitPartnerDescr.h"
#include "core/channel/ui/StorefrontFooter.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kWindowName = u"FPartner"_s;

} // namespace

TFPartner::TFPartner(QWidget *parent, const core::StorefrontServices &storefront)
    : QDialog(parent), m_storefront(storefront)
{
    setObjectName(kWindowName);
    setWindowTitle(u"Партнерская программа"_s);
    resize(1000, 680);
    new core::TagConvention(this, {u"partner_main"_s, u"partner_click"_s, u"partner_payment"_s, u"partner"_s,
                                   u"partner_account"_s, u"partner_stat"_s, u"partner_stat_common"_s,
                                   u"partner_stat_top"_s, u"partner_stat_days"_s, u"partner_stat_month"_s,
                                   u"partner_block_site"_s});
    auto *layout = new QVBoxLayout(this);
    PCMain = new QTabWidget(this);
    PCMain->setObjectName(u"PCMain"_s);
    layout->addWidget(PCMain, 1);
    const auto page = [this](const QString &name, const QString &caption) {
        auto *widget = new QWidget(PCMain);
        widget->setObjectName(name);
        PCMain->addTab(widget, caption);
        return widget;
    };
    buildCatalogPage(page(u"TSPartners"_s, u"Каталог партнеров"_s));
    buildAccountPage(page(u"TSAccount"_s, u"Журнал расчетов"_s));
    buildStatPage(page(u"TSStat"_s, u"Статистика"_s));
    buildSettingsPage(page(u"TSOptions"_s, u"Настройки"_s));
    buildMailPage(page(u"TSMail"_s, u"Рассылка партнерам сообщения"_s));

    m_footer = new core::channel::StorefrontFooter(m_storefront,
                                                   {.closeCaption = u"&Закрыть"_s, .plainClose = true}, this);
    layout->addWidget(m_footer);
    connect(m_footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);
}

TFPartner::~TFPartner() = default;

void TFPartner::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
}

QAction *TFPartner::makeAction(const QString &name, const QString &caption, const QKeySequence &keys)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    m_actions.insert(name, action);
    return action;
}

void TFPartner::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        const core::WindowLayout layout(m_shop.folder, kWindowName);
        layout.loadGeometry(*this);
        for (core::DataGrid *grid : {DBPartners, DBAccount, DBBlock, DBClick, DBPayment, DBStatTop, DBStatDays,
                                     DBStat, DBStatMonth})
            layout.loadGrid(grid->objectName(), *grid);
        layout.loadSplitter(u"SPAccount"_s, *SPAccount);
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    AInitExecute();
    DBPartners->setFocus();
}

void TFPartner::AInitExecute()
{
    PCMain->setCurrentIndex(0);
    PCStat->setCurrentIndex(0);
    PCOptions->setCurrentIndex(0);
    EMailSubject->clear();
    MMailText->clear();
    loadSettings();
    if (m_storefront.isSet()) {
        m_storefront.takeChannel(m_footer->serverButton());
    }
    openPartners();
    openAccount();
    openTariffs();
    openPayments();
    openBlocked();
    for (const auto kind : {content::partners::StatKind::Common, content::partners::StatKind::Top,
                            content::partners::StatKind::Visits, content::partners::StatKind::Days,
                            content::partners::StatKind::Month})
        openStat(kind);
    CBStatCommonTypeChange();
    PCMain->setEnabled(true);
    m_footer->bar()->hide();
}

bool TFPartner::exchange(const core::channel::Request &request, core::channel::Reply &reply)
{
    if (!m_storefront.isSet())
        return false;
    content::listing::ExchangeStep step(m_storefront.channel(), [this](bool on) { PCMain->setEnabled(on); });
    core::channel::Request sent = request;
    reply = step.send(sent);
    return reply.ok();
}

bool TFPartner::loadListing(const core::channel::Reply &reply, QStringView section, QStringView table,
                            content::listing::LoadMode mode, content::listing::ListingCounts &counts)
{
    const core::db::TableDef *def = core::db::findShopTable(table);
    if (!def)
        return false;
    return platform::guarded(this, [&] {
        platform::LongJob job({.bar = m_footer->bar(), .userInput = false});
        const content::listing::ListingLoad load = content::listing::loadListingReply(
            reply.answerBytes, section, m_shop.database, *def, mode, job.reporter());
        counts = load.counts;
    });
}

void TFPartner::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_footer->closeButton()->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFPartner::saveLayouts() const
{
    const core::WindowLayout layout(m_shop.folder, kWindowName);
    layout.saveGeometry(*this);
    for (core::DataGrid *grid :
         {DBPartners, DBAccount, DBBlock, DBClick, DBPayment, DBStatTop, DBStatDays, DBStat, DBStatMonth})
        layout.saveGrid(grid->objectName(), *grid);
    layout.saveSplitter(u"SPAccount"_s, *SPAccount);
}

void TFPartner::done(int result)
{
    if (BOptionsSave->isEnabled() &&
        platform::Messages::askYesNo(this, u"Сохранить настройки партнерской программы?"_s, windowTitle()))
        platform::guarded(this, [this] { AOptionsSaveExecute(); });
    m_storefront.hideLog();
    if (m_descr && m_descr->isVisible())
        m_descr->hide();
    if (isMaximized()) {
        showNormal();
        if (const QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
    }
    saveLayouts();
    for (core::db::SqlGridModel *model :
         {QPartners, QAccount, QClick, QPayment, QBlock, QStatCommon, QStatTop, QStat, QStatDays, QStatMonth})
        model->clear();
    QDialog::done(result);
}
