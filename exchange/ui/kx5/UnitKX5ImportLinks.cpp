/*
 * Builds one link page of the KX5 import: a left tree of the shop's items and a right tree of the
 * file's items, both taken from a kx5::LinkPage that holds the nodes and the link lines. The trees
 * are built from the page's flat lists of depths, and each item carries its node index under
 * kIndexRole, so selections map back to page indices. refresh redraws icons, and the left texts,
 * from the link list. Toolbar and context actions link and unlink through the page, and
 * double-clicks jump to the linked partner. Dropping a right item on the left tree calls onDrop,
 * which the window sets, then rebuilds the left tree.
 */
#include "exchange/ui/kx5/UnitKX5ImportLinks.h"

#include "core/widgets/SectionTreeView.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using exchange::kx5::LinkPage;
using exchange::kx5::LinkPageKind;

namespace exchange {

namespace {

// Holds the item's index in its page's left or right node list.
constexpr int kIndexRole = Qt::UserRole + 1;

// The captions, tree headings, hint and action texts of one page kind, plus the suffix used in
// object names.
struct PageTexts
{
    QString suffix; // of the component names: TVMy<suffix>, ASetLink<suffix>
    QString caption;
    QString left, right, hint;
    QString link, unlink, unlinkAll;
};

PageTexts textsOf(LinkPageKind kind)
{
    switch (kind) {
    case LinkPageKind::Info:
        return {u"Info"_s,
                u"Характеристики"_s,
                u"Существующие характеристики"_s,
                u"Импортируемые характеристики"_s,
                u"Для автоматического копирования характеристик, перетяните их мышью в окно \"Существующие "
                u"характеристики\"."_s,
                u"Связать характеристики"_s,
                u"Разорвать связь характеристик"_s,
                u"Разорвать связь всех характеристик"_s};
    case LinkPageKind::Topic:
        return {u"Topic"_s,
                u"Разделы"_s,
                u"Существующие разделы"_s,
                u"Импортируемые разделы"_s,
                u"Для автоматического копирования разделов, перетяните их мышью в окно \"Существующие разделы\"."_s,
                u"Связать разделы"_s,
                u"Разорвать связь разделов"_s,
                u"Разорвать связь всех разделов"_s};
    case LinkPageKind::Currency:
        return {u"Currency"_s,
                u"Валюты"_s,
                u"Существующие валюты"_s,
                u"Импортируемые валюты"_s,
                u"Для автоматического копирования валют, перетяните их мышью в окно \"Существующие валюты\"."_s,
                u"Связать валюты"_s,
                u"Разорвать связь валют"_s,
                u"Разорвать связь всех валют"_s};
    case LinkPageKind::Provider:
        return {u"Provider"_s,
                u"Поставщики"_s,
                u"Существующие поставщики"_s,
                u"Импортируемые поставщики"_s,
                u"Для автоматического копирования поставщиков, перетяните их мышью в окно \"Существующие "
                u"поставщики\"."_s,
                u"Связать поставщиков"_s,
                u"Разорвать связь поставщиков"_s,
                u"Разорвать связь всех поставщиков"_s};
    }
    // Reached only for a value outside the four kinds; gives empty texts.
    return {};
}

// The state pictures: characteristics 0 folder, 2 characteristic, 3 linked;
// sections twice their kind, 1 linked; currencies and suppliers 0, 1 linked.
QIcon stateIcon(LinkPageKind kind, int state)
{
    QStyle *style = QApplication::style();
    // Info's linked state is 3 and every other kind's is 1, matching linkedState in refresh; the
    // two must change together.
    const bool linked = kind == LinkPageKind::Info ? state == 3 : state == 1;
    if (linked)
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    switch (kind) {
    case LinkPageKind::Info:
        return style->standardIcon(state == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    case LinkPageKind::Topic:
        return core::sectionPicture(state);
    case LinkPageKind::Currency:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case LinkPageKind::Provider:
        return style->standardIcon(QStyle::SP_DirHomeIcon);
    }
    return {};
}

// The left tree: takes drops from its page's right tree only.
class DropTree : public QTreeWidget
{
public:
    // source must be set to the page's right tree. While it is null, only drags whose source is
    // null, which Qt gives for drags from outside the application, are accepted.
    DropTree(QWidget *parent, std::function<void(QTreeWidgetItem *)> dropped)
        : QTreeWidget(parent), m_dropped(std::move(dropped))
    {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        // The left tree only takes drops and never starts drags.
        setDragDropMode(QAbstractItemView::DropOnly);
    }
    QWidget *source = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override { accept(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { accept(event); }
    void dropEvent(QDropEvent *event) override
    {
        // Drops from anywhere but this page's right tree are refused, so a drag from another page,
        // or from the left tree itself, does nothing.
        if (event->source() != source) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // The item under the cursor, or null on empty space, which TVMyDragDrop turns into -1.
        m_dropped(itemAt(event->position().toPoint()));
    }

private:
    // Serves both enter and move, since QDragEnterEvent derives from QDragMoveEvent.
    void accept(QDragMoveEvent *event)
    {
        if (event->source() == source)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    std::function<void(QTreeWidgetItem *)> m_dropped;
};

void keepSelectionVisible(QTreeWidget *tree)
{
    QPalette palette = tree->palette();
    // The active highlight is copied into the inactive colours, so both selected items stay
    // visible when focus moves to the other tree or the toolbar.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    tree->setPalette(palette);
}

} // namespace

QString KX5LinkPanel::caption(LinkPageKind kind)
{
    return textsOf(kind).caption;
}

KX5LinkPanel::KX5LinkPanel(LinkPageKind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    const PageTexts t = textsOf(kind);
    // Object names come from the suffix; for example, Info gives TSInfo, TVMyInfo, TVInInfo,
    // ASetLinkInfo and AUnSetLinkInfoAll.
    setObjectName(u"TS"_s + t.suffix);

    auto *dropTree = new DropTree(this, [this](QTreeWidgetItem *target) { TVMyDragDrop(target); });
    m_left = dropTree;
    m_right = new QTreeWidget(this);
    // Ties the drop filter to this page's own right tree.
    dropTree->source = m_right;
    m_left->setObjectName(u"TVMy"_s + t.suffix);
    m_right->setObjectName(u"TVIn"_s + t.suffix);
    m_right->setDragEnabled(true);
    m_right->setDragDropMode(QAbstractItemView::DragOnly);
    for (QTreeWidget *tree : {m_left, m_right}) {
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Single selection, so selectedLeft and selectedRight each read one current item.
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        // Right-click shows the widget's actions, which are link and unlink as added below.
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
        keepSelectionVisible(tree);
    }
    connect(m_left, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { TVMyDblClick(item); });
    connect(m_right, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { TVInDblClick(item); });

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(u"TB"_s + t.suffix);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *link = new QAction(style()->standardIcon(QStyle::SP_ArrowLeft), t.link, this);
    link->setObjectName(u"ASetLink"_s + t.suffix);
    auto *unlink = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), t.unlink, this);
    unlink->setObjectName(u"AUnSetLink"_s + t.suffix);
    auto *unlinkAll = new QAction(style()->standardIcon(QStyle::SP_DialogResetButton), t.unlinkAll, this);
    unlinkAll->setObjectName(u"AUnSetLink"_s + t.suffix + u"All"_s);
    connect(link, &QAction::triggered, this, [this] { platform::guarded(this, [this] { ASetLink(); }); });
    connect(unlink, &QAction::triggered, this, [this] { platform::guarded(this, [this] { AUnSetLink(); }); });
    connect(unlinkAll, &QAction::triggered, this, [this] { platform::guarded(this, [this] { AUnSetLinkAll(); }); });
    toolBar->addAction(link);
    toolBar->addAction(unlink);
    toolBar->addSeparator();
    toolBar->addAction(unlinkAll);
    // "Unlink all" is on the toolbar only, not in the context menus.
    for (QTreeWidget *tree : {m_left, m_right}) {
        tree->addAction(link);
        tree->addAction(unlink);
    }

    auto *trees = new QHBoxLayout;
    const auto column = [&](const QString &caption, QTreeWidget *tree) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, this));
        box->addWidget(tree, 1);
        trees->addLayout(box, 1);
    };
    column(t.left, m_left);
    column(t.right, m_right);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(trees, 1);
    auto *hint = new QLabel(t.hint, this);
    hint->setObjectName(u"LHint"_s + t.suffix);
    hint->setWordWrap(true);
    layout->addWidget(hint);
}

void KX5LinkPanel::buildTree(QTreeWidget *tree, const exchange::kx5::LinkNodes &nodes,
                             QList<QTreeWidgetItem *> &items)
{
    tree->clear();
    items.clear();
    items.reserve(nodes.size());
    QList<QTreeWidgetItem *> open; // the last item of each depth
    for (int i = 0; i < nodes.size(); ++i) {
        // The depth is capped at the number of open ancestors. For depths 0,1,1,0,2 the last node
        // gets min(2,1)=1 and becomes a child of the fourth node rather than of a missing level.
        const int depth = std::min<int>(nodes.at(i).depth, int(open.size()));
        open.resize(depth);
        // open.last() is the latest item one level up, so each node hangs under the nearest
        // earlier node of the level above.
        auto *item = depth == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(open.last());
        item->setText(0, nodes.at(i).name);
        // The stored index i matches the node's place in the list, and items is filled in the same
        // order, so items[i] is node i.
        item->setData(0, kIndexRole, i);
        open.append(item);
        items.append(item);
    }
    tree->expandAll();
}

void KX5LinkPanel::setPage(LinkPage page)
{
    // Both trees are rebuilt from the new page, and then the first node of each is selected. An
    // empty tree keeps no selection, because selectLeft and selectRight ignore indices out of
    // range.
    m_page = std::move(page);
    buildTree(m_left, m_page.left(), m_leftItems);
    buildTree(m_right, m_page.right(), m_rightItems);
    refresh();
    selectLeft(0);
    selectRight(0);
}

void KX5LinkPanel::rebuildLeft()
{
    const int selected = selectedLeft();
    // The selection is kept by id rather than by index, because the drop may have added nodes and
    // shifted the indices.
    const qint64 id = selected >= 0 ? m_page.left().at(selected).id : 0;
    buildTree(m_left, m_page.left(), m_leftItems);
    refresh();
    // Falls back to the first node when leftIndexOf gives a negative result.
    selectLeft(std::max(m_page.leftIndexOf(id), 0));
}

void KX5LinkPanel::applyLines(const exchange::profiles::LinkList &lines)
{
    // The nodes do not change here, so only states and texts are redrawn, not the trees.
    m_page.apply(lines);
    refresh();
}

// States and texts follow from the link list: one pass over it, one over the nodes.
void KX5LinkPanel::refresh()
{
    QSet<qint64> linkedLeft, linkedRight;
    // Any id that appears on either side of any link line counts as linked on that side; other
    // nodes show their baseState.
    for (const exchange::profiles::LinkLine &line : m_page.lines()) {
        linkedLeft.insert(line.existingId);
        linkedRight.insert(line.incomingId);
    }
    const int linkedState = m_kind == LinkPageKind::Info ? 3 : 1;
    // The texts are indexed like the left nodes, so their count must match m_leftItems.
    const QStringList texts = m_page.leftTexts();
    for (int i = 0; i < m_leftItems.size(); ++i) {
        const auto &node = m_page.left().at(i);
        // Left texts are taken from the page on every refresh; right texts keep the names set in
        // buildTree.
        m_leftItems.at(i)->setText(0, texts.at(i));
        m_leftItems.at(i)->setIcon(0, stateIcon(m_kind, linkedLeft.contains(node.id) ? linkedState : node.baseState));
    }
    for (int i = 0; i < m_rightItems.size(); ++i) {
        const auto &node = m_page.right().at(i);
        m_rightItems.at(i)->setIcon(0,
                                    stateIcon(m_kind, linkedRight.contains(node.id) ? linkedState : node.baseState));
    }
}

int KX5LinkPanel::selectedLeft() const
{
    const QTreeWidgetItem *item = m_left->currentItem();
    // Gives -1 when there is no current item, or when the current item is not selected.
    return item && item->isSelected() ? item->data(0, kIndexRole).toInt() : -1;
}

int KX5LinkPanel::selectedRight() const
{
    const QTreeWidgetItem *item = m_right->currentItem();
    return item && item->isSelected() ? item->data(0, kIndexRole).toInt() : -1;
}

void KX5LinkPanel::selectLeft(int index)
{
    // Out-of-range indices, including -1 from a failed lookup, leave the selection as it is.
    if (index >= 0 && index < m_leftItems.size()) {
        m_left->setCurrentItem(m_leftItems.at(index));
        m_left->scrollToItem(m_leftItems.at(index));
    }
}

void KX5LinkPanel::selectRight(int index)
{
    if (index >= 0 && index < m_rightItems.size()) {
        m_right->setCurrentItem(m_rightItems.at(index));
        m_right->scrollToItem(m_rightItems.at(index));
    }
}

void KX5LinkPanel::ASetLink()
{
    const int left = selectedLeft();
    const int right = selectedRight();
    // Both sides must be selected; note that the page's link takes the right index first.
    if (left < 0 || right < 0)
        return;
    platform::BusyCursor busy;
    // NotAllowed is reported and the page is not redrawn; any other result redraws.
    if (m_page.link(right, left) == LinkPage::LinkResult::NotAllowed) {
        platform::Messages::information(this, u"Данные элементы связать нельзя!"_s);
        return;
    }
    refresh();
}

void KX5LinkPanel::AUnSetLink()
{
    // A side with nothing selected is passed as -1, and the page decides. The page is redrawn only
    // when unlink returns true.
    if (m_page.unlink(selectedRight(), selectedLeft()))
        refresh();
}

void KX5LinkPanel::AUnSetLinkAll()
{
    // Only a "Yes" answer goes on.
    if (platform::Messages::show(this, platform::MessageKind::InformationYesNo,
                                 u"Действительно разорвать все связи?"_s) != platform::Answer::Yes)
        return;
    m_page.unlinkAll();
    refresh();
}

void KX5LinkPanel::TVMyDblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Selects the right node the page gives for this left node; a negative result leaves the
    // selection unchanged.
    selectRight(m_page.nextLinkedRight(item->data(0, kIndexRole).toInt()));
}

void KX5LinkPanel::TVInDblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Selects the left node linked to this right node, or leaves the selection when the page gives
    // none.
    selectLeft(m_page.linkedLeft(item->data(0, kIndexRole).toInt()));
}

void KX5LinkPanel::TVMyDragDrop(QTreeWidgetItem *target)
{
    // The dragged item is taken to be the right tree's selected item.
    const int right = selectedRight();
    if (right < 0 || !onDrop)
        return;
    // -1 when the drop landed on empty space rather than on an item.
    const int left = target ? target->data(0, kIndexRole).toInt() : -1;
    // If the copy throws, guarded reports it and rebuildLeft is skipped, so the left tree stays as
    // it was.
    platform::guarded(this, [&] {
        onDrop(*this, right, left);
        rebuildLeft();
    });
}

} // namespace exchange
