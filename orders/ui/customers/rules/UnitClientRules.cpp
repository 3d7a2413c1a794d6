#include "orders/ui/customers/rules/UnitClientRules.h"

#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/ListWindow.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "orders/customers/rules/DiscountRules.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kClientRulesCaption = u"Правила автоназначения скидок и их категорий"_s;

core::db::GridColumn ruleColumn(const QString &field, const QString &title, int width, bool money)
{
    core::db::GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    column.kind = money ? core::db::GridColumn::Kind::Money : core::db::GridColumn::Kind::Text;
    return column;
}

QLineEdit *ruleAmountEdit(QWidget *parent, const QString &name, int limit)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(limit);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

// --- the rule dialog ------------------------------------------------------------------

TFClientRulesAdd::TFClientRulesAdd(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFClientRulesAdd"_s);
    setWindowTitle(u"Редактирование правила"_s);
    platform::DialogSkeleton skeleton(this);
    auto *form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    EOrdersSum = ruleAmountEdit(this, u"EOrdersSum"_s, 255);
    ESetProc = ruleAmountEdit(this, u"ESetProc"_s, 75);
    ESetSuma = ruleAmountEdit(this, u"ESetSuma"_s, 75);
    DBCBDiscCat = new QComboBox(this);
    DBCBDiscCat->setObjectName(u"DBCBDiscCat"_s);
    auto *clear = new QToolButton(this);
    clear->setObjectName(u"BClearCat"_s);
    clear->setText(u"X"_s);
    clear->setToolTip(u"Очистить"_s);
    connect(clear, &QToolButton::clicked, this, [this] { DBCBDiscCat->setCurrentIndex(-1); });
    auto *categoryRow = new QHBoxLayout;
    categoryRow->addWidget(DBCBDiscCat, 1);
    categoryRow->addWidget(clear);
    form->addRow(u"Условие: общая сумма заказов превышает сумму"_s, EOrdersSum);
    form->addRow(u"Устанавливаемый процент скидки"_s, ESetProc);
    form->addRow(u"Устанавливаемая сумма скидки"_s, ESetSuma);
    form->addRow(u"Устанавливаемая категория"_s, categoryRow);
    skeleton.body()->addLayout(form);
    QPushButton *ok = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(380, 260);
}

void TFClientRulesAdd::setTexts(const QString &ordersSum, const QString &setProc, const QString &setSuma)
{
    EOrdersSum->setText(ordersSum);
    ESetProc->setText(setProc);
    ESetSuma->setText(setSuma);
}

QString TFClientRulesAdd::ordersSumText() const { return EOrdersSum->text(); }
QString TFClientRulesAdd::setProcText() const { return ESetProc->text(); }
QString TFClientRulesAdd::setSumaText() const { return ESetSuma->text(); }

void TFClientRulesAdd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    QList<orders::CategoryChoice> categories;
    platform::guarded(this, [&] { categories = orders::discountCategories(m_shop.database); });
    DBCBDiscCat->clear();
    for (const orders::CategoryChoice &category : std::as_const(categories))
        DBCBDiscCat->addItem(category.name, category.id);
    DBCBDiscCat->setCurrentIndex(CategoryId > 0 ? DBCBDiscCat->findData(CategoryId) : -1);
    EOrdersSum->setFocus();
    EOrdersSum->selectAll();
}

void TFClientRulesAdd::done(int result)
{
    CategoryId = DBCBDiscCat->currentIndex() >= 0 ? DBCBDiscCat->currentData().toLongLong() : 0;
    DBCBDiscCat->clear();
    QDialog::done(result);
}

// --- the rules ------------------------------------------------------------------------

TFClientRules::TFClientRules(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFClientRules"_s);
    setWindowTitle(kClientRulesCaption);
    new core::TagConvention(this, {u"client_rules"_s});
    auto *layout = new QVBoxLayout(this);
    TBTools = new QToolBar(this);
    TBTools->setObjectName(u"TBTools"_s);
    TBTools->setIconSize(QSize(16, 16));
    TBTools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(TBTools);
    m_model = new core::db::SqlGridModel(this);
    m_model->setColumns({ruleColumn(u"orders_sum"_s, u"Общая сумма заказов от"_s, 180, true),
                         ruleColumn(u"set_proc"_s, u"Скидка|Процент"_s, 100, true),
                         ruleColumn(u"set_suma"_s, u"Скидка|Сумма"_s, 110, true),
                         ruleColumn(u"category_name"_s, u"Категория скидки"_s, 220, false)});
    DBTable = new core::DataGrid(this);
    DBTable->setObjectName(u"DBTable"_s);
    DBTable->setGridModel(m_model);
    DBTable->applyDeclaredColumns();
    layout->addWidget(DBTable, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BClose = new QPushButton(u"&Закрыть"_s, this);
    BClose->setObjectName(u"BClose"_s);
    BClose->setAutoDefault(false);
    buttons->addWidget(BClose);
    layout->addLayout(buttons);
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);

    ARulesAdd = core::makeGridAction(this, u"ARulesAdd"_s, u"Добавить правило"_s, QStyle::SP_FileDialogNewFolder);
    ARulesEdit =
        core::makeGridAction(this, u"ARulesEdit"_s, u"Редактировать правило"_s, QStyle::SP_FileDialogDetailedView);
    ARulesDel = core::makeGridAction(this, u"ARulesDel"_s, u"Удалить выбранные правила"_s, QStyle::SP_TrashIcon);
    core::placeGridActions(TBTools, DBTable, {{ARulesAdd, ARulesEdit, ARulesDel}});
    connect(ARulesAdd, &QAction::triggered, this, &TFClientRules::ARulesAddExecute);
    connect(ARulesEdit, &QAction::triggered, this, &TFClientRules::ARulesEditExecute);
    connect(ARulesDel, &QAction::triggered, this, &TFClientRules::ARulesDelExecute);
    core::routeGridKeys(DBTable, this, ARulesAdd, ARulesDel, nullptr, nullptr, ARulesEdit);
    connect(DBTable, &core::DataGrid::currentRowChanged, this, &TFClientRules::UpdateButtons);

    ClientRulesAdd = new TFClientRulesAdd(this);
    resize(700, 420);
}

void TFClientRules::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        const core::WindowLayout layout(m_shop.folder, objectName());
        layout.loadGeometry(*this);
        layout.loadGrid(u"DBTable"_s, *DBTable);
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ClientRulesAdd->setShop(m_shop);
    reload(0, false);
    DBTable->setFocus();
}

void TFClientRules::done(int result)
{
    const core::WindowLayout layout(m_shop.folder, objectName());
    layout.saveGeometry(*this);
    layout.saveGrid(u"DBTable"_s, *DBTable);
    m_model->clear();
    QDialog::done(result);
}

void TFClientRules::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        BClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFClientRules::reload(qint64 key, bool lastRow)
{
    if (!platform::guarded(this, [&] {
            m_model->setQuery(m_shop.database, orders::discountRuleListSql(), {}, u"id"_s);
        }))
        m_model->clear();
    if (key != 0 || lastRow)
        core::selectKeyOrLastRow(DBTable, key, lastRow);
    else if (m_model->rowCount() > 0)
        DBTable->selection()->setCurrentRow(0);
    UpdateButtons();
}

void TFClientRules::UpdateButtons()
{
    const bool rows = m_model->isActive() && m_model->rowCount() > 0;
    ARulesAdd->setEnabled(true);
    ARulesEdit->setEnabled(rows);
    ARulesDel->setEnabled(rows);
}

bool TFClientRules::runDialog(qint64 &id)
{
    if (platform::Messages::runModal(ClientRulesAdd) != QDialog::Accepted)
        return false;
    const orders::DiscountRule rule =
        orders::typedDiscountRule(ClientRulesAdd->ordersSumText(), ClientRulesAdd->setProcText(),
                                  ClientRulesAdd->setSumaText(), ClientRulesAdd->CategoryId);
    // A duplicate threshold is refused with its message; nothing is stored.
    return platform::guarded(this, [&] { id = orders::storeDiscountRule(m_shop.database, id, rule); });
}

void TFClientRules::ARulesAddExecute()
{
    const QString zero = core::Money().toLocaleText(2);
    ClientRulesAdd->setTexts(zero, zero, zero);
    ClientRulesAdd->CategoryId = 0;
    qint64 id = 0;
    if (runDialog(id))
        reload(0, true);
}

void TFClientRules::ARulesEditExecute()
{
    const int row = DBTable->currentRow();
    qint64 id = row >= 0 ? m_model->key(row) : 0;
    if (id == 0)
        return;
    ClientRulesAdd->setTexts(orders::amountText(m_model->value(row, u"orders_sum"_s), 2),
                             orders::amountText(m_model->value(row, u"set_proc"_s), 2),
                             orders::amountText(m_model->value(row, u"set_suma"_s), 2));
    ClientRulesAdd->CategoryId = m_model->value(row, u"category_id"_s).toLongLong();
    const qint64 edited = id;
    if (runDialog(id))
        reload(id, false);
    else
        reload(edited, false);
}

void TFClientRules::ARulesDelExecute()
{
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранные правила?"_s))
        return;
    // Only the rows selected in the grid go; the current row alone does not.
    const QList<qint64> ids = DBTable->selectedKeys();
    platform::guarded(this, [&] { orders::deleteDiscountRules(m_shop.database, ids); });
    reload(0, false);
}
