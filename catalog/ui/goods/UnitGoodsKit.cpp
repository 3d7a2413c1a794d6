// The card's kit page: the goods kind, a kit's components with quantities and
// order, its total, and the link to a configuration. Components are written at
// once; the kind and the link are `store` columns saved by the card's OK.
#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/configurations/Kits.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/Sql.h"
#include "platform/ui/BusyCursor.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridMoves.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Defined with the family page; the kit passes stock as its stock field.
core::db::CellStyle goodsMemberStyle(const core::db::SqlGridModel &model, int row, const QString &stockField);

namespace {

// Shown when no configuration is linked. CompButtonExecute compares the shown name with it to
// decide whether CompConfClear is enabled.
const QString kNoConf = u"Нет привязки"_s;

// The family page's columns plus how, the component's quantity in the kit.
QList<core::db::GridColumn> componentColumns()
{
    using K = core::db::GridColumn::Kind;
    core::db::GridColumn price{u"price"_s, u"Цена"_s, 90};
    price.kind = K::Money;
    core::db::GridColumn status{u"status"_s, u"Статус"_s, 90};
    status.kind = K::Lookup;
    const QString statuses[] = {u"На складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s};
    for (int i = 0; i < 4; ++i)
        status.lookup.insert(i, statuses[i]);
    core::db::GridColumn active{u"active"_s, u"*"_s, 24};
    active.kind = K::CheckBox;
    active.hint = u"Отображение"_s;
    return {{u"code"_s, u"Артикул"_s, 100}, {u"name"_s, u"Наименование"_s, 240}, price, status,
            {u"how"_s, u"Кол-во"_s, 60}, active};
}

} // namespace

void TFGoods::buildKitPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(u"Комплектация позволяет объединить несколько товаров в комплект."_s, page);
    text->setWordWrap(true);
    layout->addWidget(text);

    RGKind = new QGroupBox(u"Тип товара"_s, page);
    RGKind->setObjectName(u"RGKind"_s);
    auto *kinds = new QHBoxLayout(RGKind);
    RGKindButtons = new QButtonGroup(RGKind);
    const QString kindCaptions[] = {u"Обычный товар"_s, u"Только в комплекте"_s, u"Комплект товаров"_s};
    // Each radio button's group id is its kind number, 0 to 2, which RGKindClick receives; 2 is
    // the kit.
    for (int kind = 0; kind < 3; ++kind) {
        auto *button = new QRadioButton(kindCaptions[kind], RGKind);
        RGKindButtons->addButton(button, kind);
        kinds->addWidget(button);
    }
    kinds->addStretch(1);
    layout->addWidget(RGKind);

    PComp = new QWidget(page);
    PComp->setObjectName(u"PComp"_s);
    auto *panel = new QVBoxLayout(PComp);
    panel->setContentsMargins(0, 0, 0, 0);
    m_comp = new core::db::SqlGridModel(this);
    m_comp->setColumns(componentColumns());
    m_comp->setCellStyler(
        [](const core::db::SqlGridModel &model, int row, int) { return goodsMemberStyle(model, row, u"stock"_s); });
    DBComp = new core::DataGrid(PComp);
    DBComp->setObjectName(u"DBComp"_s);
    DBComp->setGridModel(m_comp);
    DBComp->setFitToWidth(true);

    using SP = QStyle::StandardPixmap;
    // The actions are made on the grid. placeGridActions then puts them on the toolbar in three
    // groups: add/delete, up/down and more/less.
    CompAdd = core::makeGridAction(DBComp, u"CompAdd"_s, u"Добавить товар"_s, SP::SP_FileDialogNewFolder);
    CompDel = core::makeGridAction(DBComp, u"CompDel"_s, u"Удалить товар"_s, SP::SP_TrashIcon);
    CompUp = core::makeGridAction(DBComp, u"CompUp"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    CompDown = core::makeGridAction(DBComp, u"CompDown"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    CompInc = core::makeGridAction(DBComp, u"CompInc"_s, u"Добавить количество"_s, SP::SP_ArrowRight);
    CompDec = core::makeGridAction(DBComp, u"CompDec"_s, u"Уменьшить количество"_s, SP::SP_ArrowLeft);
    // Each tooltip repeats its action's text.
    for (QAction *action : {CompAdd, CompDel, CompUp, CompDown, CompInc, CompDec})
        action->setToolTip(action->text());
    CompToolBar = new QToolBar(PComp);
    CompToolBar->setObjectName(u"CompToolBar"_s);
    CompToolBar->setIconSize(QSize(16, 16));
    core::placeGridActions(CompToolBar, DBComp, {{CompAdd, CompDel}, {CompUp, CompDown}, {CompInc, CompDec}});
    auto *bar = new QHBoxLayout;
    bar->addWidget(CompToolBar);
    bar->addStretch(1);
    bar->addWidget(new QLabel(u"Общая сумма: "_s, PComp));
    LCompSum = new QLabel(PComp);
    LCompSum->setObjectName(u"LCompSum"_s);
    QFont bold = LCompSum->font();
    bold.setBold(true);
    LCompSum->setFont(bold);
    bar->addWidget(LCompSum);
    CompSetPrice = new QPushButton(u"Установить сумму в поле \"Цена\""_s, PComp);
    CompSetPrice->setObjectName(u"CompSetPrice"_s);
    bar->addWidget(CompSetPrice);
    panel->addLayout(bar);
    panel->addWidget(DBComp, 1);

    auto *conf = new QHBoxLayout;
    conf->addWidget(new QLabel(u"Связать с конфигурацией:"_s, PComp));
    // Read-only: CompButtonExecute fills in the linked configuration's name from ConfId.
    EConfName = new QLineEdit(PComp);
    EConfName->setObjectName(u"EConfName"_s);
    EConfName->setReadOnly(true);
    conf->addWidget(EConfName, 1);
    CompConfSelect = new QPushButton(u"Выбрать конфигурацию"_s, PComp);
    CompConfSelect->setObjectName(u"CompConfSelect"_s);
    CompConfClear = new QPushButton(u"Отменить привязку"_s, PComp);
    CompConfClear->setObjectName(u"CompConfClear"_s);
    CompConfManager = new QPushButton(u"Конфигуратор товаров"_s, PComp);
    CompConfManager->setObjectName(u"CompConfManager"_s);
    conf->addWidget(CompConfSelect);
    conf->addWidget(CompConfClear);
    conf->addWidget(CompConfManager);
    panel->addLayout(conf);
    layout->addWidget(PComp, 1);
    layout->addStretch(0);

    connect(RGKindButtons, &QButtonGroup::idClicked, this, &TFGoods::RGKindClick);
    connect(CompAdd, &QAction::triggered, this, &TFGoods::CompAddExecute);
    connect(CompDel, &QAction::triggered, this, &TFGoods::CompDelExecute);
    connect(CompUp, &QAction::triggered, this, &TFGoods::CompUpExecute);
    connect(CompDown, &QAction::triggered, this, &TFGoods::CompDownExecute);
    connect(CompInc, &QAction::triggered, this, &TFGoods::CompIncExecute);
    connect(CompDec, &QAction::triggered, this, &TFGoods::CompDecExecute);
    connect(CompSetPrice, &QPushButton::clicked, this, &TFGoods::CompSetPriceExecute);
    connect(CompConfSelect, &QPushButton::clicked, this, &TFGoods::CompConfSelectExecute);
    connect(CompConfClear, &QPushButton::clicked, this, &TFGoods::CompConfClearExecute);
    connect(CompConfManager, &QPushButton::clicked, this, &TFGoods::CompConfManagerExecute);
    // Each move of the current row recomputes which actions are enabled.
    connect(DBComp, &core::DataGrid::currentRowChanged, this, [this] { CompButtonExecute(); });
    // Ctrl+Up and Ctrl+Down move; Insert, Delete and keypad +/- are the card's
    // own (its filter, installed after the grid's keys, sees them first). Enter
    // is left to the card: it presses OK.
    platform::GridSelection *keys = DBComp->selection();
    keys->setMoveKeys(true);
    // Wraps an action so a key fires it only when it is enabled. Ctrl+Up on the first row, where
    // CompUp is disabled, does nothing.
    const auto when = [](QAction *action) {
        return [action] {
            if (action->isEnabled())
                action->trigger();
        };
    };
    connect(keys, &platform::GridSelection::moveUpRequested, this, when(CompUp));
    connect(keys, &platform::GridSelection::moveDownRequested, this, when(CompDown));
    DBComp->installEventFilter(this);
}

void TFGoods::RGKindClick(int kind)
{
    // The components stay stored whatever the kind; only a kit shows them.
    PComp->setVisible(kind == 2);
    // The kind is saved with the card, so the change here only marks the card as changed.
    markChanged();
}

void TFGoods::CompRefreshExecute()
{
    // Loads the components of SelectedGoodsId, keyed by id; the first row becomes current only
    // when none is.
    m_comp->setQuery(m_shop.database, catalog::kitComponentsSql(), {SelectedGoodsId}, u"id"_s);
    if (m_comp->rowCount() > 0 && DBComp->currentRow() < 0)
        DBComp->selection()->setCurrentRow(0);
    // The total comes from kitTotal rather than from summing the rows here, and is shown with two
    // decimals in the locale's format.
    LCompSum->setText(catalog::kitTotal(m_shop.database, SelectedGoodsId).toLocaleText(2));
    CompButtonExecute();
}

void TFGoods::CompButtonExecute()
{
    // Example: 3 rows with row 2 current enable Up but not Down, since 2 < 3 - 1 fails. Dec needs
    // a quantity of at least 2, so the button never takes a quantity below 1.
    const int rows = m_comp->rowCount();
    const int row = DBComp->currentRow();
    const bool any = rows > 0;
    CompConfSelect->setEnabled(any);
    CompDel->setEnabled(any);
    CompInc->setEnabled(any && row >= 0);
    CompUp->setEnabled(any && row > 0);
    CompDown->setEnabled(any && row >= 0 && row < rows - 1);
    CompDec->setEnabled(any && row >= 0 && m_comp->value(row, u"how"_s).toLongLong() >= 2);
    QString name = kNoConf;
    // The name is read on every call. If ConfId finds no row, the text stays kNoConf and
    // CompConfClear is disabled.
    if (ConfId != 0) {
        QSqlQuery query = core::db::runSql(m_shop.database, u"SELECT name FROM conf WHERE id = ?"_s, {ConfId});
        if (query.next())
            name = query.value(0).toString();
    }
    EConfName->setText(name);
    CompConfClear->setEnabled(name != kNoConf);
}

void TFGoods::CompAddExecute()
{
    platform::guarded(this, [&] {
        catalog::GoodsPickRequest request;
        // The picker starts at the goods' topic only when one is set.
        if (SelectedTopicId > 0)
            request.startTopicId = int(SelectedTopicId);
        request.showQuantity = true;
        const catalog::GoodsPick pick = catalog::selectGoods(this, m_shop, request);
        if (!pick.accepted || pick.selectedCount < 1)
            return;
        QList<qint64> ids;
        for (const QString &id : pick.selectedIds.split(u'/', Qt::SkipEmptyParts))
            ids << id.toLongLong();
        catalog::KitAddResult result;
        {
            const platform::BusyCursor busy;
            // The one quantity picked applies to every chosen goods.
            result = catalog::addKitComponents(m_shop.database, SelectedGoodsId, ids, pick.quantity);
        }
        CompRefreshExecute();
        // The warning comes after the refresh, so the grid already shows what was added.
        if (!result.refusedNames.isEmpty())
            platform::Messages::warning(this, catalog::kitRefusalWarning(result.refusedNames));
    });
}

void TFGoods::CompDelExecute()
{
    // The current row is added to the selection, so it is always among the rows removed.
    if (DBComp->currentRow() >= 0)
        DBComp->selection()->selectRow(DBComp->currentRow());
    const QList<qint64> ids = DBComp->selectedKeys();
    if (ids.isEmpty() ||
        !platform::Messages::askYesNo(this, u"Действительно удалить выбранные товары из комплекта?"_s))
        return;
    platform::guarded(this, [&] {
        catalog::removeKitComponents(m_shop.database, SelectedGoodsId, ids);
        CompRefreshExecute();
    });
}

void TFGoods::CompUpExecute()
{
    platform::guarded(this, [&] {
        // Moves rows of store_comp keyed by id and ordered by pos, reloading the model through the
        // callback.
        core::MoveSelectedUp({DBComp->selection(), m_shop.database, core::db::findShopTable(u"store_comp"), u"id"_s,
                              u"pos"_s, [this] { m_comp->reload(); }});
    });
    CompButtonExecute();
}

void TFGoods::CompDownExecute()
{
    platform::guarded(this, [&] {
        core::MoveSelectedDown({DBComp->selection(), m_shop.database, core::db::findShopTable(u"store_comp"),
                                u"id"_s, u"pos"_s, [this] { m_comp->reload(); }});
    });
    CompButtonExecute();
}

void TFGoods::CompIncExecute()
{
    const int row = DBComp->currentRow();
    if (row < 0)
        return;
    // The key is taken before the refresh, because the row number may point elsewhere once the
    // list is reloaded.
    const qint64 component = m_comp->key(row);
    platform::guarded(this, [&] {
        catalog::changeComponentQuantity(m_shop.database, SelectedGoodsId, component, 1);
        CompRefreshExecute();
    });
    // Back on the changed row (a component is in a kit once, so its key finds
    // the same row its position would), marked selected.
    core::selectKeyOrLastRow(DBComp, component, false);
    CompButtonExecute();
}

void TFGoods::CompDecExecute()
{
    const int row = DBComp->currentRow();
    if (row < 0)
        return;
    const qint64 component = m_comp->key(row);
    platform::guarded(this, [&] {
        catalog::changeComponentQuantity(m_shop.database, SelectedGoodsId, component, -1);
        CompRefreshExecute();
    });
    // As in CompIncExecute, the current row is put back on the same component by its key.
    core::selectKeyOrLastRow(DBComp, component, false);
    CompButtonExecute();
}

void TFGoods::CompSetPriceExecute()
{
    // The total's locale text goes into EPrice as it is, and the card switches to the main page,
    // where that field is.
    EPrice->setText(LCompSum->text());
    PCGoods->setCurrentIndex(MainPage);
}

void TFGoods::CompConfSelectExecute()
{
    platform::guarded(this, [&] {
        const qint64 id = catalog::selectConfiguration(this, m_shop);
        // 0 means nothing was chosen; choosing the already linked configuration again changes
        // nothing and marks nothing.
        if (id != 0 && id != ConfId) {
            ConfId = id;
            markChanged();
        }
    });
    CompButtonExecute();
}

void TFGoods::CompConfClearExecute()
{
    // Only a real change marks the card as changed; the link itself is saved with the card.
    if (ConfId != 0) {
        ConfId = 0;
        markChanged();
    }
    CompButtonExecute();
}

void TFGoods::CompConfManagerExecute()
{
    platform::guarded(this, [&] { catalog::runConfigurator(this, m_shop); });
    // The shown name is read again afterwards, so a name changed in the configurator appears.
    CompButtonExecute();
}
