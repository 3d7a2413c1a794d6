#include "catalog/ui/sections/SectionArea.h"
#include "core/widgets/ShopCheck.h"

#include "catalog/goods/GoodsPage.h"
#include "catalog/sections/SectionOptionLists.h"
#include "catalog/ui/sections/SectionPageWidget.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/SectionTreeView.h"
#include "platform/Failure.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

QString sectionPageCaption(SectionPage page)
{
    switch (page) {
    case SectionPage::Goods:
        return u"Товары"_s;
    case SectionPage::Text:
        return u"Текст"_s;
    case SectionPage::Adverts:
        return u"Рекламные группы товаров"_s;
    case SectionPage::Filter:
        return u"Выборка по характеристикам"_s;
    case SectionPage::Settings:
        return u"Настройки раздела"_s;
    }
    return {};
}

// --- the tree control ---------------------------------------------------------------

void SectionTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    core::TreeEditorView::dragMoveEvent(event);
    if (!event->isAccepted() || !event->mimeData()->hasFormat(core::DataGrid::kRowsMimeType))
        return;
    const qint64 target = idOf(itemAt(event->position().toPoint()));
    if (acceptsRowsFrom && !acceptsRowsFrom(event->source(), target))
        event->ignore();
}

void SectionTreeView::dropEvent(QDropEvent *event)
{
    m_dropSource = event->source();
    if (event->mimeData()->hasFormat(core::DataGrid::kRowsMimeType) && acceptsRowsFrom &&
        !acceptsRowsFrom(event->source(), idOf(itemAt(event->position().toPoint())))) {
        event->ignore();
        return;
    }
    core::TreeEditorView::dropEvent(event);
}

// --- the area -----------------------------------------------------------------------

SectionArea::SectionArea(OpenShopSource shop, QWidget *parent) : QWidget(parent), m_shop(std::move(shop))
{
    setObjectName(u"PTopicPages"_s);
    PTree = new QWidget;
    PTree->setObjectName(u"PTree"_s);
    auto *treeBox = new QVBoxLayout(PTree);
    treeBox->setContentsMargins(4, 4, 0, 4);
    treeBox->setSpacing(2);
    auto *title = new QLabel(u"Разделы"_s, PTree);
    title->setObjectName(u"LTopic"_s);
    title->setStyleSheet(u"font-weight: bold; padding: 2px;"_s);
    TVTopic = new SectionTreeView(PTree);
    TVTopic->setObjectName(u"TVTopic"_s);
    TVTopic->setIconSize(QSize(16, 16));
    TVTopic->acceptsRows = true;
    TVTopic->acceptsNode = [this](qint64 dragged, qint64 target) {
        return m_structure && m_structure->acceptsDrop(dragged, target);
    };
    TVTopic->acceptsRowsFrom = [this](QObject *source, qint64 target) { return acceptsRows(source, target); };
    treeBox->addWidget(title);
    treeBox->addWidget(TVTopic, 1);

    PCTopic = new QTabWidget(this);
    PCTopic->setObjectName(u"PCTopic"_s);
    for (int i = 0; i < SectionPageCount; ++i) {
        auto *placeholder = new QWidget(PCTopic);
        PCTopic->addTab(placeholder, sectionPageCaption(SectionPage(i)));
    }
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 4, 4, 4);
    box->addWidget(PCTopic);

    connect(TVTopic, &QTreeWidget::currentItemChanged, this, &SectionArea::currentItemChanged);
    connect(TVTopic, &QTreeWidget::itemChanged, this, &SectionArea::renamed);
    connect(TVTopic, &core::TreeEditorView::nodeDropped, this, &SectionArea::nodeDropped);
    connect(TVTopic, &core::TreeEditorView::rowsDropped, this,
            [this](qint64 target, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers) {
                dropRows(TVTopic->dropSource(), target, keys, modifiers);
            });
    connect(PCTopic, &QTabWidget::currentChanged, this, &SectionArea::tabChanged);
    TopicButtonsExecute();
}

SectionArea::~SectionArea()
{
    // The tree panel is the main window's once placed; before that it is ours.
    if (PTree && !PTree->parent())
        delete PTree;
}

void SectionArea::setPage(SectionPage page, SectionPageWidget *widget)
{
    const int index = int(page);
    const QSignalBlocker quiet(PCTopic);
    const int current = PCTopic->currentIndex();
    const bool visible = PCTopic->isTabVisible(index);
    QWidget *old = PCTopic->widget(index);
    PCTopic->removeTab(index);
    PCTopic->insertTab(index, widget, sectionPageCaption(page));
    PCTopic->setTabVisible(index, visible);
    PCTopic->setCurrentIndex(current);
    delete old;
    m_pages[std::size_t(index)] = widget;
    m_dispatcher.setPage(
        page, [widget](qint64 id) { widget->loadSection(id); },
        [widget](qint64 id) { widget->saveSection(id); });
}

void SectionArea::setGoodsPageLinks(GoodsPageLinks links)
{
    m_goods = std::move(links);
}

void SectionArea::setAdvertPageLinks(AdvertPageLinks links)
{
    m_adverts = std::move(links);
}

const SectionStructure &SectionArea::structure() const
{
    if (!m_structure)
        throw core::shopNotOpen();
    return *m_structure;
}

SectionStructure &SectionArea::structure()
{
    if (!m_structure)
        throw core::shopNotOpen();
    return *m_structure;
}

int SectionArea::depthOf(qint64 topicId) const
{
    if (!m_structure)
        return -1;
    const core::TreeNode *node = m_structure->tree().node(topicId);
    return node ? node->depth : -1;
}

// --- building the tree --------------------------------------------------------------

void SectionArea::fillTree(qint64 selectId)
{
    // Expanded sections stay expanded over a redraw; a first build shows the
    // whole tree open.
    QSet<qint64> expanded;
    const bool first = TVTopic->topLevelItemCount() == 0;
    if (!first) {
        for (QTreeWidgetItemIterator it(TVTopic); *it; ++it) {
            if ((*it)->isExpanded())
                expanded.insert(core::TreeEditorView::idOf(*it));
        }
    }
    const QSignalBlocker quiet(TVTopic);
    TVTopic->setUpdatesEnabled(false);
    TVTopic->clear();
    QTreeWidgetItem *select = nullptr;
    QList<QTreeWidgetItem *> toggled; // the nodes whose state differs from the whole tree's
    if (m_structure) {
        const QList<core::TreeNode> &nodes = m_structure->nodes();
        // The view opens the whole tree in one pass (leaves included, as node
        // by node) at a fraction of the cost of opening each node: when most
        // nodes stay open, it opens all and closes the few the user closed.
        const bool openAll = first || expanded.size() * 2 > nodes.size();
        // The nodes are made apart from the view and handed to it at once: a
        // node added to a shown tree goes through the view's model one by one.
        QList<QTreeWidgetItem *> stack; // the last item at each depth
        QList<QTreeWidgetItem *> top;
        const Qt::ItemFlags flags =
            QTreeWidgetItem().flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        for (const core::TreeNode &node : nodes) {
            auto *item = new QTreeWidgetItem;
            item->setText(0, node.name);
            item->setFlags(flags);
            const int picture = m_structure->picture(node.id);
            item->setData(0, core::kSectionIdRole, node.id);
            item->setData(0, core::kSectionPictureRole, picture);
            item->setIcon(0, core::sectionPicture(picture));
            stack.resize(node.depth);
            if (node.depth == 0)
                top.append(item);
            else
                stack.last()->addChild(item);
            stack.append(item);
            if (node.id == selectId)
                select = item;
            if (!first && expanded.contains(node.id) != openAll)
                toggled.append(item);
        }
        TVTopic->addTopLevelItems(top);
        if (openAll)
            TVTopic->expandRecursively(QModelIndex());
        for (QTreeWidgetItem *item : std::as_const(toggled))
            item->setExpanded(!openAll);
    }
    TVTopic->setCurrentItem(select);
    TVTopic->setUpdatesEnabled(true);
}

QTreeWidgetItem *SectionArea::itemOf(qint64 id) const
{
    for (QTreeWidgetItemIterator it(TVTopic); *it; ++it) {
        if (core::TreeEditorView::idOf(*it) == id)
            return *it;
    }
    return nullptr;
}

void SectionArea::AInitTreeExecute()
{
    m_building = true;
    const auto done = qScopeGuard([this] { m_building = false; });
    {
        const QSignalBlocker quiet(TVTopic);
        TVTopic->clear(); // a failure leaves no sections of the shop before
    }
    m_dispatcher.reset();
    goodsBuffer().spend();
    {
        const QSignalBlocker quiet(PCTopic);
        PCTopic->setCurrentIndex(int(SectionPage::Goods));
    }
    auto structure = std::make_unique<SectionStructure>(database());
    structure->load();
    m_structure = std::move(structure);
    // The first section is made current while the tree is filled, unheard;
    // selecting it then only loads its page: nothing to save, its goods are loaded.
    const qint64 first = m_structure->nodes().isEmpty() ? 0 : m_structure->nodes().first().id;
    fillTree(first);
    m_building = false;
    selectSection(first);
    TopicButtonsExecute();
}

void SectionArea::releaseShop()
{
    for (SectionPageWidget *page : m_pages) {
        if (page)
            page->releaseShop();
    }
    m_dispatcher.reset();
    {
        const QSignalBlocker quiet(TVTopic);
        TVTopic->clear();
    }
    m_structure.reset();
    TopicButtonsExecute();
}

// --- selection and pages --------------------------------------------------------------

bool SectionArea::showSection(qint64 topicId)
{
    if (!itemOf(topicId))
        return false;
    selectSection(topicId);
    return SelectedTopicId() == topicId;
}

void SectionArea::selectSection(qint64 id)
{
    QTreeWidgetItem *item = itemOf(id);
    if (TVTopic->currentItem() == item && item) {
        // Already current (a redraw kept it): the page still has to follow.
        currentItemChanged(item, nullptr);
        return;
    }
    TVTopic->setCurrentItem(item);
    if (!item)
        currentItemChanged(nullptr, nullptr);
}

void SectionArea::currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *)
{
    if (m_building)
        return;
    const qint64 id = core::TreeEditorView::idOf(current);
    const int picture = current ? current->data(0, core::kSectionPictureRole).toInt() : 0;
    // Qt reports the change after it happened: the dispatcher still holds the
    // section left and saves its page first. A page that cannot be saved keeps
    // the old section selected.
    const qint64 before = m_dispatcher.selectedTopicId();
    const bool done = platform::guarded(this, [&] { m_dispatcher.select(id, picture); });
    if (!done && m_dispatcher.selectedTopicId() == before && before != id) {
        const QSignalBlocker quiet(TVTopic);
        TVTopic->setCurrentItem(itemOf(before));
    }
    TopicButtonsExecute();
}

void SectionArea::tabChanged(int index)
{
    if (m_building)
        return;
    const SectionPage before = m_dispatcher.openPage();
    if (!platform::guarded(this, [&] { m_dispatcher.openTab(SectionPage(index)); })) {
        if (m_dispatcher.openPage() == before) {
            const QSignalBlocker quiet(PCTopic);
            PCTopic->setCurrentIndex(int(before));
        }
    }
    if (m_goods.follow)
        m_goods.follow();
}

void SectionArea::reloadOpenPage()
{
    TopicButtonsExecute();
    m_dispatcher.loadOpenPage();
}

void SectionArea::reloadTree()
{
    if (!m_structure)
        return;
    const qint64 selected = SelectedTopicId();
    auto structure = std::make_unique<SectionStructure>(database());
    structure->load();
    m_structure = std::move(structure);
    fillTree(selected);
    if (itemOf(selected)) {
        reloadOpenPage();
        return;
    }
    // The selected section is gone: its page is not saved, the first one is shown.
    m_dispatcher.forgetSelected();
    selectSection(m_structure->nodes().isEmpty() ? 0 : m_structure->nodes().first().id);
    TopicButtonsExecute();
}

void SectionArea::showTabs()
{
    const qint64 id = SelectedTopicId();
    const int picture = id && m_structure ? m_structure->picture(id) : 0;
    const QSignalBlocker quiet(PCTopic);
    const auto shown = visiblePages(picture);
    // The open page first, so that hiding the others never moves it.
    PCTopic->setCurrentIndex(int(m_dispatcher.openPage()));
    for (int i = 0; i < SectionPageCount; ++i)
        PCTopic->setTabVisible(i, shown[std::size_t(i)]);
    PCTopic->setCurrentIndex(int(m_dispatcher.openPage()));
}

void SectionArea::TopicButtonsExecute()
{
    const qint64 id = SelectedTopicId();
    m_actions = m_structure ? sectionTreeActions(*m_structure, id) : SectionTreeActions{};
    // The goods tool bar and grid sit on the goods page, inside the page control.
    PCTopic->setEnabled(m_actions.pages);
    showTabs();
    if (m_goods.follow)
        m_goods.follow();
    emit treeActionsChanged(m_actions);
}

void SectionArea::setShown(qint64 topicId, int kind, bool active)
{
    if (!m_structure)
        return;
    m_structure->setShown(topicId, kind, active);
    if (QTreeWidgetItem *item = itemOf(topicId)) {
        const QSignalBlocker quiet(TVTopic);
        const int picture = sectionPicture(kind, active);
        item->setData(0, core::kSectionPictureRole, picture);
        item->setIcon(0, core::sectionPicture(picture));
    }
    if (topicId == SelectedTopicId())
        showTabs();
}

// --- the tree actions ---------------------------------------------------------------

void SectionArea::change(const std::function<qint64()> &work)
{
    if (!m_structure)
        return;
    qint64 select = SelectedTopicId();
    {
        const platform::BusyCursor busy;
        try {
            select = work();
        } catch (...) {
            // The table and the tree in memory are as they were: the view follows.
            fillTree(SelectedTopicId());
            throw;
        }
        fillTree(select);
    }
    if (select != SelectedTopicId())
        selectSection(select);
    TopicButtonsExecute();
}

void SectionArea::AddTopicExecute()
{
    TVTopic->finishEdit();
    change([this] { return m_structure->add(SelectedTopicId(), core::TreeAdd::Sibling); });
}

void SectionArea::AddSubTopicExecute()
{
    TVTopic->finishEdit();
    // The page of the parent is saved first: the new section copies its settings.
    if (openPage() == SectionPage::Filter || openPage() == SectionPage::Settings)
        m_dispatcher.saveOpenPage();
    change([this] { return m_structure->add(SelectedTopicId(), core::TreeAdd::Child); });
}

void SectionArea::EditTopicExecute()
{
    if (QTreeWidgetItem *item = TVTopic->currentItem())
        TVTopic->editItem(item, 0);
}

void SectionArea::renamed(QTreeWidgetItem *item)
{
    if (m_building || !m_structure || !item)
        return;
    platform::guarded(this, [&] { m_structure->rename(core::TreeEditorView::idOf(item), item->text(0)); });
}

void SectionArea::DelTopicExecute()
{
    TVTopic->finishEdit();
    const qint64 id = SelectedTopicId();
    if (id == 0 || !m_structure)
        return;
    if (!platform::Messages::askYesNo(this, u"Удалить раздел с его информацией и товарами?"_s)) {
        m_dispatcher.loadOpenPage();
        return;
    }
    // The section that takes the selection: the node that follows the branch,
    // else the one before it.
    const QList<core::TreeNode> &nodes = m_structure->nodes();
    const int index = m_structure->tree().indexOf(id);
    const int end = m_structure->tree().branchEnd(index);
    const qint64 next = end < nodes.size() ? nodes.at(end).id : index > 0 ? nodes.at(index - 1).id : 0;
    {
        const platform::BusyCursor busy;
        m_structure->remove(id);
    }
    // The deleted section's page is not saved.
    m_dispatcher.forgetSelected();
    fillTree(0);
    selectSection(next);
    TopicButtonsExecute();
}

void SectionArea::UpTopicExecute()
{
    TVTopic->finishEdit();
    const qint64 id = SelectedTopicId();
    if (id == 0)
        return;
    change([this, id] {
        m_structure->moveUp(id);
        return id;
    });
}

void SectionArea::DownTopicExecute()
{
    TVTopic->finishEdit();
    const qint64 id = SelectedTopicId();
    if (id == 0)
        return;
    change([this, id] {
        m_structure->moveDown(id);
        return id;
    });
}

// --- drops ------------------------------------------------------------------------------

void SectionArea::nodeDropped(qint64 draggedId, qint64 targetId, core::TreeDropKind kind)
{
    platform::guarded(this, [&] {
        change([&] {
            m_structure->drop(draggedId, targetId, kind);
            return SelectedTopicId();
        });
    });
    if (kind == core::TreeDropKind::LastChild) {
        if (QTreeWidgetItem *target = itemOf(targetId))
            target->setExpanded(true);
    }
}

bool SectionArea::acceptsRows(QObject *source, qint64 targetId) const
{
    if (!source || targetId == 0)
        return false;
    if (source == m_goods.grid)
        return true;
    if (source == m_adverts.grid && m_adverts.drag)
        return acceptsAdvertDrop(m_adverts.drag(), targetId);
    return false;
}

void SectionArea::dropRows(QObject *source, qint64 targetId, const QList<qint64> &keys,
                           Qt::KeyboardModifiers modifiers)
{
    if (!m_structure || !acceptsRows(source, targetId))
        return;
    platform::guarded(this, [&] {
        if (source == m_goods.grid) {
            // Ctrl copies the goods, Ctrl and Alt move them; a drop without
            // Ctrl does nothing (it would paste whatever the buffer held).
            if (!(modifiers & Qt::ControlModifier))
                return;
            if (modifiers & Qt::AltModifier)
                goodsBuffer().cut(keys, SelectedTopicId());
            else
                goodsBuffer().copy(keys, SelectedTopicId());
            selectSection(targetId);
            if (SelectedTopicId() != targetId)
                return; // the page left could not be saved
            if (m_goods.paste) {
                m_goods.paste();
                return;
            }
            const PasteResult result = pasteGoods(database(), goodsBuffer(), targetId);
            for (const QString &name : result.alreadyPresent)
                platform::Messages::warning(this, alreadyInSectionText(name));
            m_dispatcher.loadOpenPage();
            return;
        }
        const AdvertDrag drag = m_adverts.drag();
        selectSection(targetId);
        if (SelectedTopicId() != targetId)
            return;
        if (copyPlacements(database(), drag, targetId))
            m_dispatcher.loadOpenPage();
    });
}

// --- the frame's calls ------------------------------------------------------------------

core::SectionAreaWidgets SectionArea::widgets()
{
    return {.treePanel = PTree, .pageArea = this, .sectionTree = TVTopic, .goodsGrid = m_goods.grid};
}

void SectionArea::loadSectionOptions()
{
    const QStringList problems = loadSectionOptionLists(shop().folder, m_options);
    emit optionsReloaded();
    if (!problems.isEmpty())
        throw platform::Failure(problems.join(u'\n'));
}

// --- group operations ---------------------------------------------------------------------

GoodsGroup SectionArea::groupSelection() const
{
    GoodsGroup selection;
    if (m_goods.groupSelection)
        selection = m_goods.groupSelection();
    selection.sectionId = SelectedTopicId();
    return selection;
}

void SectionArea::restoreSelection(const GoodsGroup &selection)
{
    if (m_goods.restoreSelection)
        m_goods.restoreSelection(selection);
}

void SectionArea::runGroupOperation(const std::function<void(const GoodsGroup &)> &dialog)
{
    // The goods are remembered by id: the page is loaded again after the
    // dialog, and the rows may come back in other places.
    GoodsGroup group = groupSelection();
    group.multiSelect = group.selectedIds.size() > 1;
    saveOpenPage();
    dialog(group);
    reloadOpenPage();
    restoreSelection(group);
}

} // namespace catalog
