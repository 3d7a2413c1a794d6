#include "core/shell/ui/MainActions.h"
#include "core/widgets/DataGrid.h"

#include "core/shell/ui/UnitMain.h"
#include "platform/Paths.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace core {

namespace {

const char *const kBound = "vbBound";

// The entries of one sub-list: from items[0] up to the End that closes it (or
// the end of the list); `next` gets the index after that End.
std::span<const PlaceItem> block(std::span<const PlaceItem> items, std::size_t &next)
{
    int depth = 0;
    std::size_t i = 0;
    for (; i < items.size(); ++i) {
        const PlaceItem::Kind kind = items[i].kind;
        if (kind == PlaceItem::Menu || kind == PlaceItem::DropDown) {
            ++depth;
        } else if (kind == PlaceItem::End) {
            if (depth == 0)
                break;
            --depth;
        }
    }
    next = i < items.size() ? i + 1 : i;
    return items.first(i);
}

// The widget of a page or panel that holds `child` in a box layout, with the
// child's place in it (-1 when there is none).
QBoxLayout *boxOf(QWidget *child, int &index)
{
    index = -1;
    QWidget *parent = child ? child->parentWidget() : nullptr;
    auto *box = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    if (box)
        index = box->indexOf(child);
    return box;
}

QToolBar *newToolBar(QWidget *parent, const QString &name)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

} // namespace

namespace {

// Walks the items of one place: actions and separators go straight onto the
// target; a sub-menu or drop-down hands its inner block to `onBlock`.
template <typename Target, typename OnBlock>
void fillPlace(Target *target, const MainActionHub &hub, std::span<const PlaceItem> items, OnBlock onBlock)
{
    std::size_t i = 0;
    while (i < items.size()) {
        const PlaceItem &item = items[i];
        std::size_t step = 1;
        switch (item.kind) {
        case PlaceItem::Action:
            if (QAction *action = hub.action(item.text))
                target->addAction(action);
            break;
        case PlaceItem::Separator:
            target->addSeparator();
            break;
        case PlaceItem::Menu:
        case PlaceItem::DropDown: {
            std::size_t next = 0;
            onBlock(item, block(items.subspan(i + 1), next));
            step += next;
            break;
        }
        case PlaceItem::End:
            break;
        }
        i += step;
    }
}

// An item that runs `action`, with its caption, picture and state but not its keys.
QAction *keylessItem(QAction *action, QObject *parent)
{
    auto *item = new QAction(parent);
    item->setObjectName(action->objectName());
    const auto follow = [item, action] {
        item->setText(action->text());
        item->setIcon(action->icon());
        item->setToolTip(action->toolTip());
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
    };
    follow();
    QObject::connect(action, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    return item;
}

} // namespace

void fillMenu(QMenu *menu, const MainActionHub &hub, std::span<const PlaceItem> items)
{
    fillPlace(menu, hub, items, [&](const PlaceItem &item, std::span<const PlaceItem> inner) {
        fillMenu(menu->addMenu(item.text.toString()), hub, inner);
    });
}

void fillToolBar(QToolBar *bar, const MainActionHub &hub, std::span<const PlaceItem> items)
{
    fillPlace(bar, hub, items, [&](const PlaceItem &item, std::span<const PlaceItem> inner) {
        auto *button = new QToolButton(bar);
        button->setObjectName(u"TB"_s + item.text.toString());
        button->setDefaultAction(hub.action(item.text));
        auto *menu = new QMenu(button);
        fillMenu(menu, hub, inner);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        bar->addWidget(button);
    });
}

MainActionHub::MainActionHub(TFMain *main) : QObject(main), m_main(main)
{
    setObjectName(u"ALMain"_s);
}

QAction *MainActionHub::action(QStringView name) const
{
    return m_main->findChild<QAction *>(name.toString(), Qt::FindDirectChildrenOnly);
}

bool MainActionHub::isWaiting(QStringView name) const
{
    QAction *a = action(name);
    return a && !a->property(kBound).toBool();
}

QStringList MainActionHub::waitingActions() const
{
    QStringList names;
    for (const MainActionDef &def : mainActions())
        if (isWaiting(def.name))
            names.append(def.name.toString());
    return names;
}

void MainActionHub::bind(QStringView name, std::function<void()> handler)
{
    QAction *a = findMainAction(name) ? action(name) : nullptr;
    if (!a)
        throw BindError("no action of the main window is named \"" + name.toUtf8().toStdString() + '"');
    if (!isWaiting(name))
        throw BindError("the action \"" + name.toUtf8().toStdString() + "\" is bound twice");
    if (!handler)
        throw BindError("the action \"" + name.toUtf8().toStdString() + "\" is bound to nothing");
    // A failure of an action is shown, never passed up into the event loop.
    connect(a, &QAction::triggered, this,
            [this, handler = std::move(handler)] { platform::guarded(m_main, handler); });
    a->setProperty(kBound, true);
    a->setEnabled(true);
}

void MainActionHub::createActions()
{
    QStyle *style = m_main->style();
    for (const MainActionDef &def : mainActions()) {
        auto *a = new QAction(m_main);
        a->setObjectName(def.name.toString());
        a->setText(def.caption.toString());
        const QString hint = (def.hint.isEmpty() ? def.caption : def.hint).toString();
        a->setToolTip(hint);
        a->setStatusTip(hint);
        a->setShortcut(def.hasShortcut() ? QKeySequence(def.shortcut) : QKeySequence());
        if (def.picture >= 0)
            a->setIcon(style->standardIcon(static_cast<QStyle::StandardPixmap>(def.picture)));
        else if (!def.pictureFile.isEmpty())
            a->setIcon(QIcon(QDir(platform::Paths::dataDir()).filePath(u"Pictures/"_s + def.pictureFile)));
        // Shortcuts work whichever menu or bar is on screen.
        m_main->addAction(a);
        a->setEnabled(false);
    }
}

MainActionHub *installMainActions(TFMain *main)
{
    if (MainActionHub *existing = main->actionHub())
        return existing;
    auto *hub = new MainActionHub(main);
    main->m_hub = hub;
    hub->createActions();

    // The menu bar, built from the table alone.
    QMenuBar *bar = main->menuBar();
    const auto menus = mainPlace(MainPlace::MenuBar);
    std::size_t i = 0;
    while (i < menus.size()) {
        if (menus[i].kind != PlaceItem::Menu) {
            ++i;
            continue;
        }
        std::size_t next = 0;
        const auto inner = block(menus.subspan(i + 1), next);
        QMenu *menu = bar->addMenu(menus[i].text.toString());
        fillMenu(menu, *hub, inner);
        i += 1 + next;
    }

    hub->TBMain = newToolBar(main, u"TBMain"_s);
    hub->TBMain->setWindowTitle(u"Главная панель"_s);
    hub->TBMain->setMovable(false);
    fillToolBar(hub->TBMain, *hub, mainPlace(MainPlace::MainToolBar));
    main->addToolBar(Qt::TopToolBarArea, hub->TBMain);

    // The server menu is lent to the windows that carry a server button
    // (the order file, the server settings, ...): its items run the main
    // window's actions but bring none of their keys into those windows, where
    // the same key may mean something else (Ctrl+F2 sets an order's status
    // in the order file).
    hub->PMServer = new QMenu(main);
    hub->PMServer->setObjectName(u"PMServer"_s);
    for (const PlaceItem &item : mainPlace(MainPlace::ServerMenu)) {
        if (QAction *action = hub->action(item.text))
            hub->PMServer->addAction(keylessItem(action, hub->PMServer));
    }
    return hub;
}

void placeSectionAreaBars(TFMain *main)
{
    MainActionHub *hub = installMainActions(main);
    const SectionAreaWidgets &area = main->sectionArea();
    // The goods page's bar goes above its grid, the section tree's above the tree.
    int index = -1;
    if (QWidget *goods = area.goodsGrid; goods && !hub->PMGoods) {
        if (QBoxLayout *box = boxOf(goods, index); box && index >= 0) {
            hub->TBGoods = newToolBar(goods->parentWidget(), u"TBGoods"_s);
            fillToolBar(hub->TBGoods, *hub, mainPlace(MainPlace::GoodsToolBar));
            box->insertWidget(0, hub->TBGoods);
        }
        hub->PMGoods = new QMenu(goods);
        hub->PMGoods->setObjectName(u"PMGoods"_s);
        fillMenu(hub->PMGoods, *hub, mainPlace(MainPlace::GoodsMenu));
        goods->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(goods, &QWidget::customContextMenuRequested, hub, [hub, goods](const QPoint &at) {
            const auto *view = qobject_cast<QAbstractScrollArea *>(goods);
            hub->PMGoods->popup((view ? view->viewport() : goods)->mapToGlobal(at));
        });
    }
    if (QWidget *tree = area.sectionTree; tree && !hub->PMTopic) {
        if (QBoxLayout *box = boxOf(tree, index); box && index >= 0) {
            hub->TBTopic = newToolBar(tree->parentWidget(), u"TBTopic"_s);
            fillToolBar(hub->TBTopic, *hub, mainPlace(MainPlace::TopicToolBar));
            box->insertWidget(index, hub->TBTopic);
        }
        hub->PMTopic = new QMenu(tree);
        hub->PMTopic->setObjectName(u"PMTopic"_s);
        fillMenu(hub->PMTopic, *hub, mainPlace(MainPlace::TopicMenu));
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(tree, &QWidget::customContextMenuRequested, hub, [hub, tree](const QPoint &at) {
            const auto *view = qobject_cast<QAbstractScrollArea *>(tree);
            hub->PMTopic->popup((view ? view->viewport() : tree)->mapToGlobal(at));
        });
    }
}

} // namespace core
