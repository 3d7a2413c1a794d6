/*
 * Implements the characteristic picker and the bulk-assignment dialog, both built over a read-only
 * tree filled from the shop's info table. The picker runs through choose(), which stores the shop
 * before the modal loop so that each program-made show refills the tree from it. OK turns the
 * current node into the id and caption that choose() returns, and the manager button opens the
 * characteristics manager and then refills the tree. The bulk dialog needs setShop and setGoods
 * before it is shown. Showing it restores its layout, resets the goods scope and refills the tree;
 * the current node loads its values, and the current value row sets m_valueId and enables Assign.
 * Assign and Reset run their work through the scope, and done() saves the layout.
 */
#include "catalog/ui/characteristics/UnitInfoSelect.h"

#include "catalog/characteristics/InfoValues.h"
#include "catalog/characteristics/TreePanels.h"
#include "catalog/ui/ManagerWindows.h"
#include "catalog/ui/assignment/GoodsScopeRun.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/NodeTree.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Tree items carry their id and folder flag under the roles the shared node filler writes, so
// every read below must use these same roles.
constexpr int kIdRole = core::kNodeIdRole;
constexpr int kFolderRole = core::kNodeFolderRole;
// This name is both the bulk dialog's object name and the key its geometry and splitter are saved
// under, so showEvent and done use the same layout entry.
const QString kSetInfoWindow = u"TFSetInfo"_s;

// Both windows share this tree; with editing turned off, a double-click or Enter never starts an
// in-place edit and reaches the dialogs' own handlers instead.
QTreeWidget *makeTree(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(u"TVInfo"_s);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

// A null item counts as no characteristic, just like a folder; this one test enables OK, gates the
// double-click and shows the values panel.
bool isItem(const QTreeWidgetItem *item)
{
    return item && !item->data(0, kFolderRole).toBool();
}

} // namespace

void fillInfoTree(QTreeWidget *tree, const QSqlDatabase &db)
{
    core::fillNodeTree(tree, db, u"info"_s);
}

// --- the picker -----------------------------------------------------------------

TFInfoSelect::TFInfoSelect(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent)
    : QDialog(parent), m_kept(kept), m_host(host)
{
    setObjectName(u"TFInfoSelect"_s);
    setWindowTitle(u"Выбор характеристики"_s);
    resize(360, 460);
    platform::DialogSkeleton skeleton(this);
    skeleton.body()->addWidget(new QLabel(u"Доступные характеристики"_s, this));
    TVInfo = makeTree(this);
    skeleton.body()->addWidget(TVInfo, 1);
    BManager = skeleton.addButton(u"Менеджер"_s, platform::ButtonRole::Leading, u"BManager"_s);
    BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFInfoSelect::BOkClick);
    TVInfo->installEventFilter(this);
    connect(BManager, &QPushButton::clicked, this, &TFInfoSelect::BManagerClick);
    connect(TVInfo, &QTreeWidget::currentItemChanged, this, &TFInfoSelect::updateOk);
    // A double-click accepts only on a characteristic, while Enter, caught by the event filter,
    // accepts on any node.
    connect(TVInfo, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (isItem(item))
            BOkClick();
    });
}

bool TFInfoSelect::eventFilter(QObject *watched, QEvent *event)
{
    // Enter closes with OK on any node (a folder gives no choice), though the
    // button waits for a characteristic.
    if (watched == TVInfo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BOkClick();
            // Consuming the key keeps the tree from handling Enter itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

catalog::InfoChoice TFInfoSelect::choose(const core::OpenShop &shop)
{
    // The shop must be stored before the modal loop, because the show event refills the tree from
    // m_shop.database.
    m_shop = shop;
    catalog::InfoChoice choice;
    choice.accepted = platform::Messages::runModal(this) == QDialog::Accepted;
    // The results are read whichever way the dialog closed; after Cancel the id is 0 from
    // FormActivate, and the caption is whatever the last OK left.
    choice.selectedId = m_selectedId;
    choice.selectedName = m_selectedName;
    return choice;
}

void TFInfoSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program refills; one from the window system, such as restoring a
    // minimised window, keeps the user's place in the tree.
    if (!event->spontaneous())
        FormActivate();
}

void TFInfoSelect::FormActivate()
{
    platform::guarded(this, [&] { fillInfoTree(TVInfo, m_shop.database); });
    // The id is cleared but the caption is kept, so a later OK on a folder still returns the
    // caption chosen before.
    m_selectedId = 0;
    if (TVInfo->topLevelItemCount() > 0)
        TVInfo->setCurrentItem(TVInfo->topLevelItem(0));
    updateOk();
    TVInfo->setFocus();
}

void TFInfoSelect::updateOk()
{
    // Enter still closes with OK on a folder (no choice); only the button waits for a characteristic.
    BOk->setEnabled(isItem(TVInfo->currentItem()));
}

void TFInfoSelect::BOkClick()
{
    const QTreeWidgetItem *item = TVInfo->currentItem();
    core::TreeNode node;
    if (item) {
        node.id = item->data(0, kIdRole).toLongLong();
        node.name = item->text(0);
        node.folder = item->data(0, kFolderRole).toBool();
    }
    // A null node is passed when nothing is current; a folder node goes with its flag, which
    // yields id 0 and keeps the earlier caption passed in.
    const catalog::InfoPick pick = catalog::pickCharacteristic(item ? &node : nullptr, m_selectedName);
    m_selectedId = pick.selectedId;
    m_selectedName = pick.selectedName;
    // It accepts even for a folder or no node, so a caller must check selectedId as well as
    // accepted.
    accept();
}

void TFInfoSelect::BManagerClick()
{
    catalog::ManagerChoice choice;
    // With no current item, the manager opens with the choice's default node id.
    if (const QTreeWidgetItem *item = TVInfo->currentItem())
        choice.nodeId = item->data(0, kIdRole).toLongLong();
    catalog::runInfoManager(m_kept, m_host, m_shop, choice);
    // The refill picks up characteristics added, renamed or deleted in the manager, and puts the
    // cursor back on the first top-level node.
    FormActivate();
}

// --- the bulk assignment --------------------------------------------------------

TFSetInfo::TFSetInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(kSetInfoWindow);
    setWindowTitle(u"Выбор характеристики и ее значения"_s);
    resize(640, 460);
    platform::DialogSkeleton skeleton(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"Splitter"_s);
    auto *left = new QGroupBox(u"Характеристики"_s, m_splitter);
    auto *leftBox = new QVBoxLayout(left);
    TVInfo = makeTree(left);
    leftBox->addWidget(TVInfo);
    PValues = new QGroupBox(u"Набор значений"_s, m_splitter);
    PValues->setObjectName(u"PValues"_s);
    auto *valuesBox = new QVBoxLayout(PValues);
    m_values = new core::db::SqlGridModel(this);
    core::db::GridColumn column;
    column.field = u"name"_s;
    column.title = u"Значения"_s;
    column.width = 240;
    // The grid shows one name column; its row key comes from the id column named when ShowNode
    // sets the query.
    m_values->setColumns({column});
    DBValues = new core::DataGrid(PValues);
    DBValues->setObjectName(u"DBValues"_s);
    DBValues->setGridModel(m_values);
    DBValues->setSingleChoice();
    DBValues->setFitToWidth(true);
    valuesBox->addWidget(DBValues);
    m_splitter->addWidget(left);
    m_splitter->addWidget(PValues);
    m_splitter->setSizes({300, 300});
    skeleton.body()->addWidget(m_splitter, 1);

    // The goods-scope block goes into the body below the splitter; Assign and Reset both take
    // their goods from it and run their work through it.
    m_scope = new catalog::GoodsScopeRun(*this, *skeleton.body(), true);

    BAssign = skeleton.addButton(u"Назначить"_s, platform::ButtonRole::Default, u"BAssign"_s);
    BReset = skeleton.addButton(u"&Сбросить"_s, platform::ButtonRole::Plain, u"BReset"_s);
    BClose = skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BAssign, &QPushButton::clicked, this, &TFSetInfo::BAssignClick);
    connect(BReset, &QPushButton::clicked, this, &TFSetInfo::BResetClick);
    connect(TVInfo, &QTreeWidget::currentItemChanged, this, &TFSetInfo::ShowNode);
    // The chosen value follows the current row, by keyboard too, so Enter
    // assigns the row that is highlighted.
    connect(DBValues, &core::DataGrid::currentRowChanged, this, &TFSetInfo::chooseCurrentValue);
    // A double-click assigns only when a value is chosen, the same rule the button follows.
    connect(DBValues, &QAbstractItemView::doubleClicked, this, [this] {
        if (BAssign->isEnabled())
            BAssignClick();
    });
}

// Call this before showing: showEvent reads the layout folder and the database from m_shop.
void TFSetInfo::setShop(const core::OpenShop &shop)
{
    m_shop = shop;
}

void TFSetInfo::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // Geometry and splitter sizes are restored before the base show, so the window appears at
        // its saved size.
        const core::WindowLayout layout(m_shop.folder, kSetInfoWindow);
        layout.loadGeometry(*this);
        layout.loadSplitter(u"Splitter"_s, *m_splitter);
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The scope is reset to the page's group on each program-made show, so the goods given to
    // setGoods take effect.
    m_scope->reset(m_goods);
    platform::guarded(this, [&] { fillInfoTree(TVInfo, m_shop.database); });
    if (TVInfo->topLevelItemCount() > 0)
        TVInfo->setCurrentItem(TVInfo->topLevelItem(0));
    // Making the first node current fires currentItemChanged, which already calls ShowNode; this
    // call covers an empty tree, or a first node that was already current and sends no signal.
    ShowNode();
}

void TFSetInfo::ShowNode()
{
    const QTreeWidgetItem *item = TVInfo->currentItem();
    m_infoId = item ? item->data(0, kIdRole).toLongLong() : 0;
    const bool characteristic = isItem(item);
    PValues->setVisible(characteristic);
    if (!characteristic) {
        m_values->clear();
    } else if (!platform::guarded(this, [&] {
                   m_values->setQuery(m_shop.database, catalog::infoValueListSql(), {m_infoId}, u"id"_s);
               })) {
        // A failed query also clears the grid, so it never keeps the values of the previous
        // characteristic.
        m_values->clear();
    }
    if (m_values->isActive() && m_values->rowCount() > 0)
        DBValues->selection()->setCurrentRow(0);
    // This is called directly because row 0 may already be current, or the grid may be empty, and
    // then no row-change signal comes.
    chooseCurrentValue();
}

void TFSetInfo::chooseCurrentValue()
{
    const int row = DBValues->currentRow();
    // Example: with 3 rows, a current row of -1 or 3 gives 0 and disables Assign, while row 1
    // gives that row's id.
    m_valueId = m_values->isActive() && row >= 0 && row < m_values->rowCount() ? m_values->key(row) : 0;
    BAssign->setEnabled(m_valueId > 0);
}

void TFSetInfo::BAssignClick()
{
    // This guards against paths such as Enter that bypass the disabled button.
    if (m_valueId <= 0)
        return;
    const std::optional<catalog::BulkGoods> goods =
        m_scope->chosen(m_goods, catalog::bulkScopeMissingWarning());
    if (!goods)
        return;
    const bool done = m_scope->run([&](const platform::Progress &progress) {
        catalog::assignCharacteristic(m_shop.database, *goods, m_infoId, m_valueId, progress);
    });
    // The message appears only when run reports that the job completed.
    if (done)
        platform::Messages::information(this, catalog::bulkAssignDoneMessage(), windowTitle());
}

void TFSetInfo::BResetClick()
{
    // Reset takes the characteristic away from the goods, so it asks first, and it needs only
    // m_infoId, not a value.
    if (!platform::Messages::askWarningYesNo(this, catalog::bulkResetQuestion(), windowTitle()))
        return;
    const std::optional<catalog::BulkGoods> goods =
        m_scope->chosen(m_goods, catalog::bulkScopeMissingWarning());
    if (!goods)
        return;
    const bool done = m_scope->run([&](const platform::Progress &progress) {
        catalog::resetCharacteristic(m_shop.database, *goods, m_infoId, progress);
    });
    if (done)
        platform::Messages::information(this, catalog::bulkResetDoneMessage(), windowTitle());
}

void TFSetInfo::done(int result)
{
    // QDialog's accept and reject both end in done(), so the layout is saved however the dialog
    // closes.
    const core::WindowLayout layout(m_shop.folder, kSetInfoWindow);
    layout.saveGeometry(*this);
    layout.saveSplitter(u"Splitter"_s, *m_splitter);
    m_values->clear();
    QDialog::done(result);
}

} // namespace catalog
