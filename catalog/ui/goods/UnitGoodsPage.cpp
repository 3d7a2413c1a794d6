// The goods page: its controls, the loading of the grid, the refresh after
// every cursor move, the quick information, the keys and the mouse, the search.
#include "catalog/ui/goods/UnitGoodsPage.h"

#include "catalog/goods/GoodsPage.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/ui/goods/UnitSortType.h"
#include "core/base/ProgramIni.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kPictureBox(173, 130);
const QString kFastInfoKey = u"GoodsFastInfo"_s;

core::DataGrid *smallList(QWidget *parent, const QString &name, core::db::SqlGridModel *model)
{
    auto *grid = new core::DataGrid(parent);
    grid->setObjectName(name);
    grid->setGridModel(model);
    grid->setSingleChoice();
    grid->setFitToWidth(true);
    grid->verticalHeader()->hide();
    return grid;
}

// The goods grid drags the selected goods onto the section tree only with Ctrl
// held (Ctrl copies, Ctrl and Alt move them, as the drop reads it); a plain
// press and move selects rows as in every grid.
class GoodsGrid : public core::DataGrid
{
public:
    using core::DataGrid::DataGrid;

protected:
    void startDrag(Qt::DropActions supportedActions) override
    {
        if (!(dragModifiers() & Qt::ControlModifier))
            return;
        core::DataGrid::startDrag(supportedActions);
    }
};

// The goods rows may be dragged (the grid starts a drag only from rows that
// say so).
class GoodsRows : public core::db::SqlGridModel
{
public:
    using core::db::SqlGridModel::SqlGridModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        const Qt::ItemFlags plain = core::db::SqlGridModel::flags(index);
        return index.isValid() ? plain | Qt::ItemIsDragEnabled : plain;
    }
};

// Marks the current row of the goods grid, focused or not: the quick
// information describes it, and being current does not select a row. The
// grid's own delegate still paints the cells.
class CurrentRowMarker : public QStyledItemDelegate
{
public:
    CurrentRowMarker(QAbstractItemView *view, QAbstractItemDelegate *cells)
        : QStyledItemDelegate(view), m_view(view), m_cells(cells)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_cells->paint(painter, option, index);
        if (index.row() != m_view->currentIndex().row() || (option.state & QStyle::State_Selected))
            return;
        QColor mark = option.palette.color(QPalette::Highlight);
        mark.setAlpha(70);
        painter->fillRect(option.rect, mark);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_cells->sizeHint(option, index);
    }

private:
    QAbstractItemView *m_view;
    QAbstractItemDelegate *m_cells;
};

core::db::GridColumn listColumn(const QString &field, const QString &title, int width)
{
    core::db::GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    return column;
}

} // namespace

TSGoods::TSGoods(QWidget *parent) : catalog::SectionPageWidget(parent)
{
    setObjectName(u"TSGoods"_s);
    m_card = catalog::runGoodsCard;
    m_descriptionView = catalog::viewGoodsDescription;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    m_toolRow = new QHBoxLayout;
    m_toolRow->setContentsMargins(0, 0, 0, 0);
    m_toolRow->addStretch(1); // the goods tool bar takes this place (setToolBar)
    auto *searchLabel = new QLabel(u"Поиск:"_s, this);
    ESearch = new QLineEdit(this);
    ESearch->setObjectName(u"ESearch"_s);
    ESearch->setMaxLength(255);
    ESearch->setMinimumWidth(220);
    searchLabel->setBuddy(ESearch);
    m_toolRow->addWidget(searchLabel);
    m_toolRow->addWidget(ESearch);
    layout->addLayout(m_toolRow);

    m_goods = new GoodsRows(this);
    m_goods->setColumns(catalog::goodsColumns());
    m_goods->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        return catalog::goodsRowStyleOf(model, row);
    });
    DBGoods = new GoodsGrid(this);
    DBGoods->setObjectName(u"DBGoods"_s);
    DBGoods->setDragEnabled(true);
    DBGoods->setGridModel(m_goods);
    DBGoods->setFitToWidth(true);
    DBGoods->setToolTip(u"Операции с товарами: Ctrl (копирование) или Ctrl+Alt (перенос)"_s);
    DBGoods->verticalHeader()->setDefaultSectionSize(17);
    DBGoods->setItemDelegate(new CurrentRowMarker(DBGoods, DBGoods->itemDelegate()));
    layout->addWidget(DBGoods, 1);

    PGoodsInfo = new QWidget(this);
    PGoodsInfo->setObjectName(u"PGoodsInfo"_s);
    auto *infoBox = new QVBoxLayout(PGoodsInfo);
    infoBox->setContentsMargins(0, 0, 0, 0);
    infoBox->setSpacing(4);

    PGoodsFastInfo = new QWidget(PGoodsInfo);
    PGoodsFastInfo->setObjectName(u"PGoodsFastInfo"_s);
    auto *fast = new QHBoxLayout(PGoodsFastInfo);
    fast->setContentsMargins(0, 0, 0, 0);
    auto *pictureFrame = new QLabel(PGoodsFastInfo);
    pictureFrame->setFixedSize(kPictureBox + QSize(4, 4));
    pictureFrame->setStyleSheet(u"background: white; border: 1px solid #c8c8c8;"_s);
    IGoods = new QLabel(pictureFrame);
    IGoods->setObjectName(u"IGoods"_s);
    IGoods->setAlignment(Qt::AlignCenter);
    IGoods->setStyleSheet(u"border: none;"_s);
    IGoods->installEventFilter(this);
    IGoods->hide();
    fast->addWidget(pictureFrame, 0, Qt::AlignTop);

    m_discounts = new core::db::SqlGridModel(this);
    m_discounts->setColumns({listColumn(u"name"_s, u"Скидки"_s, 150)});
    m_info = new core::db::SqlGridModel(this);
    m_info->setColumns(
        {listColumn(u"name"_s, u"Характеристика"_s, 150), listColumn(u"value_name"_s, u"Значение"_s, 150)});
    m_params = new core::db::SqlGridModel(this);
    m_params->setColumns({listColumn(u"name"_s, u"Параметры"_s, 150)});
    DBDisc = smallList(PGoodsFastInfo, u"DBDisc"_s, m_discounts);
    DBInfo = smallList(PGoodsFastInfo, u"DBInfo"_s, m_info);
    DBParam = smallList(PGoodsFastInfo, u"DBParam"_s, m_params);
    // Kept with the main window's layouts, under its name.
    m_layouts = std::make_unique<core::ShopGridLayouts>(u"TFMain"_s,
                                                        QList<core::DataGrid *>{DBGoods, DBDisc, DBInfo, DBParam});
    fast->addWidget(DBDisc, 2);
    fast->addWidget(DBInfo, 4);
    fast->addWidget(DBParam, 2);
    infoBox->addWidget(PGoodsFastInfo, 1);

    CBGoodsFastInfo =
        new QCheckBox(u"Отображать иконку, скидки, характеристики и параметры товара"_s, PGoodsInfo);
    CBGoodsFastInfo->setObjectName(u"CBGoodsFastInfo"_s);
    CBGoodsFastInfo->setChecked(true);
    infoBox->addWidget(CBGoodsFastInfo);
    auto *addresses = new QFormLayout;
    addresses->setContentsMargins(0, 0, 0, 0);
    LETopicURL = new QLineEdit(PGoodsInfo);
    LETopicURL->setObjectName(u"LETopicURL"_s);
    LEGoodsURL = new QLineEdit(PGoodsInfo);
    LEGoodsURL->setObjectName(u"LEGoodsURL"_s);
    for (QLineEdit *edit : {LETopicURL, LEGoodsURL}) {
        edit->setReadOnly(true);
        edit->installEventFilter(this);
    }
    addresses->addRow(u"URL-адрес раздела:"_s, LETopicURL);
    addresses->addRow(u"URL-адрес товара:"_s, LEGoodsURL);
    infoBox->addLayout(addresses);
    layout->addWidget(PGoodsInfo);
    PGoodsInfo->setFixedHeight(220);

    // The grid's Insert, Delete, Enter and a double click run the page's add,
    // removal and edit while the main window's action of each is enabled (the
    // page keeps their state in m_actionStates).
    m_addKey = new QAction(this);
    m_removeKey = new QAction(this);
    m_editKey = new QAction(this);
    connect(m_addKey, &QAction::triggered, this, &TSGoods::AddGoodsExecute);
    connect(m_removeKey, &QAction::triggered, this, &TSGoods::DelGoodsExecute);
    connect(m_editKey, &QAction::triggered, this, [this] {
        GoodsButtonsExecute();
        if (SelectedGoodsId > 0)
            EditGoodsExecute();
    });
    core::routeGridKeys(DBGoods, this, m_addKey, m_removeKey, nullptr, nullptr, m_editKey);

    // After the grid's own selection keys, so Qt asks this filter first.
    DBGoods->installEventFilter(this);
    DBGoods->viewport()->installEventFilter(this);
    ESearch->installEventFilter(this);

    connect(DBGoods, &core::DataGrid::currentRowChanged, this, &TSGoods::GoodsButtonsExecute);
    // The mark moves with the current row, whichever cell changed.
    connect(DBGoods->selectionModel(), &QItemSelectionModel::currentRowChanged, DBGoods->viewport(),
            qOverload<>(&QWidget::update));
    connect(DBInfo, &QAbstractItemView::doubleClicked, this, [this] {
        GoodsCardStartPage = 1;
        EditGoodsExecute();
    });
    connect(DBParam, &QAbstractItemView::doubleClicked, this, [this] {
        GoodsCardStartPage = 2;
        EditGoodsExecute();
    });
    connect(DBDisc, &QAbstractItemView::doubleClicked, this, &TSGoods::EditGoodsExecute);
    connect(CBGoodsFastInfo, &QCheckBox::clicked, this, &TSGoods::CBGoodsFastInfoClick);
    // A changed text starts again at its first hit.
    connect(ESearch, &QLineEdit::textEdited, this, [this] { m_search.restart(); });
}

TSGoods::~TSGoods() = default;

void TSGoods::saveSection(qint64 topicId)
{
    (void)topicId; // goods are written at once: only the columns are kept
    m_layouts->save();
}

void TSGoods::hideEvent(QHideEvent *event)
{
    // The main window hides its pages before it closes: the layouts are kept then.
    m_layouts->save();
    catalog::SectionPageWidget::hideEvent(event);
}

void TSGoods::setHost(Host host)
{
    m_host = std::move(host);
}

void TSGoods::setToolBar(QToolBar *bar)
{
    bar->setParent(this);
    if (QLayoutItem *stretch = m_toolRow->takeAt(0))
        delete stretch;
    m_toolRow->insertWidget(0, bar, 1);
    bar->show();
}

void TSGoods::setContextMenu(QMenu *menu)
{
    DBGoods->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGoods, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(DBGoods->viewport()->mapToGlobal(at)); });
}

core::OpenShop TSGoods::shop() const
{
    return m_host.shop ? m_host.shop() : core::OpenShop{};
}

QWidget *TSGoods::owner()
{
    return m_host.owner ? m_host.owner() : window();
}

void TSGoods::status(int panel, const QString &text) const
{
    if (m_host.showStatus)
        m_host.showStatus(panel, text);
}

void TSGoods::setActionEnabled(const QString &action, bool enabled)
{
    m_actionStates.insert(action, enabled);
    if (QAction *key = action == u"AddGoods"_s    ? m_addKey
                       : action == u"DelGoods"_s  ? m_removeKey
                       : action == u"EditGoods"_s ? m_editKey
                                                  : nullptr)
        key->setEnabled(enabled);
    if (m_host.enableAction)
        m_host.enableAction(action, enabled);
}

void TSGoods::loadSection(qint64 topicId)
{
    SelectedTopicId = topicId;
    m_layouts->follow(shop().folder);
    // The quick information is shown or not as the user left it (Vendbase.ini),
    // read again for each shop opened.
    if (shop().folder != m_fastInfoShop) {
        m_fastInfoShop = shop().folder;
        CBGoodsFastInfo->setChecked(core::ReadProgramIni(u"Options"_s, kFastInfoKey, u"True"_s) == u"True"_s);
        showFastInfo();
    }
    // The address and the section's own name are read once per load, not per row.
    m_shopAddress.clear();
    m_sectionSeo.clear();
    if (topicId > 0) {
        platform::guarded(owner(), [&] {
            m_shopAddress = m_host.shopAddress ? m_host.shopAddress() : QString();
            m_sectionSeo = catalog::sectionSeoPsu(shop().database, topicId);
        });
    }
    QueryGoodsExecute();
}

void TSGoods::QueryGoodsExecute()
{
    if (SelectedTopicId <= 0) {
        m_goods->clear();
        DBGoods->setEnabled(false);
        GoodsButtonsExecute();
        return;
    }
    DBGoods->setEnabled(true);
    {
        const platform::BusyCursor busy;
        const QSignalBlocker quiet(DBGoods); // refreshed once, below
        core::DataGrid::HoldCurrent hold(DBGoods);
        // The whole table's count changes only with what reloads the grid.
        if (!platform::guarded(owner(), [&] {
                const QSqlDatabase db = shop().database;
                m_goods->setQuery(db, catalog::goodsInSectionSql(), {SelectedTopicId}, u"id"_s,
                                  catalog::goodsInSectionOrder());
                m_allGoods = catalog::allGoodsCount(db);
            }))
            m_goods->clear();
        if (m_goods->rowCount() > 0) {
            DBGoods->selection()->setCurrentRow(0);
            if (PendingGoodsId > 0) {
                DBGoods->setCurrentKey(PendingGoodsId);
                PendingGoodsId = 0;
            }
        }
    }
    GoodsButtonsExecute();
}

void TSGoods::GoodsButtonsExecute()
{
    IGoods->hide();
    m_info->clear();
    m_params->clear();
    m_discounts->clear();
    LETopicURL->clear();
    LEGoodsURL->clear();
    static const QString kSectionActions[] = {
        u"AddGoods"_s,       u"EditGoods"_s,       u"DelGoods"_s,          u"UpGoods"_s,
        u"DownGoods"_s,      u"CopyGoods"_s,       u"PasteGoods"_s,        u"CutGoods"_s,
        u"DoubGoods"_s,      u"SetInfoToGoods"_s,  u"SetParamToGoods"_s,   u"SetDiscountToGoods"_s};
    static const QString kSorts[] = {u"ASortAZ"_s, u"ASortZA"_s, u"ASort01"_s, u"ASort10"_s};
    if (actionSection() < 1) {
        SelectedGoodsId = 0;
        for (const QString &action : kSectionActions)
            setActionEnabled(action, false);
        for (const QString &action : kSorts)
            setActionEnabled(action, false);
        // The panels speak of the goods section; another section shows none of it.
        for (const int panel : {0, 3, 4})
            status(panel, {});
        return;
    }
    for (const QString &action : kSectionActions)
        setActionEnabled(action, action != u"EditGoods"_s);
    setActionEnabled(u"PasteGoods"_s, m_buffer.count() > 0);
    LETopicURL->setText(catalog::sectionAddress(m_shopAddress, SelectedTopicId, m_sectionSeo));

    const int row = DBGoods->currentRow();
    const bool hasRows = m_goods->rowCount() > 0 && row >= 0;
    for (const QString &action :
         {u"DelGoods"_s, u"CopyGoods"_s, u"CutGoods"_s, u"DoubGoods"_s, u"UpGoods"_s, u"DownGoods"_s})
        setActionEnabled(action, hasRows);
    for (const QString &action : kSorts)
        setActionEnabled(action, hasRows);
    setActionEnabled(u"EditGoods"_s, hasRows);
    SelectedGoodsId = hasRows ? m_goods->key(row) : 0;
    if (hasRows)
        AFastGoodsPreviewExecute();

    status(0, catalog::goodsCountsText(m_allGoods, m_goods->rowCount()));
    status(3, catalog::selectedGoodsText(DBGoods->selectedCount()));
    status(4, catalog::sectionAndGoodsIdsText(SelectedTopicId, SelectedGoodsId));
}

void TSGoods::AFastGoodsPreviewExecute()
{
    if (DBGoods->isSelecting() || (m_host.isOpenPage && !m_host.isOpenPage()))
        return;
    ++m_previewRuns;
    const int row = DBGoods->currentRow();
    const QString seo = row >= 0 ? m_goods->value(row, u"seo_psu"_s).toString() : QString();
    LEGoodsURL->setText(catalog::goodsAddress(m_shopAddress, SelectedGoodsId, seo));
    if (SelectedGoodsId <= 0)
        return;
    if (!CBGoodsFastInfo->isChecked()) {
        IGoods->hide();
        m_info->clear();
        m_params->clear();
        m_discounts->clear();
        return;
    }
    const core::OpenShop current = shop();
    const QDir files(QDir(current.folder).filePath(u"Files"_s));
    const QPixmap picture(files.filePath(u"store%1.jpg"_s.arg(SelectedGoodsId)));
    if (picture.isNull()) {
        IGoods->hide();
    } else {
        // A large picture fits the box with its proportions; a small one keeps its size.
        const QPixmap shown = picture.width() > kPictureBox.width() || picture.height() > kPictureBox.height()
                                  ? picture.scaled(kPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : picture;
        IGoods->setPixmap(shown);
        IGoods->setFixedSize(shown.size());
        IGoods->move(2 + (kPictureBox.width() - shown.width()) / 2,
                     2 + (kPictureBox.height() - shown.height()) / 2);
        IGoods->show();
    }
    m_pictureOpensDescription = QFileInfo::exists(files.filePath(u"apendix%1.htm"_s.arg(SelectedGoodsId)));
    IGoods->setCursor(m_pictureOpensDescription ? Qt::PointingHandCursor : Qt::ArrowCursor);
    platform::guarded(owner(), [&] {
        const QVariantList id{SelectedGoodsId};
        m_info->setQuery(current.database, catalog::goodsInfoListSql(), id, u"value_id"_s);
        m_params->setQuery(current.database, catalog::goodsParamListSql(), id, u"absindex"_s);
        m_discounts->setQuery(current.database, catalog::goodsDiscountListSql(), id, u"absindex"_s);
    });
}

void TSGoods::showFastInfo()
{
    const bool shown = CBGoodsFastInfo->isChecked();
    PGoodsFastInfo->setVisible(shown);
    PGoodsInfo->setFixedHeight(shown ? 220 : 80);
}

void TSGoods::CBGoodsFastInfoClick()
{
    showFastInfo();
    core::WriteProgramIni(u"Options"_s, CBGoodsFastInfo->isChecked() ? u"True"_s : u"False"_s, kFastInfoKey);
    AFastGoodsPreviewExecute();
}

void TSGoods::pictureClicked()
{
    if (!m_pictureOpensDescription || SelectedGoodsId <= 0 || !m_descriptionView)
        return;
    platform::guarded(owner(), [&] { m_descriptionView(owner(), shop(), SelectedGoodsId); });
}

void TSGoods::openAddress(const QLineEdit *edit)
{
    if (!edit->text().isEmpty())
        platform::openWithDesktop(QUrl(edit->text()));
}

void TSGoods::selectMarked(int mark)
{
    if (actionSection() <= 0 || m_goods->rowCount() == 0)
        return;
    QList<qint64> ids;
    if (!platform::guarded(owner(), [&] {
            ids = catalog::markedGoods(shop().database, SelectedTopicId, catalog::GoodsMark(mark));
        }))
        return;
    {
        const QSignalBlocker quiet(DBGoods); // refreshed once, below
        core::DataGrid::HoldCurrent hold(DBGoods);
        DBGoods->selectKeys(ids);
        const QList<int> rows = DBGoods->selection()->selectedRows();
        DBGoods->selection()->setCurrentRow(rows.isEmpty() ? 0 : rows.first());
    }
    GoodsButtonsExecute();
}

bool TSGoods::gridKey(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
        return false;
    if (ctrl) {
        switch (key) {
        case Qt::Key_Up:
            UpGoodsExecute();
            return true;
        case Qt::Key_Down:
            DownGoodsExecute();
            return true;
        case Qt::Key_C:
            CopyGoodsExecute();
            return true;
        case Qt::Key_V:
            PasteGoodsExecute();
            return true;
        case Qt::Key_X:
            CutGoodsExecute();
            return true;
        case Qt::Key_D:
            DoubGoodsExecute();
            return true;
        case Qt::Key_O:
            CBGoodsFastInfo->toggle();
            CBGoodsFastInfoClick();
            return true;
        case Qt::Key_1:
            selectMarked(int(catalog::GoodsMark::InStock));
            return true;
        case Qt::Key_2:
            selectMarked(int(catalog::GoodsMark::Absent));
            return true;
        case Qt::Key_3:
            selectMarked(int(catalog::GoodsMark::Expected));
            return true;
        case Qt::Key_4:
            selectMarked(int(catalog::GoodsMark::OnOrder));
            return true;
        case Qt::Key_0:
            selectMarked(int(catalog::GoodsMark::NoQuantity));
            return true;
        default:
            break;
        }
    }
    // The shared selection keys and the list keys (routeGridKeys), the cursor
    // held still until they are done: a moved cursor then reports itself once,
    // an unmoved one is refreshed here.
    const qint64 before = DBGoods->currentKey();
    bool handled = false;
    {
        core::DataGrid::HoldCurrent hold(DBGoods);
        handled = DBGoods->selection()->handleKey(event);
    }
    // During a Shift selection the grid reports the row once, at its end; each
    // step still clears the quick information of the row left (it is read
    // again when the selection ends).
    if (handled && (DBGoods->currentKey() == before || DBGoods->isSelecting()))
        GoodsButtonsExecute();
    return handled;
}

bool TSGoods::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == DBGoods) {
        // A Shift or mouse selection over many rows reads the quick
        // information once, at its end: the grid reports the row then.
        if (type == QEvent::KeyPress)
            return gridKey(static_cast<QKeyEvent *>(event));
        return false;
    }
    if (watched == DBGoods->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            GoodsDragShift = mouse->modifiers();
            if (mouse->modifiers().testFlag(Qt::ControlModifier))
                status(0, catalog::dragHintText(mouse->modifiers().testFlag(Qt::AltModifier)));
        }
        return false;
    }
    if (watched == ESearch && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ESearchKeyPress();
            return true;
        }
        return false;
    }
    if (watched == IGoods && type == QEvent::MouseButtonRelease) {
        pictureClicked();
        return true;
    }
    if ((watched == LETopicURL || watched == LEGoodsURL)) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (type == QEvent::MouseButtonRelease) {
            // One click takes the whole address, ready to copy.
            edit->selectAll();
        } else if (type == QEvent::MouseButtonDblClick) {
            openAddress(edit);
            return true;
        }
    }
    return catalog::SectionPageWidget::eventFilter(watched, event);
}

void TSGoods::ESearchKeyPress()
{
    platform::guarded(owner(), [this] {
        const catalog::GoodsSearch::Step step = m_search.next(shop().database, ESearch->text());
        if (ESearch->text() != step.text)
            ESearch->setText(step.text);
        if (!step.match) {
            platform::Messages::information(owner(), u"Ничего не найдено..."_s,
                                            platform::Messages::captionFor(owner()));
            return;
        }
        if (step.match->topicId == SelectedTopicId) {
            DBGoods->setCurrentKey(step.match->storeId);
            return;
        }
        // The tree's change loads the hit's section, and the load finds the goods.
        PendingGoodsId = step.match->storeId;
        if (!m_host.selectSection || !m_host.selectSection(step.match->topicId))
            PendingGoodsId = 0;
    });
}

qint64 TSGoods::actionSection() const
{
    if (m_host.isOpenPage && !m_host.isOpenPage())
        return 0;
    if (m_host.selectedSection && m_host.selectedSection() != SelectedTopicId)
        return 0;
    return SelectedTopicId;
}

void TSGoods::followSectionArea()
{
    // The page is loaded whenever it opens for the tree's section, so only
    // leaving that state needs telling here.
    if (actionSection() <= 0 && SelectedTopicId > 0)
        GoodsButtonsExecute();
}

void TSGoods::spendGoodsBuffer()
{
    m_buffer.spend();
    GoodsButtonsExecute();
}

catalog::GoodsGroup TSGoods::groupSelection() const
{
    catalog::GoodsGroup selection;
    selection.selectedIds = DBGoods->selectedKeys();
    selection.currentId = DBGoods->currentKey();
    selection.multiSelect = DBGoods->selectedCount() > 1;
    selection.sectionId = SelectedTopicId;
    return selection;
}

void TSGoods::restoreSelection(const catalog::GoodsGroup &selection)
{
    {
        const QSignalBlocker quiet(DBGoods); // refreshed once, below
        core::DataGrid::HoldCurrent hold(DBGoods);
        DBGoods->selectKeys(selection.selectedIds);
        // The walk over the saved goods ends on the last of them.
        const QList<qint64> found = DBGoods->selectedKeys();
        if (!found.isEmpty())
            DBGoods->setCurrentKey(found.last());
        else if (selection.currentId > 0)
            DBGoods->setCurrentKey(selection.currentId);
    }
    GoodsButtonsExecute();
}
