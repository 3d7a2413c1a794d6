// The card's parameters page: the parameters offered with the goods and the
// goods' personal values of each parameter value.
#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/goods/GoodsRecord.h"
#include "catalog/goods/PersonalValues.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/UnitCalc.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Makes the tree that buildParamPage places as TVParam under the given object name.
QTreeWidget *makeAssignmentTree(QWidget *parent, const QString &name);

namespace {

// Tree item data roles. kIdRole holds the node's id. kImageRole holds its state: 0 is a node with
// no parameter id, 2 is a parameter not yet assigned, 3 is an assigned one.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

// Indexed by the stored status 0..4. The same numbers are the status column's values and the radio
// buttons' ids.
const QStringList kPersonalStatuses = {u"На складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s,
                                       u"Исключен"_s};

// Columns of the value grid. Name, proc, suma and param_tax hold the parameter's default values.
// Price, status, how, code and store_tax hold the goods' personal ones. ParamButtonExecute later
// retitles price and store_tax and hides code and how.
QList<core::db::GridColumn> paramValueColumns()
{
    using K = core::db::GridColumn::Kind;
    core::db::GridColumn status{u"status"_s, u"Персональные значения|Статус"_s, 80};
    status.kind = K::Lookup;
    // The lookup maps each stored status number i to kPersonalStatuses[i], so status 1 displays as
    // the second name.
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

// Shows the wait cursor for its own scope and restores it when destroyed, including when an
// exception leaves the scope.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds the parameters page. The left side holds the parameter tree with its assign, reset and
// manager buttons. The right side holds the value grid and the panel where the goods' personal
// values are edited, at a 1:3 stretch.
void TFGoods::buildParamPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *splitter = new QSplitter(page);
    layout->addWidget(splitter, 1);

    auto *treeSide = new QWidget(splitter);
    auto *treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    TVParam = makeAssignmentTree(treeSide, u"TVParam"_s);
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
    m_paramValues = new core::db::SqlGridModel(this);
    m_paramValues->setColumns(paramValueColumns());
    // A row with a non-null store_id is a personal value: it gets a grey background and its
    // default-value columns are struck out. Its text colour follows its status; for example status
    // 2 gives (152,152,0). A plain row keeps the default style.
    m_paramValues->setCellStyler([](const core::db::SqlGridModel &model, int row, int column) {
        core::db::CellStyle style;
        const bool personal = !model.value(row, u"store_id"_s).isNull();
        if (!personal)
            return style;
        style.background = QColor(240, 240, 240);
        const QString field = model.columns().at(column).field;
        if (field == u"proc"_s || field == u"suma"_s || field == u"param_tax"_s)
            style.strikeOut = true;
        static const QColor colours[] = {Qt::black, QColor(152, 0, 0), QColor(152, 152, 0), QColor(0, 152, 0),
                                         QColor(200, 200, 200)};
        const int status = model.value(row, u"status"_s).toInt();
        // A status outside 0..4 keeps the default foreground instead of indexing past the colour
        // table.
        if (status >= 0 && status <= 4)
            style.foreground = colours[status];
        // Status 4 strikes out every column of the row except the status itself.
        if (status == 4 && field != u"status"_s)
            style.strikeOut = true;
        return style;
    });
    DBParamValues = new core::DataGrid(PParamValues);
    DBParamValues->setObjectName(u"DBParamValues"_s);
    DBParamValues->setGridModel(m_paramValues);
    DBParamValues->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *columns = new QAction(u"Видимость столбцов"_s, DBParamValues);
    DBParamValues->addAction(columns);
    connect(columns, &QAction::triggered, this, [this] { DBParamValues->editColumns(); });
    valuesLayout->addWidget(DBParamValues, 1);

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
    RGPStatus = new QGroupBox(u"Статус значения"_s, panel);
    RGPStatusButtons = new QButtonGroup(RGPStatus);
    auto *statusLayout = new QGridLayout(RGPStatus);
    statusLayout->setVerticalSpacing(2);
    const QString statuses[] = {u"Есть на складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s,
                                u"Исключен (не отображается)"_s};
    // The radio ids 0..4 equal the status numbers, so checkedId() is the status to store. It is -1
    // when nothing is checked, which is why the code reads it through qMax(0, …).
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(statuses[i], RGPStatus);
        RGPStatusButtons->addButton(button, i);
        statusLayout->addWidget(button, i, 0);
    }
    grid->addWidget(RGPStatus, 0, 4, 4, 1);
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
    valuesLayout->addWidget(panel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({200, 660});

    // The buttons are recomputed first because that step sets CurrentParamId, which the value
    // query then reads.
    connect(TVParam, &QTreeWidget::currentItemChanged, this, [this] {
        platform::guarded(this, [&] {
            ParamButtonExecute();
            ParamQueryValuesExecute();
        });
    });
    // A double click assigns a node whose state is 2 and resets one whose state is 3. Other nodes
    // are left alone.
    connect(TVParam, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (selectedParamImage() == 2)
            ParamSetStoreExecute();
        else if (selectedParamImage() == 3)
            ParamResetStoreExecute();
    });
    // While m_paramBusy is set during a personal-value write, row changes do not refill the edit
    // boxes.
    connect(DBParamValues, &core::DataGrid::currentRowChanged, this, [this] {
        if (!m_paramBusy)
            ParamValueButtonExecute();
    });
    connect(ParamSetStore, &QPushButton::clicked, this, &TFGoods::ParamSetStoreExecute);
    connect(ParamResetStore, &QPushButton::clicked, this, &TFGoods::ParamResetStoreExecute);
    connect(ParamSetStoreAdd, &QPushButton::clicked, this, &TFGoods::ParamSetStoreAddExecute);
    connect(ParamResetStoreAdd, &QPushButton::clicked, this, &TFGoods::ParamResetStoreAddExecute);
    connect(ParamManager, &QPushButton::clicked, this, &TFGoods::ParamManagerExecute);
    connect(BBPPrice, &QToolButton::clicked, this, [this] { runCalculator(EPPrice); });
    for (QWidget *box : {static_cast<QWidget *>(EPCode), static_cast<QWidget *>(EPHow),
                         static_cast<QWidget *>(EPPrice), static_cast<QWidget *>(EPTax),
                         static_cast<QWidget *>(DBParamValues)})
        box->installEventFilter(this);
}

// The state of the current tree node, or -1 when the tree has no current item.
int TFGoods::selectedParamImage() const
{
    const QTreeWidgetItem *item = TVParam->currentItem();
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void TFGoods::ParamActivateExecute()
{
    // The current parameter is remembered and both ids are zeroed, so the rebuilt tree can restore
    // that node while nothing still points at the old value.
    const qint64 remember = CurrentParamId;
    CurrentParamId = 0;
    CurrentParamValueId = 0;
    fillAssignmentTree(TVParam, catalog::parameterTree(m_shop.database, SelectedGoodsId), remember);
    ParamButtonExecute();
    ParamQueryValuesExecute();
}

// Sets CurrentParamId and the page's look from the current node. A parameter whose kind is 1 or
// more is treated as a modifier: code and how are disabled and hidden, and the price and tax read
// as additions.
void TFGoods::ParamButtonExecute()
{
    ParamSetStore->setEnabled(false);
    ParamResetStore->setEnabled(false);
    const QTreeWidgetItem *item = TVParam->currentItem();
    if (!item) {
        CurrentParamId = 0;
        return;
    }
    const int image = item->data(0, kImageRole).toInt();
    CurrentParamId = image == 0 ? 0 : item->data(0, kIdRole).toLongLong();
    // With CurrentParamId 0, the short-circuit skips the parameterKind query.
    const bool modifier = CurrentParamId != 0 && catalog::parameterKind(m_shop.database, CurrentParamId) >= 1;
    EPCode->setEnabled(!modifier);
    EPHow->setEnabled(!modifier);
    LPrice->setText(modifier ? u"Добавочная сумма"_s : u"Новая цена"_s);
    LTax->setText(modifier ? u"Добавочная такса"_s : u"Новая такса"_s);
    QList<core::db::GridColumn> columns = m_paramValues->columns();
    bool retitled = false;
    for (core::db::GridColumn &column : columns) {
        QString title = column.title;
        if (column.field == u"price"_s)
            title = modifier ? u"Персональные значения|+сумма"_s : u"Персональные значения|Цена"_s;
        if (column.field == u"store_tax"_s)
            title = modifier ? u"Персональные значения|+такса"_s : u"Персональные значения|Такса"_s;
        // Example: moving from a plain parameter to a modifier turns the price title into
        // "+сумма", which sets retitled. setColumns runs only when some title really changed.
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
    ParamSetStore->setEnabled(image == 2);
    ParamResetStore->setEnabled(image == 3);
}

void TFGoods::ParamQueryValuesExecute()
{
    // With no parameter, the panel is hidden and its values cleared. ParamValueButtonExecute then
    // sees CurrentParamId ≤ 0 and empties the boxes.
    if (CurrentParamId <= 0) {
        m_paramValues->clear();
        PParamValues->setVisible(false);
        ParamValueButtonExecute();
        return;
    }
    PParamValues->setVisible(true);
    // Passing 0 as the wanted value makes the first row current, unless some row has the key 0.
    reloadParamValues(0);
}

// Loads the goods' values of the current parameter, keyed by id, and keeps `currentValueId`
// current when it is still listed, else the first row. The boxes are refilled after the busy
// cursor and the held current row are released.
void TFGoods::reloadParamValues(qint64 currentValueId)
{
    {
        BusyCursor busy;
        const core::DataGrid::HoldCurrent hold(DBParamValues);
        m_paramValues->setQuery(m_shop.database, catalog::personalValuesSql(), {SelectedGoodsId, CurrentParamId},
                                u"id"_s);
        if (!DBParamValues->setCurrentKey(currentValueId) && m_paramValues->rowCount() > 0)
            DBParamValues->setCurrentKey(m_paramValues->key(0));
    }
    ParamValueButtonExecute();
}

// Fills the panel from the current value row. A personal row shows its stored figures. A plain
// parameter's row without personal figures starts from the goods' main-page figures. A modifier's
// such row shows empty code and how and zero money.
void TFGoods::ParamValueButtonExecute()
{
    const int row = DBParamValues->currentRow();
    if (CurrentParamId <= 0 || row < 0) {
        CurrentParamValueId = 0;
        ParamSetStoreAdd->setEnabled(false);
        ParamResetStoreAdd->setEnabled(false);
        for (QLineEdit *box : {EPCode, EPHow, EPPrice, EPTax})
            box->clear();
        // An id of 0 not found in m_currencyIds gives index -1, which leaves the combo with no
        // choice.
        CBPPriceCurrID->setCurrentIndex(int(m_currencyIds.indexOf(0)));
        // An exclusive group keeps one button checked, so exclusivity is switched off while every
        // radio is cleared and then switched back on.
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
        // A null money field shows an empty Money. Stored values are read as doubles with 2
        // decimals.
        return catalog::moneyText(value.isNull() ? core::Money() : core::Money::fromStorage(value.toDouble(), 2));
    };
    int status = 0;
    qint64 currency = 0;
    if (!m_paramValues->value(row, u"store_id"_s).isNull()) {
        EPCode->setText(m_paramValues->value(row, u"code"_s).toString());
        EPHow->setText(QString::number(m_paramValues->value(row, u"how"_s).toLongLong()));
        EPPrice->setText(money(u"price"_s));
        EPTax->setText(money(u"store_tax"_s));
        currency = m_paramValues->value(row, u"price_curr_id"_s).toLongLong();
        status = m_paramValues->value(row, u"status"_s).toInt();
    } else if (EPCode->isEnabled()) {
        // A variant starts from the goods' own figures.
        EPCode->setText(ECode->text());
        EPHow->setText(EHow->text());
        EPPrice->setText(EPrice->text());
        EPTax->setText(ETax->text());
        currency = m_currencyIds.value(CBPriceCurrID->currentIndex(), 0);
        status = qMax(0, RGStatusButtons->checkedId());
    } else {
        EPCode->clear();
        EPHow->clear();
        EPPrice->setText(catalog::moneyText({}));
        EPTax->setText(catalog::moneyText({}));
    }
    // A currency id missing from m_currencyIds gives index -1 and an empty combo.
    CBPPriceCurrID->setCurrentIndex(int(m_currencyIds.indexOf(currency)));
    if (QAbstractButton *button = RGPStatusButtons->button(status))
        button->setChecked(true);
}

// Marks the current node as assigned (state 3) or not (state 2), with the icon to match.
void TFGoods::setParamNodeAssigned(bool assigned)
{
    QTreeWidgetItem *item = TVParam->currentItem();
    if (!item)
        return;
    item->setData(0, kImageRole, assigned ? 3 : 2);
    item->setIcon(0, QApplication::style()->standardIcon(assigned ? QStyle::SP_DialogApplyButton
                                                                  : QStyle::SP_FileIcon));
    // Only the buttons follow: the value list and its selection stay.
    ParamSetStore->setEnabled(!assigned);
    ParamResetStore->setEnabled(assigned);
}

// The node is marked only after assignParameter has returned, so a write that throws leaves the
// tree as it was.
void TFGoods::ParamSetStoreExecute()
{
    if (CurrentParamId <= 0)
        return;
    platform::guarded(this, [&] {
        catalog::assignParameter(m_shop.database, SelectedGoodsId, CurrentParamId);
        setParamNodeAssigned(true);
    });
}

void TFGoods::ParamResetStoreExecute()
{
    if (CurrentParamId <= 0)
        return;
    platform::guarded(this, [&] {
        catalog::resetParameter(m_shop.database, SelectedGoodsId, CurrentParamId);
        setParamNodeAssigned(false);
    });
}

// A value of a parameter not yet assigned first needs the parameter assigned, after a question.
// The form is then built from the panel; the code is sent only for a plain parameter, whose code
// box is enabled.
void TFGoods::ParamSetStoreAddExecute()
{
    if (CurrentParamValueId == 0)
        return;
    if (selectedParamImage() == 2) {
        if (!platform::Messages::askYesNo(this, catalog::assignParameterFirstQuestion()))
            return;
        ParamSetStoreExecute();
    }
    // The current value id is kept so that the value can be made current again after the reload.
    const qint64 current = CurrentParamValueId;
    catalog::PersonalForm form;
    form.price = EPPrice->text();
    form.priceLabel = LPrice->text();
    form.tax = EPTax->text();
    form.taxLabel = LTax->text();
    form.code = EPCode->isEnabled() ? EPCode->text() : QString();
    form.how = EPHow->text();
    form.priceCurrId = m_currencyIds.value(CBPPriceCurrID->currentIndex(), 0);
    form.status = qMax(0, RGPStatusButtons->checkedId());
    const bool toAll = CBPToAll->isChecked();
    // With "apply to all" checked, every listed value is written; otherwise the selected rows, or
    // the current one.
    const QList<qint64> values = toAll ? m_paramValues->keys() : DBParamValues->selectedOrCurrentKeys();
    QString refused;
    m_paramBusy = true;
    const bool done = platform::guarded(this, [&] {
        refused = catalog::writePersonalValues(m_shop.database, SelectedGoodsId, current, values, toAll,
                                               !m_currencyIds.isEmpty(), form);
    });
    m_paramBusy = false;
    // A non-empty refusal text is shown as an error and the list is not reloaded.
    if (!refused.isEmpty()) {
        platform::Messages::error(this, refused, u"Карточка товара"_s);
        return;
    }
    if (done)
        platform::guarded(this, [&] { reloadParamValues(current); });
}

void TFGoods::ParamResetStoreAddExecute()
{
    if (CurrentParamValueId == 0)
        return;
    const qint64 current = CurrentParamValueId;
    const bool toAll = CBPToAll->isChecked();
    // Only a reset of all values asks first; a reset of the selected values runs at once.
    if (toAll && !platform::Messages::askYesNo(this, catalog::resetAllValuesQuestion()))
        return;
    const QList<qint64> values = toAll ? m_paramValues->keys() : DBParamValues->selectedOrCurrentKeys();
    platform::guarded(this, [&] {
        catalog::resetPersonalValues(m_shop.database, SelectedGoodsId, values);
        reloadParamValues(current);
    });
}

void TFGoods::ParamManagerExecute()
{
    platform::guarded(this, [&] {
        const QTreeWidgetItem *item = TVParam->currentItem();
        // The current node's id is passed even for a node in state 0, together with the current
        // value.
        catalog::ManagerChoice choice{item ? item->data(0, kIdRole).toLongLong() : 0, CurrentParamValueId};
        catalog::runParamManager(this, m_shop, choice);
        // CurrentParamId is set to the node chosen in the manager, so ParamActivateExecute
        // remembers it and restores it in the rebuilt tree.
        CurrentParamId = choice.nodeId;
        ParamActivateExecute();
        // The chosen value becomes current only when the reloaded list holds it.
        if (choice.valueId != 0 && m_paramValues->findKey(choice.valueId) >= 0) {
            DBParamValues->setCurrentKey(choice.valueId);
            ParamValueButtonExecute();
        }
    });
}
