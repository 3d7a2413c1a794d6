/*
 * Builds and drives the "Выборка по характеристикам" page: a form for the selection block, then a
 * characteristics tree and a section-area tree side by side in a splitter.
 * ATopicFilterRefreshExecute reads the block, characteristic rows and area rows of a section, and
 * buildTree turns each row list into tree items. The rows (m_characteristics, m_area) and their
 * items are kept in parallel lists, matched through the index each item stores under kIndexRole.
 * The set and unset handlers write to the database before changing a row and its icon. m_shownId
 * records whose view the boxes hold, so ATopicFilterButtonExecute can store that view before
 * showing another node.
 */
#include "catalog/ui/sections/UnitTopicFilter.h"

#include "catalog/sections/SectionOptionLists.h"
#include "core/shopdb/OpenShop.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/SectionTreeView.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Section and splitter names passed to core::WindowLayout, so the splitter sizes are stored per
// shop folder under this section.
const QString kLayoutSection = u"TFMain"_s;
const QString kSplitterName = u"SplitterFilter"_s;

// kIdRole holds the row id, kPictureRole the picture index written by setPicture and read back by
// pictureOf, and kIndexRole the row's position in m_characteristics or m_area.
constexpr int kIdRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2; // the node's place in the page's list

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// ILFilter: 0 folder, 2 characteristic not offered, 3 offered.
QIcon characteristicIcon(int picture)
{
    // Only FolderPicture and OfferedPicture get icons of their own; every other value,
    // NotOfferedPicture included, falls through to the file icon.
    switch (picture) {
    case FolderPicture:
        return standardIcon(QStyle::SP_DirIcon);
    case OfferedPicture:
        return standardIcon(QStyle::SP_DialogApplyButton);
    default:
        return standardIcon(QStyle::SP_FileIcon);
    }
}

// ILTopicFilterArea: the section kinds' pictures, 1 for a section inside the area.
QIcon areaIcon(int picture)
{
    // Picture 1 marks a section inside the area and shows the apply icon; every other value gets
    // the ordinary section-kind picture from core::sectionPicture.
    return picture == 1 ? standardIcon(QStyle::SP_DialogApplyButton) : core::sectionPicture(picture);
}

// Builds the nodes of rows given in tree order with their stored levels; every
// item carries its row's index.
template <typename Node> QList<QTreeWidgetItem *> buildTree(QTreeWidget *tree, const QList<Node> &nodes)
{
    QList<int> levels;
    levels.reserve(nodes.size());
    for (const Node &node : nodes)
        levels.append(node.level);
    // treeParents maps each row to its parent's row index, or to a negative value for a top-level
    // row, working from the levels alone.
    const QList<int> parents = core::treeParents(levels);
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // items.at(parents.at(i)) only holds the i items built so far, so a parent must come
        // before its children; this is why the rows must arrive in tree order.
        auto *item =
            parents.at(i) < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items.at(parents.at(i)));
        item->setText(0, nodes.at(i).name);
        item->setData(0, kIdRole, nodes.at(i).id);
        // currentIndex reads this value back to find the row behind the current item, so items and
        // rows share one index.
        item->setData(0, kIndexRole, int(i));
        items.append(item);
    }
    return items;
}

void expandAncestors(QTreeWidgetItem *item)
{
    // Only the ancestors are expanded, not the item itself, so an offered or in-area node becomes
    // visible without opening its own branch.
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
}

QTreeWidget *makeTree(QWidget *parent, const QString &name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // A double click is bound to set or unset in the constructor, so it must not also fold or
    // unfold the branch.
    tree->setExpandsOnDoubleClick(false);
    return tree;
}

QLabel *hint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TFTopicFilter::TFTopicFilter(const core::OpenShop &shop, const SectionOptions &options, QWidget *parent)
    : SectionPageWidget(parent), m_shop(shop), m_options(options)
{
    setObjectName(u"TSFilter"_s);

    // The block: title, design set, place.
    auto *block = new QWidget(this);
    auto *blockForm = new QFormLayout(block);
    ESelectName = new QLineEdit(block);
    ESelectName->setObjectName(u"ESelectName"_s);
    ESelectName->setMaxLength(255);
    CBSelectDir = new QComboBox(block);
    CBSelectDir->setObjectName(u"CBSelectDir"_s);
    auto *place = new QGroupBox(u"Месторасположение блока"_s, block);
    place->setObjectName(u"RGSelectPlace"_s);
    RBBefore = new QRadioButton(u"до товаров"_s, place);
    RBBefore->setObjectName(u"RBBefore"_s);
    RBAfter = new QRadioButton(u"после товаров"_s, place);
    RBAfter->setObjectName(u"RBAfter"_s);
    auto *placeLayout = new QHBoxLayout(place);
    placeLayout->addWidget(RBBefore);
    placeLayout->addWidget(RBAfter);
    placeLayout->addStretch(1);
    // The group makes the two buttons exclusive; ids 0 and 1 follow placeType, where 1 means after
    // the goods and 0 before.
    auto *placeGroup = new QButtonGroup(place);
    placeGroup->addButton(RBBefore, 0);
    placeGroup->addButton(RBAfter, 1);
    RBBefore->setChecked(true);
    blockForm->addRow(u"Заголовок блока"_s, ESelectName);
    blockForm->addRow(u"Дизайн-макет блока"_s, CBSelectDir);
    blockForm->addRow(place);

    // The characteristics offered.
    // Framed like the sections beside it, so both trees start at one height.
    auto *characteristics = new QGroupBox(u" "_s, this);
    characteristics->setObjectName(u"PTopicFilter"_s);
    auto *left = new QVBoxLayout(characteristics);
    auto *leftBar = new QToolBar(characteristics);
    leftBar->setIconSize(QSize(16, 16));
    ATopicFilterSet = leftBar->addAction(standardIcon(QStyle::SP_DialogApplyButton),
                                         u"Назначить характеристку для выборки товаров"_s);
    ATopicFilterSet->setObjectName(u"ATopicFilterSet"_s);
    ATopicFilterUnset = leftBar->addAction(standardIcon(QStyle::SP_DialogCancelButton),
                                           u"Сбросить характеристику из выборки товаров"_s);
    ATopicFilterUnset->setObjectName(u"ATopicFilterUnset"_s);
    TVTopicFilter = makeTree(characteristics, u"TVTopicFilter"_s);
    auto *view = new QHBoxLayout;
    LListType = new QLabel(u"   Вид: "_s, characteristics);
    LListType->setObjectName(u"LListType"_s);
    CBListType = new QComboBox(characteristics);
    CBListType->setObjectName(u"CBListType"_s);
    CBListType->addItems(listTypeCaptions());
    LValuesCol = new QLabel(u"   Число колонок в перечне: "_s, characteristics);
    LValuesCol->setObjectName(u"LValuesCol"_s);
    SEValuesCol = new QSpinBox(characteristics);
    SEValuesCol->setObjectName(u"SEValuesCol"_s);
    // The node's valuesCol is taken straight from this box, so a stored column count lies within
    // 1..20.
    SEValuesCol->setRange(1, 20);
    view->addWidget(LListType);
    view->addWidget(CBListType, 1);
    view->addWidget(LValuesCol);
    view->addWidget(SEValuesCol);
    left->addWidget(leftBar);
    left->addWidget(TVTopicFilter, 1);
    left->addLayout(view);
    left->addWidget(hint(u"Альтернативой выборке по характеристикам являются фильтры (меню: Настройки -> "
                         u"Фильтры), которые позволяют фильтровать товары текущего раздела. "_s,
                         characteristics));

    // The sections the goods are taken from.
    auto *area = new QGroupBox(u"Выбирать товары только из разделов"_s, this);
    auto *right = new QVBoxLayout(area);
    auto *rightBar = new QToolBar(area);
    rightBar->setIconSize(QSize(16, 16));
    ATopicFilterAreaSet = rightBar->addAction(standardIcon(QStyle::SP_DialogApplyButton),
                                              u"Выбрать раздел для выборки товаров по характеристикам"_s);
    ATopicFilterAreaSet->setObjectName(u"ATopicFilterAreaSet"_s);
    ATopicFilterAreaUnset = rightBar->addAction(standardIcon(QStyle::SP_DialogCancelButton),
                                                u"Сбросить раздел для выборки товаров по характеристикам"_s);
    ATopicFilterAreaUnset->setObjectName(u"ATopicFilterAreaUnset"_s);
    TVTopicFilterArea = makeTree(area, u"TVTopicFilterArea"_s);
    right->addWidget(rightBar);
    right->addWidget(TVTopicFilterArea, 1);
    right->addWidget(hint(
        u"Если не задано ни одного раздела, то выборка происходит среди всех товаров магазина."_s, area));

    SplitterFilter = new QSplitter(Qt::Horizontal, this);
    SplitterFilter->setObjectName(kSplitterName);
    SplitterFilter->addWidget(characteristics);
    SplitterFilter->addWidget(area);
    SplitterFilter->setChildrenCollapsible(false);
    SplitterFilter->setStretchFactor(0, 1);
    SplitterFilter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(block);
    layout->addWidget(SplitterFilter, 1);

    // Each action and tree signal gets its own lambda, which holds the member pointer by value and
    // runs the handler through platform::guarded with this page.
    const auto guard = [this](void (TFTopicFilter::*work)()) {
        return [this, work] { platform::guarded(this, [&] { (this->*work)(); }); };
    };
    connect(ATopicFilterSet, &QAction::triggered, this, guard(&TFTopicFilter::ATopicFilterSetExecute));
    connect(ATopicFilterUnset, &QAction::triggered, this, guard(&TFTopicFilter::ATopicFilterUnsetExecute));
    connect(ATopicFilterAreaSet, &QAction::triggered, this,
            guard(&TFTopicFilter::ATopicFilterAreaSetExecute));
    connect(ATopicFilterAreaUnset, &QAction::triggered, this,
            guard(&TFTopicFilter::ATopicFilterAreaUnsetExecute));
    // Changing the current characteristic goes through ATopicFilterButtonExecute, which stores the
    // view of the node shown until now before it loads the new one.
    connect(TVTopicFilter, &QTreeWidget::currentItemChanged, this,
            guard(&TFTopicFilter::ATopicFilterButtonExecute));
    connect(TVTopicFilterArea, &QTreeWidget::currentItemChanged, this,
            guard(&TFTopicFilter::ATopicFilterAreaButtonExecute));
    // A double click sets when it can, else unsets.
    connect(TVTopicFilter, &QTreeWidget::itemDoubleClicked, this,
            [this] { (ATopicFilterSet->isEnabled() ? ATopicFilterSet : ATopicFilterUnset)->trigger(); });
    // The double click triggers only the action that is enabled, so it follows the same rules as
    // the toolbar buttons.
    connect(TVTopicFilterArea, &QTreeWidget::itemDoubleClicked, this, [this] {
        (ATopicFilterAreaSet->isEnabled() ? ATopicFilterAreaSet : ATopicFilterAreaUnset)->trigger();
    });

    // m_topicId is still 0 here, so both handlers see index -1 and set the controls to their state
    // for no node.
    ATopicFilterButtonExecute();
    ATopicFilterAreaButtonExecute();
}

TFTopicFilter::~TFTopicFilter() = default;

int TFTopicFilter::pictureOf(const QTreeWidgetItem *item)
{
    // Returns -1 for a null item, so a caller can test the result without checking the item first.
    return item ? item->data(0, kPictureRole).toInt() : -1;
}

int TFTopicFilter::currentIndex(const QTreeWidget *tree) const
{
    const QTreeWidgetItem *item = tree->currentItem();
    // Returns -1 when the tree has no current item, for example while it is empty.
    return item ? item->data(0, kIndexRole).toInt() : -1;
}

void TFTopicFilter::setPicture(QTreeWidgetItem *item, int picture, bool area)
{
    item->setData(0, kPictureRole, picture);
    item->setIcon(0, area ? areaIcon(picture) : characteristicIcon(picture));
}

void TFTopicFilter::loadSection(qint64 topicId)
{
    ATopicFilterRefreshExecute(topicId);
}

void TFTopicFilter::saveSection(qint64 topicId)
{
    // The boxes hold the section loaded last, whatever the caller selects now.
    (void)topicId;
    ASaveSelectParamsExecute();
    // The splitter sizes are written along with the block, so a save keeps the layout as well.
    saveLayout();
}

void TFTopicFilter::hideEvent(QHideEvent *event)
{
    // Layout is stored whenever the page hides, not only on an explicit save.
    saveLayout();
    SectionPageWidget::hideEvent(event);
}

void TFTopicFilter::loadLayout()
{
    // The layout is switched only when the shop folder changes. The sizes of the previous folder
    // are written before the new folder's sizes are loaded; on the first call m_layoutFolder is
    // empty and saveLayout writes nothing.
    if (m_layoutFolder == m_shop.folder)
        return;
    saveLayout();
    m_layoutFolder = m_shop.folder;
    core::WindowLayout(m_layoutFolder, kLayoutSection).loadSplitter(kSplitterName, *SplitterFilter);
}

void TFTopicFilter::saveLayout()
{
    // An empty folder means no layout has been loaded yet, so there is nothing to write.
    if (!m_layoutFolder.isEmpty())
        core::WindowLayout(m_layoutFolder, kLayoutSection).saveSplitter(kSplitterName, *SplitterFilter);
}

void TFTopicFilter::ATopicFilterRefreshExecute(qint64 topicId)
{
    // Nothing is stored for either section until the new one is in.
    m_topicId = 0;
    m_shownId = 0;
    {
        // Clearing the trees would emit currentItemChanged and run ATopicFilterButtonExecute while
        // the row lists and items disagree; the blockers keep both handlers out until every list
        // is empty.
        const QSignalBlocker quietTree(TVTopicFilter);
        const QSignalBlocker quietArea(TVTopicFilterArea);
        TVTopicFilter->clear();
        TVTopicFilterArea->clear();
        m_characteristics.clear();
        m_characteristicItems.clear();
        m_area.clear();
        m_areaItems.clear();
    }
    // The design sets are refilled from m_options on each load, so a changed option list shows up
    // on the next section.
    CBSelectDir->clear();
    CBSelectDir->addItems(optionCaptions(m_options.dirSelect));
    loadLayout();
    if (topicId > 0) {
        const QSqlDatabase db = m_shop.database;
        const SelectionBlock block = loadSelectionBlock(db, topicId, m_options);
        ESelectName->setText(block.name);
        CBSelectDir->setCurrentIndex(block.dirIndex);
        (block.placeType == 1 ? RBAfter : RBBefore)->setChecked(true);
        m_characteristics = readCharacteristics(db, topicId);
        m_area = readArea(db, topicId);
        // m_topicId becomes the section only once both row lists are read, so the handlers store
        // nothing while the lists are partial.
        m_topicId = topicId;
        fillCharacteristics();
        fillArea();
    } else {
        ESelectName->clear();
        CBSelectDir->setCurrentIndex(-1);
        RBBefore->setChecked(true);
    }
    // m_shownId is 0 at this point, so this call stores nothing and only shows the new current
    // node's view and enable state.
    ATopicFilterButtonExecute();
    ATopicFilterAreaButtonExecute();
}

void TFTopicFilter::fillCharacteristics()
{
    const QSignalBlocker quiet(TVTopicFilter);
    // Drawing is paused while the whole tree is built and expanded, and turned back on at the end.
    TVTopicFilter->setUpdatesEnabled(false);
    m_characteristicItems = buildTree(TVTopicFilter, m_characteristics);
    for (qsizetype i = 0; i < m_characteristics.size(); ++i) {
        setPicture(m_characteristicItems.at(i), m_characteristics.at(i).picture(), false);
        if (m_characteristics.at(i).offered)
            expandAncestors(m_characteristicItems.at(i));
    }
    // For an empty tree topLevelItem(0) is null, and no item is current. Signals are blocked here,
    // so the boxes are updated by the ATopicFilterButtonExecute call that follows in
    // ATopicFilterRefreshExecute.
    TVTopicFilter->setCurrentItem(TVTopicFilter->topLevelItem(0));
    TVTopicFilter->setUpdatesEnabled(true);
}

void TFTopicFilter::fillArea()
{
    const QSignalBlocker quiet(TVTopicFilterArea);
    TVTopicFilterArea->setUpdatesEnabled(false);
    m_areaItems = buildTree(TVTopicFilterArea, m_area);
    for (qsizetype i = 0; i < m_area.size(); ++i) {
        setPicture(m_areaItems.at(i), m_area.at(i).picture(), true);
        if (m_area.at(i).inArea)
            expandAncestors(m_areaItems.at(i));
    }
    TVTopicFilterArea->setCurrentItem(TVTopicFilterArea->topLevelItem(0));
    TVTopicFilterArea->setUpdatesEnabled(true);
}

void TFTopicFilter::ATopicFilterButtonExecute()
{
    // The view of the characteristic shown until now goes to its row first.
    if (m_topicId > 0 && m_shownId > 0) {
        for (CharacteristicNode &node : m_characteristics) {
            if (node.id != m_shownId || !node.offered)
                continue;
            if (storeCharacteristicView(m_shop.database, m_topicId, node.id, SEValuesCol->value(),
                                        qMax(0, CBListType->currentIndex()))) {
                node.valuesCol = SEValuesCol->value();
                node.listType = qMax(0, CBListType->currentIndex());
            }
            break;
        }
    }
    // The pointer into m_characteristics stays valid because the list is not changed later in this
    // method.
    const int index = m_topicId > 0 ? currentIndex(TVTopicFilter) : -1;
    const CharacteristicNode *node = index >= 0 ? &m_characteristics.at(index) : nullptr;
    m_shownId = node ? node->id : 0;
    // Only an offered node loads its view into the boxes; for any other node the boxes keep their
    // values and characteristicControls decides which controls are enabled.
    if (node && node->offered) {
        const QSignalBlocker quiet(CBListType);
        SEValuesCol->setValue(node->valuesCol);
        CBListType->setCurrentIndex(node->listType);
    }
    const CharacteristicControls controls = characteristicControls(node);
    ATopicFilterSet->setEnabled(controls.set);
    ATopicFilterUnset->setEnabled(controls.unset);
    CBListType->setEnabled(controls.listType);
    LListType->setEnabled(controls.listType);
    SEValuesCol->setEnabled(controls.valuesCol);
    LValuesCol->setEnabled(controls.valuesCol);
}

void TFTopicFilter::ATopicFilterSetExecute()
{
    const int index = currentIndex(TVTopicFilter);
    // m_shownId must match the current node, which means the view pass has already run for it;
    // otherwise the action does nothing.
    if (m_topicId <= 0 || index < 0 || m_shownId != m_characteristics.at(index).id)
        return;
    CharacteristicNode &node = m_characteristics[index];
    // Only a node showing NotOfferedPicture can be offered, and the row changes only if
    // offerCharacteristic returns true.
    if (node.picture() != NotOfferedPicture || !offerCharacteristic(m_shop.database, m_topicId, node.id))
        return;
    node.offered = true;
    node.valuesCol = 1;
    node.listType = 0;
    setPicture(m_characteristicItems.at(index), node.picture(), false);
    // The boxes still hold the previous characteristic's view: the new row
    // keeps its own one column and "Таблица значений".
    {
        const QSignalBlocker quiet(CBListType);
        SEValuesCol->setValue(1);
        CBListType->setCurrentIndex(0);
    }
    // The node is shown and now offered, so this call writes the boxes' 1 column and list type 0
    // to the database through storeCharacteristicView, then refreshes the controls.
    ATopicFilterButtonExecute();
}

void TFTopicFilter::ATopicFilterUnsetExecute()
{
    const int index = currentIndex(TVTopicFilter);
    if (m_topicId <= 0 || index < 0 || m_shownId != m_characteristics.at(index).id)
        return;
    CharacteristicNode &node = m_characteristics[index];
    if (!node.offered)
        return;
    withdrawCharacteristic(m_shop.database, m_topicId, node.id);
    node.offered = false;
    setPicture(m_characteristicItems.at(index), node.picture(), false);
    // The node is no longer offered, so this call skips the store and only updates the boxes and
    // the actions.
    ATopicFilterButtonExecute();
}

void TFTopicFilter::ATopicFilterAreaButtonExecute()
{
    const int index = m_topicId > 0 ? currentIndex(TVTopicFilterArea) : -1;
    // With no section loaded or no current item the index is -1, and both area actions are
    // disabled.
    ATopicFilterAreaSet->setEnabled(index >= 0 && areaSetAllowed(m_area.at(index)));
    ATopicFilterAreaUnset->setEnabled(index >= 0 && areaUnsetAllowed(m_area.at(index)));
}

void TFTopicFilter::ATopicFilterAreaSetExecute()
{
    changeArea(true);
}

void TFTopicFilter::ATopicFilterAreaUnsetExecute()
{
    changeArea(false);
}

void TFTopicFilter::changeArea(bool add)
{
    const int index = currentIndex(TVTopicFilterArea);
    if (m_topicId <= 0 || index < 0)
        return;
    // The same rules that enable the area actions are checked again, so an outdated enable state
    // cannot apply a change.
    if (add ? !areaSetAllowed(m_area.at(index)) : !areaUnsetAllowed(m_area.at(index)))
        return;
    // The question about sub-sections is asked only when the node has a branch; the && skips it
    // otherwise.
    const bool withBranch = hasSubSections(m_area, index) &&
                            platform::Messages::askYesNo(this, u"Применить так же и для подразделов?"_s);
    const QList<qint64> ids = areaChangeIds(m_area, index, withBranch);
    {
        // The busy cursor lasts only for the database write, because it ends with this block.
        const platform::BusyCursor busy;
        if (add)
            addToArea(m_shop.database, m_topicId, ids);
        else
            removeFromArea(m_shop.database, m_topicId, ids);
    }
    // areaChangeIds lists the node and then its branch, which follows it in tree order.
    for (qsizetype i = index; i < m_area.size() && i < index + ids.size(); ++i) {
        m_area[i].inArea = add;
        setPicture(m_areaItems.at(i), m_area.at(i).picture(), true);
    }
    ATopicFilterAreaButtonExecute();
}

void TFTopicFilter::ASaveSelectParamsExecute()
{
    // With no section loaded there is nowhere to write the block, and the shown view is not stored
    // either.
    if (m_topicId <= 0)
        return;
    SelectionBlock block;
    block.name = ESelectName->text();
    // The list index is passed as it stands; it is -1 when nothing is chosen in the box.
    block.dirIndex = CBSelectDir->currentIndex();
    block.placeType = RBAfter->isChecked() ? 1 : 0;
    saveSelectionBlock(m_shop.database, m_topicId, block, m_options);
    // The current node and m_shownId are unchanged, so this call writes the shown characteristic's
    // view from the boxes, as the header promises for a save.
    ATopicFilterButtonExecute();
}

} // namespace catalog
