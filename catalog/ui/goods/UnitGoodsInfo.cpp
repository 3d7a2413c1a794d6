// The card's characteristics page: one value of each characteristic for the
// goods, a new value added on the spot, all values taken from another goods.
#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/goods/GoodsCharacteristics.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The same role numbers the discount page reads. kNameRole keeps the bare name so refreshInfoNode
// can rebuild a caption after a change.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2; // 0 folder, 2 item, 3 item held by the goods
constexpr int kNameRole = Qt::UserRole + 3;

// Image 2, and any code other than 0 and 3, shows the file icon.
QIcon imageIcon(int image)
{
    const QStyle *style = QApplication::style();
    switch (image) {
    case 0:
        return style->standardIcon(QStyle::SP_DirIcon);
    case 3:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    default:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
}

// Every image change goes through here, so the role that imageOf and the buttons read always
// matches the icon shown.
void setImage(QTreeWidgetItem *item, int image)
{
    item->setData(0, kImageRole, image);
    item->setIcon(0, imageIcon(image));
}

// Returning -1 for a null item keeps "no item" distinct from a folder (0).
int imageOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

// Sets the wait cursor for its scope; the destructor restores it on any exit, including an
// exception.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Outside the anonymous namespace, so the discount page can reach setImage through its own
// declaration.
void setAssignmentImage(QTreeWidgetItem *item, int image)
{
    setImage(item, image);
}

QTreeWidget *makeAssignmentTree(QWidget *parent, const QString &name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    return tree;
}

void TFGoods::fillAssignmentTree(QTreeWidget *tree, const QList<catalog::AssignmentNode> &nodes, qint64 rememberId)
{
    // Signals stay blocked during the clear and the fill, so currentItemChanged never fires here.
    // Each caller updates its own state and buttons afterwards.
    const QSignalBlocker block(tree);
    tree->setUpdatesEnabled(false);
    tree->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    QTreeWidgetItem *remembered = nullptr;
    for (const catalog::AssignmentNode &node : nodes) {
        // node.parent indexes items, so a parent must precede its children in nodes, or at() goes
        // out of range.
        auto *item = node.parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items.at(node.parent));
        item->setText(0, node.caption());
        item->setData(0, kIdRole, node.id);
        item->setData(0, kNameRole, node.name);
        // Folders get 0; other nodes get 3 when assigned and 2 otherwise.
        setImage(item, node.folder ? 0 : (node.assigned ? 3 : 2));
        // Each ancestor of an assigned node is expanded, so what the goods holds is visible
        // without opening folders.
        if (node.assigned)
            for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
                up->setExpanded(true);
        // A rememberId of 0 never matches, which leaves the first item to become current.
        if (rememberId != 0 && node.id == rememberId)
            remembered = item;
        items.append(item);
    }
    // With no match, the first item (a root) becomes current; with no nodes, the tree gets no
    // current item.
    if (!remembered && !items.isEmpty())
        remembered = items.first();
    tree->setCurrentItem(remembered);
    tree->setUpdatesEnabled(true);
}

void TFGoods::buildInfoPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    SInfo = new QSplitter(page);
    layout->addWidget(SInfo, 1);

    auto *treeSide = new QWidget(SInfo);
    auto *treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    TVInfo = makeAssignmentTree(treeSide, u"TVInfo"_s);
    treeLayout->addWidget(TVInfo, 1);
    auto *treeButtons = new QHBoxLayout;
    InfoResetAll = new QPushButton(u"Сбросить"_s, treeSide);
    InfoResetAll->setObjectName(u"InfoResetAll"_s);
    InfoResetAll->setToolTip(u"Сбросить все"_s);
    InfoGetFromGoods = new QPushButton(u"Взять с товара..."_s, treeSide);
    InfoGetFromGoods->setObjectName(u"InfoGetFromGoods"_s);
    InfoManager = new QPushButton(u"Менеджер"_s, treeSide);
    InfoManager->setObjectName(u"InfoManager"_s);
    InfoManager->setToolTip(u"Менеджер характеристик"_s);
    treeButtons->addWidget(InfoResetAll);
    treeButtons->addWidget(InfoGetFromGoods);
    treeButtons->addStretch(1);
    treeButtons->addWidget(InfoManager);
    treeLayout->addLayout(treeButtons);

    PInfoValues = new QWidget(SInfo);
    PInfoValues->setObjectName(u"PInfoValues"_s);
    auto *valuesLayout = new QVBoxLayout(PInfoValues);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    m_infoValues = new core::db::SqlGridModel(this);
    m_infoValues->setColumns({{u"mark"_s, u"*"_s, 20}, {u"name"_s, u"Значение"_s, 240}});
    DBInfoValues = new core::DataGrid(PInfoValues);
    DBInfoValues->setObjectName(u"DBInfoValues"_s);
    DBInfoValues->setGridModel(m_infoValues);
    DBInfoValues->setSingleChoice();
    DBInfoValues->setFitToWidth(true);
    valuesLayout->addWidget(DBInfoValues, 1);
    auto *valueButtons = new QHBoxLayout;
    valueButtons->addStretch(1);
    InfoResetStore = new QPushButton(u"Сбросить"_s, PInfoValues);
    InfoResetStore->setObjectName(u"InfoResetStore"_s);
    InfoSetStore = new QPushButton(u"Назначить"_s, PInfoValues);
    InfoSetStore->setObjectName(u"InfoSetStore"_s);
    valueButtons->addWidget(InfoResetStore);
    valueButtons->addWidget(InfoSetStore);
    valuesLayout->addLayout(valueButtons);
    auto *editorBox = new QGroupBox(u"Просмотр/добавление значения"_s, PInfoValues);
    auto *editorLayout = new QVBoxLayout(editorBox);
    MName = new QPlainTextEdit(editorBox);
    MName->setObjectName(u"MName"_s);
    MName->setMaximumHeight(60);
    editorLayout->addWidget(MName);
    auto *editorButtons = new QHBoxLayout;
    editorButtons->addStretch(1);
    InfoSetNewValue = new QPushButton(u"Добавить как новое"_s, editorBox);
    InfoSetNewValue->setObjectName(u"InfoSetNewValue"_s);
    editorButtons->addWidget(InfoSetNewValue);
    editorLayout->addLayout(editorButtons);
    valuesLayout->addWidget(editorBox);
    SInfo->setStretchFactor(0, 1);
    SInfo->setStretchFactor(1, 1);

    // The id must be updated first, because the value query reads CurrentInfoId.
    connect(TVInfo, &QTreeWidget::currentItemChanged, this, [this] {
        platform::guarded(this, [&] {
            InfoButtonExecute();
            InfoQueryValuesExecute();
        });
    });
    connect(DBInfoValues, &core::DataGrid::currentRowChanged, this, &TFGoods::InfoValueButtonExecute);
    // A double-click toggles. It assigns a value the goods does not hold (InfoSetStore enabled)
    // and otherwise resets.
    connect(DBInfoValues, &QAbstractItemView::doubleClicked, this, [this] {
        if (InfoSetStore->isEnabled())
            InfoSetStoreExecute();
        else
            InfoResetStoreExecute();
    });
    connect(InfoSetStore, &QPushButton::clicked, this, &TFGoods::InfoSetStoreExecute);
    connect(InfoResetStore, &QPushButton::clicked, this, &TFGoods::InfoResetStoreExecute);
    connect(InfoSetNewValue, &QPushButton::clicked, this, &TFGoods::InfoSetNewValueExecute);
    connect(InfoResetAll, &QPushButton::clicked, this, &TFGoods::InfoResetAllExecute);
    connect(InfoGetFromGoods, &QPushButton::clicked, this, &TFGoods::InfoGetFromGoodsExecute);
    connect(InfoManager, &QPushButton::clicked, this, &TFGoods::InfoManagerExecute);
    // A QPlainTextEdit receives its mouse events on its viewport, so both the editor and the
    // viewport need the filter.
    MName->installEventFilter(this);
    MName->viewport()->installEventFilter(this);
    DBInfoValues->installEventFilter(this);
}

void TFGoods::InfoActivateExecute()
{
    // The current characteristic is remembered and both ids are zeroed before the refill.
    // InfoButtonExecute then sets CurrentInfoId again from the item the fill made current.
    const qint64 remember = CurrentInfoId;
    CurrentInfoId = 0;
    CurrentInfoValueId = 0;
    fillAssignmentTree(TVInfo, catalog::characteristicTree(m_shop.database, SelectedGoodsId), remember);
    InfoButtonExecute();
    InfoQueryValuesExecute();
}

void TFGoods::InfoButtonExecute()
{
    const QTreeWidgetItem *item = TVInfo->currentItem();
    // A folder or no item gives 0, which hides the values panel. The two tree buttons need only
    // some current item, folder or not.
    CurrentInfoId = item && imageOf(item) != 0 ? item->data(0, kIdRole).toLongLong() : 0;
    InfoGetFromGoods->setEnabled(item != nullptr);
    InfoResetAll->setEnabled(item != nullptr);
}

void TFGoods::InfoQueryValuesExecute()
{
    // 0 means no characteristic is chosen: the list is emptied and hidden, and
    // InfoValueButtonExecute resets the value buttons and the editor.
    if (CurrentInfoId < 1) {
        m_infoValues->clear();
        PInfoValues->setVisible(false);
        InfoValueButtonExecute();
        return;
    }
    PInfoValues->setVisible(true);
    reloadInfoValues(0);
}

void TFGoods::reloadInfoValues(qint64 currentValueId)
{
    {
        BusyCursor busy;
        const core::DataGrid::HoldCurrent hold(DBInfoValues);
        // After the goods id, CurrentInfoId is bound twice because the query takes it in two
        // places.
        m_infoValues->setQuery(m_shop.database, catalog::characteristicValuesSql(),
                               {SelectedGoodsId, CurrentInfoId, CurrentInfoId},
                               u"id"_s);
        // With no value asked for, the first row marked * becomes current. Example: reload(0)
        // where key 45 carries the mark makes 45 current.
        if (currentValueId == 0) {
            // The value the goods holds becomes current.
            for (int row = 0; row < m_infoValues->rowCount(); ++row)
                if (m_infoValues->value(row, u"mark"_s).toString() == u"*"_s) {
                    currentValueId = m_infoValues->key(row);
                    break;
                }
        }
        // If the key is not in the list, or the search above found no mark, the first row becomes
        // current; an empty list leaves no current row.
        if (!DBInfoValues->setCurrentKey(currentValueId) && m_infoValues->rowCount() > 0)
            DBInfoValues->setCurrentKey(m_infoValues->key(0));
    }
    // Runs after the block, once the cursor is restored and the list has settled.
    InfoValueButtonExecute();
}

void TFGoods::InfoValueButtonExecute()
{
    const int row = DBInfoValues->currentRow();
    if (CurrentInfoId > 0 && row >= 0) {
        // A value marked * is the one the goods holds: only Reset is offered for it, and only Set
        // for the others.
        const bool held = m_infoValues->value(row, u"mark"_s).toString() == u"*"_s;
        InfoResetStore->setEnabled(held);
        InfoSetStore->setEnabled(!held);
        CurrentInfoValueId = m_infoValues->key(row);
        // The editor is refilled only when it has no focus, so text being typed is never
        // overwritten. m_infoEditorRefilled records that the text came from the list.
        if (!MName->hasFocus()) {
            MName->setPlainText(m_infoValues->value(row, u"name"_s).toString());
            m_infoEditorRefilled = true;
        }
    } else {
        CurrentInfoValueId = 0;
        InfoResetStore->setEnabled(false);
        InfoSetStore->setEnabled(false);
        if (!MName->hasFocus())
            MName->clear();
    }
}

void TFGoods::refreshInfoNode()
{
    QTreeWidgetItem *item = TVInfo->currentItem();
    if (!item)
        return;
    const QString name = item->data(0, kNameRole).toString();
    QString held;
    // The first row marked * gives the caption "name: value" and image 3; with no mark, the node
    // shows the bare name and image 2. Only the current node changes, not the whole tree.
    for (int row = 0; row < m_infoValues->rowCount(); ++row)
        if (m_infoValues->value(row, u"mark"_s).toString() == u"*"_s) {
            held = m_infoValues->value(row, u"name"_s).toString();
            item->setText(0, name + u": "_s + held);
            setImage(item, 3);
            return;
        }
    item->setText(0, name);
    setImage(item, 2);
}

void TFGoods::InfoSetStoreExecute()
{
    if (m_infoValues->rowCount() == 0 || CurrentInfoValueId == 0)
        return;
    // Copied first, because the reload runs InfoValueButtonExecute, which overwrites
    // CurrentInfoValueId.
    const qint64 value = CurrentInfoValueId;
    platform::guarded(this, [&] {
        catalog::assignCharacteristic(m_shop.database, SelectedGoodsId, CurrentInfoId, value);
        reloadInfoValues(value);
        refreshInfoNode();
    });
}

void TFGoods::InfoResetStoreExecute()
{
    if (m_infoValues->rowCount() == 0)
        return;
    // The same value stays current after the reset, now with Set enabled for it.
    const qint64 value = CurrentInfoValueId;
    platform::guarded(this, [&] {
        catalog::resetCharacteristic(m_shop.database, SelectedGoodsId, CurrentInfoId);
        reloadInfoValues(value);
        refreshInfoNode();
    });
}

void TFGoods::InfoSetNewValueExecute()
{
    if (CurrentInfoId < 1)
        return;
    // At most 255 characters are kept.
    const QString text = MName->toPlainText().left(255);
    if (text.isEmpty())
        return; // a nameless value would be a blank line on the storefront
    platform::guarded(this, [&] {
        qint64 value = catalog::findCharacteristicValue(m_shop.database, CurrentInfoId, text);
        // An existing value with the same text is assigned only if the user agrees. On no, or when
        // there is no match, a new value is added, even one repeating an existing text.
        if (value != 0 && platform::Messages::askYesNo(this, catalog::existingValueQuestion()))
            catalog::assignCharacteristic(m_shop.database, SelectedGoodsId, CurrentInfoId, value);
        else
            value = catalog::addCharacteristicValue(m_shop.database, SelectedGoodsId, CurrentInfoId, text);
        // Focus is dropped before the reload, so InfoValueButtonExecute may refill the editor from
        // the new current row.
        MName->clearFocus();
        reloadInfoValues(value);
        refreshInfoNode();
    });
}

void TFGoods::InfoResetAllExecute()
{
    if (!platform::Messages::askYesNo(this, catalog::resetAllCharacteristicsQuestion()))
        return;
    platform::guarded(this, [&] {
        // The whole tree is refilled, since every node may have lost its mark.
        catalog::resetAllCharacteristics(m_shop.database, SelectedGoodsId);
        InfoActivateExecute();
    });
}

void TFGoods::InfoGetFromGoodsExecute()
{
    platform::guarded(this, [&] {
        const catalog::GoodsPick pick = catalog::selectGoods(this, m_shop);
        // Only the focused goods counts here; any further selected goods are ignored.
        if (!pick.accepted || pick.focusedGoodsId == 0)
            return;
        catalog::copyCharacteristics(m_shop.database, SelectedGoodsId, pick.focusedGoodsId);
        InfoActivateExecute();
    });
}

void TFGoods::InfoManagerExecute()
{
    platform::guarded(this, [&] {
        const QTreeWidgetItem *item = TVInfo->currentItem();
        catalog::ManagerChoice choice{item ? item->data(0, kIdRole).toLongLong() : 0, CurrentInfoValueId};
        catalog::runInfoManager(this, m_shop, choice);
        // Setting CurrentInfoId before the refill makes choice.nodeId the remembered id, so that
        // node becomes current.
        CurrentInfoId = choice.nodeId;
        InfoActivateExecute();
        // The chosen value becomes current only if the reloaded list still holds it; otherwise the
        // row that reloadInfoValues(0) picked stays current.
        if (choice.valueId != 0 && m_infoValues->findKey(choice.valueId) >= 0) {
            DBInfoValues->setCurrentKey(choice.valueId);
            InfoValueButtonExecute();
        }
    });
}

void TFGoods::MNameSearch()
{
    // The incremental search: typing moves the list to the first value
    // containing the text. It reports nothing; a failure leaves the list.
    if (CurrentInfoId < 1 || MName->toPlainText().isEmpty())
        return;
    // Only exceptions derived from std::exception are swallowed here.
    try {
        const qint64 value = catalog::searchCharacteristicValue(m_shop.database, CurrentInfoId, MName->toPlainText());
        if (value != 0)
            DBInfoValues->setCurrentKey(value);
    } catch (const std::exception &) {
        // The search only helps to find; the text typed stays as it is.
    }
}
