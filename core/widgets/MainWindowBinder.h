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

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <stdexcept>

class QMenu;
class QWidget;
class TFLogView;

namespace core {

// The points where the main window calls into the subsystems. An unset hook does nothing.
enum class MainHook {
    ClearSectionText,   // empties the section text editor and its reference copy (start-up)
    ServerSetup,        // the server settings window, opened by the start-up
    ServerDBMakeBackup, // the server backup window, opened by the start-up
    DBMakeBackup,       // the local backup window, opened by the start-up
    ReminderCheck,      // the start-up's check of the backup reminder
    VersionCheck,       // the start-up's check for a newer program
};

// The hook's name as written in code ("VerifySaveHTML"), for messages.
QString mainHookName(MainHook hook);

// The goods a group operation works on, as the goods page shows them: the
// selected rows in grid order (the current row when none is selected),
// whether more than one row is selected, and the section shown.
struct GoodsGroupSelection
{
    bool multiSelect = false;
    QList<qint64> selectedIds;
    qint64 sectionId = 0;
};

// The catalogue's section area as the frame sees it: the section tree panel
// on the left, the section pages on the right, and what the frame asks of the
// catalogue at start-up, at close and around the windows that work on the
// catalogue. The frame places the two widgets (and owns them from then on);
// it knows nothing of sections itself.
class SectionAreaHost
{
public:
    virtual ~SectionAreaHost() = default;

    // The panel headed "Разделы" with the tree, and the tree control inside it
    // (the frame puts the tree's tool bar above it and its context menu on it).
    virtual QWidget *treePanel() = 0;
    virtual QWidget *sectionTree() = 0;
    // The page control with the five section pages.
    virtual QWidget *pageArea() = 0;
    // The goods page's grid, for the goods tool bar and context menu; nullptr
    // while there is no goods page.
    virtual QWidget *goodsGrid() { return nullptr; }

    // Reloads the shop's four option lists into `shop` and refills the pages'
    // boxes. Every list loads on its own; a list file that cannot be read
    // leaves its list empty and is reported, all of them in one
    // platform::Failure after the others have loaded.
    virtual void loadSectionOptions(OpenShop &shop) = 0;
    // Rebuilds the tree from the open shop, selects the first section on the
    // goods page and empties the goods buffer.
    virtual void initTree() = 0;
    // Saves the open page for the selected section (closing, shop switch,
    // upload, imports, exports, group dialogs). Throws platform::Failure.
    virtual void saveOpenPage() = 0;
    // Loads the open page again for the selected section, after a window
    // changed what it shows.
    virtual void reloadOpenPage() = 0;
    // The section selected in the tree, 0 for none.
    virtual qint64 selectedTopicId() const = 0;
    // The goods page's selection, and its restoring after a group dialog.
    virtual GoodsGroupSelection groupSelection() const = 0;
    virtual void restoreSelection(const GoodsGroupSelection &selection) = 0;
    // The column dialog of the goods grid (does nothing without a goods page).
    virtual void editGoodsColumns() {}
    // Lets go of the shop's database (every query of the pages ends), before
    // the shop is closed, checked or swapped.
    virtual void releaseShop() = 0;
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

    // The catalogue's section area (tree and pages), given once: the main
    // window places its widgets and calls it for the tree and the open page.
    // The area object stays the caller's (it may be a child of ownerWindow()).
    // Throws BindError when given twice or null.
    virtual void setSectionArea(SectionAreaHost *area) = 0;

    // Throws BindError for a hook given twice or an empty handler.
    virtual void setHook(MainHook hook, std::function<void()> handler) = 0;

    // The main window as a widget: the owner of the windows the handlers open.
    virtual QWidget *ownerWindow() = 0;

    // The request log, which owns the program's request channel, for the
    // windows that talk to the storefront; nullptr where there is none.
    virtual TFLogView *requestLog() { return nullptr; }
    // The server menu (item 0 the request log, item 1 the connection
    // parameters): the drop-down of every exchange window's server button.
    virtual QMenu *serverMenu() { return nullptr; }
    // Saves the section page that is open (text, selection, settings), as a
    // window that reads or sends the catalogue does before it opens.
    virtual void saveOpenSectionPage() {}
    // Runs a dialog that changes a group of goods: the goods page's selection
    // is taken, the open section page saved, the dialog run with the selection,
    // the page reloaded and the same goods selected again.
    virtual void runGroupOperation(const std::function<void(const GoodsGroupSelection &)> &dialog)
    {
        dialog({});
    }

    // The shop open now. Handlers read it when they run and hand it to the
    // windows they open: the start-up refills it at every shop switch, and it
    // is empty (no folder, an invalid connection) while no shop is open.
    virtual const OpenShop &openShop() const = 0;

    // --- Services one subsystem lends the others (MainServices.h) ---
    // Kept by the binder itself, the same for every program's main window.
    // Set once while binding; BindError when set twice or empty.
    void setGoodsPicker(GoodsPicker picker);
    void setPictureEditor(PictureEditor editor);
    // The service for a window being bound: a callable that reaches the
    // service set now or later in the binding. Asking records the need: when
    // the binding ends (finishBinding), a service that a bound window needs
    // and no subsystem set is a BindError naming it.
    GoodsPicker goodsPicker();
    PictureEditor pictureEditor();
    // Ends the binding; throws BindError naming the first service needed but
    // never set.
    void finishBinding() const;

    // How this program's list windows take and give back the shop's tables;
    // none by default (the windows then take no tables).
    virtual ListWindowHost listWindowHost() { return {}; }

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

    // The main window's progress bar: a position of `maximum`; a negative
    // maximum hides the bar.
    virtual void showProgress(int value, int maximum) { (void)value, (void)maximum; }

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

} // namespace core
