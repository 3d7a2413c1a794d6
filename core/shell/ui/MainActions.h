#pragma once

// The main window's action hub: every menu, tool bar, drop-down, context menu
// and shortcut of the main window, declared once as data.
//
// mainActions() is the action list: name, caption, shortcut, hint and picture.
// Every action stands in its menus disabled until the piece of the program that
// brings its window binds it (core::MainWindowBinder::bind, which the main
// window passes on to MainActionHub::bind); vendbase/ binds them all at start.
//
// mainPlace() lays the actions out: the menu bar, the main tool bar with its
// three drop-downs, the goods page's and the section tree's tool bars, the
// server menu PMServer and the context menus of the section tree (PMTopic) and
// the goods grid (PMGoods). Each bar and menu carries its name as objectName.
//
// installMainActions(main) builds all of it on the main window (once; a second
// call returns the hub built before). Every QAction is a child of the main
// window whose objectName is the action's name; the main window hands the hub
// out (TFMain::actionHub()->action(u"AGoodsExport")).
//
// Conventions of the windows opened from here: created on first use and kept
// (platform/ui/KeptWindow.h), shown modally; a list window opened from the main
// window closes the shared tables when it closes (core/widgets/ListWindow.h).

#include <QKeyCombination>
#include <QObject>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <span>

class QAction;
class QMenu;
class QMainWindow;
class QToolBar;
class QWidget;
namespace core {

class TFMain;

struct MainActionDef
{
    QStringView name;                                            // "ReestrShops"
    QStringView caption;                                         // also the hint unless `hint` is given
    QKeyCombination shortcut = QKeyCombination(Qt::Key_unknown); // Key_unknown: none
    QStringView hint = {};
    int picture = -1;             // a QStyle::StandardPixmap for tool bars, -1: none
    QStringView pictureFile = {}; // or a picture of the data folder's "Pictures"

    bool hasShortcut() const { return shortcut.key() != Qt::Key_unknown; }
};

// The actions in the order of the main window's action list.
std::span<const MainActionDef> mainActions();
const MainActionDef *findMainAction(QStringView name);

// One entry of a menu or tool bar: an action, a separator, a sub-menu (its
// entries follow up to the matching End) or, in tool bars, a button with a
// drop-down (its action, then the drop-down's entries up to End).
struct PlaceItem
{
    enum Kind : char { Action, Separator, Menu, DropDown, End };
    Kind kind;
    QStringView text = {}; // the action's name, or the sub-menu's title
};

enum class MainPlace {
    MenuBar,      // each top-level Menu is a menu of the bar
    MainToolBar,  // TBMain
    GoodsToolBar, // TBGoods, on the goods page
    TopicToolBar, // TBTopic, over the section tree
    ServerMenu,   // PMServer: 0 the request log, 1 the connection parameters
    TopicMenu,    // PMTopic, the section tree's context menu
    GoodsMenu,    // PMGoods, the goods grid's context menu
};
std::span<const PlaceItem> mainPlace(MainPlace place);

class MainActionHub : public QObject
{
    Q_OBJECT
public:
    TFMain *mainWindow() const { return m_main; }
    QAction *action(QStringView name) const;
    bool isWaiting(QStringView name) const;
    // The names of the actions still waiting for their windows, in table order.
    QStringList waitingActions() const;

    // The server menu lent to the windows that carry a server button: item 0
    // the request log, item 1 the connection parameters.
    QMenu *serverMenu() const { return PMServer; }

private:
    friend MainActionHub *installMainActions(TFMain *main);
    friend void placeSectionAreaBars(TFMain *main);
    // Only through the main window's binder (TFMain::bind): gives a waiting
    // action its handler and enables it; a failure of the handler is shown to
    // the user (platform::guarded). Throws core::BindError for a name that is
    // no action or an action bound before.
    friend class TFMain;
    void bind(QStringView name, std::function<void()> handler);

    explicit MainActionHub(TFMain *main);
    void createActions();

    TFMain *m_main;
    QToolBar *TBMain = nullptr;
    QToolBar *TBGoods = nullptr; // nullptr when the window has no goods page
    QToolBar *TBTopic = nullptr; // nullptr when the window has no section tree
    QMenu *PMTopic = nullptr;
    QMenu *PMGoods = nullptr;
    QMenu *PMServer = nullptr;
};

MainActionHub *installMainActions(TFMain *main);

// Fills a menu or a tool bar with the entries of a place (from `first` up to
// the matching End, or the end of the list). Names without an action are
// skipped. The hub's builders use these; the catalogue may use them for its
// own bars.
void fillMenu(QMenu *menu, const MainActionHub &hub, std::span<const PlaceItem> items);
void fillToolBar(QToolBar *bar, const MainActionHub &hub, std::span<const PlaceItem> items);

// Puts the goods tool bar and context menu on the section area's goods grid
// and the section tree's on its tree, once each; called when the catalogue
// gives its section area (core::MainWindowBinder::setSectionArea).
void placeSectionAreaBars(TFMain *main);

} // namespace core
