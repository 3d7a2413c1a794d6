#include "content/ui/reviews/UnitGoodsVoice.h"

#include "content/listing/ExchangeStep.h"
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

const QString kGoodsVoiceWindow = u"FGoodsVoice"_s;

} // namespace

TFGoodsVoice::TFGoodsVoice(QWidget *parent, const core::StorefrontServices &storefront)
    : QDialog(parent), m_storefront(storefront)
{
    setObjectName(kGoodsVoiceWindow);
    setWindowTitle(u"Отзывы и голосования по товарам"_s);
    resize(980, 640);
    new core::TagConvention(this, {u"store_comment"_s, u"comment_block"_s});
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
    buildReviewsPage(page(u"TSReviews"_s, u"Контроль отзывов"_s));
    buildBlockPage(page(u"TSBlock"_s, u"Черный список"_s));

    m_footer = new core::channel::StorefrontFooter(m_storefront,
                                                   {.closeCaption = u"&Закрыть"_s, .plainClose = true}, this);
    layout->addWidget(m_footer);
    connect(m_footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);
}

TFGoodsVoice::~TFGoodsVoice() = default;

void TFGoodsVoice::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
}

QAction *TFGoodsVoice::addAction(const QString &name, const QString &caption, void (TFGoodsVoice::*run)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    m_actions.insert(name, action);
    if (run)
        connect(action, &QAction::triggered, this, [this, run] { platform::guarded(this, [this, run] { (this->*run)(); }); });
    return action;
}

void TFGoodsVoice::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        const core::WindowLayout layout(m_shop.folder, kGoodsVoiceWindow);
        layout.loadGeometry(*this);
        layout.loadGrid(DBReviews->objectName(), *DBReviews);
        layout.loadGrid(DBBlock->objectName(), *DBBlock);
        layout.loadSplitter(SPReviews->objectName(), *SPReviews);
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    AInitExecute();
    DBReviews->setFocus();
}

void TFGoodsVoice::AInitExecute()
{
    PCMain->setCurrentIndex(0);
    if (m_storefront.isSet()) {
        m_storefront.takeChannel(m_footer->serverButton());
    }
    openReviews();
    openBlockList();
    PCMain->setEnabled(true);
    m_footer->bar()->hide();
}

bool TFGoodsVoice::exchange(const core::channel::Request &request, core::channel::Reply &reply)
{
    if (!m_storefront.isSet())
        return false;
    content::listing::ExchangeStep step(m_storefront.channel(), [this](bool on) { PCMain->setEnabled(on); });
    reply = step.send(request);
    return reply.ok();
}

bool TFGoodsVoice::loadListing(const core::channel::Reply &reply, QStringView section, QStringView table,
                               content::listing::ListingCounts &counts)
{
    const core::db::TableDef *def = core::db::findShopTable(table);
    if (!def)
        return false;
    return platform::guarded(this, [&] {
        platform::LongJob job({.bar = m_footer->bar(), .userInput = false});
        const content::listing::ListingLoad load =
            content::listing::loadListingReply(reply.answerBytes, section, m_shop.database, *def,
                                               content::listing::LoadMode::Replace, job.reporter());
        counts = load.counts;
    });
}

void TFGoodsVoice::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_footer->closeButton()->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFGoodsVoice::eventFilter(QObject *watched, QEvent *event)
{
    // The letter keys act while a grid itself has the focus, with or without
    // modifiers; typed into a grid's filter row they stay letters.
    if (event->type() == QEvent::KeyPress && (watched == DBReviews || watched == DBBlock)) {
        auto *grid = static_cast<QWidget *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        QAction *run = nullptr;
        if (grid->hasFocus() && watched == DBReviews && key == Qt::Key_R)
            run = m_actions.value(u"AGoodsVoiceGet"_s);
        else if (grid->hasFocus() && watched == DBReviews && key == Qt::Key_S)
            run = m_actions.value(u"AGoodsVoiceSend"_s);
        else if (grid->hasFocus() && watched == DBBlock && key == Qt::Key_R)
            run = m_actions.value(u"ABlockListRefresh"_s);
        if (run) {
            if (run->isEnabled())
                run->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFGoodsVoice::saveLayouts() const
{
    const core::WindowLayout layout(m_shop.folder, kGoodsVoiceWindow);
    layout.saveGeometry(*this);
    layout.saveGrid(DBReviews->objectName(), *DBReviews);
    layout.saveGrid(DBBlock->objectName(), *DBBlock);
    layout.saveSplitter(SPReviews->objectName(), *SPReviews);
}

void TFGoodsVoice::done(int result)
{
    platform::guarded(this, [this] { ATestChangesExecute(); });
    m_storefront.hideLog();
    if (isMaximized()) {
        showNormal();
        if (const QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
    }
    saveLayouts();
    QReviews->clear();
    QBlock->clear();
    QDialog::done(result);
}
