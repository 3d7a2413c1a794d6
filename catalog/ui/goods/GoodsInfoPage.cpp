/*
 * Runs the goods card's characteristics page: a tree of characteristics on the left and, for a
 * node that is not a folder, a grid of its values on the right with an editor below it. The
 * current tree node sets CurrentInfoId, which drives the values query. The current grid row sets
 * CurrentInfoValueId, which the assign, reset and manager actions use. Each action writes to the
 * shop database at once, then reloadInfoValues queries the grid again and refreshInfoNode rewrites
 * the node's caption and image. activate rebuilds the whole tree and is rerun after writes that
 * touch many characteristics at once.
 */
#include "catalog/ui/goods/GoodsInfoPage.h"

#include "catalog/goods/GoodsCharacteristics.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/ManagerWindows.h"
#include "catalog/ui/goods/GoodsAssignmentTree.h"
#include "catalog/ui/goods/GoodsCardContext.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// A row is the value the goods holds when its "mark" column reads "*". Both picking the current
// row and the assign/reset buttons go by this test.
bool heldValue(const core::db::SqlGridModel &values, int row)
{
    return values.value(row, u"mark"_s).toString() == u"*"_s;
}

} // namespace

GoodsInfoPage::GoodsInfoPage(const GoodsCardContext &card, QWidget *parent)
    : GoodsCardPage(card, u"GoodsInfoPage"_s, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    splitter->setObjectName(u"SInfo"_s);
    layout->addWidget(splitter, 1);

    auto *treeSide = new QWidget(splitter);
    auto *treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    TVInfo = new GoodsAssignmentTree(u"TVInfo"_s, treeSide);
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

    PInfoValues = new QWidget(splitter);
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
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    // Changing the tree node first rereads CurrentInfoId, then queries its values. The order
    // matters because the query reads that id. Both run under guarded, so a failed read is
    // reported to the window rather than thrown out of the signal.
    connect(TVInfo, &QTreeWidget::currentItemChanged, this, [this] {
        platform::guarded(window(), [&] {
            InfoButtonExecute();
            InfoQueryValuesExecute();
        });
    });
    connect(DBInfoValues, &core::DataGrid::currentRowChanged, this, &GoodsInfoPage::InfoValueButtonExecute);
    // A double-click toggles the row: it assigns a value the goods does not hold, and otherwise
    // (Assign is disabled on the held row) resets the characteristic.
    connect(DBInfoValues, &QAbstractItemView::doubleClicked, this, [this] {
        if (InfoSetStore->isEnabled())
            InfoSetStoreExecute();
        else
            InfoResetStoreExecute();
    });
    connect(InfoSetStore, &QPushButton::clicked, this, &GoodsInfoPage::InfoSetStoreExecute);
    connect(InfoResetStore, &QPushButton::clicked, this, &GoodsInfoPage::InfoResetStoreExecute);
    connect(InfoSetNewValue, &QPushButton::clicked, this, &GoodsInfoPage::InfoSetNewValueExecute);
    connect(InfoResetAll, &QPushButton::clicked, this, &GoodsInfoPage::InfoResetAllExecute);
    connect(InfoGetFromGoods, &QPushButton::clicked, this, &GoodsInfoPage::InfoGetFromGoodsExecute);
    connect(InfoManager, &QPushButton::clicked, this, &GoodsInfoPage::InfoManagerExecute);
    // The viewport gets its own filter because mouse releases arrive there, not at the editor
    // itself; key presses arrive at the editor.
    MName->installEventFilter(this);
    MName->viewport()->installEventFilter(this);
    DBInfoValues->installEventFilter(this);
}

bool GoodsInfoPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter adds the typed text as a new value instead of inserting a line break into the
        // editor.
        if (watched == MName && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            InfoSetNewValueExecute();
            return true;
        }
        // Tab copies the current row's value into the editor, cursor at the end, so an existing
        // value can be edited into a new one. Focus never leaves the editor this way.
        if (watched == MName && key == Qt::Key_Tab) {
            const int row = DBInfoValues->currentRow();
            if (row >= 0) {
                MName->setPlainText(m_infoValues->value(row, u"name"_s).toString());
                MName->moveCursor(QTextCursor::End);
            }
            return true;
        }
        if (watched == DBInfoValues && key == Qt::Key_Space) {
            InfoSetStoreExecute();
            return true;
        }
        if (watched == DBInfoValues && key == Qt::Key_Delete) {
            InfoResetStoreExecute();
            return true;
        }
        // Insert jumps from the list to the editor with its text selected, ready to be typed over.
        if (watched == DBInfoValues && key == Qt::Key_Insert) {
            MName->setFocus();
            MName->selectAll();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == MName) {
        // Every key release reruns the incremental search over the editor's text.
        MNameSearch();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == MName->viewport()) {
        // The first click after the editor was refilled from the list selects
        // its text, so typing replaces it.
        if (m_infoEditorRefilled) {
            m_infoEditorRefilled = false;
            MName->selectAll();
        }
    }
    return GoodsCardPage::eventFilter(watched, event);
}

void GoodsInfoPage::activate()
{
    // The characteristic current before the rebuild is handed to fill to be found again, while
    // both ids are zeroed. InfoButtonExecute then rereads CurrentInfoId from whatever item ends up
    // current.
    const qint64 remember = CurrentInfoId;
    CurrentInfoId = 0;
    CurrentInfoValueId = 0;
    TVInfo->fill(characteristicTree(card().shop.database, card().goodsId), remember);
    InfoButtonExecute();
    InfoQueryValuesExecute();
}

void GoodsInfoPage::InfoButtonExecute()
{
    const QTreeWidgetItem *item = TVInfo->currentItem();
    // Folders and an empty tree give 0, and InfoQueryValuesExecute hides the values panel for
    // that.
    CurrentInfoId = item && GoodsAssignmentTree::imageOf(item) != GoodsAssignmentTree::Folder
                        ? GoodsAssignmentTree::idOf(item)
                        : 0;
    InfoGetFromGoods->setEnabled(item != nullptr);
    InfoResetAll->setEnabled(item != nullptr);
}

void GoodsInfoPage::InfoQueryValuesExecute()
{
    // With no characteristic the list is emptied and hidden, and the value buttons are disabled
    // through InfoValueButtonExecute.
    if (CurrentInfoId < 1) {
        m_infoValues->clear();
        PInfoValues->setVisible(false);
        InfoValueButtonExecute();
        return;
    }
    PInfoValues->setVisible(true);
    // Zero asks reloadInfoValues to land on the value the goods holds.
    reloadInfoValues(0);
}

void GoodsInfoPage::reloadInfoValues(qint64 currentValueId)
{
    {
        // The busy cursor and the held current row end with this inner block, before the buttons
        // and the editor are updated.
        const platform::BusyCursor busy;
        const core::DataGrid::HoldCurrent hold(DBInfoValues);
        // The bound values fill characteristicValuesSql's placeholders in order: the goods, then
        // the characteristic twice. Rows are keyed by "id".
        m_infoValues->setQuery(card().shop.database, characteristicValuesSql(),
                               {card().goodsId, CurrentInfoId, CurrentInfoId}, u"id"_s);
        if (currentValueId == 0) {
            // The value the goods holds becomes current.
            for (int row = 0; row < m_infoValues->rowCount(); ++row)
                if (heldValue(*m_infoValues, row)) {
                    currentValueId = m_infoValues->key(row);
                    break;
                }
        }
        // When the wanted value is not in the list (or no value is held, id 0), the first row
        // becomes current. An empty list leaves no current row.
        if (!DBInfoValues->setCurrentKey(currentValueId) && m_infoValues->rowCount() > 0)
            DBInfoValues->setCurrentKey(m_infoValues->key(0));
    }
    InfoValueButtonExecute();
}

void GoodsInfoPage::InfoValueButtonExecute()
{
    const int row = DBInfoValues->currentRow();
    if (CurrentInfoId > 0 && row >= 0) {
        const bool held = heldValue(*m_infoValues, row);
        InfoResetStore->setEnabled(held);
        InfoSetStore->setEnabled(!held);
        CurrentInfoValueId = m_infoValues->key(row);
        // While the editor has focus, the user's typing is kept rather than replaced by the
        // current value. Otherwise the editor is refilled and flagged so that the next click
        // selects its text.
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

void GoodsInfoPage::refreshInfoNode()
{
    QTreeWidgetItem *item = TVInfo->currentItem();
    if (!item)
        return;
    // NameRole keeps the bare characteristic name, so the caption can be rebuilt as "name: value"
    // without stacking an older value.
    const QString name = item->data(0, GoodsAssignmentTree::NameRole).toString();
    for (int row = 0; row < m_infoValues->rowCount(); ++row)
        if (heldValue(*m_infoValues, row)) {
            item->setText(0, name + u": "_s + m_infoValues->value(row, u"name"_s).toString());
            GoodsAssignmentTree::setImage(item, GoodsAssignmentTree::Held);
            return;
        }
    item->setText(0, name);
    GoodsAssignmentTree::setImage(item, GoodsAssignmentTree::Item);
}

void GoodsInfoPage::InfoSetStoreExecute()
{
    // Nothing is written when the list is empty or no value is current.
    if (m_infoValues->rowCount() == 0 || CurrentInfoValueId == 0)
        return;
    // The id is copied first because reloadInfoValues rewrites CurrentInfoValueId. The reload then
    // keeps the cursor on the value just assigned.
    const qint64 value = CurrentInfoValueId;
    platform::guarded(window(), [&] {
        assignCharacteristic(card().shop.database, card().goodsId, CurrentInfoId, value);
        reloadInfoValues(value);
        refreshInfoNode();
    });
}

void GoodsInfoPage::InfoResetStoreExecute()
{
    if (m_infoValues->rowCount() == 0)
        return;
    // After the reset no row is held, so reloadInfoValues keeps the cursor on the row that was
    // current instead of jumping.
    const qint64 value = CurrentInfoValueId;
    platform::guarded(window(), [&] {
        resetCharacteristic(card().shop.database, card().goodsId, CurrentInfoId);
        reloadInfoValues(value);
        refreshInfoNode();
    });
}

void GoodsInfoPage::InfoSetNewValueExecute()
{
    if (CurrentInfoId < 1)
        return;
    // Only the first 255 characters are stored.
    const QString text = MName->toPlainText().left(255);
    if (text.isEmpty())
        return; // a nameless value would be a blank line on the storefront
    platform::guarded(window(), [&] {
        const QSqlDatabase &db = card().shop.database;
        qint64 value = findCharacteristicValue(db, CurrentInfoId, text);
        // askYesNo is asked only when a value with this text already exists. On a yes that value
        // is assigned. When no value matches, or on a no, the text is added as a new value, and
        // its id becomes the row to land on.
        if (value != 0 && platform::Messages::askYesNo(window(), existingValueQuestion()))
            assignCharacteristic(db, card().goodsId, CurrentInfoId, value);
        else
            value = addCharacteristicValue(db, card().goodsId, CurrentInfoId, text);
        // Focus leaves the editor so that InfoValueButtonExecute refills it from the new current
        // row.
        MName->clearFocus();
        reloadInfoValues(value);
        refreshInfoNode();
    });
}

void GoodsInfoPage::InfoResetAllExecute()
{
    if (!platform::Messages::askYesNo(window(), resetAllCharacteristicsQuestion()))
        return;
    platform::guarded(window(), [&] {
        resetAllCharacteristics(card().shop.database, card().goodsId);
        // Many tree nodes change at once, so the whole tree is rebuilt rather than a single node.
        activate();
    });
}

void GoodsInfoPage::InfoGetFromGoodsExecute()
{
    platform::guarded(window(), [&] {
        const GoodsPick pick = selectGoods(card().kept, card().shop);
        // Only the goods focused in the pick dialog is copied from. A cancel or no focus writes
        // nothing.
        if (!pick.accepted || pick.focusedGoodsId == 0)
            return;
        copyCharacteristics(card().shop.database, card().goodsId, pick.focusedGoodsId);
        activate();
    });
}

void GoodsInfoPage::InfoManagerExecute()
{
    platform::guarded(window(), [&] {
        // choice carries the current node and value into the manager and comes back with the ones
        // chosen there.
        ManagerChoice choice{GoodsAssignmentTree::idOf(TVInfo->currentItem()), CurrentInfoValueId};
        runInfoManager(card().kept, card().host, card().shop, choice);
        // Setting CurrentInfoId before activate makes activate reopen the tree on the node chosen
        // in the manager.
        CurrentInfoId = choice.nodeId;
        activate();
        // The chosen value is made current only if it is still listed under that node. Otherwise
        // activate's own choice stands.
        if (choice.valueId != 0 && m_infoValues->findKey(choice.valueId) >= 0) {
            DBInfoValues->setCurrentKey(choice.valueId);
            InfoValueButtonExecute();
        }
    });
}

void GoodsInfoPage::MNameSearch()
{
    // The incremental search: typing moves the list to the first value
    // containing the text. It reports nothing; a failure leaves the list.
    if (CurrentInfoId < 1 || MName->toPlainText().isEmpty())
        return;
    try {
        const qint64 value =
            searchCharacteristicValue(card().shop.database, CurrentInfoId, MName->toPlainText());
        // A result of 0 means no match, and the cursor stays where it was.
        if (value != 0)
            DBInfoValues->setCurrentKey(value);
    } catch (const std::exception &) {
        // The search only helps to find; the text typed stays as it is.
    }
}

} // namespace catalog
