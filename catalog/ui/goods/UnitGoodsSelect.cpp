/*
 * Implements a goods picker dialog: a section tree on the left and a grid of that section's goods
 * on the right. A non-spontaneous show loads the saved layout and runs FormShow, which rebuilds
 * the tree. The current tree node sets m_topicId and drives QueryGoodsExecute. The grid's current
 * row sets the focused goods through StateGoodsExecute. Enter in the search edit steps to the next
 * match, and m_pendingGoodsId carries a hit into a different section's query. OK copies the
 * selected keys, and done saves the layout and drops the database, so setShop must be called
 * before each opening.
 */
#include "catalog/ui/goods/UnitGoodsSelect.h"

#include "catalog/goods/DeskGoodsQuery.h"
#include "catalog/goods/GoodsQuery.h"
#include "core/shopdb/SectionTree.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/SectionTreeView.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {
// Serves both as the dialog's object name and as the layout key used by showEvent and done.
const QString kWindow = u"TFGoodsSelect"_s;
} // namespace

TFGoodsSelect::TFGoodsSelect(QWidget *parent, GoodsSelectVariant variant)
    : QDialog(parent), m_desk(variant == GoodsSelectVariant::Desk)
{
    setObjectName(kWindow);
    setWindowTitle(u"Выбор товаров"_s);
    resize(980, 560);

    platform::DialogSkeleton skeleton(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"PTree"_s);
    TVTopic = new QTreeWidget(m_splitter);
    TVTopic->setObjectName(u"TVTopic"_s);
    TVTopic->setHeaderHidden(true);
    TVTopic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TVTopic->setUniformRowHeights(true);

    auto *right = new QWidget(m_splitter);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    m_goods = new core::db::SqlGridModel(this);
    m_goods->setColumns(m_desk ? catalog::deskGoodsColumns() : catalog::goodsColumns());
    // The style depends only on the row, so every cell in a row is styled alike.
    m_goods->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        return catalog::goodsRowStyleOf(model, row);
    });
    DBGoods = new core::DataGrid(right);
    DBGoods->setObjectName(u"DBGoods"_s);
    DBGoods->setGridModel(m_goods);
    DBGoods->setFitToWidth(true);
    ESearch = new QLineEdit(right);
    ESearch->setObjectName(u"ESearch"_s);
    ESearch->setPlaceholderText(u"Поиск товара"_s);
    ESearch->setMaxLength(255);
    // Routes ESearch's key presses through eventFilter below.
    ESearch->installEventFilter(this);
    if (m_desk) {
        // The desk's search sits in a panel above the grid.
        rightBox->addWidget(ESearch);
        rightBox->addWidget(DBGoods, 1);
    } else {
        rightBox->addWidget(DBGoods, 1);
        rightBox->addWidget(ESearch);
    }
    m_splitter->addWidget(TVTopic);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // These are only starting sizes; a saved splitter state loaded in showEvent replaces them.
    m_splitter->setSizes({260, 640});
    if (m_desk)
        buildDeskParts(skeleton.body(), skeleton.buttonRow());
    else
        skeleton.body()->addWidget(m_splitter, 1);

    // Only the shop variant gets the quantity panel. In the desk variant PHow and SEHow stay null,
    // which showQuantity and quantity test for.
    if (!m_desk) {
        PHow = new QWidget(this);
        PHow->setObjectName(u"PHow"_s);
        auto *howBox = new QHBoxLayout(PHow);
        howBox->setContentsMargins(0, 0, 0, 0);
        SEHow = new QSpinBox(PHow);
        SEHow->setObjectName(u"SEHow"_s);
        SEHow->setRange(1, 999999);
        SEHow->setValue(1);
        howBox->addWidget(new QLabel(u"Добавить в количестве: "_s, PHow));
        howBox->addWidget(SEHow);
        skeleton.buttonRow()->insertWidget(0, PHow);
        PHow->hide();
    }
    BOk = skeleton.addButton(u"&ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);

    AFromDesign = new QAction(u"Видимость столбцов"_s, this);
    AFromDesign->setObjectName(u"AFromDesign"_s);
    PMGoods = new QMenu(DBGoods);
    PMGoods->addAction(AFromDesign);
    DBGoods->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGoods, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PMGoods->popup(DBGoods->viewport()->mapToGlobal(at)); });

    connect(BOk, &QPushButton::clicked, this, &TFGoodsSelect::BOkClick);
    connect(AFromDesign, &QAction::triggered, this, &TFGoodsSelect::AFromDesignExecute);
    connect(TVTopic, &QTreeWidget::currentItemChanged, this, &TFGoodsSelect::TVTopicChange);
    connect(DBGoods, &core::DataGrid::currentRowChanged, this, &TFGoodsSelect::StateGoodsExecute);
    // A double-click acts exactly like pressing OK.
    connect(DBGoods, &QAbstractItemView::doubleClicked, this, &TFGoodsSelect::BOkClick);
    // Typing starts the matches again from the first.
    connect(ESearch, &QLineEdit::textEdited, this, [this] { m_search.restart(); });
}

TFGoodsSelect::~TFGoodsSelect() = default;

QString TFGoodsSelect::layoutFolder() const
{
    // An empty layout folder falls back to the shop's folder.
    return m_layoutFolder.isEmpty() ? m_shopFolder : m_layoutFolder;
}

void TFGoodsSelect::setShop(const core::OpenShop &shop)
{
    m_db = shop.database;
    m_shopFolder = shop.folder;
}

void TFGoodsSelect::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, such as un-minimising. Layout loading
    // and FormShow run only on the application's own show().
    if (!event->spontaneous()) {
        const core::WindowLayout layout(layoutFolder(), kWindow);
        layout.loadGeometry(*this);
        layout.loadSplitter(u"PTree"_s, *m_splitter);
        layout.loadGrid(u"DBGoods"_s, *DBGoods);
        if (m_desk)
            loadDeskLayout();
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFGoodsSelect::FormShow()
{
    ESearch->clear();
    // Drops any search hit left from the previous opening so it cannot steer the first query.
    m_pendingGoodsId = 0;
    CreateSectionTreeExecute();
}

void TFGoodsSelect::CreateSectionTreeExecute()
{
    QTreeWidgetItem *remembered = nullptr;
    {
        // One goods query per opening, not one per node.
        const QSignalBlocker block(TVTopic);
        TVTopic->clear();
        QList<core::SectionRow> rows;
        platform::guarded(this, [&] { rows = core::loadSectionRows(m_db); });
        const QList<QTreeWidgetItem *> items = core::fillSectionTree(TVTopic, rows);
        // A search hit finds its section's node here, not by walking the tree.
        m_nodes.clear();
        m_nodes.reserve(items.size());
        // Rows and items are paired by index, which relies on fillSectionTree returning one item
        // per row, in row order.
        for (qsizetype i = 0; i < items.size(); ++i)
            m_nodes.insert(rows.at(i).id, items.at(i));
        // m_topicId holds the start topic or the last opening's section. If that section is gone,
        // the first node is used. An empty tree leaves no current item, so StateSectionExecute
        // sets m_topicId to 0.
        remembered = m_nodes.value(m_topicId);
        if (!remembered && !items.isEmpty())
            remembered = items.first();
        if (remembered)
            TVTopic->setCurrentItem(remembered);
    }
    StateSectionExecute();
    QueryGoodsExecute();
    TVTopic->setFocus();
}

void TFGoodsSelect::StateSectionExecute()
{
    const QTreeWidgetItem *item = TVTopic->currentItem();
    m_topicId = item ? item->data(0, core::kSectionIdRole).toInt() : 0;
}

void TFGoodsSelect::TVTopicChange()
{
    StateSectionExecute();
    QueryGoodsExecute();
}

void TFGoodsSelect::QueryGoodsExecute()
{
    // With no section, the grid is emptied and disabled, and the focused goods resets to 0.
    if (m_topicId <= 0) {
        m_goods->clear();
        DBGoods->setEnabled(false);
        StateGoodsExecute();
        return;
    }
    DBGoods->setEnabled(true);
    {
        const platform::BusyCursor busy;
        core::DataGrid::HoldCurrent hold(DBGoods);
        // A failed query leaves the model cleared rather than showing stale rows.
        if (!platform::guarded(this, [&] {
                m_goods->setQuery(m_db,
                                  m_desk ? catalog::deskGoodsInSectionSql() : catalog::goodsInSectionSql(),
                                  {m_topicId}, u"id"_s, catalog::goodsInSectionOrder());
            }))
            m_goods->clear();
        if (m_goods->rowCount() > 0) {
            // A search hit opens its section at the hit: the first row is not
            // visited (and read) on the way.
            const qint64 pending = std::exchange(m_pendingGoodsId, 0);
            // std::exchange consumes the pending hit so it is used once. If the hit is not in this
            // section, the cursor goes to row 0.
            if (pending <= 0 || !DBGoods->setCurrentKey(pending))
                DBGoods->selection()->setCurrentRow(0);
            // The selection is reduced to the single current row.
            DBGoods->selection()->setSelectedRows({DBGoods->currentRow()});
        }
    }
    StateGoodsExecute();
}

void TFGoodsSelect::StateGoodsExecute()
{
    const int row = DBGoods->currentRow();
    if (m_topicId > 0 && row >= 0) {
        m_focusedGoodsId = m_goods->key(row);
        m_focusedGoodsName = m_goods->value(row, u"name"_s).toString();
    } else {
        m_focusedGoodsId = 0;
    }
    if (m_desk)
        deskGoodsState(m_topicId > 0 ? row : -1);
}

void TFGoodsSelect::BOkClick()
{
    m_selectedIds.clear();
    // With an empty grid, OK behaves as Cancel and selectedIds stays empty.
    if (m_goods->rowCount() == 0) {
        reject();
        return;
    }
    const QList<qint64> keys = DBGoods->selectedKeys();
    {
        core::DataGrid::Freeze freeze(DBGoods);
        core::DataGrid::HoldCurrent hold(DBGoods);
        m_selectedIds = keys;
        // Visiting the rows leaves the cursor on the last selected one.
        if (!keys.isEmpty())
            DBGoods->setCurrentKey(keys.last());
    }
    StateGoodsExecute();
    // This equals selectedIds' size at accept time.
    m_selectedCount = int(keys.size());
    accept();
}

QTreeWidgetItem *TFGoodsSelect::nodeOf(qint64 topicId) const
{
    return m_nodes.value(topicId);
}

void TFGoodsSelect::ESearchKeyPress()
{
    platform::guarded(this, [this] {
        // The search keeps its own position. Repeated Enter steps through the matches, and typing
        // restarts it through textEdited. The step's text is written back only when it differs, so
        // the caret is not reset needlessly.
        const catalog::GoodsSearch::Step step = m_search.next(m_db, ESearch->text());
        if (ESearch->text() != step.text)
            ESearch->setText(step.text);
        if (!step.match) {
            platform::Messages::information(this, u"Ничего не найдено..."_s, windowTitle());
            return;
        }
        QTreeWidgetItem *node = nodeOf(step.match->topicId);
        // A match in a section missing from the tree is ignored silently.
        if (!node)
            return;
        if (node == TVTopic->currentItem()) {
            DBGoods->setCurrentKey(step.match->storeId);
            return;
        }
        m_pendingGoodsId = step.match->storeId;
        // The tree change fires TVTopicChange, which runs QueryGoodsExecute; that call consumes
        // m_pendingGoodsId and lands on the hit.
        TVTopic->setCurrentItem(node);
    });
}

bool TFGoodsSelect::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the search edit searches; it must not reach the OK button.
    if (watched == ESearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ESearchKeyPress();
            // Returning true consumes the key, so the default button never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFGoodsSelect::AFromDesignExecute()
{
    DBGoods->editColumns();
}

void TFGoodsSelect::showQuantity(bool shown)
{
    if (PHow)
        PHow->setVisible(shown);
}

int TFGoodsSelect::quantity() const
{
    // Gives 1 when there is no spin box, as in the desk variant.
    return SEHow ? SEHow->value() : 1;
}

void TFGoodsSelect::done(int result)
{
    // This runs before the geometry is saved, so the saved geometry reflects the restored state.
    if (m_desk)
        restoreMaximisedBeforeClosing();
    const core::WindowLayout layout(layoutFolder(), kWindow);
    layout.saveGeometry(*this);
    layout.saveSplitter(u"PTree"_s, *m_splitter);
    layout.saveGrid(u"DBGoods"_s, *DBGoods);
    if (m_desk)
        saveDeskLayout();
    if (PHow)
        PHow->hide();
    // The base done runs first. The blocker then keeps the model's clearing from reaching
    // StateGoodsExecute, so the focused id and name stay as they were at closing.
    QDialog::done(result);
    // The goods query lets go of the shop until the next opening; what the
    // caller reads stays as it was.
    const QSignalBlocker block(DBGoods);
    m_goods->clear();
    // Resetting the handle means the next opening queries nothing until setShop supplies the
    // database again.
    m_db = QSqlDatabase();
}

} // namespace catalog
