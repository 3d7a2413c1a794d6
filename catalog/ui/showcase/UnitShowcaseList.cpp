/*
 * Implements the showcase list windows (new goods, best-sellers, gifts) as one dialog
 * parameterised by its list, along with the best-sellers' request-parameters dialog. The list
 * definition supplies the window name, caption, table and whether rows are ordered, and the
 * toolbar and columns are built from it. Showing the window restores its layout, re-reads the
 * list's SQL into the grid model and recomputes which actions are on; closing it saves the layout
 * and empties the model. Add, delete, move and the gift-range save change the database through
 * catalog functions inside platform::guarded, then refresh. The best-sellers list can be replaced
 * wholesale from a server reply, with the list actions locked while the request is sent.
 */
#include "catalog/ui/showcase/UnitShowcaseList.h"

#include "catalog/goods/GoodsQuery.h"
#include "catalog/ui/GoodsWindows.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/ServerButton.h"
#include "core/shopdb/ShopTables.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/GridMoves.h"
#include "core/widgets/ListWindow.h"
#include "platform/Failure.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Builds a grid column from its field, title and width; the kind defaults to plain text.
core::db::GridColumn column(const QString &field, const QString &title, int width,
                            core::db::GridColumn::Kind kind = core::db::GridColumn::Kind::Text)
{
    core::db::GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.kind = kind;
    return c;
}

// The gifts show no status text for a status outside 0..3, where the other
// lists show the stored number.
class GiftModel : public core::db::SqlGridModel
{
public:
    // For the status column's display text, the row's stored status is looked up among the
    // column's lookup keys. A number absent from the lookup, for example 7, yields an empty
    // string. Every other role and column falls through to the base model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && columns().at(index.column()).field == u"status"_s) {
            const QVariant status = value(index.row(), u"status"_s);
            if (!columns().at(index.column()).lookup.contains(status.toLongLong()))
                return QString();
        }
        return core::db::SqlGridModel::data(index, role);
    }
};

} // namespace

// --- the request parameters ---------------------------------------------------

TFHitGoodsGet::TFHitGoodsGet(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFHitGoodsGet"_s);
    setWindowTitle(u"Параметры запроса"_s);
    platform::DialogSkeleton skeleton(this);
    auto *type = new QGroupBox(u"Учитывать статистику"_s, this);
    type->setObjectName(u"RGType"_s);
    auto *typeBox = new QVBoxLayout(type);
    // The button ids are the option indexes 0 and 1, which settings() reads back as the statistics
    // type.
    RGType = new QButtonGroup(this);
    const QStringList types = {u"Покупаемых товаров"_s, u"Просматриваемых товаров"_s};
    for (int i = 0; i < types.size(); ++i) {
        auto *option = new QRadioButton(types.at(i), type);
        RGType->addButton(option, i);
        typeBox->addWidget(option);
    }
    skeleton.body()->addWidget(type);
    auto *limits = new QGroupBox(u"Ограничения"_s, this);
    auto *limitsBox = new QGridLayout(limits);
    CBFromDate = new QCheckBox(u"Начинать с даты"_s, limits);
    CBFromDate->setObjectName(u"CBFromDate"_s);
    DTFromDate = new QDateEdit(limits);
    DTFromDate->setObjectName(u"DTFromDate"_s);
    DTFromDate->setCalendarPopup(true);
    DTFromDate->setDisplayFormat(u"dd.MM.yyyy"_s);
    CBHow = new QComboBox(limits);
    CBHow->setObjectName(u"CBHow"_s);
    // The chosen row's index is what settings() stores as the limit.
    CBHow->addItems(catalog::hitGoodsLimits());
    limitsBox->addWidget(CBFromDate, 0, 0);
    limitsBox->addWidget(DTFromDate, 0, 1);
    limitsBox->addWidget(new QLabel(u"Максимум товаров"_s, limits), 1, 0);
    limitsBox->addWidget(CBHow, 1, 1);
    skeleton.body()->addWidget(limits);
    // A date the user picks is a date to start from.
    connect(DTFromDate, &QDateEdit::userDateChanged, CBFromDate, [this] { CBFromDate->setChecked(true); });
    BOk = skeleton.addButton(u"Запросить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BClose = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
}

catalog::HitGoodsSettings TFHitGoodsGet::settings() const
{
    catalog::HitGoodsSettings settings;
    // checkedId() is -1 when no button is checked, and currentIndex() is -1 for an empty combo
    // box; qMax maps both to 0, the first option.
    settings.type = qMax(0, RGType->checkedId());
    settings.date = DTFromDate->date();
    settings.fromDate = CBFromDate->isChecked();
    settings.how = qMax(0, CBHow->currentIndex());
    return settings;
}

void TFHitGoodsGet::setSettings(const catalog::HitGoodsSettings &settings)
{
    // Any stored type other than 1 checks the first button, so an out-of-range value falls back to
    // bought goods.
    RGType->button(settings.type == 1 ? 1 : 0)->setChecked(true);
    {
        // Signals are blocked while the stored date is loaded, and the check box is set
        // afterwards, so it ends up matching settings.fromDate and not the date change.
        const QSignalBlocker block(DTFromDate);
        DTFromDate->setDate(settings.date);
    }
    CBFromDate->setChecked(settings.fromDate);
    CBHow->setCurrentIndex(settings.how);
}

// --- the list window ------------------------------------------------------------

TFShowcaseList::TFShowcaseList(platform::KeptWindows &kept, const core::ListWindowHost &host,
                               catalog::ShowcaseList list, QWidget *parent,
                               const core::StorefrontServices &storefront)
    : QDialog(parent), m_list(list), m_storefront(storefront), m_kept(kept)
{
    // The definition drives the window name, its caption, the table and whether the up/down
    // actions exist.
    const catalog::ShowcaseListDef &def = catalog::showcaseList(list);
    const bool ordered = def.ordered;
    setObjectName(def.window);
    setWindowTitle(def.caption);
    resize(list == catalog::ShowcaseList::GiftGoods ? 820 : 720, 480);
    new core::TagConvention(this, {def.table}, host);

    auto *layout = new QVBoxLayout(this);
    TBTools = new QToolBar(this);
    TBTools->setObjectName(u"TBTools"_s);
    TBTools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(TBTools);
    // Only the gift list uses GiftModel, which blanks unknown statuses. The model is parented to
    // the window, so it is deleted with it.
    m_model = list == catalog::ShowcaseList::GiftGoods ? new GiftModel : new core::db::SqlGridModel;
    m_model->setParent(this);
    // Each cell's style depends only on its row; the column argument is ignored.
    m_model->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        return catalog::goodsRowStyleOf(model, row);
    });
    DBGoods = new core::DataGrid(this);
    DBGoods->setObjectName(u"DBGoods"_s);
    DBGoods->setGridModel(m_model);
    DBGoods->setFitToWidth(true);
    setColumns();
    layout->addWidget(DBGoods, 1);

    AGoodsAdd =
        core::makeGridAction(this, u"AGoodsAdd"_s, u"Добавить товар"_s, QStyle::SP_FileDialogNewFolder);
    AGoodsDel = core::makeGridAction(this, u"AGoodsDel"_s, u"Удалить товар"_s, QStyle::SP_TrashIcon);
    QList<QList<QAction *>> groups = {{AGoodsAdd, AGoodsDel}};
    // For an unordered list AGoodsUp and AGoodsDown stay null. move(), AButtonExecute and
    // setListActions each test for that.
    if (ordered) {
        AGoodsUp = core::makeGridAction(this, u"AGoodsUp"_s, u"Переместить вверх"_s, QStyle::SP_ArrowUp);
        AGoodsDown = core::makeGridAction(this, u"AGoodsDown"_s, u"Переместить вниз"_s, QStyle::SP_ArrowDown);
        groups.append(QList<QAction *>{AGoodsUp, AGoodsDown});
    }
    core::placeGridActions(TBTools, DBGoods, groups);
    connect(AGoodsAdd, &QAction::triggered, this, &TFShowcaseList::AGoodsAddExecute);
    connect(AGoodsDel, &QAction::triggered, this, &TFShowcaseList::AGoodsDelExecute);
    if (ordered) {
        connect(AGoodsUp, &QAction::triggered, this, &TFShowcaseList::AGoodsUpExecute);
        connect(AGoodsDown, &QAction::triggered, this, &TFShowcaseList::AGoodsDownExecute);
    }
    // Only the best-sellers list gets the automatic-fill action and the server button.
    if (list == catalog::ShowcaseList::HitsGoods) {
        TBTools->addSeparator();
        AGetHits = new QAction(style()->standardIcon(QStyle::SP_BrowserReload),
                               u"Сформировать автоматически на основе статистики"_s, this);
        AGetHits->setObjectName(u"AGetHits"_s);
        TBTools->addAction(AGetHits);
        connect(AGetHits, &QAction::triggered, this, &TFShowcaseList::AGetHitsExecute);
        TBServer = core::channel::makeServerButton(this, storefront);
        TBTools->addWidget(TBServer);
    }
    if (list == catalog::ShowcaseList::GiftGoods)
        buildGiftPanel(TBTools);

    // Insert, Delete and (in ordered lists) Ctrl+Up/Down act on the list; the
    // selection keys stay the grid's own.
    core::routeGridKeys(DBGoods, this, AGoodsAdd, AGoodsDel, AGoodsUp, AGoodsDown);
    // Moving the current row recomputes which actions are enabled and, for gifts, reloads the sum
    // edits from the new row.
    connect(DBGoods, &core::DataGrid::currentRowChanged, this, &TFShowcaseList::AButtonExecute);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BClose = new QPushButton(u"&Закрыть"_s, this);
    BClose->setObjectName(u"BClose"_s);
    // Without this, Enter pressed in the grid or in a gift sum edit could press Close.
    BClose->setAutoDefault(false);
    buttons->addWidget(BClose);
    layout->addLayout(buttons);
    // Close goes through reject, which reaches done(), where the layout is saved and the model
    // emptied.
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TFShowcaseList::buildGiftPanel(QToolBar *bar)
{
    bar->addSeparator();
    // The two edits show the current row's gift range. Enter in either edit saves only while the
    // save action is enabled, which AButtonExecute allows only when there is a current row and the
    // list is not locked.
    bar->addWidget(new QLabel(u"  Интервал действия подарка: сумма заказа от "_s, bar));
    EStartSum = new QLineEdit(bar);
    EStartSum->setObjectName(u"EStartSum"_s);
    EStartSum->setFixedWidth(90);
    bar->addWidget(EStartSum);
    bar->addWidget(new QLabel(u" до "_s, bar));
    EEndSum = new QLineEdit(bar);
    EEndSum->setObjectName(u"EEndSum"_s);
    EEndSum->setFixedWidth(90);
    bar->addWidget(EEndSum);
    LBaseCurr = new QLabel(bar);
    LBaseCurr->setObjectName(u"LBaseCurr"_s);
    bar->addWidget(LBaseCurr);
    AGoodsSave =
        new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), u"Сохранить интервал"_s, this);
    AGoodsSave->setObjectName(u"AGoodsSave"_s);
    bar->addAction(AGoodsSave);
    connect(AGoodsSave, &QAction::triggered, this, &TFShowcaseList::AGoodsSaveExecute);
    for (QLineEdit *edit : {EStartSum, EEndSum})
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (AGoodsSave->isEnabled())
                AGoodsSaveExecute();
        });
}

void TFShowcaseList::setColumns()
{
    using Kind = core::db::GridColumn::Kind;
    // The status lookup wording differs: gifts use the gift-list captions, and the other lists use
    // the default captions.
    core::db::GridColumn status = column(u"status"_s, u"Статус"_s, 90, Kind::Lookup);
    QList<core::db::GridColumn> columns = {column(u"code"_s, u"Артикул"_s, 90),
                                           column(u"name"_s, u"Наименование"_s, 260),
                                           column(u"price"_s, u"Цена"_s, 80, Kind::Money)};
    if (m_list == catalog::ShowcaseList::GiftGoods) {
        status.lookup = catalog::goodsStatusCaptions(catalog::GoodsStatusWording::GiftList);
        columns.append(status);
        // Both sum columns share the title part before "|", and each title ends with the base
        // currency's name. That is why showEvent rebuilds the columns after a shop change.
        const QString group = u"Интервал действия подарка|"_s;
        const QString currency = u", "_s + m_baseCurrency;
        columns.append(column(u"start_sum"_s, group + u"от"_s + currency, 100, Kind::Money));
        columns.append(column(u"end_sum"_s, group + u"до"_s + currency, 100, Kind::Money));
    } else {
        status.lookup = catalog::goodsStatusCaptions();
        columns.append(status);
        columns.append(column(u"how"_s, u"Кол-во"_s, 60));
        columns.append(column(u"in_xml"_s, u"XML"_s, 40, Kind::CheckBox));
        core::db::GridColumn active = column(u"active"_s, u"*"_s, 30, Kind::CheckBox);
        active.hint = u"Отображение"_s;
        columns.append(active);
    }
    // The model's columns are replaced and the grid re-applies them, so this can run again on an
    // open model.
    m_model->setColumns(columns);
    DBGoods->applyDeclaredColumns();
}

void TFShowcaseList::setShop(const core::OpenShop &shop)
{
    // Only stored here: nothing is reloaded until the window is next shown.
    m_db = shop.database;
    m_folder = shop.folder;
    m_baseCurrency = shop.baseCurrencyName;
}

void TFShowcaseList::showEvent(QShowEvent *event)
{
    // Show events that come from the window system, such as a restore from minimised, skip the
    // reload. Only a show the program itself asks for reloads the layout and the data.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    if (m_list == catalog::ShowcaseList::GiftGoods) {
        // The base currency may have changed since the window was last open.
        LBaseCurr->setText(u"  "_s + m_baseCurrency + u"  "_s);
        setColumns();
    }
    const core::WindowLayout layout(m_folder, objectName());
    layout.loadGeometry(*this);
    layout.loadGrid(u"DBGoods"_s, *DBGoods);
    QDialog::showEvent(event);
    // Each opening clears any lock left from before and turns the list actions back on.
    m_listLocked = false;
    setListActions(true);
    // The best-sellers window hands its server button to the storefront services when those are
    // present.
    if (m_list == catalog::ShowcaseList::HitsGoods && m_storefront.isSet()) {
        m_storefront.takeChannel(TBServer);
    }
    ARefreshExecute();
    DBGoods->setFocus();
}

void TFShowcaseList::done(int result)
{
    const core::WindowLayout layout(m_folder, objectName());
    layout.saveGeometry(*this);
    layout.saveGrid(u"DBGoods"_s, *DBGoods);
    // Emptying the model means a kept window holds no stale rows between openings.
    m_model->clear();
    if (m_list == catalog::ShowcaseList::HitsGoods)
        m_storefront.hideLog();
    QDialog::done(result);
}

void TFShowcaseList::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through Close's click, so while a request has Close disabled, Escape does
    // nothing.
    if (event->key() == Qt::Key_Escape) {
        BClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFShowcaseList::ARefreshExecute()
{
    // When the query fails, guarded shows the error over this window and returns false. The model
    // is then cleared, so the grid shows nothing rather than old rows.
    if (!platform::guarded(this,
                           [&] { m_model->setQuery(m_db, catalog::showcaseListSql(m_list), {}, u"id"_s); }))
        m_model->clear();
    // When there are rows but none is current, the first row is made current so that the row
    // actions have a target.
    if (m_model->rowCount() > 0 && DBGoods->currentRow() < 0)
        DBGoods->selection()->setCurrentRow(0);
    AButtonExecute();
}

void TFShowcaseList::AButtonExecute()
{
    // An inactive model counts as zero rows, so only Add can be on.
    const int rows = m_model->isActive() ? m_model->rowCount() : 0;
    const int row = DBGoods->currentRow();
    const bool open = !m_listLocked;
    AGoodsAdd->setEnabled(open);
    AGoodsDel->setEnabled(open && rows > 0);
    if (AGoodsUp) {
        // Example with 3 rows: Up is on for rows 1 and 2, and Down is on for rows 0 and 1. A
        // current row of -1 turns both off.
        AGoodsUp->setEnabled(open && rows > 0 && row > 0);
        AGoodsDown->setEnabled(open && rows > 0 && row >= 0 && row < rows - 1);
    }
    if (AGoodsSave) {
        // Without a current row the sum edits are disabled and show a default Money value rather
        // than a stale row's sums.
        const bool any = open && rows > 0 && row >= 0;
        AGoodsSave->setEnabled(any);
        EStartSum->setEnabled(any);
        EEndSum->setEnabled(any);
        const auto sum = [&](const QString &field) {
            return any ? core::Money::fromStorage(m_model->value(row, field).toDouble(), 2) : core::Money();
        };
        EStartSum->setText(sum(u"start_sum"_s).toLocaleText(2));
        EEndSum->setText(sum(u"end_sum"_s).toLocaleText(2));
    }
}

void TFShowcaseList::setListActions(bool enabled)
{
    // The lock flag is what AButtonExecute reads. Null entries, that is actions this list does not
    // have, are skipped.
    m_listLocked = !enabled;
    for (QAction *action : {AGoodsAdd, AGoodsDel, AGoodsUp, AGoodsDown, AGetHits})
        if (action)
            action->setEnabled(enabled);
    BClose->setEnabled(enabled);
    // Re-enabling everything is then narrowed by AButtonExecute to what the row count and the
    // current row allow.
    if (enabled)
        AButtonExecute();
}

void TFShowcaseList::AGoodsAddExecute()
{
    // The goods picker is opened with a shop that carries only this window's folder and database.
    const catalog::GoodsPick pick =
        catalog::selectGoods(m_kept, core::OpenShop{.folder = m_folder, .database = m_db});
    // A cancelled pick, or one with nothing selected, leaves the list untouched.
    if (!pick.accepted || pick.selectedCount <= 0)
        return;
    {
        platform::BusyCursor busy;
        // The busy cursor lasts only for the insert. A failure is shown, and the refresh still
        // runs.
        platform::guarded(this, [&] { catalog::addShowcaseGoods(m_db, m_list, pick.selectedIds); });
    }
    ARefreshExecute();
}

void TFShowcaseList::AGoodsDelExecute()
{
    platform::GridSelection *selection = DBGoods->selection();
    // The gifts take the row under the cursor as well, so Delete on a row works
    // without selecting it first.
    if (m_list == catalog::ShowcaseList::GiftGoods && DBGoods->currentRow() >= 0)
        selection->selectRow(DBGoods->currentRow());
    const QList<qint64> ids = DBGoods->selectedKeys();
    // With nothing selected, no question is asked.
    if (ids.isEmpty())
        return;
    if (!platform::Messages::askYesNo(this, u"Удалить выбранные товары из списка?"_s, windowTitle()))
        return;
    {
        // The grid is frozen only while the rows are removed, before the refresh.
        core::DataGrid::Freeze freeze(DBGoods);
        platform::guarded(this, [&] { catalog::removeShowcaseGoods(m_db, m_list, ids); });
    }
    ARefreshExecute();
}

void TFShowcaseList::move(bool up)
{
    // Unordered lists have no move actions, so nothing is moved.
    if (!AGoodsUp)
        return;
    platform::guarded(this, [&] {
        // Rows are reordered in the list's own table by their "pos" field, keyed on "id". The
        // model is reloaded through the callback, and any failure is shown by guarded.
        const core::OrderedGrid grid{DBGoods->selection(),
                                     m_db,
                                     core::db::findShopTable(catalog::showcaseList(m_list).table),
                                     u"id"_s,
                                     u"pos"_s,
                                     [this] { m_model->reload(); }};
        if (up)
            core::MoveSelectedUp(grid);
        else
            core::MoveSelectedDown(grid);
    });
    AButtonExecute();
}

void TFShowcaseList::AGoodsUpExecute()
{
    move(true);
}

void TFShowcaseList::AGoodsDownExecute()
{
    move(false);
}

void TFShowcaseList::AGoodsSaveExecute()
{
    const int row = DBGoods->currentRow();
    // This guard catches lists without a gift panel, a missing current row and an inactive model.
    if (!AGoodsSave || row < 0 || !m_model->isActive())
        return;
    const qint64 goodsId = m_model->key(row);
    if (!platform::guarded(this, [&] {
            // Both edits are parsed by giftSumOf. If parsing or saving fails, the error is shown
            // and the method returns before the refresh, so the edits keep what the user typed.
            catalog::saveGiftRange(m_db, goodsId, catalog::giftSumOf(EStartSum->text()),
                                   catalog::giftSumOf(EEndSum->text()));
        }))
        return;
    // The refresh can move the cursor. The saved goods is looked up again by key and selected; if
    // it is gone, the selection stays cleared.
    ARefreshExecute();
    DBGoods->selection()->clearSelection();
    if (DBGoods->setCurrentKey(goodsId))
        DBGoods->selectKeys({goodsId});
    AButtonExecute();
}

void TFShowcaseList::AGetHitsExecute()
{
    if (m_list != catalog::ShowcaseList::HitsGoods)
        return;
    // Without storefront services there is no channel to send through, so the user is told and
    // nothing is asked.
    if (!m_storefront.isSet()) {
        platform::Messages::error(
            this, u"Журнал Интернет-соединений не создан: обмен с сервером невозможен."_s, windowTitle());
        return;
    }
    if (!platform::Messages::askYesNo(
            this, u"Внимание! Текущий список хитов продаж будет утерян, продолжить? "_s, windowTitle()))
        return;
    // The request dialog is built once and parented to this window, so later requests reuse it and
    // its choices.
    if (!HitGoodsGet)
        HitGoodsGet = new TFHitGoodsGet(this);
    // The dialog keeps what the user chose during the program's run, for the
    // shop it was read from; another shop opened since brings its own.
    if (m_hitSettingsShop != m_folder) {
        // Stored settings are read with today's date passed in for the date field.
        HitGoodsGet->setSettings(catalog::readHitGoodsSettings(m_folder, QDate::currentDate()));
        m_hitSettingsShop = m_folder;
    }
    if (platform::Messages::runModal(HitGoodsGet) != QDialog::Accepted)
        return;
    const catalog::HitGoodsSettings settings = HitGoodsGet->settings();
    // The choice is written to the shop's settings before anything is sent. If that write fails,
    // the request is abandoned.
    if (!platform::guarded(this, [&] { catalog::writeHitGoodsSettings(m_folder, settings); }))
        return;

    core::channel::Request request;
    request.scriptPath = catalog::kHitGoodsScript.toString();
    request.fields.command = catalog::kHitGoodsCommand.toString();
    request.fields.values = catalog::hitGoodsRequestValues(settings);
    // Every list action and Close are disabled while the channel waits for the reply.
    setListActions(false);
    const core::channel::Reply reply = m_storefront.channel().send(request);
    // Whatever the outcome, the list can be worked on again: a bad reply
    // leaves the list as it was, so there is nothing to protect.
    setListActions(true);
    if (!reply.ok())
        return; // the channel has told the user
    platform::guarded(this, [&] {
        const catalog::HitGoodsReply hits =
            catalog::readHitGoodsReply(reply.answerBytes, catalog::hitGoodsLimit(settings));
        if (!hits.ok())
            throw platform::Failure(hits.error);
        catalog::replaceHitGoods(m_db, hits.ids);
    });
    // The refresh runs whether or not the replacement succeeded.
    ARefreshExecute();
}

} // namespace catalog
