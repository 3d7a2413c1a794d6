/*
 * Runs the goods card's kit page: the goods' kind as three radio buttons (0 ordinary, 1 only in a
 * kit, 2 kit), and for a kit the component grid, its total and a link to a configuration. Kind and
 * ConfId are only held here: load reads them from the form, save writes them back, and changed()
 * tells the card. Component edits instead go straight to the database, and each is followed by
 * CompRefreshExecute, which requeries the grid and the total. CompButtonExecute sets the toolbar
 * actions from the row count and the current row. The keys, the move signals and the toolbar all
 * go through those same actions.
 */
#include "catalog/ui/goods/GoodsKitPage.h"

#include "catalog/configurations/Configurations.h"
#include "catalog/configurations/Kits.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/configurations/ConfWindows.h"
#include "catalog/ui/goods/GoodsCardContext.h"
#include "core/shopdb/ShopTables.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridMoves.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Besides being the caption shown when there is no link, this text is the test that decides
// whether "Отменить привязку" is enabled.
const QString kNoConf = u"Нет привязки"_s;

// The styler reads "kind" and "stock" from the query rows even though they are not shown as
// columns. The "active" column is drawn as a checkbox with the hint "Отображение".
QList<core::db::GridColumn> componentColumns()
{
    using K = core::db::GridColumn::Kind;
    core::db::GridColumn price{u"price"_s, u"Цена"_s, 90};
    price.kind = K::Money;
    core::db::GridColumn status{u"status"_s, u"Статус"_s, 90};
    status.kind = K::Lookup;
    status.lookup = goodsStatusCaptions();
    core::db::GridColumn active{u"active"_s, u"*"_s, 24};
    active.kind = K::CheckBox;
    active.hint = u"Отображение"_s;
    return {{u"code"_s, u"Артикул"_s, 100},
            {u"name"_s, u"Наименование"_s, 240},
            price,
            status,
            {u"how"_s, u"Кол-во"_s, 60},
            active};
}

// Keys and move signals obey the same enabled state as the toolbar. For example, Ctrl+Up on the
// first row does nothing because CompUp is disabled there.
void triggerIfEnabled(QAction *action)
{
    if (action->isEnabled())
        action->trigger();
}

} // namespace

GoodsKitPage::GoodsKitPage(const GoodsCardContext &card, QWidget *parent)
    : GoodsCardPage(card, u"GoodsKitPage"_s, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(u"Комплектация позволяет объединить несколько товаров в комплект."_s, this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto *kind = new QGroupBox(u"Тип товара"_s, this);
    kind->setObjectName(u"RGKind"_s);
    auto *kinds = new QHBoxLayout(kind);
    RGKindButtons = new QButtonGroup(kind);
    RGKindButtons->setObjectName(u"RGKindButtons"_s);
    const QString kindCaptions[] = {u"Обычный товар"_s, u"Только в комплекте"_s, u"Комплект товаров"_s};
    // Each button's id is the stored kind value. Id 2 is the kit and is the only kind that shows
    // the component panel.
    for (int id = 0; id < 3; ++id) {
        auto *button = new QRadioButton(kindCaptions[id], kind);
        RGKindButtons->addButton(button, id);
        kinds->addWidget(button);
    }
    kinds->addStretch(1);
    layout->addWidget(kind);
    layout->addWidget(buildComponentPanel(), 1);
    layout->addStretch(0);

    connect(RGKindButtons, &QButtonGroup::idClicked, this, &GoodsKitPage::RGKindClick);
    connect(CompAdd, &QAction::triggered, this, &GoodsKitPage::CompAddExecute);
    connect(CompDel, &QAction::triggered, this, &GoodsKitPage::CompDelExecute);
    connect(CompUp, &QAction::triggered, this, &GoodsKitPage::CompUpExecute);
    connect(CompDown, &QAction::triggered, this, &GoodsKitPage::CompDownExecute);
    connect(CompInc, &QAction::triggered, this, &GoodsKitPage::CompIncExecute);
    connect(CompDec, &QAction::triggered, this, &GoodsKitPage::CompDecExecute);
    // The total is passed on exactly as displayed, as locale text with two decimals.
    connect(CompSetPrice, &QPushButton::clicked, this, [this] { Q_EMIT priceChosen(LCompSum->text()); });
    connect(CompConfSelect, &QPushButton::clicked, this, &GoodsKitPage::CompConfSelectExecute);
    connect(CompConfClear, &QPushButton::clicked, this, &GoodsKitPage::CompConfClearExecute);
    connect(CompConfManager, &QPushButton::clicked, this, &GoodsKitPage::CompConfManagerExecute);
    connect(DBComp, &core::DataGrid::currentRowChanged, this, [this] { CompButtonExecute(); });
    // Ctrl+Up and Ctrl+Down move; Insert, Delete and keypad +/- are this page's
    // own (its filter, installed after the grid's keys, sees them first). Enter
    // is left to the card, where it presses OK: so the list-editor keys of
    // core::routeGridKeys, which take Enter, are not used here.
    platform::GridSelection *keys = DBComp->selection();
    // Ctrl+Up and Ctrl+Down are reported as move requests instead of moving the cursor.
    keys->setMoveKeys(true);
    connect(keys, &platform::GridSelection::moveUpRequested, this, [this] { triggerIfEnabled(CompUp); });
    connect(keys, &platform::GridSelection::moveDownRequested, this, [this] { triggerIfEnabled(CompDown); });
    DBComp->installEventFilter(this);
}

QWidget *GoodsKitPage::buildComponentPanel()
{
    PComp = new QWidget(this);
    PComp->setObjectName(u"PComp"_s);
    auto *panel = new QVBoxLayout(PComp);
    panel->setContentsMargins(0, 0, 0, 0);
    m_comp = new core::db::SqlGridModel(this);
    m_comp->setColumns(componentColumns());
    m_comp->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        return goodsRowStyle(model.value(row, u"status"_s).toInt(), model.value(row, u"kind"_s).toInt(),
                             model.value(row, u"active"_s).toBool(),
                             model.value(row, u"stock"_s).toLongLong());
    });
    DBComp = new core::DataGrid(PComp);
    DBComp->setObjectName(u"DBComp"_s);
    DBComp->setGridModel(m_comp);
    DBComp->setFitToWidth(true);

    using SP = QStyle::StandardPixmap;
    CompAdd = core::makeGridAction(DBComp, u"CompAdd"_s, u"Добавить товар"_s, SP::SP_FileDialogNewFolder);
    CompDel = core::makeGridAction(DBComp, u"CompDel"_s, u"Удалить товар"_s, SP::SP_TrashIcon);
    CompUp = core::makeGridAction(DBComp, u"CompUp"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    CompDown = core::makeGridAction(DBComp, u"CompDown"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    CompInc = core::makeGridAction(DBComp, u"CompInc"_s, u"Добавить количество"_s, SP::SP_ArrowRight);
    CompDec = core::makeGridAction(DBComp, u"CompDec"_s, u"Уменьшить количество"_s, SP::SP_ArrowLeft);
    for (QAction *action : {CompAdd, CompDel, CompUp, CompDown, CompInc, CompDec})
        action->setToolTip(action->text());
    auto *toolBar = new QToolBar(PComp);
    toolBar->setObjectName(u"CompToolBar"_s);
    toolBar->setIconSize(QSize(16, 16));
    // The actions are grouped on the toolbar as add/delete, up/down and more/less.
    core::placeGridActions(toolBar, DBComp, {{CompAdd, CompDel}, {CompUp, CompDown}, {CompInc, CompDec}});
    auto *bar = new QHBoxLayout;
    bar->addWidget(toolBar);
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
    return PComp;
}

bool GoodsKitPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBComp && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Only the keypad's + and - change the quantity. The main-row keys fall through to the
        // grid.
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        QAction *action = nullptr;
        if (key->key() == Qt::Key_Insert)
            action = CompAdd;
        else if (key->key() == Qt::Key_Delete)
            action = CompDel;
        else if (keypad && key->key() == Qt::Key_Plus)
            action = CompInc;
        else if (keypad && key->key() == Qt::Key_Minus)
            action = CompDec;
        if (action) {
            triggerIfEnabled(action);
            return true;
        }
    }
    return GoodsCardPage::eventFilter(watched, event);
}

void GoodsKitPage::load(const GoodsForm &form)
{
    ConfId = form.confId;
    // A stored kind out of range checks no button and is written back as read.
    RGKindButtons->setExclusive(false);
    for (QAbstractButton *kind : RGKindButtons->buttons())
        kind->setChecked(false);
    RGKindButtons->setExclusive(true);
    // button returns null for an id outside 0–2, which leaves no button checked.
    if (QAbstractButton *kind = RGKindButtons->button(form.kind))
        kind->setChecked(true);
    PComp->setVisible(form.kind == 2);
    // Rows left from the previous goods are dropped. The list is filled by CompRefreshExecute.
    m_comp->clear();
}

void GoodsKitPage::save(GoodsForm &form) const
{
    // With no button checked, checkedId is -1 and form.kind is left as it is.
    if (RGKindButtons->checkedId() >= 0)
        form.kind = RGKindButtons->checkedId();
    form.confId = ConfId;
}

void GoodsKitPage::RGKindClick(int kind)
{
    // The components stay stored whatever the kind; only a kit shows them.
    PComp->setVisible(kind == 2);
    Q_EMIT changed();
}

void GoodsKitPage::CompRefreshExecute()
{
    const QSqlDatabase &db = card().shop.database;
    m_comp->setQuery(db, kitComponentsSql(), {card().goodsId}, u"id"_s);
    // The first row becomes current only when none is current, so a refresh keeps the cursor where
    // it was.
    if (m_comp->rowCount() > 0 && DBComp->currentRow() < 0)
        DBComp->selection()->setCurrentRow(0);
    // The total comes from kitTotal in the database, not from summing the grid's rows.
    LCompSum->setText(kitTotal(db, card().goodsId).toLocaleText(2));
    CompButtonExecute();
}

void GoodsKitPage::CompButtonExecute()
{
    // Example with 3 rows and row 2 current: Up is on, Down is off (2 < 2 fails), and Dec needs a
    // quantity of at least 2, so it never takes a component below 1. Delete needs only rows,
    // because it works on the selection.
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
    // A configuration name that reads back as a null string leaves the "no link" caption, and
    // Clear is then disabled.
    if (ConfId != 0) {
        // Run on every row change: a failed read is shown, never thrown into
        // the event loop.
        platform::guarded(window(), [&] {
            const QString stored = configurationName(card().shop.database, ConfId);
            if (!stored.isNull())
                name = stored;
        });
    }
    EConfName->setText(name);
    CompConfClear->setEnabled(name != kNoConf);
}

void GoodsKitPage::CompAddExecute()
{
    platform::guarded(window(), [&] {
        GoodsPickRequest request;
        // A positive topic opens the pick dialog on the card's own topic, and the dialog also asks
        // for a quantity.
        if (card().topicId > 0)
            request.startTopicId = int(card().topicId);
        request.showQuantity = true;
        const GoodsPick pick = selectGoods(card().kept, card().shop, request);
        if (!pick.accepted || pick.selectedCount < 1)
            return;
        KitAddResult result;
        {
            const platform::BusyCursor busy;
            // Refused goods come back by name. They are reported only after the refresh, so the
            // grid already shows what was added.
            result = addKitComponents(card().shop.database, card().goodsId, pick.selectedIds, pick.quantity);
        }
        CompRefreshExecute();
        if (!result.refusedNames.isEmpty())
            platform::Messages::warning(window(), kitRefusalWarning(result.refusedNames));
    });
}

void GoodsKitPage::CompDelExecute()
{
    // The current row joins the selection, so Delete also removes a component that is only current
    // and not selected.
    if (DBComp->currentRow() >= 0)
        DBComp->selection()->selectRow(DBComp->currentRow());
    const QList<qint64> ids = DBComp->selectedKeys();
    if (ids.isEmpty() ||
        !platform::Messages::askYesNo(window(), u"Действительно удалить выбранные товары из комплекта?"_s))
        return;
    platform::guarded(window(), [&] {
        removeKitComponents(card().shop.database, card().goodsId, ids);
        CompRefreshExecute();
    });
}

void GoodsKitPage::CompUpExecute()
{
    platform::guarded(window(), [&] {
        // The move renumbers "pos" in store_comp by the "id" key, then reloads the grid.
        core::MoveSelectedUp({DBComp->selection(), card().shop.database,
                              core::db::findShopTable(u"store_comp"), u"id"_s, u"pos"_s,
                              [this] { m_comp->reload(); }});
    });
    // The buttons are reset even when the move fails, because the current row may have changed.
    CompButtonExecute();
}

void GoodsKitPage::CompDownExecute()
{
    platform::guarded(window(), [&] {
        core::MoveSelectedDown({DBComp->selection(), card().shop.database,
                                core::db::findShopTable(u"store_comp"), u"id"_s, u"pos"_s,
                                [this] { m_comp->reload(); }});
    });
    CompButtonExecute();
}

void GoodsKitPage::CompIncExecute()
{
    stepQuantity(1);
}

void GoodsKitPage::CompDecExecute()
{
    stepQuantity(-1);
}

void GoodsKitPage::stepQuantity(int delta)
{
    const int row = DBComp->currentRow();
    if (row < 0)
        return;
    // The key is taken before the refresh, which rebuilds the model under the row number.
    const qint64 component = m_comp->key(row);
    platform::guarded(window(), [&] {
        changeComponentQuantity(card().shop.database, card().goodsId, component, delta);
        CompRefreshExecute();
    });
    // Back on the changed row (a component is in a kit once, so its key finds
    // the same row its position would), marked selected.
    core::selectKeyOrLastRow(DBComp, component, false);
    CompButtonExecute();
}

void GoodsKitPage::CompConfSelectExecute()
{
    platform::guarded(window(), [&] {
        // 0 means nothing was chosen. Picking the linked configuration again emits no change.
        const qint64 id = selectConfiguration(card().kept, card().shop);
        if (id != 0 && id != ConfId) {
            ConfId = id;
            Q_EMIT changed();
        }
    });
    CompButtonExecute();
}

void GoodsKitPage::CompConfClearExecute()
{
    if (ConfId != 0) {
        ConfId = 0;
        Q_EMIT changed();
    }
    CompButtonExecute();
}

void GoodsKitPage::CompConfManagerExecute()
{
    // After the configurator closes, CompButtonExecute reads the linked configuration's name
    // again.
    platform::guarded(window(), [&] { runConfigurator(card().kept, card().host, card().shop); });
    CompButtonExecute();
}

} // namespace catalog
