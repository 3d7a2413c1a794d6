/*
 * Shows a goods' parameters in a tree and the personal values of the selected parameter in a grid,
 * with an edit panel for the current value. Selecting a tree node runs ParamButtonExecute, then
 * ParamQueryValuesExecute, which reloads the grid; a row change runs ParamValueButtonExecute,
 * which fills the panel. The shared state is CurrentParamId and CurrentParamValueId, so the button
 * step must run before the query step. Assigning and resetting a parameter flips the node's image.
 * Writing or resetting values goes to the database, then reloads the grid on the same value.
 */
#include "catalog/ui/goods/GoodsParamPage.h"

#include "catalog/goods/PersonalValues.h"
#include "catalog/parameters/ParamValueChoice.h"
#include "catalog/ui/ManagerWindows.h"
#include "catalog/ui/goods/GoodsAssignmentTree.h"
#include "catalog/ui/goods/GoodsCardContext.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The position in this list is the stored status number: status 2 shows the third entry. It
// follows the same order as the radio buttons made in buildValuePanel.
const QStringList kPersonalStatuses = {u"На складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s,
                                       u"Исключен"_s};

// Builds the grid's columns: four default-value columns, then the personal ones; every money
// figure goes through the Money kind.
QList<core::db::GridColumn> paramValueColumns()
{
    using K = core::db::GridColumn::Kind;
    // Lookup column: the stored integer is shown as kPersonalStatuses at that index.
    core::db::GridColumn status{u"status"_s, u"Персональные значения|Статус"_s, 80};
    status.kind = K::Lookup;
    for (int i = 0; i < kPersonalStatuses.size(); ++i)
        status.lookup.insert(i, kPersonalStatuses.at(i));
    core::db::GridColumn how{u"how"_s, u"Персональные значения|Кол-во"_s, 60};
    how.fixed = true;
    core::db::GridColumn code{u"code"_s, u"Персональные значения|Артикул"_s, 90};
    code.fixed = true;
    auto money = [](const QString &field, const QString &title) {
        core::db::GridColumn column{field, title, 80};
        column.kind = K::Money;
        return column;
    };
    return {{u"name"_s, u"Значения по умолчанию|Наименование"_s, 140},
            money(u"proc"_s, u"Значения по умолчанию|+процент"_s),
            money(u"suma"_s, u"Значения по умолчанию|+сумма"_s),
            money(u"param_tax"_s, u"Значения по умолчанию|+такса"_s),
            money(u"price"_s, u"Персональные значения|Цена"_s),
            status,
            how,
            code,
            money(u"store_tax"_s, u"Персональные значения|Такса"_s)};
}

// Takes both the main Return key and the keypad Enter as Enter.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

GoodsParamPage::GoodsParamPage(const GoodsCardContext &card, QWidget *parent)
    : GoodsCardPage(card, u"GoodsParamPage"_s, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    // The splitter takes all the spare height: the tree is on the left and the values on the
    // right.
    layout->addWidget(splitter, 1);

    auto *treeSide = new QWidget(splitter);
    auto *treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    TVParam = new GoodsAssignmentTree(u"TVParam"_s, treeSide);
    treeLayout->addWidget(TVParam, 1);
    auto *treeButtons = new QHBoxLayout;
    ParamResetStore = new QPushButton(u"Сбросить"_s, treeSide);
    ParamResetStore->setObjectName(u"ParamResetStore"_s);
    ParamSetStore = new QPushButton(u"Назначить"_s, treeSide);
    ParamSetStore->setObjectName(u"ParamSetStore"_s);
    ParamManager = new QPushButton(u"Менеджер"_s, treeSide);
    ParamManager->setObjectName(u"ParamManager"_s);
    ParamManager->setToolTip(u"Менеджер параметров"_s);
    treeButtons->addWidget(ParamResetStore);
    treeButtons->addWidget(ParamSetStore);
    treeButtons->addStretch(1);
    treeButtons->addWidget(ParamManager);
    treeLayout->addLayout(treeButtons);

    PParamValues = new QWidget(splitter);
    PParamValues->setObjectName(u"PParamValues"_s);
    auto *valuesLayout = new QVBoxLayout(PParamValues);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    // The model is owned by the page and shared by the grid and by every lookup of keys and values
    // below.
    m_paramValues = new core::db::SqlGridModel(this);
    m_paramValues->setColumns(paramValueColumns());
    m_paramValues->setCellStyler(&catalog::paramValueCellStyleOf);
    DBParamValues = new core::DataGrid(PParamValues);
    DBParamValues->setObjectName(u"DBParamValues"_s);
    DBParamValues->setGridModel(m_paramValues);
    DBParamValues->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *columns = new QAction(u"Видимость столбцов"_s, DBParamValues);
    DBParamValues->addAction(columns);
    connect(columns, &QAction::triggered, this, [this] { DBParamValues->editColumns(); });
    valuesLayout->addWidget(DBParamValues, 1);
    // buildValuePanel must run before the connects and event filters below, because it creates
    // EPPrice, EPTax, EPCode, EPHow, BBPPrice and the Add buttons they use.
    valuesLayout->addWidget(buildValuePanel());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({200, 660});

    // Order matters: ParamButtonExecute sets CurrentParamId, and ParamQueryValuesExecute reads it
    // to decide whether to show and load values.
    connect(TVParam, &QTreeWidget::currentItemChanged, this, [this] {
        platform::guarded(window(), [&] {
            ParamButtonExecute();
            ParamQueryValuesExecute();
        });
    });
    // A double click toggles the node: an unassigned item gets assigned and a held one reset.
    // Folders do nothing.
    connect(TVParam, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (TVParam->currentImage() == GoodsAssignmentTree::Item)
            ParamSetStoreExecute();
        else if (TVParam->currentImage() == GoodsAssignmentTree::Held)
            ParamResetStoreExecute();
    });
    // While a write is running, the reload moves the current row. These moves are skipped so the
    // panel is not refilled half-way through.
    connect(DBParamValues, &core::DataGrid::currentRowChanged, this, [this] {
        if (!m_paramBusy)
            ParamValueButtonExecute();
    });
    connect(ParamSetStore, &QPushButton::clicked, this, &GoodsParamPage::ParamSetStoreExecute);
    connect(ParamResetStore, &QPushButton::clicked, this, &GoodsParamPage::ParamResetStoreExecute);
    connect(ParamSetStoreAdd, &QPushButton::clicked, this, &GoodsParamPage::ParamSetStoreAddExecute);
    connect(ParamResetStoreAdd, &QPushButton::clicked, this, &GoodsParamPage::ParamResetStoreAddExecute);
    connect(ParamManager, &QPushButton::clicked, this, &GoodsParamPage::ParamManagerExecute);
    connect(BBPPrice, &QToolButton::clicked, this, [this] { runCalculator(EPPrice); });
    // The page filters keys on these boxes and on the grid; see eventFilter.
    for (QWidget *box : std::initializer_list<QWidget *>{EPCode, EPHow, EPPrice, EPTax, DBParamValues})
        box->installEventFilter(this);
}

QWidget *GoodsParamPage::buildValuePanel()
{
    auto *panel = new QGroupBox(u"Персональные значения для этого товара"_s, PParamValues);
    auto *grid = new QGridLayout(panel);
    LPrice = new QLabel(u"Новая цена"_s, panel);
    EPPrice = new QLineEdit(panel);
    EPPrice->setObjectName(u"EPPrice"_s);
    CBPPriceCurrID = new QComboBox(panel);
    CBPPriceCurrID->setObjectName(u"CBPPriceCurrID"_s);
    BBPPrice = new QToolButton(panel);
    BBPPrice->setObjectName(u"BBPPrice"_s);
    BBPPrice->setText(u"…"_s);
    BBPPrice->setToolTip(u"Калькулятор"_s);
    LTax = new QLabel(u"Новая такса"_s, panel);
    EPTax = new QLineEdit(panel);
    EPTax->setObjectName(u"EPTax"_s);
    EPCode = new QLineEdit(panel);
    EPCode->setObjectName(u"EPCode"_s);
    // Caps typing at 255 characters.
    EPCode->setMaxLength(255); // the column's width: a shorter box would cut stored codes
    EPHow = new QLineEdit(panel);
    EPHow->setObjectName(u"EPHow"_s);
    grid->addWidget(LPrice, 0, 0);
    grid->addWidget(EPPrice, 0, 1);
    grid->addWidget(BBPPrice, 0, 2);
    grid->addWidget(CBPPriceCurrID, 0, 3);
    grid->addWidget(LTax, 1, 0);
    grid->addWidget(EPTax, 1, 1);
    grid->addWidget(new QLabel(u"Артикул"_s, panel), 2, 0);
    grid->addWidget(EPCode, 2, 1, 1, 3);
    grid->addWidget(new QLabel(u"Количество"_s, panel), 3, 0);
    grid->addWidget(EPHow, 3, 1);
    auto *status = new QGroupBox(u"Статус значения"_s, panel);
    status->setObjectName(u"RGPStatus"_s);
    RGPStatusButtons = new QButtonGroup(status);
    RGPStatusButtons->setObjectName(u"RGPStatusButtons"_s);
    auto *statusLayout = new QGridLayout(status);
    statusLayout->setVerticalSpacing(2);
    const QString statuses[] = {u"Есть на складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s,
                                u"Исключен (не отображается)"_s};
    // Button ids 0..4 equal the stored status numbers and the kPersonalStatuses indexes, so
    // checkedId and button(status) map both ways.
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(statuses[i], status);
        RGPStatusButtons->addButton(button, i);
        statusLayout->addWidget(button, i, 0);
    }
    // The status group spans rows 0 to 3 in column 4, beside the four edit rows.
    grid->addWidget(status, 0, 4, 4, 1);
    for (QLineEdit *box : {EPPrice, EPTax, EPHow})
        box->setMinimumWidth(90);
    grid->setColumnStretch(1, 1);
    CBPToAll = new QCheckBox(u"Применить для всех значений"_s, panel);
    CBPToAll->setObjectName(u"CBPToAll"_s);
    ParamResetStoreAdd = new QPushButton(u"Сбросить"_s, panel);
    ParamResetStoreAdd->setObjectName(u"ParamResetStoreAdd"_s);
    ParamSetStoreAdd = new QPushButton(u"Назначить"_s, panel);
    ParamSetStoreAdd->setObjectName(u"ParamSetStoreAdd"_s);
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(CBPToAll);
    panelButtons->addStretch(1);
    panelButtons->addWidget(ParamResetStoreAdd);
    panelButtons->addWidget(ParamSetStoreAdd);
    grid->addLayout(panelButtons, 4, 0, 1, 5);
    return panel;
}

// Gives keyboard shortcuts to the value panel. Enter in code, quantity or price writes the values.
// Enter in tax is swallowed. Space in the grid writes, and Delete in the grid resets. Every other
// event goes to the base page.
bool GoodsParamPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (isEnter(key) && (watched == EPCode || watched == EPHow || watched == EPPrice)) {
            ParamSetStoreAddExecute();
            return true;
        }
        if (isEnter(key) && watched == EPTax)
            return true; // Enter here neither saves the card nor the value
        if (watched == DBParamValues && key->key() == Qt::Key_Space) {
            ParamSetStoreAddExecute();
            return true;
        }
        if (watched == DBParamValues && key->key() == Qt::Key_Delete) {
            ParamResetStoreAddExecute();
            return true;
        }
    }
    return GoodsCardPage::eventFilter(watched, event);
}

// Combo index i stands for card().currencyIds[i], so the list must come in that order;
// ParamSetStoreAddExecute and ParamValueButtonExecute convert by index.
void GoodsParamPage::setCurrencies(const QList<NamedRow> &currencies)
{
    CBPPriceCurrID->clear();
    for (const NamedRow &row : currencies)
        CBPPriceCurrID->addItem(row.name);
}

// Clears both ids before refilling so nothing left from the previous goods is used while the tree
// loads. The remembered id is passed to fill to reselect the same parameter, and the two steps
// then recompute the ids from whatever is current.
void GoodsParamPage::activate()
{
    const qint64 remember = CurrentParamId;
    CurrentParamId = 0;
    CurrentParamValueId = 0;
    TVParam->fill(parameterTree(card().shop.database, card().goodsId), remember);
    ParamButtonExecute();
    ParamQueryValuesExecute();
}

// Both tree buttons start disabled, so the early return on an empty tree leaves them off.
void GoodsParamPage::ParamButtonExecute()
{
    ParamSetStore->setEnabled(false);
    ParamResetStore->setEnabled(false);
    const QTreeWidgetItem *item = TVParam->currentItem();
    if (!item) {
        CurrentParamId = 0;
        return;
    }
    const int image = GoodsAssignmentTree::imageOf(item);
    // A folder gives id 0, so it shows no values.
    CurrentParamId = image == GoodsAssignmentTree::Folder ? 0 : GoodsAssignmentTree::idOf(item);
    // A kind of 1 or more is treated as a modifier. Code and quantity are disabled, the labels
    // read as additional sum and tax, and the code and quantity columns are hidden.
    const bool modifier = CurrentParamId != 0 && parameterKind(card().shop.database, CurrentParamId) >= 1;
    EPCode->setEnabled(!modifier);
    EPHow->setEnabled(!modifier);
    LPrice->setText(modifier ? u"Добавочная сумма"_s : u"Новая цена"_s);
    LTax->setText(modifier ? u"Добавочная такса"_s : u"Новая такса"_s);
    QList<core::db::GridColumn> columns = m_paramValues->columns();
    // Columns are set again only when a title changed. For example, moving from a variant to a
    // modifier retitles price and store_tax, while moving between two variants leaves the model
    // alone.
    bool retitled = false;
    for (core::db::GridColumn &column : columns) {
        QString title = column.title;
        if (column.field == u"price"_s)
            title = modifier ? u"Персональные значения|+сумма"_s : u"Персональные значения|Цена"_s;
        if (column.field == u"store_tax"_s)
            title = modifier ? u"Персональные значения|+такса"_s : u"Персональные значения|Такса"_s;
        retitled = retitled || title != column.title;
        column.title = title;
    }
    if (retitled)
        m_paramValues->setColumns(columns);
    for (const QString &field : {u"code"_s, u"how"_s}) {
        const int column = m_paramValues->columnOf(field);
        if (column >= 0)
            DBParamValues->setColumnHidden(column, modifier);
    }
    DBParamValues->refreshLayout();
    // Only an unassigned item can be assigned and only a held one reset.
    ParamSetStore->setEnabled(image == GoodsAssignmentTree::Item);
    ParamResetStore->setEnabled(image == GoodsAssignmentTree::Held);
}

void GoodsParamPage::ParamQueryValuesExecute()
{
    // With no parameter the values panel is hidden and emptied, and the edit boxes are cleared
    // through ParamValueButtonExecute.
    if (CurrentParamId <= 0) {
        m_paramValues->clear();
        PParamValues->setVisible(false);
        ParamValueButtonExecute();
        return;
    }
    PParamValues->setVisible(true);
    reloadParamValues(0);
}

// The busy cursor and the held current row are scoped to the block so they end before the panel is
// refilled.
void GoodsParamPage::reloadParamValues(qint64 currentValueId)
{
    {
        const platform::BusyCursor busy;
        const core::DataGrid::HoldCurrent hold(DBParamValues);
        // Loads the personal values of this goods and parameter, keyed by the id column.
        m_paramValues->setQuery(card().shop.database, personalValuesSql(), {card().goodsId, CurrentParamId},
                                u"id"_s);
        // If the wanted value is not in the list (for example id 0), the first row becomes
        // current. An empty list leaves no current row.
        if (!DBParamValues->setCurrentKey(currentValueId) && m_paramValues->rowCount() > 0)
            DBParamValues->setCurrentKey(m_paramValues->key(0));
    }
    ParamValueButtonExecute();
}

// Fills the edit panel from the current grid row. The panel is empty when there is no parameter or
// row, and the Add buttons are enabled only when a value is current.
void GoodsParamPage::ParamValueButtonExecute()
{
    const QList<qint64> &currencies = card().currencyIds;
    const int row = DBParamValues->currentRow();
    if (CurrentParamId <= 0 || row < 0) {
        CurrentParamValueId = 0;
        ParamSetStoreAdd->setEnabled(false);
        ParamResetStoreAdd->setEnabled(false);
        for (QLineEdit *box : {EPCode, EPHow, EPPrice, EPTax})
            box->clear();
        // Selects the currency with id 0. If id 0 is not in currencyIds, indexOf gives -1 and the
        // combo shows no choice.
        CBPPriceCurrID->setCurrentIndex(int(currencies.indexOf(0)));
        // Exclusivity is switched off for a moment, because an exclusive group will not uncheck
        // its last checked button.
        RGPStatusButtons->setExclusive(false);
        for (QAbstractButton *button : RGPStatusButtons->buttons())
            button->setChecked(false);
        RGPStatusButtons->setExclusive(true);
        return;
    }
    ParamSetStoreAdd->setEnabled(true);
    ParamResetStoreAdd->setEnabled(true);
    CurrentParamValueId = m_paramValues->key(row);
    auto money = [&](const QString &field) {
        const QVariant value = m_paramValues->value(row, field);
        // A null figure shows as an empty Money; a stored one is read with two decimals.
        return moneyText(value.isNull() ? core::Money() : core::Money::fromStorage(value.toDouble(), 2));
    };
    int status = 0;
    qint64 currency = 0;
    // A non-null store_id means the goods already has its own values for this row, so they are
    // shown as stored.
    if (!m_paramValues->value(row, u"store_id"_s).isNull()) {
        EPCode->setText(m_paramValues->value(row, u"code"_s).toString());
        EPHow->setText(QString::number(m_paramValues->value(row, u"how"_s).toLongLong()));
        EPPrice->setText(money(u"price"_s));
        EPTax->setText(money(u"store_tax"_s));
        currency = m_paramValues->value(row, u"price_curr_id"_s).toLongLong();
        status = m_paramValues->value(row, u"status"_s).toInt();
    } else if (EPCode->isEnabled() && m_ownFigures) {
        // A variant starts from the goods' own figures.
        const GoodsForm own = m_ownFigures();
        EPCode->setText(own.code);
        EPHow->setText(own.how);
        EPPrice->setText(own.price);
        EPTax->setText(own.tax);
        currency = own.priceCurrId;
        status = own.status;
    } else {
        // A modifier without stored values (or with no own-figures source) starts blank, with zero
        // money; status stays 0, the first button.
        EPCode->clear();
        EPHow->clear();
        EPPrice->setText(moneyText({}));
        EPTax->setText(moneyText({}));
    }
    CBPPriceCurrID->setCurrentIndex(int(currencies.indexOf(currency)));
    // A status outside 0..4 finds no button and leaves the previous check.
    if (QAbstractButton *button = RGPStatusButtons->button(status))
        button->setChecked(true);
}

void GoodsParamPage::setParamNodeAssigned(bool assigned)
{
    QTreeWidgetItem *item = TVParam->currentItem();
    if (!item)
        return;
    // Flips only the node image and the tree buttons; the value list and its current row are not
    // reloaded.
    GoodsAssignmentTree::setImage(item, assigned ? GoodsAssignmentTree::Held : GoodsAssignmentTree::Item);
    // Only the buttons follow: the value list and its selection stay.
    ParamSetStore->setEnabled(!assigned);
    ParamResetStore->setEnabled(assigned);
}

void GoodsParamPage::ParamSetStoreExecute()
{
    if (CurrentParamId <= 0)
        return;
    // The node changes only after the database call in the same guarded block.
    platform::guarded(window(), [&] {
        assignParameter(card().shop.database, card().goodsId, CurrentParamId);
        setParamNodeAssigned(true);
    });
}

void GoodsParamPage::ParamResetStoreExecute()
{
    if (CurrentParamId <= 0)
        return;
    platform::guarded(window(), [&] {
        resetParameter(card().shop.database, card().goodsId, CurrentParamId);
        setParamNodeAssigned(false);
    });
}

// Writes the panel's figures to the current value, to the selection, or to all values.
void GoodsParamPage::ParamSetStoreAddExecute()
{
    if (CurrentParamValueId == 0)
        return;
    // An unassigned parameter is assigned first after a yes. A no cancels the write altogether.
    if (TVParam->currentImage() == GoodsAssignmentTree::Item) {
        if (!platform::Messages::askYesNo(window(), assignParameterFirstQuestion()))
            return;
        ParamSetStoreExecute();
    }
    // The id is taken before the write because the reload changes CurrentParamValueId, and the
    // same value must be reselected afterwards.
    const qint64 current = CurrentParamValueId;
    PersonalForm form;
    form.price = EPPrice->text();
    form.priceLabel = LPrice->text();
    form.tax = EPTax->text();
    form.taxLabel = LTax->text();
    // A modifier writes no code.
    form.code = EPCode->isEnabled() ? EPCode->text() : QString();
    form.how = EPHow->text();
    // An unselected combo gives index -1, which maps to currency 0; status -1 (none checked)
    // becomes 0.
    form.priceCurrId = card().currencyIds.value(CBPPriceCurrID->currentIndex(), 0);
    form.status = qMax(0, RGPStatusButtons->checkedId());
    const bool toAll = CBPToAll->isChecked();
    // CBPToAll applies the form to every row in the list; otherwise to the grid's selection, or
    // the current row.
    const QList<qint64> values = toAll ? m_paramValues->keys() : DBParamValues->selectedOrCurrentKeys();
    QString refused;
    // The flag mutes the grid's row-change handler while the write runs; it is reset even if
    // guarded reports failure.
    m_paramBusy = true;
    const bool done = platform::guarded(window(), [&] {
        refused = writePersonalValues(card().shop.database, card().goodsId, current, values, toAll,
                                      !card().currencyIds.isEmpty(), form);
    });
    m_paramBusy = false;
    // A non-empty refusal text aborts the write with a message and leaves the grid as it is.
    if (!refused.isEmpty()) {
        platform::Messages::error(window(), refused, u"Карточка товара"_s);
        return;
    }
    if (done)
        platform::guarded(window(), [&] { reloadParamValues(current); });
}

void GoodsParamPage::ParamResetStoreAddExecute()
{
    if (CurrentParamValueId == 0)
        return;
    const qint64 current = CurrentParamValueId;
    const bool toAll = CBPToAll->isChecked();
    // Only resetting all values asks for confirmation; a single or selected reset goes ahead.
    if (toAll && !platform::Messages::askYesNo(window(), resetAllValuesQuestion()))
        return;
    const QList<qint64> values = toAll ? m_paramValues->keys() : DBParamValues->selectedOrCurrentKeys();
    platform::guarded(window(), [&] {
        resetPersonalValues(card().shop.database, card().goodsId, values);
        reloadParamValues(current);
    });
}

void GoodsParamPage::ParamManagerExecute()
{
    platform::guarded(window(), [&] {
        // The manager starts on the current tree node and value, and may change both in choice.
        ManagerChoice choice{GoodsAssignmentTree::idOf(TVParam->currentItem()), CurrentParamValueId};
        runParamManager(card().kept, card().host, card().shop, choice);
        // The manager's choice becomes the remembered id, so activate reselects that node in the
        // refilled tree.
        CurrentParamId = choice.nodeId;
        activate();
        // The chosen value is selected only if it exists in the reloaded list.
        if (choice.valueId != 0 && m_paramValues->findKey(choice.valueId) >= 0) {
            DBParamValues->setCurrentKey(choice.valueId);
            ParamValueButtonExecute();
        }
    });
}

} // namespace catalog
