#pragma once

// The one way a subsystem plugs its windows into Vendbase's main window. The
// main window implements it; each subsystem offers
//     void bindMainWindow(core::MainWindowBinder &binder);
// and vendbase/ calls them all once, before the window is shown. A subsystem
// therefore never includes the main window's header, and the order desk can
// link the same windows without the main window.
//
// Binding is checked at start: a name that is no action of the main window, a
// name bound twice, a section page or a hook given twice all throw BindError,
// so a typo or two subsystems claiming one action end the start, loudly,
// instead of leaving a menu item dead.

#include "core/channel/ui/StorefrontServices.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>

class QWidget;

namespace platform {
class KeptWindows;
}

namespace core {

// The points where the main window calls into the subsystems. An unset hook does nothing.
enum class MainHook {
    ClearSectionText,   // empties the section text editor and its reference copy (start-up)
    ServerSetup,        // the server settings window, opened by the start-up
    ServerDBMakeBackup, // the server backup window, opened by the start-up
    DBMakeBackup,       // the local backup window, opened by the start-up
    ReminderCheck,      // the start-up's check of the backup reminder
    VersionCheck,       // the start-up's check for a newer program

    // The catalogue's section area, which the frame places (setSectionArea) but
    // does not know:
    LoadSectionOptions, // reloads the shop's section option lists; throws platform::Failure
                        // naming the list files that could not be read, after the others loaded
    InitTree,           // rebuilds the section tree from the open shop, selects the first section
    ReloadSectionTree,  // rebuilds the tree after a window changed the sections, keeping the selection
    SaveOpenPage,       // saves the open section page; throws platform::Failure
    ReloadOpenPage,     // loads the open section page again after a window changed what it shows
    ReleaseShop,        // the section pages let go of the shop's database (every query ends)
};
inline constexpr std::size_t kMainHookCount = std::size_t(MainHook::ReleaseShop) + 1;

// The hook's name as written in code ("VerifySaveHTML"), for messages.
QString mainHookName(MainHook hook);

// The widgets of the catalogue's section area that the frame places: the panel
// headed "Разделы" (the splitter's left pane) and the page control (the right
// one), which the frame owns from then on, and the two controls inside them
// that get the frame's tool bars and context menus: the section tree and the
// goods page's grid (nullptr while there is no goods page).
struct SectionAreaWidgets
{
    QWidget *treePanel = nullptr;
    QWidget *pageArea = nullptr;
    QWidget *sectionTree = nullptr;
    QWidget *goodsGrid = nullptr;
};

// A binding that cannot be right: the program's own fault, found at start.
class BindError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class MainWindowBinder
{
public:
    MainWindowBinder();
    virtual ~MainWindowBinder();
    MainWindowBinder(const MainWindowBinder &) = delete;
    MainWindowBinder &operator=(const MainWindowBinder &) = delete;

    // Gives the action `actionName` (e.g. "AOptions") its handler and enables
    // it. A handler's failure (platform::Failure or std::exception) is shown to
    // the user as an error message. Throws BindError for an unknown or an
    // already bound name.
    virtual void bind(QStringView actionName, std::function<void()> handler) = 0;

    // The catalogue's section area, given once: the main window places its
    // widgets; everything else it asks of the area goes through the hooks the
    // catalogue sets (LoadSectionOptions, InitTree, SaveOpenPage, ...). Throws
    // BindError when given twice or without its two panes.
    virtual void setSectionArea(const SectionAreaWidgets &area) = 0;

    // Throws BindError for a hook given twice or an empty handler.
    virtual void setHook(MainHook hook, std::function<void()> handler) = 0;

    // The main window as a widget: the owner of the windows the handlers open.
    virtual QWidget *ownerWindow() = 0;

    // The program's storefront services (its request channel, the server menu
    // and the server buttons' hook) for the windows that talk to the
    // storefront; the empty value where there are none.
    virtual StorefrontServices storefront() { return {}; }
    // Saves the section page that is open (text, selection, settings), as a
    // window that reads or sends the catalogue does before it opens. Throws
    // platform::Failure.
    virtual void saveOpenSectionPage() {}

    // The shop open now. Handlers read it when they run and hand it to the
    // windows they open: the start-up refills it at every shop switch, and it
    // is empty (no folder, an invalid connection) while no shop is open.
    virtual const OpenShop &openShop() const = 0;

    // --- Services one subsystem lends the others (MainServices.h) ---
    // Kept by the binder itself, the same for every program's main window.
    // Set once while binding; BindError when set twice or empty.
    void setGoodsPicker(GoodsPicker picker);
    void setPictureEditor(PictureEditor editor);
    void setPaymentMethodsOpener(PaymentMethodsOpener open);
    // The service for a window being bound: a callable that reaches the
    // service set now or later in the binding. Asking records the need: when
    // the binding ends (finishBinding), a service that a bound window needs
    // and no subsystem set is a BindError naming it.
    GoodsPicker goodsPicker();
    PictureEditor pictureEditor();
    PaymentMethodsOpener paymentMethodsOpener();
    // Ends the binding; throws BindError naming the first service needed but
    // never set.
    void finishBinding() const;

    // How this program's list windows take and give back the shop's tables;
    // none by default (the windows then take no tables).
    virtual ListWindowHost listWindowHost() { return {}; }

    // The program's kept windows (platform/ui/KeptWindow.h), for the windows
    // a handler opens on first use and keeps: parented to the main window,
    // closed on a shop change. A subsystem takes the reference while binding
    // and hands it to its handlers. By default the binder keeps a registry
    // of its own over ownerWindow().
    virtual platform::KeptWindows &keptWindows();

    // Rebuilds the section tree from the open shop (after a window changed the
    // sections: an import, a configuration), keeping the selected section.
    virtual void reloadSectionTree() {}

    // Reloads the section option lists of the open shop from its folder
    // (throws platform::Failure for a missing list), and the open section page
    // of the selected section, after a window changed what they show.
    virtual void reloadSectionOptions() {}
    virtual void reloadSectionPage() {}

    // The shop options window opened on its page `page` (1: "Каталог").
    virtual void showShopOptions(int page) { (void)page; }

    // The main window's progress bar: `done` of `total`; a negative total
    // hides the bar.
    virtual void showProgress(qint64 done, qint64 total) { (void)done, (void)total; }

    // The surfaces of the main window that the pages it hosts keep up to date
    // (the goods page its counts and its actions' states, the section tree
    // its actions' states): handed over here, so a page never looks a widget
    // of the main window up by its name. Nothing where the window has none.
    //
    // `text` in the status bar's panel `panel` (0 to 4 the pages' counts and
    // states, 5 the message panel). Throws BindError for a panel the status
    // bar does not have.
    virtual void showStatus(int panel, const QString &text) { (void)panel, (void)text; }
    // Enables or disables the main window's action `actionName` ("EditGoods").
    // Throws BindError for a name that is no action of the main window.
    virtual void enableAction(QStringView actionName, bool enabled) { (void)actionName, (void)enabled; }

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

} // namespace core
