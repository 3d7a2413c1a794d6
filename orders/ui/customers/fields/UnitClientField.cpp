/*
 * Edits the shop's customer registration fields and the fixed value sets a field may offer.
 * TFClientField is a tree editor over client_field. The base editor drives the tree and calls back
 * through the setup hooks: loadPanel fills a node's key, description and required flag,
 * panelValues returns them for saving, showFieldParts shows the values panel only for items, and
 * reloadValues loads the node's client_field_set rows. m_fieldId is set in reloadValues and zeroed
 * on showing and closing; it is the field that adding, editing, moving and sorting act on.
 * TFClientFieldSet edits one value's text modally. The email-required setting is read on showing
 * and written on closing.
 */
#include "orders/ui/customers/fields/UnitClientField.h"

#include "core/shopdb/ShopTables.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridMoves.h"
#include "orders/customers/fields/RegistrationFields.h"
#include "orders/ui/CheckoutPanels.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

const QString kClientFieldCaption = u"Поля регистрации покупателей"_s;

} // namespace

// --- the value dialog -----------------------------------------------------------------

TFClientFieldSet::TFClientFieldSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFClientFieldSet"_s);
    setWindowTitle(u"Редактирование значения"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    ESetValue = new QLineEdit(this);
    ESetValue->setObjectName(u"ESetValue"_s);
    // Values longer than 255 characters cannot be typed or pasted in.
    ESetValue->setMaxLength(255);
    form->addRow(u"Наименование значения"_s, ESetValue);
    skeleton.body()->addLayout(form);
    QPushButton *ok = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(380, 120);
}

QString TFClientFieldSet::value() const
{
    return ESetValue->text();
}

void TFClientFieldSet::setValue(const QString &value)
{
    ESetValue->setText(value);
}

void TFClientFieldSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // On a show from the program the edit takes focus, so the value can be typed at once;
    // window-system shows leave the focus alone.
    if (!event->spontaneous())
        ESetValue->setFocus();
}

// --- the window -----------------------------------------------------------------------

TFClientField::TFClientField(platform::KeptWindows &kept, const core::ListWindowHost &host,
                             const core::OpenShop &shop, QWidget *parent)
    : core::TreeListEditor(
          [this, &host] {
              // The setup is built by a lambda called in the initializer list because the base
              // editor needs it to be constructed; its hooks capture this and reach back into this
              // window's members.
              core::TreeEditorSetup setup;
              setup.table = core::db::findShopTable(u"client_field");
              setup.folderPicture = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
              setup.itemPicture = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
              setup.newNodeCaption = QString::fromUtf16(orders::kNewFieldCaption);
              setup.deleteQuestion = QString::fromUtf16(orders::kDeleteFieldQuestion);
              setup.typeCaption = u"Тип раздела"_s;
              setup.tables = {u"client_field"_s, u"client_field_set"_s};
              // The bool the base passes with the id is not used here.
              setup.loadPanel = [this](qint64 id, bool) { loadPanel(id); };
              // The node id is ignored; the values come from the panel's current controls.
              setup.panelValues = [this](qint64) { return panelValues(); };
              setup.showItemParts = [this](bool isItem) { showFieldParts(isItem); };
              setup.reloadValues = [this](qint64 nodeId) { reloadValues(nodeId); };
              setup.host = host;
              return setup;
          }(),
          shop.database, parent),
      m_shop(shop)
{
    setObjectName(u"TFClientField"_s);
    setWindowTitle(kClientFieldCaption);
    nameActions({u"AAddSec"_s, u"AAddSubSec"_s, u"AEditSec"_s, u"ADelSec"_s, u"AUpSec"_s, u"ADownSec"_s,
                 u"ATypeSec"_s});
    tree()->setObjectName(u"TVBase"_s);
    buildPanel(kept);
    // One value dialog is made here, and both adding and editing reuse it.
    ClientFieldSet = new TFClientFieldSet(this);
    resize(900, 600);
}

void TFClientField::buildPanel(platform::KeptWindows &kept)
{
    // Over the tree its caption, under it the template key of the selected node.
    auto *left = static_cast<QVBoxLayout *>(treeArea()->layout());
    // The caption goes in at position 1 of the tree area's layout, which is taken to be a
    // QVBoxLayout; the key box is appended at its end.
    left->insertWidget(1, new QLabel(u"Поля регистрации"_s, treeArea()));
    auto *info = new QGroupBox(u"Дополнительная информация"_s, treeArea());
    auto *infoForm = new QFormLayout(info);
    infoForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    EKey = new QLineEdit(info);
    EKey->setObjectName(u"EKey"_s);
    EKey->setReadOnly(true);
    infoForm->addRow(u"Наименование ключа поля в шаблонах:"_s, EKey);
    left->addWidget(info);
    // A click selects the whole key, ready to be copied.
    connect(EKey, &QLineEdit::cursorPositionChanged, this, [this] {
        // selectAll moves the cursor and so signals again; this check stops the second call once
        // the text is selected.
        if (!EKey->hasSelectedText())
            EKey->selectAll();
    });

    MDescr = orders::addDescriptionMemo(kept, panel(), m_shop, 1);

    auto *fieldBox = new QWidget(valuesArea());
    fieldBox->setObjectName(u"PField"_s);
    PField = fieldBox;
    auto *fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    CBNeed = new QCheckBox(u"Данное поле является обязательным для заполнения клиентом"_s, fieldBox);
    CBNeed->setObjectName(u"CBNeed"_s);
    fieldLayout->addWidget(CBNeed);
    auto *setBox = new QGroupBox(u"Фиксированный набор значений для поля"_s, fieldBox);
    auto *setLayout = new QVBoxLayout(setBox);
    auto *bar = new QToolBar(setBox);
    bar->setObjectName(u"TBSet"_s);
    bar->setIconSize(QSize(16, 16));
    // The values model has the single visible column set_value.
    m_values = new core::db::SqlGridModel(this);
    core::db::GridColumn column;
    column.field = u"set_value"_s;
    column.title = u"Значения"_s;
    column.width = 300;
    m_values->setColumns({column});
    DBSet = new core::DataGrid(setBox);
    DBSet->setObjectName(u"DBSet"_s);
    DBSet->setGridModel(m_values);
    DBSet->setFitToWidth(true);
    setLayout->addWidget(bar);
    setLayout->addWidget(DBSet, 1);
    fieldLayout->addWidget(setBox, 1);
    valuesArea()->layout()->addWidget(fieldBox);

    using SP = QStyle::StandardPixmap;
    AAddSet = core::makeGridAction(DBSet, u"AAddSet"_s, u"Добавить значение"_s, SP::SP_FileDialogNewFolder);
    AEditSet = core::makeGridAction(DBSet, u"AEditSet"_s, u"Редактировать значение"_s,
                                    SP::SP_FileDialogDetailedView);
    ADelSet = core::makeGridAction(DBSet, u"ADelSet"_s, u"Удалить значение"_s, SP::SP_TrashIcon);
    AUpSet = core::makeGridAction(DBSet, u"AUpSet"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    ADownSet = core::makeGridAction(DBSet, u"ADownSet"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    ASortAZ = core::makeGridAction(DBSet, u"ASortAZ"_s, u"Отсортировать по возрастанию"_s,
                                   SP::SP_TitleBarShadeButton);
    ASortZA = core::makeGridAction(DBSet, u"ASortZA"_s, u"Отсортировать по убыванию"_s,
                                   SP::SP_TitleBarUnshadeButton);
    core::placeGridActions(bar, DBSet,
                           {{AAddSet, AEditSet, ADelSet}, {AUpSet, ADownSet}, {ASortAZ, ASortZA}});
    connect(AAddSet, &QAction::triggered, this, &TFClientField::AAddSetExecute);
    connect(AEditSet, &QAction::triggered, this, &TFClientField::AEditSetExecute);
    connect(ADelSet, &QAction::triggered, this, &TFClientField::ADelSetExecute);
    connect(AUpSet, &QAction::triggered, this, &TFClientField::AUpSetExecute);
    connect(ADownSet, &QAction::triggered, this, &TFClientField::ADownSetExecute);
    connect(ASortAZ, &QAction::triggered, this, &TFClientField::ASortAZExecute);
    connect(ASortZA, &QAction::triggered, this, &TFClientField::ASortZAExecute);
    core::routeGridKeys(DBSet, this, AAddSet, ADelSet, AUpSet, ADownSet, AEditSet);
    // Moving through the grid re-evaluates the up and down actions for the new row.
    connect(DBSet, &core::DataGrid::currentRowChanged, this, &TFClientField::UpdateSetButtons);

    // The shop's setting sits beside "&Закрыть".
    CBEmailReq = new QCheckBox(u"При регистрации покупателя поле е-mail обязательное"_s, this);
    CBEmailReq->setObjectName(u"CBEmailReq"_s);
    addToButtonRow(CBEmailReq);
}

void TFClientField::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // Every opening starts on the first node.
        setCurrentId(0);
        // m_fieldId and m_isField are cleared too, so no value action points at a field from an
        // earlier opening until reloadValues runs again.
        m_fieldId = 0;
        m_isField = false;
        bool required = false;
        // If the read does not complete inside guarded, required stays false and the box opens
        // unticked.
        platform::guarded(this, [&] { required = orders::emailRequired(m_shop.database); });
        CBEmailReq->setChecked(required);
    }
    // The base's own showing comes after the reset above.
    core::TreeListEditor::showEvent(event);
}

void TFClientField::loadPanel(qint64 id)
{
    // The key text is derived from the node id alone.
    EKey->setText(orders::fieldTemplateKey(id));
    const QVariantMap row = table().readFields(id, orders::fieldPanelColumns());
    MDescr->setPlainText(orders::fieldDescrMemoText(row.value(u"descr"_s).toString()));
    // The required box follows the stored need column, read as a boolean.
    CBNeed->setChecked(row.value(u"need"_s).toBool());
}

QVariantMap TFClientField::panelValues() const
{
    return orders::fieldPanelValues(MDescr->toPlainText(), CBNeed->isChecked());
}

void TFClientField::showFieldParts(bool isField)
{
    m_isField = isField;
    // Only the values panel is hidden for a heading; m_fieldId and the grid are left to
    // reloadValues.
    PField->setVisible(isField);
}

void TFClientField::reloadValues(qint64 fieldId)
{
    // The value set is that of the node shown, also while it is a heading
    // (its panel is hidden then).
    m_fieldId = fieldId;
    // An id of zero or less, as when no node is selected, empties the key and the values and
    // leaves m_fieldId at that id, which disables adding.
    if (fieldId <= 0) {
        EKey->clear();
        m_values->clear();
    } else {
        const platform::BusyCursor busy;
        // The rows are keyed by id, the key that editing, deleting and selecting use later.
        m_values->setQuery(m_shop.database, orders::fieldValueListSql(), {fieldId}, u"id"_s);
        // The current row starts out selected, so the value actions have their row.
        if (m_values->rowCount() > 0) {
            // With no current row the first row becomes current; selectKeys then makes the current
            // row the selected one, because delete and move act on the selection.
            if (DBSet->currentRow() < 0)
                DBSet->selection()->setCurrentRow(0);
            DBSet->selectKeys({DBSet->currentKey()});
        }
    }
    // Both branches reach this, so the actions always match the reloaded grid.
    UpdateSetButtons();
}

void TFClientField::UpdateSetButtons()
{
    const bool hasField = m_fieldId > 0;
    // No field, or an inactive model, counts as no rows.
    const int rows = hasField && m_values->isActive() ? m_values->rowCount() : 0;
    const int row = DBSet->currentRow();
    const bool any = rows > 0;
    AAddSet->setEnabled(hasField);
    AEditSet->setEnabled(any);
    ADelSet->setEnabled(any);
    // For example, with three rows and row 2 current, up is enabled and down is not, since 2 is
    // not below 3 - 1; with no current row (-1) both stay off.
    AUpSet->setEnabled(any && row > 0);
    ADownSet->setEnabled(any && row >= 0 && row < rows - 1);
    ASortAZ->setEnabled(any);
    ASortZA->setEnabled(any);
}

void TFClientField::reloadAndSelect(qint64 valueId, bool lastRow)
{
    // The reload runs under platform::guarded; then a given key, or the last row when asked, is
    // selected.
    platform::guarded(this, [&] { reloadValues(m_fieldId); });
    // With id 0 and lastRow false, the selection stays as reloadValues set it.
    if (valueId > 0 || lastRow)
        core::selectKeyOrLastRow(DBSet, valueId, lastRow);
    UpdateSetButtons();
}

void TFClientField::AAddSetExecute()
{
    // Without a field there is no client_field_id to give the new value.
    if (m_fieldId <= 0)
        return;
    // The dialog is reused, so its text is emptied before each addition.
    ClientFieldSet->setValue(QString());
    if (platform::Messages::runModal(ClientFieldSet) != QDialog::Accepted)
        return;
    qint64 id = 0;
    // id keeps 0 unless addFieldValue returns a key; with 0 no particular row is selected after
    // the reload.
    platform::guarded(
        this, [&] { id = orders::addFieldValue(m_shop.database, m_fieldId, ClientFieldSet->value()); });
    reloadAndSelect(id, false);
}

void TFClientField::AEditSetExecute()
{
    const int row = DBSet->currentRow();
    if (m_fieldId <= 0 || row < 0)
        return;
    // The key and the old text are read before the modal run, from the row that was current when
    // the action fired.
    const qint64 id = m_values->key(row);
    ClientFieldSet->setValue(m_values->value(row, u"set_value"_s).toString());
    if (platform::Messages::runModal(ClientFieldSet) != QDialog::Accepted)
        return;
    // The text is passed as typed, empty text included.
    platform::guarded(this, [&] { orders::renameFieldValue(m_shop.database, id, ClientFieldSet->value()); });
    reloadAndSelect(id, false);
}

void TFClientField::ADelSetExecute()
{
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранные значения?"_s,
                                      kClientFieldCaption))
        return;
    // Only the rows selected in the grid go; the current row alone does not.
    const QList<qint64> ids = DBSet->selectedKeys();
    {
        // The busy cursor covers only the delete and is released before the reload.
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { orders::deleteFieldValues(m_shop.database, ids); });
    }
    // Key 0: the deleted rows are gone, so the row reloadValues picks stays current.
    reloadAndSelect(0, false);
}

void TFClientField::moveValues(bool up)
{
    if (m_fieldId <= 0)
        return;
    platform::guarded(this, [&] {
        // The move helpers get the grid's selection, the table client_field_set with key column id
        // and order column pos, a callback that reloads the model, and the pair of client_field_id
        // with the current field.
        const core::OrderedGrid grid{DBSet->selection(),
                                     m_shop.database,
                                     core::db::findShopTable(u"client_field_set"),
                                     u"id"_s,
                                     u"pos"_s,
                                     [this] { m_values->reload(); },
                                     {u"client_field_id"_s, m_fieldId}};
        if (up)
            core::MoveSelectedUp(grid);
        else
            core::MoveSelectedDown(grid);
    });
    // The buttons are refreshed afterwards because the moved rows now sit at new positions.
    UpdateSetButtons();
}

void TFClientField::AUpSetExecute()
{
    moveValues(true);
}

void TFClientField::ADownSetExecute()
{
    moveValues(false);
}

void TFClientField::sortValues(bool descending)
{
    if (m_fieldId <= 0)
        return;
    // The current value's key is kept across the sort, so the same value stays selected at its new
    // place.
    const qint64 current = DBSet->currentKey();
    {
        const platform::BusyCursor busy;
        // The sort happens in the database and is passed this field's id; the grid learns the new
        // order from the reload below.
        platform::guarded(this, [&] { orders::sortFieldValues(m_shop.database, m_fieldId, descending); });
    }
    reloadAndSelect(current, false);
}

void TFClientField::ASortAZExecute()
{
    sortValues(false);
}

void TFClientField::ASortZAExecute()
{
    sortValues(true);
}

void TFClientField::done(int result)
{
    // The node shown is written back by the editor; the setting is stored
    // on every close, touched or not.
    platform::guarded(this, [this] { orders::setEmailRequired(m_shop.database, CBEmailReq->isChecked()); });
    // The grid and m_fieldId are emptied before the base closes the window, so a later opening
    // starts without the old field's values.
    m_values->clear();
    m_fieldId = 0;
    core::TreeListEditor::done(result);
}

} // namespace orders
