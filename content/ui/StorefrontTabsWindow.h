#pragma once

// The frame of content's tabbed windows that talk to the storefront directly
// (the affiliate programme, the review moderation): the page control "PCMain"
// over the window's pages (StorefrontPage.h) and the storefront footer below
// it (the server button, the bar of the long jobs, "Закрыть"). It opens the
// pages when it is shown (the first tab current, the channel lent to its
// server button), closes on Esc as on its close button, keeps its geometry
// and its pages' grids in the shop's layouts, and lets the pages' lists go
// when it closes.

#include "content/ui/StorefrontPage.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QStringList>

namespace core::channel {
class StorefrontFooter;
}

namespace content {

struct StorefrontTabsOptions
{
    QString name; // the window's name in the shop's layouts
    QString title;
    QSize size;
    QStringList tables; // the shop tables its lists show (core::TagConvention)
};

class StorefrontTabsWindow : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, which the pages' dialogs use;
    // `host`: the program's list-window host.
    StorefrontTabsWindow(QWidget *parent, platform::KeptWindows &kept, core::ListWindowHost host,
                         const core::StorefrontServices &storefront, const StorefrontTabsOptions &options);
    ~StorefrontTabsWindow() override;

    // Before each showing.
    void setShop(const core::OpenShop &shop);

    // The opening sequence (run when the window is shown).
    void AInitExecute();

    QAction *action(const QString &name) const { return m_context.action(name); }

    void done(int result) override;

protected:
    StorefrontPageContext &context() { return m_context; }
    const core::OpenShop &shop() const { return m_context.shop(); }
    QTabWidget *pageControl() const { return PCMain; }

    // The pages are added in the order of their tabs.
    void addPage(StorefrontPage *page, const QString &caption);

    // Before the pages load (a page's own tabs back to the first, ...).
    virtual void beforeLoad() {}
    // After the pages loaded.
    virtual void afterLoad() {}
    // The control that has the focus once the window opened.
    virtual QWidget *firstFocus() const = 0;
    // Closing: what the user edited and did not keep yet is offered first.
    virtual void confirmClose() {}
    // Closing, the log hidden: the window's own companions go too.
    virtual void closeCompanions() {}

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void saveLayouts() const;

    StorefrontPageContext m_context;
    QTabWidget *PCMain = nullptr;
    core::channel::StorefrontFooter *m_footer = nullptr; // TBServer, PBLoad, BClose
    QList<StorefrontPage *> m_pages;
};

} // namespace content
