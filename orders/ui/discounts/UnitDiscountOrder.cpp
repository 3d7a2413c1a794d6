/*
 * Maintains the shop's order-sum discounts: a grid of stored thresholds, a group of fields that
 * edit one row, and a checkbox for the shop's cumulative setting. The fields take the current row
 * only through showCurrentRow, which runs after a show, after each store or delete, and on a cell
 * click. Edits in the fields set m_modified, which enables Save. store writes the fields under
 * m_shownId, where 0 adds a new row, and reload requeries the grid and restores a current row.
 * settleEdits asks about pending edits before the window closes, and done then stores the checkbox
 * and clears the model.
 */
#include "orders/ui/discounts/UnitDiscountOrder.h"

#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/ListWindow.h"
#include "orders/arithmetic/TypedFigures.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "orders/discounts/OrderDiscounts.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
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
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

core::db::GridColumn discountColumn(const QString &field, const QString &title, int width, bool money)
{
    core::db::GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    column.kind = money ? core::db::GridColumn::Kind::Money : core::db::GridColumn::Kind::Text;
    return column;
}

// The threshold column's title follows the discount system without a reset
// of the rows (which would lose the current row and the selection).
class DiscountGridModel : public core::db::SqlGridModel
{
public:
    using core::db::SqlGridModel::SqlGridModel;
    void setThresholdTitle(const QString &title)
    {
        m_title = title;
        // Only section 1, the from_sum column, is announced as changed, so the view updates that
        // header alone and keeps its rows.
        emit headerDataChanged(Qt::Horizontal, 1, 1);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // While no title has been set, the header comes from the base model.
        if (orientation == Qt::Horizontal && section == 1 && role == Qt::DisplayRole && !m_title.isEmpty())
            return m_title;
        return core::db::SqlGridModel::headerData(section, orientation, role);
    }

private:
    QString m_title;
};

QPushButton *actionButton(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    // The button's name is the action's name with its first letter replaced by B: AAdd gives BAdd,
    // ASave gives BSave.
    button->setObjectName(u"B"_s + action->objectName().mid(1));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button follows the action's enabled state, so when Save or Delete is disabled its button
    // is disabled too.
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    return button;
}

} // namespace

TFDiscountOrder::TFDiscountOrder(const core::ListWindowHost &host, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFDiscountOrder"_s);
    setWindowTitle(u"Общие скидки от суммы заказа"_s);
    new core::TagConvention(this, {u"discount_order"_s}, host);
    platform::DialogSkeleton skeleton(this);

    m_model = new DiscountGridModel(this);
    m_model->setColumns({discountColumn(u"name"_s, u"Наименование"_s, 230, false),
                         discountColumn(u"from_sum"_s, orders::orderThresholdCaption(true), 340, true),
                         discountColumn(u"proc"_s, u"Скидка, %"_s, 90, true)});
    DBTable = new core::DataGrid(this);
    DBTable->setObjectName(u"DBTable"_s);
    DBTable->setGridModel(m_model);
    DBTable->setFitToWidth(true);
    skeleton.body()->addWidget(DBTable, 1);

    auto *details = new QGroupBox(u"Параметры скидки"_s, this);
    auto *form = new QFormLayout(details);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    EName = new QLineEdit(details);
    EName->setObjectName(u"EName"_s);
    EName->setMaxLength(255);
    MDescr = new QPlainTextEdit(details);
    MDescr->setObjectName(u"MDescr"_s);
    MDescr->setFixedHeight(64);
    // Lets eventFilter swallow Enter typed into the description.
    MDescr->installEventFilter(this);
    EFromSum = new QLineEdit(details);
    EFromSum->setObjectName(u"EFromSum"_s);
    EFromSum->setMaximumWidth(160);
    LBaseCurr = new QLabel(details);
    LBaseCurr->setObjectName(u"LBaseCurr"_s);
    auto *fromRow = new QHBoxLayout;
    fromRow->addWidget(EFromSum);
    fromRow->addWidget(LBaseCurr);
    fromRow->addStretch(1);
    EProc = new QLineEdit(details);
    EProc->setObjectName(u"EProc"_s);
    EProc->setMaximumWidth(160);
    LFromSum = new QLabel(details);
    LFromSum->setObjectName(u"LFromSum"_s);
    form->addRow(u"Наименование"_s, EName);
    form->addRow(u"Краткое описание"_s, MDescr);
    form->addRow(LFromSum, fromRow);
    form->addRow(u"Величина скидки, %"_s, EProc);

    AAdd = core::makeGridAction(DBTable, u"AAdd"_s, u"Добавить"_s, QStyle::SP_FileDialogNewFolder);
    ASave = core::makeGridAction(DBTable, u"ASave"_s, u"Сохранить"_s, QStyle::SP_DialogSaveButton);
    ADel = core::makeGridAction(DBTable, u"ADel"_s, u"Удалить"_s, QStyle::SP_TrashIcon);
    auto *buttons = new QHBoxLayout;
    for (QAction *action : {AAdd, ASave, ADel})
        buttons->addWidget(actionButton(action, details));
    buttons->addStretch(1);
    form->addRow(buttons);
    skeleton.body()->addWidget(details);

    CBDiscountType = new QCheckBox(u"Использовать накопительную систему скидок"_s, this);
    CBDiscountType->setObjectName(u"CBDiscountType"_s);
    skeleton.body()->addWidget(CBDiscountType);
    skeleton.addButton(u"&Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);

    core::routeGridKeys(DBTable, this, nullptr, ADel, nullptr, nullptr);
    connect(AAdd, &QAction::triggered, this, &TFDiscountOrder::AAddExecute);
    connect(ASave, &QAction::triggered, this, &TFDiscountOrder::ASaveExecute);
    connect(ADel, &QAction::triggered, this, &TFDiscountOrder::ADelExecute);
    connect(CBDiscountType, &QCheckBox::toggled, this, &TFDiscountOrder::CBDiscountTypeClick);
    connect(DBTable, &QAbstractItemView::clicked, this, &TFDiscountOrder::cellClicked);
    // textEdited fires only on typing, not on setText, so the filling done by showCurrentRow does
    // not mark the fields modified.
    for (QLineEdit *edit : {EName, EFromSum, EProc})
        connect(edit, &QLineEdit::textEdited, this, [this] { setModified(true); });
    // QPlainTextEdit has only textChanged, which also fires on setPlainText and clear, so
    // m_showing masks the changes made by showCurrentRow.
    connect(MDescr, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            setModified(true);
    });
    resize(760, 600);
}

void TFDiscountOrder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    LBaseCurr->setText(m_shop.baseCurrencyName);
    // If reading the setting fails, the box shows the cumulative system.
    bool cumulative = true;
    platform::guarded(this, [&] { cumulative = orders::cumulativeDiscounts(m_shop.database); });
    {
        // Blocked so that toggled does not call CBDiscountTypeClick as well. The explicit call
        // below covers the case where the state did not change, when toggled would not fire.
        const QSignalBlocker block(CBDiscountType);
        CBDiscountType->setChecked(cumulative);
    }
    CBDiscountTypeClick();
    // Reload with no wanted key, so the first row, if any, becomes current.
    reload(0);
    showCurrentRow();
    DBTable->setFocus();
}

void TFDiscountOrder::CBDiscountTypeClick()
{
    const QString caption = orders::orderThresholdCaption(CBDiscountType->isChecked());
    LFromSum->setText(caption);
    static_cast<DiscountGridModel *>(m_model)->setThresholdTitle(caption);
}

void TFDiscountOrder::reload(qint64 currentId)
{
    platform::guarded(
        this, [&] { m_model->setQuery(m_shop.database, orders::orderDiscountListSql(), {}, u"id"_s); });
    // With no rows nothing is made current, and showCurrentRow then clears the fields.
    if (m_model->rowCount() == 0)
        return;
    // The wanted key is made current only if it is still in the requeried rows; otherwise the
    // first row is.
    if (currentId > 0 && m_model->findKey(currentId) >= 0)
        DBTable->setCurrentKey(currentId);
    else
        DBTable->selection()->setCurrentRow(0);
}

void TFDiscountOrder::showCurrentRow()
{
    m_showing = true;
    const int row = DBTable->currentRow();
    if (row >= 0) {
        m_shownId = m_model->key(row);
        EName->setText(m_model->value(row, u"name"_s).toString());
        MDescr->setPlainText(m_model->value(row, u"descr"_s).toString());
        EFromSum->setText(orders::amountText(m_model->value(row, u"from_sum"_s), 2));
        EProc->setText(orders::amountText(m_model->value(row, u"proc"_s), 2));
    } else {
        m_shownId = 0;
        EName->clear();
        MDescr->clear();
        // With no current row, both amounts show the default Money value in the same two-decimal
        // form.
        EFromSum->setText(core::Money().toLocaleText(2));
        EProc->setText(core::Money().toLocaleText(2));
    }
    m_showing = false;
    // Delete needs a current row, and filling the fields always discards the modified state.
    ADel->setEnabled(row >= 0);
    setModified(false);
}

void TFDiscountOrder::setModified(bool modified)
{
    m_modified = modified;
    ASave->setEnabled(modified);
}

qint64 TFDiscountOrder::store(qint64 id)
{
    const orders::OrderDiscount discount{EName->text(), MDescr->toPlainText(),
                                         orders::typedFigure(EFromSum->text(), 2),
                                         orders::typedFigure(EProc->text(), 2)};
    // stored stays 0 when the store fails; callers treat any id of 0 or less as not stored and
    // leave the grid and fields as they are.
    qint64 stored = 0;
    // A refused threshold is shown; the fields keep their text.
    if (!platform::guarded(this, [&] { stored = orders::storeOrderDiscount(m_shop.database, id, discount); }))
        return 0;
    return stored;
}

void TFDiscountOrder::AAddExecute()
{
    // Add always inserts the fields as a new row (id 0), even when nothing was edited, and leaves
    // the row that was shown untouched.
    const qint64 id = store(0);
    if (id <= 0)
        return;
    reload(id);
    // The selection is narrowed to the new row, so a following delete affects only it.
    DBTable->selection()->clearSelection();
    DBTable->selectKeys({id});
    showCurrentRow();
}

bool TFDiscountOrder::ASaveExecute()
{
    // With no edits there is nothing to store, which counts as success for settleEdits and
    // cellClicked.
    if (!m_modified)
        return true;
    // When no row was shown, m_shownId is 0, so the save inserts a new row.
    const qint64 id = store(m_shownId);
    if (id <= 0)
        return false;
    reload(id);
    DBTable->selection()->clearSelection();
    DBTable->selectKeys({id});
    showCurrentRow();
    return true;
}

void TFDiscountOrder::ADelExecute()
{
    // An answer of No keeps the fields and their edits as they are.
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранные скидки?"_s))
        return;
    const QList<qint64> ids = DBTable->selectedKeys();
    {
        const platform::BusyCursor busy;
        platform::guarded(this, [&] { orders::deleteOrderDiscounts(m_shop.database, ids); });
    }
    // An empty selection keeps the shown row current; otherwise the first remaining row becomes
    // current.
    reload(ids.isEmpty() ? m_shownId : 0);
    showCurrentRow();
}

bool TFDiscountOrder::settleEdits()
{
    if (!m_modified)
        return true;
    // Answering No drops the edits: the caller goes on and the fields are overwritten or closed.
    if (!platform::Messages::askYesNo(this, u"Сохранить измения в текущих параметрах скидки?"_s))
        return true;
    return ASaveExecute();
}

void TFDiscountOrder::cellClicked()
{
    // By the time of the click the grid has already moved its current row, while the fields still
    // hold row m_shownId.
    if (m_modified) {
        if (platform::Messages::askYesNo(this, u"Сохранить измения в текущих параметрах скидки?"_s)) {
            // Saved: the saved row stays current and shown. Refused: the
            // edited row stays current, its edits on screen.
            if (!ASaveExecute() && m_shownId > 0)
                DBTable->setCurrentKey(m_shownId);
            return;
        }
    }
    // Reached with no edits, or when the user declines to save them; the clicked row then replaces
    // the fields.
    showCurrentRow();
}

void TFDiscountOrder::done(int result)
{
    // Edits whose save was refused keep the window open.
    if (!settleEdits())
        return;
    // The checkbox is written on every close, whichever button or key closes the window, once the
    // edits are settled.
    platform::guarded(
        this, [this] { orders::setCumulativeDiscounts(m_shop.database, CBDiscountType->isChecked()); });
    m_model->clear();
    QDialog::done(result);
}

bool TFDiscountOrder::eventFilter(QObject *watched, QEvent *event)
{
    // Enter does nothing in the description.
    if (watched == MDescr && event->type() == QEvent::KeyPress) {
        // Returning true for both Return and keypad Enter stops the key before the description
        // receives it, so neither adds a line.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orders
