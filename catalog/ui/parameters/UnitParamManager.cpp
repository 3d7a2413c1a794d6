/*
 * Provides the parameter manager: a tree of sections and parameters, where each parameter has a
 * list of values with extra percent, amount and fee, plus the dialog that edits one value.
 * core::TreeValuesWindow gets its tree, value grid and add/edit/delete/move actions from
 * paramSetup. This class adds the display-settings panel, copy/paste and sort actions, and runs
 * TFParamValue for adding and editing. Copied values live in Buffer as ids until they are pasted
 * into the current parameter. Database calls go through platform::guarded.
 */
#include "catalog/ui/parameters/UnitParamManager.h"

#include "catalog/goods/GoodsFiles.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/characteristics/ValueIcons.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/UnitCalc.h"
#include "core/widgets/ValueIconArea.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

const QString kCaption = u"Менеджер параметров"_s;

// Text that is empty or does not parse gives a default-constructed Money instead of failing, so ""
// and "abc" are stored alike.
core::Money moneyOf(const QString &text)
{
    return core::Money::parseLocale(text.trimmed()).value_or(core::Money());
}

// The five columns of the value grid: name, the three money amounts, and the currency name beside
// the amount it applies to.
QList<core::db::GridColumn> valueColumns()
{
    using Kind = core::db::GridColumn::Kind;
    auto column = [](const QString &field, const QString &title, int width, Kind kind) {
        core::db::GridColumn c;
        c.field = field;
        c.title = title;
        c.width = width;
        c.kind = kind;
        return c;
    };
    return {
        column(u"name"_s, u"Наименование"_s, 200, Kind::Text),
        column(u"proc"_s, u"+процент"_s, 70, Kind::Money), column(u"suma"_s, u"+сумма"_s, 70, Kind::Money),
        column(u"curr_name"_s, u"Валюта"_s, 60, Kind::Text), column(u"tax"_s, u"+такса"_s, 70, Kind::Money)};
}

// Reads the parameter-list file under the shop folder once, for the defaults of new parameters;
// showEvent reads the same file again for the design list. selectFirstRow is false because
// showEvent restores the previously current value instead of the first row.
core::TreeValuesWindow::Setup paramSetup(const core::OpenShop &shop, const core::ListWindowHost &host)
{
    return {.window = u"TFParamManager"_s,
            .caption = kCaption,
            .size = {900, 640},
            .table = u"param"_s,
            .tables = {u"param"_s, u"param_value"_s},
            .newNodeCaption = QString::fromUtf16(catalog::kNewParamCaption),
            .defaults = catalog::newParamDefaults(
                catalog::readCodeList(shop.folder + u"/"_s + QString::fromUtf16(catalog::kParamListFile))),
            .deleteQuestion = catalog::deleteParamQuestion(),
            .typeCaption = u"Раздел/Параметр"_s,
            .treeLabel = u"Параметры"_s,
            .keepLayout = true,
            .takesValueDrops = true,
            .values = {.columns = valueColumns(),
                       .listSql = catalog::paramValueListSql(),
                       .orderedTable = u"param_value"_s,
                       .actionCaptions = {u"Добавить значение"_s, u"Редактировать значение"_s,
                                          u"Удалить значение"_s},
                       .selectFirstRow = false},
            .host = host};
}

} // namespace

// --- the value editor -----------------------------------------------------------

TFParamValue::TFParamValue(platform::KeptWindows &kept, QWidget *parent)
    : catalog::ValueDialog(catalog::ValueTable::Param, u"TFParamValue"_s, kept, parent)
{
    QGroupBox *box = contentBox();
    auto *form = new QFormLayout(box);
    EName = new QLineEdit(box);
    EName->setObjectName(u"EName"_s);
    EName->setMaxLength(255);
    MDescr = new QPlainTextEdit(box);
    MDescr->setObjectName(u"MDescr"_s);
    // Enter presses OK also in the description.
    okOnEnter(MDescr);
    EProc = new QLineEdit(box);
    EProc->setObjectName(u"EProc"_s);
    ESuma = new QLineEdit(box);
    ESuma->setObjectName(u"ESuma"_s);
    ETax = new QLineEdit(box);
    ETax->setObjectName(u"ETax"_s);
    CBSumaCurrID = new QComboBox(box);
    CBSumaCurrID->setObjectName(u"CBSumaCurrID"_s);
    // The calculator's result replaces the amount beside its button.
    const auto calculatorFor = [this, box](QLineEdit *edit) {
        auto *button = new QToolButton(box);
        button->setText(u"="_s);
        button->setToolTip(u"Калькулятор"_s);
        connect(button, &QToolButton::clicked, this, [this, edit] {
            if (const std::optional<QString> text = core::TFCalc::kept(keptWindows())->pick())
                edit->setText(*text);
        });
        return button;
    };
    auto *procRow = new QHBoxLayout;
    procRow->addWidget(EProc, 1);
    procRow->addWidget(calculatorFor(EProc));
    auto *sumaRow = new QHBoxLayout;
    sumaRow->addWidget(ESuma, 1);
    sumaRow->addWidget(calculatorFor(ESuma));
    sumaRow->addWidget(CBSumaCurrID);
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    // The lambda is called when the button is used, so it takes shop() as it is at that moment,
    // not at construction.
    descrRow->addWidget(
        core::htmleditor::makeHtmlButton(keptWindows(), MDescr, box,
                                         [this] { return catalog::htmlEditSource(keptWindows(), shop()); }),
        0, Qt::AlignTop);
    form->addRow(u"Наименование"_s, EName);
    form->addRow(u"Описание"_s, descrRow);
    form->addRow(u"Добавочный процент"_s, procRow);
    form->addRow(u"Добавочная сумма"_s, sumaRow);
    form->addRow(u"Добавочная такса"_s, ETax);
    resize(560, 320);
}

// The currency comes from SumaCurrId, not from the combo. done() copies the combo into SumaCurrId,
// so fields() shows the user's currency only after the dialog has closed.
catalog::ParamValueFields TFParamValue::fields() const
{
    catalog::ParamValueFields fields;
    fields.name = EName->text();
    fields.descr = MDescr->toPlainText();
    fields.proc = moneyOf(EProc->text());
    fields.suma = moneyOf(ESuma->text());
    fields.tax = moneyOf(ETax->text());
    fields.sumaCurrId = SumaCurrId;
    return fields;
}

// Leaves the combo alone: shown() selects SumaCurrId when the dialog opens, so setFields must run
// before the dialog is shown.
void TFParamValue::setFields(const catalog::ParamValueFields &fields)
{
    EName->setText(fields.name);
    MDescr->setPlainText(fields.descr);
    EProc->setText(fields.proc.toLocaleText(2));
    ESuma->setText(fields.suma.toLocaleText(2));
    ETax->setText(fields.tax.toLocaleText(2));
    SumaCurrId = fields.sumaCurrId;
}

void TFParamValue::shown()
{
    // Currencies are reloaded on each show. If the query fails inside guarded, the list stays
    // empty, and findData's -1 leaves the combo without a selection.
    CBSumaCurrID->clear();
    QList<catalog::NamedRow> currencies;
    platform::guarded(this, [&] { currencies = catalog::currencyChoices(shop().database); });
    for (const catalog::NamedRow &currency : std::as_const(currencies))
        CBSumaCurrID->addItem(currency.name, currency.id);
    CBSumaCurrID->setCurrentIndex(CBSumaCurrID->findData(SumaCurrId));
    EName->setFocus();
}

void TFParamValue::done(int result)
{
    // The chosen currency, or 0 when the shop has none (nothing chosen keeps the base).
    SumaCurrId = CBSumaCurrID->count() == 0 ? 0 : CBSumaCurrID->currentData().toLongLong();
    QDialog::done(result);
}

// --- the manager ----------------------------------------------------------------

TFParamManager::TFParamManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                               const core::OpenShop &shop, QWidget *parent)
    : core::TreeValuesWindow(paramSetup(shop, host), shop, parent), m_kept(kept)
{
    // One value editor is created here and reused for every add and edit; it is parented to the
    // manager.
    keepGridLayout(valueGrid());
    buildPanel();
    ValueEditor = new TFParamValue(m_kept, this);
    ValueEditor->setShop(shop);
}

void TFParamManager::showItemParts(bool isItem)
{
    // The settings panel and the values show only for parameters, not for sections.
    panel()->setVisible(isItem);
    valuesArea()->setVisible(isItem);
}

void TFParamManager::buildPanel()
{
    auto *settings = new QGroupBox(u"Настройки отображения"_s, panel());
    auto *layout = new QVBoxLayout(settings);
    auto *getType = new QGroupBox(u"Способ вывода значений "_s, settings);
    auto *getTypeBox = new QVBoxLayout(getType);
    RBWindow = new QRadioButton(u"Отдельное окно с полной информацией"_s, getType);
    RBWindow->setObjectName(u"RBWindow"_s);
    RBList = new QRadioButton(u"Выпадающий список непосредственно на странице"_s, getType);
    RBList->setObjectName(u"RBList"_s);
    RGGetType = new QButtonGroup(this);
    RGGetType->setObjectName(u"RGGetType"_s);
    // These ids are what panelValues stores as get_type: 0 for the separate window, 1 for the
    // drop-down list.
    RGGetType->addButton(RBWindow, 0);
    RGGetType->addButton(RBList, 1);
    getTypeBox->addWidget(RBWindow);
    getTypeBox->addWidget(RBList);
    layout->addWidget(getType);

    GBPos = new QGroupBox(u"Настройки отдельного окна "_s, settings);
    GBPos->setObjectName(u"GBPos"_s);
    auto *pos = new QGridLayout(GBPos);
    CBDirName = new QComboBox(GBPos);
    CBDirName->setObjectName(u"CBDirName"_s);
    EColNum = new QLineEdit(GBPos);
    EColNum->setObjectName(u"EColNum"_s);
    EXpos = new QLineEdit(GBPos);
    EXpos->setObjectName(u"EXpos"_s);
    EYPos = new QLineEdit(GBPos);
    EYPos->setObjectName(u"EYPos"_s);
    EW = new QLineEdit(GBPos);
    EW->setObjectName(u"EW"_s);
    EH = new QLineEdit(GBPos);
    EH->setObjectName(u"EH"_s);
    pos->addWidget(new QLabel(u"Дизайн-макет окна"_s, GBPos), 0, 0);
    pos->addWidget(CBDirName, 0, 1, 1, 7);
    pos->addWidget(new QLabel(u"Колонок для перечня значений"_s, GBPos), 1, 0);
    pos->addWidget(EColNum, 1, 1);
    pos->addWidget(new QLabel(u"Расположение и размеры"_s, GBPos), 2, 0, 1, 8);
    auto *placeRow = new QHBoxLayout;
    const QList<std::pair<QString, QLineEdit *>> places = {
        {u"Слева"_s, EXpos}, {u"Сверху"_s, EYPos}, {u"Ширина"_s, EW}, {u"Высота"_s, EH}};
    for (const auto &[caption, edit] : places) {
        placeRow->addWidget(new QLabel(caption, GBPos));
        placeRow->addWidget(edit);
        edit->setMaximumWidth(60);
    }
    placeRow->addStretch(1);
    pos->addLayout(placeRow, 3, 0, 1, 8);
    EColNum->setMaximumWidth(60);
    layout->addWidget(GBPos);

    auto *phisRow = new QHBoxLayout;
    phisRow->addWidget(new QLabel(u"Физическая суть параметра"_s, settings));
    CBPhisType = new QComboBox(settings);
    CBPhisType->setObjectName(u"CBPhisType"_s);
    CBPhisType->addItem(u"Базовая (значение параметра соотвествует отдельному товару)"_s);
    // Index 0 is the base kind and indexes 1..10 the price groups; loadPanel clamps stored
    // phis_type to this range.
    for (int group = 1; group <= 10; ++group)
        CBPhisType->addItem(
            u"Группа №%1 (модификация цены товара на основе значения параметра)"_s.arg(group));
    // The long captions must not push the tree aside.
    CBPhisType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBPhisType->setMinimumContentsLength(24);
    // The opened list shows each caption whole, and the closed box its caption as a hint.
    CBPhisType->view()->setMinimumWidth(CBPhisType->view()->sizeHintForColumn(0) + 24);
    connect(CBPhisType, &QComboBox::currentTextChanged, CBPhisType, &QWidget::setToolTip);
    CBPhisType->setToolTip(CBPhisType->currentText());
    CBDirName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBDirName->setMinimumContentsLength(16);
    phisRow->addWidget(CBPhisType, 1);
    layout->addLayout(phisRow);
    panel()->layout()->addWidget(settings);
    // idClicked fires only on user clicks, so code that checks a button must call showGetType
    // itself, as loadPanel does.
    connect(RGGetType, &QButtonGroup::idClicked, this, [this] { showGetType(); });

    // The values.
    PValues = new QGroupBox(u"Набор значений"_s, valuesArea());
    core::DataGrid *values = valueGrid();
    values->setToolTip(
        u"Дублирование параметров: выделите значения и, удерживая Ctrl, перетащите их на название параметра"_s);
    using SP = QStyle::StandardPixmap;
    CopyValues = core::makeGridAction(values, u"CopyValues"_s, u"Копировать параметры"_s, SP::SP_FileLinkIcon,
                                      QKeySequence(u"Ctrl+C"_s));
    PasteValues = core::makeGridAction(values, u"PasteValues"_s, u"Вставить параметры"_s,
                                       SP::SP_DialogApplyButton, QKeySequence(u"Ctrl+V"_s));
    ASortAZ = core::makeGridAction(values, u"ASortAZ"_s, u"Отсортировать по наименованию по возрастанию"_s,
                                   SP::SP_TitleBarShadeButton);
    ASortZA = core::makeGridAction(values, u"ASortZA"_s, u"Отсортировать по наименованию по убыванию"_s,
                                   SP::SP_TitleBarUnshadeButton);
    ASort01 = core::makeGridAction(values, u"ASort01"_s, u"Отсортировать по проценту, сумме по возрастанию"_s,
                                   SP::SP_MediaSeekBackward);
    ASort10 = core::makeGridAction(values, u"ASort10"_s, u"Отсортировать по проценту, сумме по убыванию"_s,
                                   SP::SP_MediaSeekForward);
    // The values grid's actions are placed in four sets: add/edit/delete, copy/paste, up/down and
    // the four sorts.
    placeValueList(new QVBoxLayout(PValues), {{addValueAction(), editValueAction(), deleteValueAction()},
                                              {CopyValues, PasteValues},
                                              {upValueAction(), downValueAction()},
                                              {ASortAZ, ASortZA, ASort01, ASort10}});
    valuesArea()->layout()->addWidget(PValues);

    connect(addValueAction(), &QAction::triggered, this, &TFParamManager::AddValueExecute);
    connect(editValueAction(), &QAction::triggered, this, &TFParamManager::EditValueExecute);
    connect(deleteValueAction(), &QAction::triggered, this, &TFParamManager::DelValueExecute);
    connect(CopyValues, &QAction::triggered, this, &TFParamManager::CopyValuesExecute);
    connect(PasteValues, &QAction::triggered, this, &TFParamManager::PasteValuesExecute);
    connect(ASortAZ, &QAction::triggered, this, [this] { sortValues(catalog::ParamSort::NameAscending); });
    connect(ASortZA, &QAction::triggered, this, [this] { sortValues(catalog::ParamSort::NameDescending); });
    connect(ASort01, &QAction::triggered, this, [this] { sortValues(catalog::ParamSort::AmountsAscending); });
    connect(ASort10, &QAction::triggered, this,
            [this] { sortValues(catalog::ParamSort::AmountsDescending); });
}

void TFParamManager::showGetType()
{
    // The separate window's settings show only for that way; the values take the room otherwise.
    const bool window = RGGetType->checkedId() != 1;
    // A checkedId of -1, with neither button checked, counts as the window way.
    GBPos->setVisible(window);
    PValues->setMinimumHeight(window ? 193 : 333);
}

// A stored get_type of 1 selects the list; any other value, null included, selects the window. A
// phis_type of 15 shows group 10, and -3 shows the base kind.
void TFParamManager::loadPanel(qint64 id, bool)
{
    // A node gone meanwhile reads as nulls: an empty panel.
    const QVariantMap row = table().readFields(id, catalog::paramPanelColumns());
    const auto text = [&](const QString &column) { return row.value(column).toString(); };
    (row.value(u"get_type"_s).toInt() == 1 ? RBList : RBWindow)->setChecked(true);
    CBPhisType->setCurrentIndex(qBound(0, row.value(u"phis_type"_s).toInt(), 10));
    CBDirName->setCurrentIndex(catalog::indexOfCode(m_designs, text(u"dir_name"_s)));
    EColNum->setText(text(u"col_num"_s));
    EXpos->setText(text(u"xpos"_s));
    EYPos->setText(text(u"ypos"_s));
    EW->setText(text(u"w"_s));
    EH->setText(text(u"h"_s));
    // Needed because setChecked above does not emit idClicked.
    showGetType();
}

QVariantMap TFParamManager::panelValues()
{
    // With no design chosen, the first one is chosen and shown before saving; with an empty list,
    // dir_name is saved as an empty string.
    if (CBDirName->currentIndex() < 0 && !m_designs.isEmpty())
        CBDirName->setCurrentIndex(0);
    const int design = CBDirName->currentIndex();
    // An unchecked group (-1) is stored as 0, the window way.
    return {{u"get_type"_s, qMax(0, RGGetType->checkedId())},
            {u"phis_type"_s, CBPhisType->currentIndex()},
            {u"dir_name"_s, design >= 0 ? m_designs.at(design).code : QString()},
            {u"col_num"_s, catalog::wholeNumberOrZero(EColNum->text())},
            {u"xpos"_s, catalog::wholeNumberOrZero(EXpos->text())},
            {u"ypos"_s, catalog::wholeNumberOrZero(EYPos->text())},
            {u"w"_s, catalog::wholeNumberOrZero(EW->text())},
            {u"h"_s, catalog::wholeNumberOrZero(EH->text())}};
}

void TFParamManager::showEvent(QShowEvent *event)
{
    // Events from the window system, such as restoring from minimised, pass straight through. Only
    // a show made by the program reloads the designs and clears the copy buffer.
    if (event->spontaneous()) {
        core::TreeValuesWindow::showEvent(event);
        return;
    }
    // Taken before the base call, so a change of CurrentValueId during that call cannot lose the
    // value to restore.
    const qint64 wanted = CurrentValueId;
    m_designs = catalog::readCodeList(shop().folder + u"/"_s + QString::fromUtf16(catalog::kParamListFile));
    {
        // The blocker keeps clearing and refilling from emitting index changes. Index -1 stays
        // until loadPanel picks the node's design, or until panelValues falls back to the first
        // one.
        const QSignalBlocker block(CBDirName);
        CBDirName->clear();
        for (const catalog::CodedEntry &entry : m_designs)
            CBDirName->addItem(entry.caption);
        CBDirName->setCurrentIndex(-1);
    }
    Buffer.ids.clear();
    core::TreeValuesWindow::showEvent(event);
    // The value is reselected only if it is still in the reloaded grid.
    if (wanted > 0 && valueModel()->findKey(wanted) >= 0)
        core::selectKeyOrLastRow(valueGrid(), wanted, false);
    updateValueButtons();
}

void TFParamManager::valueButtonsUpdated()
{
    // Paste needs a parameter, not a section, to be current.
    const bool hasParam = currentId() > 0 && isItem();
    const int row = valueGrid()->currentRow();
    // The enabled delete action is taken as the sign that a value row exists. CurrentValueId then
    // follows the grid row, or is 0 when there is none.
    const bool any = deleteValueAction()->isEnabled();
    CurrentValueId = any ? valueModel()->key(row) : 0;
    PasteValues->setEnabled(hasParam && !Buffer.isEmpty());
    for (QAction *action : {CopyValues, ASortAZ, ASortZA, ASort01, ASort10})
        action->setEnabled(any);
}

void TFParamManager::AddValueExecute()
{
    if (currentId() <= 0)
        return;
    // The target parameter is fixed before the dialog opens, and keep writes the new value under
    // it.
    const qint64 paramId = currentId();
    const auto prepare = [this](qint64 id) {
        CurrentValueId = id;
        ValueEditor->setFields({});
    };
    const auto keep = [&](qint64 id) {
        return platform::guarded(
            this, [&] { catalog::finishNewParamValue(shop().database, id, paramId, ValueEditor->fields()); });
    };
    if (ValueEditor->addValue(this, prepare, keep))
        reloadValuesAndSelect(0, true);
}

void TFParamManager::EditValueExecute()
{
    if (CurrentValueId <= 0)
        return;
    const qint64 id = CurrentValueId;
    std::optional<catalog::ParamValueFields> fields;
    // Stops when the read throws or the value no longer exists.
    if (!platform::guarded(this, [&] { fields = catalog::readParamValue(shop().database, id); }) || !fields)
        return;
    ValueEditor->ValueId = id;
    ValueEditor->setFields(*fields);
    if (platform::Messages::runModal(ValueEditor) == QDialog::Accepted)
        platform::guarded(this,
                          [&] { catalog::writeParamValue(shop().database, id, ValueEditor->fields()); });
    // The grid is reloaded and the value reselected whether the edit was accepted or cancelled.
    reloadValuesAndSelect(id, false);
}

void TFParamManager::DelValueExecute()
{
    removeValues(catalog::deleteValuesQuestion(), [this](const QList<qint64> &ids) {
        catalog::deleteValues(shop().database, catalog::ValueTable::Param, ids);
    });
}

void TFParamManager::CopyValuesExecute()
{
    // Only the keys are kept; the values themselves are read when they are pasted.
    const QList<qint64> ids = valueGrid()->selectedOrCurrentKeys();
    if (ids.isEmpty())
        return;
    Buffer.ids = ids;
    updateValueButtons();
}

void TFParamManager::PasteValuesExecute()
{
    if (Buffer.isEmpty() || currentId() <= 0 || !isItem())
        return;
    {
        // The busy cursor is restored at the end of this block, before the reload.
        platform::BusyCursor busy;
        platform::guarded(
            this, [&] { catalog::pasteParamValues(shop().database, shop().folder, Buffer, currentId()); });
    }
    reloadValuesAndSelect(CurrentValueId, false);
}

void TFParamManager::valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers)
{
    // Only a drop made with Ctrl held, onto a parameter rather than a section, copies values. The
    // dropped keys replace anything copied before.
    if (!(modifiers & Qt::ControlModifier) || keys.isEmpty() || !isItemNode(nodeId))
        return;
    Buffer.ids = keys;
    // Selecting the node first makes it currentId, which is the target PasteValuesExecute writes
    // into.
    selectNode(nodeId);
    PasteValuesExecute();
}

void TFParamManager::sortValues(catalog::ParamSort sort)
{
    if (currentId() <= 0)
        return;
    // Taken before sorting so that the same value is reselected after the rows change order.
    const qint64 current = CurrentValueId;
    {
        platform::BusyCursor busy;
        platform::guarded(this, [&] { catalog::sortParamValues(shop().database, currentId(), sort); });
    }
    reloadValuesAndSelect(current, false);
}

} // namespace catalog
