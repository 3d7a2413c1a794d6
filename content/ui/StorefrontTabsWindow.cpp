/*
 * Builds the tabbed storefront dialog and runs its life cycle. The constructor wires the tab
 * control, the footer and the shared page context. A show the program asks for restores geometry
 * and page layouts, then runs the opening sequence. done() runs the closing hooks, saves layouts
 * and clears the pages. setShop has to come before showing, because layouts are read from the
 * shop's folder.
 */
#include "content/ui/StorefrontTabsWindow.h"

#include "core/channel/ui/StorefrontFooter.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/ListWindow.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace content {

StorefrontTabsWindow::StorefrontTabsWindow(QWidget *parent, platform::KeptWindows &kept,
                                           core::ListWindowHost host,
                                           const core::StorefrontServices &storefront,
                                           const StorefrontTabsOptions &options)
    : QDialog(parent), m_context(kept, storefront, options.title)
{
    setObjectName(options.name);
    setWindowTitle(options.title);
    resize(options.size);
    new core::TagConvention(this, options.tables, std::move(host));
    auto *layout = new QVBoxLayout(this);
    PCMain = new QTabWidget(this);
    PCMain->setObjectName(u"PCMain"_s);
    layout->addWidget(PCMain, 1);
    m_footer = new core::channel::StorefrontFooter(m_context.storefront(),
                                                   {.closeCaption = u"&Закрыть"_s, .plainClose = true}, this);
    layout->addWidget(m_footer);
    connect(m_footer, &core::channel::StorefrontFooter::closeClicked, this, &QDialog::reject);
    // The context is built before these widgets exist, so its window, tab control and bar are
    // filled in here, after the footer that owns the bar has been made.
    m_context.m_window = this;
    m_context.m_pages = PCMain;
    m_context.m_bar = m_footer->bar();
}

StorefrontTabsWindow::~StorefrontTabsWindow() = default;

void StorefrontTabsWindow::setShop(const core::OpenShop &shop)
{
    m_context.m_shop = shop;
}

void StorefrontTabsWindow::addPage(StorefrontPage *page, const QString &caption)
{
    PCMain->addTab(page, caption);
    m_pages.append(page);
}

void StorefrontTabsWindow::showEvent(QShowEvent *event)
{
    // Layouts are reloaded only on a show the program asked for, not on one sent by the window
    // system. Geometry is loaded before QDialog::showEvent, so the window appears at its saved
    // place.
    if (!event->spontaneous()) {
        const core::WindowLayout layout(shop().folder, objectName());
        layout.loadGeometry(*this);
        for (StorefrontPage *page : m_pages)
            page->loadLayout(layout);
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The opening sequence runs after the base show and only on a non-spontaneous show, so a
    // spontaneous show leaves the pages' lists as they are.
    AInitExecute();
    if (QWidget *focus = firstFocus())
        focus->setFocus();
}

void StorefrontTabsWindow::AInitExecute()
{
    PCMain->setCurrentIndex(0);
    beforeLoad();
    // With storefront services set, the channel is lent to the footer's server button before any
    // page loads.
    if (m_context.storefront().isSet())
        m_context.storefront().takeChannel(m_footer->serverButton());
    for (StorefrontPage *page : m_pages)
        page->load();
    afterLoad();
    // Whatever the pages' loading left of a disabled tab control or a shown bar is reset once all
    // pages have loaded.
    PCMain->setEnabled(true);
    m_footer->bar()->hide();
}

void StorefrontTabsWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc clicks the close button instead of using QDialog's own Esc handling, so it goes the same
    // way as a click: closeClicked, then reject, then done.
    if (event->key() == Qt::Key_Escape) {
        m_footer->closeButton()->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StorefrontTabsWindow::saveLayouts() const
{
    const core::WindowLayout layout(shop().folder, objectName());
    layout.saveGeometry(*this);
    for (const StorefrontPage *page : m_pages)
        page->saveLayout(layout);
}

void StorefrontTabsWindow::done(int result)
{
    // Unsaved edits are offered first, while the pages still hold their rows; the log and
    // companions go next.
    confirmClose();
    m_context.storefront().hideLog();
    closeCompanions();
    // A maximized window is made normal and stretched to the screen's available area, so the
    // geometry saved next is a normal one the size of the screen.
    if (isMaximized()) {
        showNormal();
        if (const QScreen *screen = this->screen())
            setGeometry(screen->availableGeometry());
    }
    saveLayouts();
    for (StorefrontPage *page : m_pages)
        page->clear();
    QDialog::done(result);
}

} // namespace content
