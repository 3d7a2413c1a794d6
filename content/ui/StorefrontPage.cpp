/*
 * Lets storefront pages share one window's services. StorefrontPageContext sends requests over the
 * storefront channel, loads a reply's listing section into a shop table and records the pages'
 * actions by name. StorefrontPage makes those actions and runs their work guarded under the page
 * title.
 */
#include "content/ui/StorefrontPage.h"

#include "content/listing/ExchangeStep.h"
#include "core/shopdb/ShopTables.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"

#include <QAction>
#include <QTabWidget>

namespace content {

StorefrontPageContext::StorefrontPageContext(platform::KeptWindows &kept,
                                             const core::StorefrontServices &storefront, QString title)
    : m_kept(kept), m_storefront(storefront), m_title(std::move(title))
{
}

bool StorefrontPageContext::exchange(const core::channel::Request &request, core::channel::Reply &reply) const
{
    // Without a storefront set, no request is sent and `reply` is left untouched.
    if (!m_storefront.isSet())
        return false;
    QTabWidget *pages = m_pages;
    // The page tabs are disabled through the callback while the exchange runs. The pointer is
    // captured by value for the lambda.
    listing::ExchangeStep step(m_storefront.channel(), [pages](bool on) { pages->setEnabled(on); });
    reply = step.send(request);
    return reply.ok();
}

bool StorefrontPageContext::loadListing(const core::channel::Reply &reply, QStringView section,
                                        QStringView table, listing::LoadMode mode,
                                        listing::ListingCounts &counts) const
{
    // An unknown table name returns false without showing any failure.
    const core::db::TableDef *def = core::db::findShopTable(table);
    if (!def)
        return false;
    return platform::guarded(m_window, [&] {
        // Progress goes to the window's bar, and user input is off during the load.
        platform::LongJob job({.bar = m_bar, .userInput = false});
        const listing::ListingLoad load = listing::loadListingReply(
            reply.answerBytes, section, m_shop.database, *def, mode, job.reporter());
        counts = load.counts;
    });
}

bool StorefrontPageContext::isCurrentPage(const QWidget *page) const
{
    return m_pages->currentWidget() == page;
}

void StorefrontPageContext::addAction(QAction *action)
{
    // Actions are keyed by object name, so a second action with the same name replaces the first.
    m_actions.insert(action->objectName(), action);
}

StorefrontPage::StorefrontPage(StorefrontPageContext &context, const QString &name, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(name);
}

QAction *StorefrontPage::makeAction(const QString &name, const QString &caption, const QKeySequence &keys)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // The shortcut fires only while focus is inside this page, so pages can reuse the same
        // keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    m_context.addAction(action);
    return action;
}

void StorefrontPage::onAction(QAction *action, std::function<void()> work)
{
    connect(action, &QAction::triggered, this,
            [this, work = std::move(work)] { platform::guarded(owner(), work, title()); });
}

} // namespace content
