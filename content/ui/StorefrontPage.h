#pragma once

// One page of content's tabbed storefront windows (StorefrontTabsWindow.h:
// the affiliate programme, the review moderation), and what the pages of one
// window share. A page opens its lists when the window opens (load), lets
// them go when it closes (clear) and keeps its grids' layouts with the
// window's. It talks to the storefront only through the shared context: the
// exchange step disables every page while a request runs, and a listing reply
// is loaded with the window's bar.

#include "content/listing/ListingReply.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QProgressBar;
class QTabWidget;

namespace core {
class WindowLayout;
}

namespace platform {
class KeptWindows;
}

namespace content {

class StorefrontPageContext
{
public:
    StorefrontPageContext(platform::KeptWindows &kept, const core::StorefrontServices &storefront,
                          QString title);

    const core::OpenShop &shop() const { return m_shop; }
    const core::StorefrontServices &storefront() const { return m_storefront; }
    // The program's kept windows, which the pages' dialogs open theirs over
    // (the calculator, the goods picker).
    platform::KeptWindows &kept() const { return m_kept; }
    // The window's caption, which its messages take.
    const QString &title() const { return m_title; }
    // The window: the owner of the pages' dialogs and messages, so that they
    // stay with it whichever tab is current.
    QWidget *window() const { return m_window; }

    // The exchange step: sends with the pages disabled; false after a failed
    // request (the channel told the user) or with no channel at all.
    bool exchange(const core::channel::Request &request, core::channel::Reply &reply) const;
    // Loads a listing reply's section into the table (one transaction) with
    // the window's progress bar; false (the reason shown, the old rows kept)
    // when it cannot be loaded.
    bool loadListing(const core::channel::Reply &reply, QStringView section, QStringView table,
                     listing::LoadMode mode, listing::ListingCounts &counts) const;

    // The page is the window's current tab.
    bool isCurrentPage(const QWidget *page) const;

    // The window's actions by their names (tests trigger them so).
    void addAction(QAction *action);
    QAction *action(const QString &name) const { return m_actions.value(name); }

private:
    friend class StorefrontTabsWindow;

    platform::KeptWindows &m_kept;
    core::StorefrontServices m_storefront;
    QString m_title;
    core::OpenShop m_shop;
    QWidget *m_window = nullptr;
    QTabWidget *m_pages = nullptr; // disabled while a request runs
    QProgressBar *m_bar = nullptr;
    QHash<QString, QAction *> m_actions;
};

class StorefrontPage : public QWidget
{
    Q_OBJECT
public:
    StorefrontPage(StorefrontPageContext &context, const QString &name, QWidget *parent);

    // The window opens: the page shows what the shop holds.
    virtual void load() = 0;
    // The window closes: the page's lists let go of their rows.
    virtual void clear() {}
    virtual void loadLayout(const core::WindowLayout &) {}
    virtual void saveLayout(const core::WindowLayout &) const {}

protected:
    StorefrontPageContext &context() const { return m_context; }
    const core::OpenShop &shop() const { return m_context.shop(); }
    const QString &title() const { return m_context.title(); }
    QWidget *owner() const { return m_context.window(); }
    bool exchange(const core::channel::Request &request, core::channel::Reply &reply) const
    {
        return m_context.exchange(request, reply);
    }

    // A named action of the window; its shortcut acts within the widgets it is added to.
    QAction *makeAction(const QString &name, const QString &caption, const QKeySequence &keys = {});
    // The action runs the work guarded: a failure is shown under the window's caption.
    void onAction(QAction *action, std::function<void()> work);

private:
    StorefrontPageContext &m_context;
};

} // namespace content
