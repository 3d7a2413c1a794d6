#pragma once

// The section area of the main window: the tree of sections `TVTopic` under
// its heading "Разделы" and the page control `PCTopic` with the five section
// pages. It drives catalog::SectionStructure (the tree and its table) and
// catalog::SectionPageDispatcher (which page is saved and loaded when), keeps
// the section option lists its pages offer, and runs the group operations on
// the goods page's selection. The main window places its two widgets and
// reaches the rest through the hooks bindSectionArea sets on the binder.

#include "catalog/goods/GoodsBuffer.h"
#include "catalog/goods/GoodsGroup.h"
#include "catalog/sections/SectionAdverts.h"
#include "catalog/sections/SectionOptionLists.h"
#include "catalog/sections/SectionPages.h"
#include "catalog/sections/SectionStructure.h"
#include "core/shopdb/TreeDrop.h"
#include "core/widgets/MainWindowBinder.h"
#include "core/widgets/TreeListEditor.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QTabWidget;
class QTreeWidgetItem;

namespace catalog {

class SectionPageWidget;

// Where the area finds the open shop: asked each time, as the shop may change.
using OpenShopSource = std::function<const core::OpenShop &()>;

// What the goods page hands the area: its grid (the source of goods drags onto
// the tree, the place of the goods tool bar and menu) and its selection for
// the group operations.
struct GoodsPageLinks
{
    QWidget *grid = nullptr;
    std::function<GoodsGroup()> groupSelection;
    std::function<void(const GoodsGroup &)> restoreSelection;
    // The page's goods buffer and its paste into the selected section (with
    // the page's messages and refresh): a drop of goods on the tree fills that
    // buffer and pastes it, as the page's own copy, cut and paste would.
    std::function<GoodsBuffer &()> buffer;
    std::function<void()> paste;
    // Told after the selected section or the open page changed.
    std::function<void()> follow;
};

// What the advert page hands the area: its grid (the source of advert drags
// onto the tree) and the placements being dragged (`AdvertDragTopicId` and the
// selected groups).
struct AdvertPageLinks
{
    QWidget *grid = nullptr;
    std::function<AdvertDrag()> drag;
};

// The tree control: the tree editor's view (drags of its own nodes, the drop
// hit test, rows dropped from a grid), which also tells from which widget a
// drop of rows came and refuses advert placements over their own section.
class SectionTreeView : public core::TreeEditorView
{
    Q_OBJECT
public:
    using core::TreeEditorView::TreeEditorView;

    // The widget the last drop came from.
    QObject *dropSource() const { return m_dropSource; }
    // Asked while rows are dragged over a section: may they land there?
    std::function<bool(QObject *source, qint64 targetId)> acceptsRowsFrom;

protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPointer<QObject> m_dropSource;
};

class SectionArea : public QWidget
{
    Q_OBJECT
public:
    explicit SectionArea(OpenShopSource shop, QWidget *parent = nullptr);
    ~SectionArea() override;

    // --- the pages ---------------------------------------------------------
    // Puts a page in its place (the area takes ownership; a page given before
    // is deleted). A page not given yet shows an empty placeholder.
    void setPage(SectionPage page, SectionPageWidget *widget);
    SectionPageWidget *page(SectionPage page) const { return m_pages[std::size_t(page)]; }
    void setGoodsPageLinks(GoodsPageLinks links);
    void setAdvertPageLinks(AdvertPageLinks links);

    // --- state other pages read --------------------------------------------
    qint64 SelectedTopicId() const { return m_dispatcher.selectedTopicId(); }
    SectionPage openPage() const { return m_dispatcher.openPage(); }
    // The open shop and its database.
    const core::OpenShop &shop() const { return m_shop(); }
    QSqlDatabase database() const { return shop().database; }
    // The section option lists the pages offer (loadSectionOptions()).
    const SectionOptions &options() const { return m_options; }
    // The structure of the open shop's tree; throws platform::Failure before
    // initTree().
    const SectionStructure &structure() const;
    SectionStructure &structure();
    // The depth of a section in the tree (0 at the top; -1 unknown).
    int depthOf(qint64 topicId) const;
    // The goods buffer of the goods page (spent by every rebuild of the tree).
    GoodsBuffer &goodsBuffer() { return m_goods.buffer ? m_goods.buffer() : m_goodsBuffer; }
    // Selects the section's node (the pages follow); false when the tree has
    // no such section or the page left could not be saved.
    bool showSection(qint64 topicId);
    // A page changed a section's kind or state (or a cascade the state of its
    // branch): the nodes' pictures follow, and for the selected section the
    // shown tabs.
    void setShown(qint64 topicId, int kind, bool active);

    // --- the tree actions ----------------------------------------------------
    void AInitTreeExecute();
    void AddTopicExecute();
    void AddSubTopicExecute();
    void EditTopicExecute();
    void DelTopicExecute();
    void UpTopicExecute();
    void DownTopicExecute();
    // Rows dropped from `source` on the section `targetId`: goods from the goods
    // grid (Ctrl: copied into the goods buffer, Ctrl and Alt: cut into it) are
    // pasted there after it is selected (without Ctrl nothing happens); advert placements from the advert
    // grid are copied onto it after it is selected. Anything else is refused.
    void dropRows(QObject *source, qint64 targetId, const QList<qint64> &keys,
                  Qt::KeyboardModifiers modifiers);
    // Refreshes the tree actions, `SelectedTopicId`'s pages and the tabs shown.
    void TopicButtonsExecute();
    SectionTreeActions treeActions() const { return m_actions; }

    // --- what the main window asks (through the hooks of bindSectionArea) -----
    // The widgets it places: the tree panel on the left, this page control on
    // the right, and the tree and the goods grid for its bars and menus.
    core::SectionAreaWidgets widgets();
    // Reloads the four option lists from the open shop's folder and refills the
    // pages' boxes. Every list loads on its own; the lists that cannot be read
    // are left empty and reported together in one platform::Failure.
    void loadSectionOptions();
    // Saves the open page for the selected section (closing, shop switch,
    // upload, imports, exports, group dialogs). Throws platform::Failure.
    void saveOpenPage() { m_dispatcher.saveOpenPage(); }
    // Loads the open page again for the selected section, after a window
    // changed what it shows.
    void reloadOpenPage();
    // Rebuilds the tree from the open shop after a window changed the sections,
    // keeping the selected section (the first one when it is gone) and loading
    // its open page again; nothing before the tree was first built.
    void reloadTree();
    // Lets go of the shop's database (every query of the pages ends), before
    // the shop is closed, checked or swapped.
    void releaseShop();

    // --- the group operations on the goods page's selection -------------------
    // The goods page's selection (the section shown as its section), and its
    // restoring after a group dialog.
    GoodsGroup groupSelection() const;
    void restoreSelection(const GoodsGroup &selection);
    // The pattern around every group operation: the goods page's selection is
    // taken (multiSelect: more than one row), the open page saved, the dialog
    // run with the selection, the page loaded again and the same goods selected
    // again. Throws platform::Failure when the open page cannot be saved (the
    // dialog then does not run).
    void runGroupOperation(const std::function<void(const GoodsGroup &)> &dialog);

signals:
    // The tree actions' state changed (the binder enables the main window's actions).
    void treeActionsChanged(const catalog::SectionTreeActions &actions);
    // The option lists were reloaded: the pages refill their boxes.
    void optionsReloaded();

private:
    QWidget *PTree = nullptr;
    SectionTreeView *TVTopic = nullptr;
    QTabWidget *PCTopic = nullptr;

    void fillTree(qint64 selectId);
    QTreeWidgetItem *itemOf(qint64 id) const;
    void currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void tabChanged(int index);
    void selectSection(qint64 id);
    void showTabs();
    void renamed(QTreeWidgetItem *item);
    void nodeDropped(qint64 draggedId, qint64 targetId, core::TreeDropKind kind);
    bool acceptsRows(QObject *source, qint64 targetId) const;
    // Runs a structural change of the tree and redraws it with `selectAfter`
    // selected (no page saved or loaded when the selection stays).
    void change(const std::function<qint64()> &work);

    OpenShopSource m_shop;
    SectionOptions m_options;
    std::unique_ptr<SectionStructure> m_structure;
    SectionPageDispatcher m_dispatcher;
    GoodsBuffer m_goodsBuffer;
    SectionTreeActions m_actions;
    GoodsPageLinks m_goods;
    AdvertPageLinks m_adverts;
    std::array<SectionPageWidget *, SectionPageCount> m_pages{};
    bool m_building = false;
};

// The pages' captions in their fixed order ("Товары", "Текст", ...).
QString sectionPageCaption(SectionPage page);

// Makes the section area (a child of the main window), puts the settings page
// in place, lets `addPages` add the other pages and the goods and advert page
// links, then gives the area's widgets to the main window, which places them
// with the goods tool bar and menu on the goods grid, sets the main window's
// section hooks (LoadSectionOptions, InitTree, ReloadSectionTree, SaveOpenPage,
// ReloadOpenPage, ReleaseShop) and binds the six tree actions (their enabled
// state follows the selection).
SectionArea &bindSectionArea(core::MainWindowBinder &binder,
                             const std::function<void(SectionArea &)> &addPages = {});

} // namespace catalog
