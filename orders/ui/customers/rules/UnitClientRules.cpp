/*
 * Builds the list window of discount assignment rules over `client_rules` and the modal dialog
 * that edits one rule. The ordered list window base routes add, edit and delete to the three
 * slots; add and edit both go through runDialog, which runs TFClientRulesAdd::edit over the
 * figures shown, turns the typed text into a rule with typedDiscountRule and stores it inside
 * guarded, after which the list is reopened. The dialog keeps the category id across its own
 * calls: edit sets it, showEvent fills the combo box from the shop's discount categories and
 * selects it, and done reads the chosen one back before clearing the box.
 */
#include "orders/ui/customers/rules/UnitClientRules.h"

#include "core/widgets/DataGrid.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "orders/customers/rules/DiscountRules.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

const QString kClientRulesCaption = u"Правила автоназначения скидок и их категорий"_s;

// The `money` flag picks the grid's Money kind and otherwise Text; of the four rule columns only
// the category name is text.
core::db::GridColumn ruleColumn(const QString &field, const QString &title, int width, bool money)
{
    core::db::GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    column.kind = money ? core::db::GridColumn::Kind::Money : core::db::GridColumn::Kind::Text;
    return column;
}

// Each figure field is right-aligned with a length limit: 255 characters for the orders sum, 75
// for the percent and the sum.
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
    // The X button leaves no category chosen, which done then records as 0.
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

// The shop is kept so that showEvent, which runs when runModal shows the dialog, can read the
// categories; any result other than Accepted gives nullopt.
std::optional<TFClientRulesAdd::Rule> TFClientRulesAdd::edit(const core::OpenShop &shop, const Rule &rule)
{
    m_shop = shop;
    EOrdersSum->setText(rule.ordersSum);
    ESetProc->setText(rule.setProc);
    ESetSuma->setText(rule.setSuma);
    m_categoryId = rule.categoryId;
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    // By now m_categoryId holds the category that done read from the box, not the one passed in.
    return Rule{EOrdersSum->text(), ESetProc->text(), ESetSuma->text(), m_categoryId};
}

void TFClientRulesAdd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, skip the refill so the user's choice in
    // the box stays.
    if (event->spontaneous())
        return;
    QList<orders::CategoryChoice> categories;
    // When reading fails, guarded handles the error and the list stays empty, so the box is left
    // with nothing to choose.
    platform::guarded(this, [&] { categories = orders::discountCategories(m_shop.database); });
    DBCBDiscCat->clear();
    for (const orders::CategoryChoice &category : std::as_const(categories))
        DBCBDiscCat->addItem(category.name, category.id);
    // findData gives -1 when the rule's category is not among those read; for example, category 7
    // missing from the list leaves the box empty, and done then writes 0.
    DBCBDiscCat->setCurrentIndex(m_categoryId > 0 ? DBCBDiscCat->findData(m_categoryId) : -1);
    EOrdersSum->setFocus();
    EOrdersSum->selectAll();
}

void TFClientRulesAdd::done(int result)
{
    // Read before the box is cleared, since clearing resets the current index to -1 and would lose
    // the choice.
    m_categoryId = DBCBDiscCat->currentIndex() >= 0 ? DBCBDiscCat->currentData().toLongLong() : 0;
    DBCBDiscCat->clear();
    QDialog::done(result);
}

// --- the rules ------------------------------------------------------------------------

TFClientRules::TFClientRules(const core::ListWindowHost &host, QWidget *parent)
    : core::OrderedListWindow(
          {.window = u"TFClientRules"_s,
           .caption = kClientRulesCaption,
           .tables = {u"client_rules"_s},
           .listSql = orders::discountRuleListSql(),
           .gridName = u"DBTable"_s,
           .columns = {ruleColumn(u"orders_sum"_s, u"Общая сумма заказов от"_s, 180, true),
                       ruleColumn(u"set_proc"_s, u"Скидка|Процент"_s, 100, true),
                       ruleColumn(u"set_suma"_s, u"Скидка|Сумма"_s, 110, true),
                       ruleColumn(u"category_name"_s, u"Категория скидки"_s, 220, false)},
           .actionNames = {u"ARulesAdd"_s, u"ARulesEdit"_s, u"ARulesDel"_s},
           .actionCaptions = {u"Добавить правило"_s, u"Редактировать правило"_s,
                              u"Удалить выбранные правила"_s},
           .captionsBesideIcons = true,
           .fitToWidth = false,
           .host = host},
          parent)
{
    // One dialog is made here and reused for every add and edit.
    ClientRulesAdd = new TFClientRulesAdd(this);
    resize(700, 420);
}

// False both when the dialog is cancelled and when storing fails.
bool TFClientRules::runDialog(const TFClientRulesAdd::Rule &shown, qint64 &id)
{
    const std::optional<TFClientRulesAdd::Rule> typed = ClientRulesAdd->edit(shop(), shown);
    if (!typed)
        return false;
    const orders::DiscountRule rule =
        orders::typedDiscountRule(typed->ordersSum, typed->setProc, typed->setSuma, typed->categoryId);
    // A duplicate threshold is refused with its message; nothing is stored.
    return platform::guarded(this, [&] { id = orders::storeDiscountRule(shop().database, id, rule); });
}

void TFClientRules::ARulesAddExecute()
{
    // A new rule starts with zero in all three figures, written in the locale with two decimals,
    // and no category.
    const QString zero = core::Money().toLocaleText(2);
    qint64 id = 0;
    if (runDialog({zero, zero, zero, 0}, id))
        reopen(0, true);
}

void TFClientRules::ARulesEditExecute()
{
    // With no current row, or a row whose key is 0, nothing is opened.
    const int row = grid()->currentRow();
    qint64 id = row >= 0 ? model()->key(row) : 0;
    if (id == 0)
        return;
    // Stored figures are shown as text with two decimals through amountText, the same form the add
    // case uses.
    const TFClientRulesAdd::Rule shown{orders::amountText(model()->value(row, u"orders_sum"_s), 2),
                                       orders::amountText(model()->value(row, u"set_proc"_s), 2),
                                       orders::amountText(model()->value(row, u"set_suma"_s), 2),
                                       model()->value(row, u"category_id"_s).toLongLong()};
    // The id before the dialog is kept, because runDialog may overwrite `id` with the stored
    // rule's id; a cancel or a refused store reselects the row that was edited.
    const qint64 edited = id;
    if (runDialog(shown, id))
        reopen(id);
    else
        reopen(edited);
}

void TFClientRules::ARulesDelExecute()
{
    if (!platform::Messages::askYesNo(this, u"Действительно удалить выбранные правила?"_s))
        return;
    // Only the rows selected in the grid go; the current row alone does not.
    const QList<qint64> ids = grid()->selectedKeys();
    platform::guarded(this, [&] { orders::deleteDiscountRules(shop().database, ids); });
    // The list is reopened whether or not the deletion succeeded.
    reopen();
}

} // namespace orders
