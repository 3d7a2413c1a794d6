/*
 * Manages the characteristics tree stored in the "info" table and each characteristic's list of
 * values, on top of the generic tree-and-values window that infoSetup configures. A small modal
 * TFInfoValue dialog edits one value's name. loadPanel and panelValues move the settings panel
 * between a node's row and its controls. showItemParts and valueButtonsUpdated keep the controls
 * in step with the current node and value row. Four pieces of state are shared across methods:
 * CurrentValueId tracks the value grid's current key, Buffer holds cut value ids with their source
 * characteristic, and m_places is the list of place codes behind CBPlaceCode, reread on each
 * programmatic show. Every value action runs its database helper inside platform::guarded and then
 * reloads the value grid.
 */
#include "catalog/ui/characteristics/UnitInfoManager.h"

#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/characteristics/ValueIcons.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/ValueIconArea.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Serves both as the window caption and as the title of this window's questions and reports.
const QString kCaption = u"Менеджер характеристик"_s;

// The values grid is filled by infoValueListSql and ordered through info_value. With
// selectFirstRow false the grid does not jump to its first row, so showEvent can restore the
// previous value.
core::TreeValuesWindow::Setup infoSetup(const core::ListWindowHost &host)
{
    return {.window = u"TFInfoManager"_s,
            .caption = kCaption,
            .size = {860, 600},
            .table = u"info"_s,
            .tables = {u"info"_s, u"info_value"_s, u"store_info"_s},
            .newNodeCaption = QString::fromUtf16(catalog::kNewInfoCaption),
            .defaults = catalog::newInfoDefaults(),
            .deleteQuestion = catalog::deleteInfoQuestion(),
            .typeCaption = u"Раздел/Характеристика"_s,
            .treeLabel = u"Характеристики"_s,
            .takesValueDrops = true,
            .values = {.columns = {{.field = u"name"_s, .title = u"Значения"_s, .width = 300}},
                       .listSql = catalog::infoValueListSql(),
                       .orderedTable = u"info_value"_s,
                       .actionCaptions = {u"Добавить значение"_s, u"Редактировать значение"_s,
                                          u"Удалить значение"_s},
                       .selectFirstRow = false},
            .host = host};
}

} // namespace

// --- the value editor -----------------------------------------------------------

TFInfoValue::TFInfoValue(platform::KeptWindows &kept, QWidget *parent)
    : catalog::ValueDialog(catalog::ValueTable::Info, u"TFInfoValue"_s, kept, parent)
{
    // The name memo fills the content box that ValueDialog provides.
    auto *nameLayout = new QVBoxLayout(contentBox());
    MName = new QPlainTextEdit(contentBox());
    MName->setObjectName(u"MName"_s);
    okOnEnter(MName);
    nameLayout->addWidget(MName);
    // At most 255 characters, as the column holds.
    connect(MName, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = MName->toPlainText();
        // Pasted or typed text over 255 characters is cut to its first 255. setPlainText fires
        // textChanged again, but the text is now 255 long, so there is no loop. The cursor is
        // moved back to the end because setPlainText resets it.
        if (text.size() > 255) {
            MName->setPlainText(text.left(255));
            MName->moveCursor(QTextCursor::End);
        }
    });
    resize(480, 240);
}

QString TFInfoValue::name() const
{
    return MName->toPlainText();
}

void TFInfoValue::setName(const QString &name)
{
    MName->setPlainText(name);
}

void TFInfoValue::shown()
{
    MName->setFocus();
}

// --- the manager ----------------------------------------------------------------

TFInfoManager::TFInfoManager(platform::KeptWindows &kept, const core::ListWindowHost &host,
                             const core::OpenShop &shop, QWidget *parent)
    : core::TreeValuesWindow(infoSetup(host), shop, parent), m_kept(kept)
{
    // The panel is built first; the value editor is created afterwards as a child of this window
    // and shares its kept windows and shop.
    buildPanel();
    ValueEditor = new TFInfoValue(m_kept, this);
    ValueEditor->setShop(shop);
}

// Fills the three areas the base window provides: the id and count box under the tree, the
// characteristic settings beside it, and the value toolbar around the grid. It also wires the
// actions to their handlers.
void TFInfoManager::buildPanel()
{
    // Under the tree: the current characteristic's id and its number of values.
    auto *info = new QGroupBox(u"Дополнительная информация"_s, treeArea());
    auto *infoForm = new QFormLayout(info);
    EId = new QLineEdit(info);
    EId->setObjectName(u"EId"_s);
    EId->setReadOnly(true);
    ECount = new QLineEdit(info);
    ECount->setObjectName(u"ECount"_s);
    ECount->setReadOnly(true);
    infoForm->addRow(u"ID "_s, EId);
    infoForm->addRow(u"Кол-во значений "_s, ECount);
    treeArea()->layout()->addWidget(info);
    // Clicking the id selects it for copying.
    connect(EId, &QLineEdit::cursorPositionChanged, this, [this] {
        // selectAll moves the cursor and fires the signal again; the text is then selected, so the
        // check stops a loop.
        if (!EId->hasSelectedText())
            EId->selectAll();
    });

    auto *settings = new QGroupBox(u"Параметры характеристики"_s, panel());
    auto *form = new QVBoxLayout(settings);
    CBInMain = new QCheckBox(u"Отображается в каталоге товаров"_s, settings);
    CBInMain->setObjectName(u"CBInMain"_s);
    CBInPreview =
        new QCheckBox(u"Отображается на странице товара и в окне расширенного описания"_s, settings);
    CBInPreview->setObjectName(u"CBInPreview"_s);
    CBInFamily = new QCheckBox(u"Отображается в перечнях: семейства товаров и рекламной группы"_s, settings);
    CBInFamily->setObjectName(u"CBInFamily"_s);
    form->addWidget(CBInMain);
    form->addWidget(CBInPreview);
    form->addWidget(CBInFamily);
    LPlaceCode = new QLabel(u"Подставлять значение на место"_s, settings);
    LPlaceCode->setObjectName(u"LPlaceCode"_s);
    form->addWidget(LPlaceCode);
    auto *placeRow = new QHBoxLayout;
    CBPlaceCode = new QComboBox(settings);
    CBPlaceCode->setObjectName(u"CBPlaceCode"_s);
    BClearPlace = new QToolButton(settings);
    BClearPlace->setObjectName(u"BClearPlace"_s);
    BClearPlace->setText(u"X"_s);
    BClearPlace->setToolTip(u"Убрать"_s);
    placeRow->addWidget(CBPlaceCode, 1);
    placeRow->addWidget(BClearPlace);
    form->addLayout(placeRow);
    form->addWidget(new QLabel(u"Описание характеристики"_s, settings));
    MDescr = new QPlainTextEdit(settings);
    MDescr->setObjectName(u"MDescr"_s);
    MDescr->setMaximumHeight(90);
    // The lambda runs only when the button is used, so it reads the shop current at that time.
    BHtml = core::htmleditor::makeHtmlButton(m_kept, MDescr, settings,
                                             [this] { return catalog::htmlEditSource(m_kept, shop()); });
    auto *descrRow = new QHBoxLayout;
    descrRow->addWidget(MDescr, 1);
    descrRow->addWidget(BHtml, 0, Qt::AlignTop);
    form->addLayout(descrRow);
    form->addStretch(1);
    CBPlaceCode->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBPlaceCode->setMinimumContentsLength(16);
    panel()->layout()->addWidget(settings);
    // The clear button works only on a characteristic with a place chosen; showItemParts applies
    // the same rule when the node changes.
    connect(CBPlaceCode, &QComboBox::currentIndexChanged, this,
            [this](int index) { BClearPlace->setEnabled(isItem() && index >= 0); });
    // Index -1 means no place, which panelValues stores as an empty key_name.
    connect(BClearPlace, &QToolButton::clicked, this, [this] { CBPlaceCode->setCurrentIndex(-1); });

    // The values: a toolbar over the multi-select grid.
    auto *valuesBox = new QGroupBox(u"Набор значений"_s, valuesArea());
    core::DataGrid *values = valueGrid();
    using SP = QStyle::StandardPixmap;
    ACutValues = core::makeGridAction(values, u"ACutValues"_s,
                                      u"Вырезать значения для переноса к другой характеристике"_s,
                                      SP::SP_DialogDiscardButton, QKeySequence(u"Ctrl+X"_s));
    APasteValues = core::makeGridAction(values, u"APasteValues"_s,
                                        u"Вставить значения другой характеристики, исключая дубликаты"_s,
                                        SP::SP_DialogApplyButton, QKeySequence(u"Ctrl+V"_s));
    ASortAZ = core::makeGridAction(values, u"ASortAZ"_s, u"Отсортировать по возростанию"_s,
                                   SP::SP_TitleBarShadeButton);
    ASortAZ->setToolTip(u"Отсортировать по возрастанию"_s);
    ASortZA = core::makeGridAction(values, u"ASortZA"_s, u"Отсортировать по убыванию"_s,
                                   SP::SP_TitleBarUnshadeButton);
    ASortZA->setToolTip(u"Отсортировать по убыванию"_s);
    AShowUnused = core::makeGridAction(values, u"AShowUnused"_s, u"Выделить не используемые"_s,
                                       SP::SP_MessageBoxQuestion);
    ACollapseDuplicate =
        core::makeGridAction(values, u"ACollapseDuplicate"_s, u"Устранить дубликаты"_s, SP::SP_BrowserReload);
    placeValueList(new QVBoxLayout(valuesBox), {{addValueAction(), editValueAction(), deleteValueAction()},
                                                {ACutValues, APasteValues},
                                                {upValueAction(), downValueAction()},
                                                {ASortAZ, ASortZA},
                                                {AShowUnused, ACollapseDuplicate}});
    valuesArea()->layout()->addWidget(valuesBox);

    connect(addValueAction(), &QAction::triggered, this, &TFInfoManager::AddValueExecute);
    connect(editValueAction(), &QAction::triggered, this, &TFInfoManager::EditValueExecute);
    connect(deleteValueAction(), &QAction::triggered, this, &TFInfoManager::DelValueExecute);
    connect(ACutValues, &QAction::triggered, this, &TFInfoManager::ACutValuesExecute);
    connect(APasteValues, &QAction::triggered, this, &TFInfoManager::APasteValuesExecute);
    connect(ASortAZ, &QAction::triggered, this, &TFInfoManager::ASortAZExecute);
    connect(ASortZA, &QAction::triggered, this, &TFInfoManager::ASortZAExecute);
    connect(AShowUnused, &QAction::triggered, this, &TFInfoManager::AShowUnusedExecute);
    connect(ACollapseDuplicate, &QAction::triggered, this, &TFInfoManager::ACollapseDuplicateExecute);
}

void TFInfoManager::showItemParts(bool isItem)
{
    // Sections have no values, so the values area and the place controls are only active for a
    // characteristic node.
    valuesArea()->setVisible(isItem);
    CBPlaceCode->setEnabled(isItem);
    LPlaceCode->setEnabled(isItem);
    BClearPlace->setEnabled(isItem && CBPlaceCode->currentIndex() >= 0);
}

void TFInfoManager::loadPanel(qint64 id, bool)
{
    EId->setText(QString::number(id));
    // A node gone meanwhile reads as nulls: an empty panel.
    const QVariantMap row = table().readFields(id, catalog::infoPanelColumns());
    CBInMain->setChecked(row.value(u"in_main"_s).toBool());
    CBInPreview->setChecked(row.value(u"in_preview"_s).toBool());
    CBInFamily->setChecked(row.value(u"in_family"_s).toBool());
    MDescr->setPlainText(row.value(u"descr"_s).toString());
    // The combo's entries were added in m_places order, so a position in m_places is also a combo
    // index.
    CBPlaceCode->setCurrentIndex(catalog::indexOfCode(m_places, row.value(u"key_name"_s).toString()));
}

QVariantMap TFInfoManager::panelValues()
{
    const int place = CBPlaceCode->currentIndex();
    return {{u"in_main"_s, CBInMain->isChecked()},
            {u"in_preview"_s, CBInPreview->isChecked()},
            {u"in_family"_s, CBInFamily->isChecked()},
            {u"descr"_s, MDescr->toPlainText()},
            {u"key_name"_s, place >= 0 ? m_places.at(place).code : QString()}};
}

void TFInfoManager::showEvent(QShowEvent *event)
{
    // A show coming from the window system, such as restoring after minimising, skips the reload.
    // Only a programmatic show rereads places and clears the buffer.
    if (event->spontaneous()) {
        core::TreeValuesWindow::showEvent(event);
        return;
    }
    // Saved first, because the grid refresh in the base showEvent can move CurrentValueId; it is
    // reselected afterwards only if that value still exists.
    const qint64 wanted = CurrentValueId;
    m_places = catalog::readCodeList(shop().folder + u"/"_s + QString::fromUtf16(catalog::kInfoListFile));
    {
        // Blocked so that refilling the combo does not fire the clear-button handler for each
        // item.
        const QSignalBlocker block(CBPlaceCode);
        CBPlaceCode->clear();
        for (const catalog::CodedEntry &entry : m_places)
            CBPlaceCode->addItem(entry.caption);
        CBPlaceCode->setCurrentIndex(-1);
    }
    // Cut values from an earlier session cannot be pasted after reopening.
    Buffer.clear();
    core::TreeValuesWindow::showEvent(event);
    if (wanted > 0 && valueModel()->findKey(wanted) >= 0)
        core::selectKeyOrLastRow(valueGrid(), wanted, false);
    updateValueButtons();
}

// Gets the count and current value only for a characteristic. Cut and sort follow whether delete
// is enabled, and paste also needs the buffer to accept the current node.
void TFInfoManager::valueButtonsUpdated()
{
    const bool hasInfo = currentId() > 0 && isItem();
    const int rows = valueModel()->isActive() ? valueModel()->rowCount() : 0;
    const int row = valueGrid()->currentRow();
    ECount->setText(hasInfo ? QString::number(rows) : QString());
    // For example, a characteristic with 3 values and row 1 current gives the key of row 1; a
    // section, an empty grid or no current row gives 0.
    CurrentValueId = hasInfo && rows > 0 && row >= 0 ? valueModel()->key(row) : 0;
    const bool any = deleteValueAction()->isEnabled();
    ACutValues->setEnabled(any);
    APasteValues->setEnabled(hasInfo && Buffer.canPasteInto(currentId()));
    ASortAZ->setEnabled(any);
    ASortZA->setEnabled(any);
    AShowUnused->setEnabled(true);
    ACollapseDuplicate->setEnabled(true);
}

void TFInfoManager::AddValueExecute()
{
    if (currentId() <= 0)
        return;
    // Taken before the dialog opens, so the new value goes to the characteristic that was current
    // when Add was pressed.
    const qint64 infoId = currentId();
    // prepare clears the editor for the new value. keep checks for a value with the same name,
    // asks before keeping a duplicate, and then finishes the row. keep returns false if a query
    // fails, the user says no, or the write fails.
    const auto prepare = [this](qint64 id) {
        CurrentValueId = id;
        ValueEditor->setName({});
    };
    const auto keep = [&](qint64 id) {
        const QString name = ValueEditor->name();
        bool namesake = false;
        if (!platform::guarded(
                this, [&] { namesake = catalog::hasInfoNamesake(shop().database, infoId, name, id); }))
            return false;
        if (namesake && !platform::Messages::askYesNo(this, catalog::namesakeQuestion(), kCaption))
            return false;
        return platform::guarded(this,
                                 [&] { catalog::finishNewInfoValue(shop().database, id, infoId, name); });
    };
    if (ValueEditor->addValue(this, prepare, keep))
        reloadValuesAndSelect(0, true);
}

void TFInfoManager::EditValueExecute()
{
    if (CurrentValueId <= 0)
        return;
    const qint64 id = CurrentValueId;
    const int row = valueModel()->findKey(id);
    ValueEditor->ValueId = id;
    // A value missing from the model opens with an empty name. The grid is reloaded even after
    // Cancel, so it matches the database.
    ValueEditor->setName(row >= 0 ? valueModel()->value(row, u"name"_s).toString() : QString());
    if (platform::Messages::runModal(ValueEditor) == QDialog::Accepted) {
        const QString name = ValueEditor->name();
        platform::guarded(this, [&] { catalog::renameInfoValue(shop().database, id, name); });
    }
    reloadValuesAndSelect(id, false);
}

void TFInfoManager::DelValueExecute()
{
    removeValues(catalog::deleteValuesQuestion(), [this](const QList<qint64> &ids) {
        catalog::deleteValues(shop().database, catalog::ValueTable::Info, ids);
    });
}

void TFInfoManager::ACutValuesExecute()
{
    // Cutting only records the ids and their source; nothing changes in the database until a
    // paste.
    const QList<qint64> ids = valueGrid()->selectedOrCurrentKeys();
    if (ids.isEmpty() || currentId() <= 0)
        return;
    Buffer.ids = ids;
    Buffer.sourceInfoId = currentId();
    updateValueButtons();
}

void TFInfoManager::APasteValuesExecute()
{
    // Pasting needs a buffer that accepts the current node as its target, and that node must be a
    // characteristic rather than a section.
    if (!Buffer.canPasteInto(currentId()) || !isItem())
        return;
    {
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { catalog::pasteInfoValues(shop().database, Buffer, currentId()); });
    }
    reloadValuesAndSelect(CurrentValueId, false);
}

void TFInfoManager::valuesDropped(qint64 nodeId, const QList<qint64> &keys, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers cut = Qt::ControlModifier | Qt::AltModifier;
    // Only a characteristic other than the one the values come from takes them.
    const qint64 source = currentId();
    // A drop moves values only when Ctrl and Alt are both held; Ctrl alone returns here. A drop on
    // a section, an unknown node or the source node is also ignored.
    if ((modifiers & cut) != cut || nodeId <= 0 || nodeId == source || keys.isEmpty() || !isItemNode(nodeId))
        return;
    Buffer.ids = keys;
    Buffer.sourceInfoId = source;
    // The target is selected before pasting, so APasteValuesExecute sees it as currentId() while
    // Buffer still names the source.
    selectNode(nodeId);
    APasteValuesExecute();
}

void TFInfoManager::sortValues(bool descending)
{
    if (currentId() <= 0)
        return;
    // Kept before the sort because the reload after it can change CurrentValueId.
    const qint64 current = CurrentValueId;
    {
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { catalog::sortInfoValues(shop().database, currentId(), descending); });
    }
    reloadValuesAndSelect(current, false);
}

void TFInfoManager::ASortAZExecute()
{
    sortValues(false);
}

void TFInfoManager::ASortZAExecute()
{
    sortValues(true);
}

void TFInfoManager::AShowUnusedExecute()
{
    if (currentId() <= 0 || !valueModel()->isActive())
        return;
    QList<qint64> unused;
    // If the query fails, the grid's selection is left unchanged.
    if (!platform::guarded(this, [&] { unused = catalog::unusedInfoValues(shop().database, currentId()); }))
        return;
    // The old selection is cleared first, so only the unused values end up selected.
    valueGrid()->selection()->clearSelection();
    valueGrid()->selectKeys(unused);
}

void TFInfoManager::ACollapseDuplicateExecute()
{
    if (currentId() <= 0 || !isItem())
        return;
    int removed = 0;
    bool done = false;
    {
        const platform::BusyCursor busy;
        done = platform::guarded(
            this, [&] { removed = catalog::mergeDuplicateInfoValues(shop().database, currentId()); });
    }
    // The grid is reloaded even after a failure so it shows the database's state. The count of
    // removed values is reported only when the merge finished.
    reloadValuesAndSelect(CurrentValueId, false);
    if (done)
        platform::Messages::information(this, catalog::mergeReport(removed), kCaption);
}

} // namespace catalog
