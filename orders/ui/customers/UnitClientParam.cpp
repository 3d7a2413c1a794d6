/*
 * Shows and reads the bulk parameter dialog. Each row pairs a tick box with a value control, and
 * only the tick decides whether that value is written. ask fills the category box, prefills every
 * control from one stored customer and unticks all rows, then runs the dialog modally. BOkClick
 * turns the ticked rows into BulkParameters through parameters() and keeps them in m_parameters,
 * which ask returns only after an accept. Editing a value by hand ticks its row, so the user
 * rarely has to tick it.
 */
#include "orders/ui/customers/UnitClientParam.h"

#include "orders/arithmetic/TypedFigures.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
namespace customers = orders::customers;

namespace orders {

namespace {

QDateEdit *paramDatePicker(QWidget *parent, const QString &name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"dd.MM.yyyy"_s);
    return picker;
}

// A stored date ("yyyy-MM-dd", maybe with a time); today for none.
QDate storedDate(const QVariant &value)
{
    // Only the first ten characters, the date part, are parsed, so a stored value with a time
    // after it still reads; an empty or unparsable value gives an invalid date and falls back to
    // today.
    const QDate date = QDate::fromString(value.toString().left(10), u"yyyy-MM-dd"_s);
    return date.isValid() ? date : QDate::currentDate();
}

} // namespace

TFClientParam::TFClientParam(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFClientParam"_s);
    setWindowTitle(u"Назначать параметры"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *grid = new QGridLayout;
    auto check = [this](const QString &name, const QString &caption) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(name);
        return box;
    };
    auto line = [this](const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        return edit;
    };
    CBProc = check(u"CBProc"_s, u"Процент:"_s);
    EProc = line(u"EProc"_s);
    CBSuma = check(u"CBSuma"_s, u"Сумма:"_s);
    ESuma = line(u"ESuma"_s);
    CBCategory = check(u"CBCategory"_s, u"Категория скидки:"_s);
    DBCBDiscCat = new QComboBox(this);
    DBCBDiscCat->setObjectName(u"DBCBDiscCat"_s);
    // Category names are the shop's own: the box is as wide as the longest.
    DBCBDiscCat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    BDiscCatClear = new QToolButton(this);
    BDiscCatClear->setObjectName(u"BDiscCatClear"_s);
    BDiscCatClear->setText(u"X"_s);
    CBOrdersSuma = check(u"CBOrdersSuma"_s, u"Общая сумма заказов:"_s);
    EOrdersSuma = line(u"EOrdersSuma"_s);
    CBRulesAllowCheck = check(u"CBRulesAllowCheck"_s, u"Автоназначение скидок и их категорий:"_s);
    CBRulesAllow = new QComboBox(this);
    CBRulesAllow->setObjectName(u"CBRulesAllow"_s);
    CBRulesAllow->addItems({u"Запрещено"_s, u"Разрешено"_s});
    CBLastDate = check(u"CBLastDate"_s, u"Дата последнего заказа:"_s);
    DTLastDate = paramDatePicker(this, u"DTLastDate"_s);
    CBRegDate = check(u"CBRegDate"_s, u"Дата регистрации:"_s);
    DTRegDate = paramDatePicker(this, u"DTRegDate"_s);

    int row = 0;
    // A row without a side widget lets its value control span columns 1 and 2, so the plain edits
    // line up with the category box and its clear button together.
    auto place = [&](QCheckBox *box, QWidget *value, QWidget *side = nullptr) {
        grid->addWidget(box, row, 0);
        grid->addWidget(value, row, 1, 1, side ? 1 : 2);
        if (side)
            grid->addWidget(side, row, 2);
        ++row;
    };
    place(CBProc, EProc);
    place(CBSuma, ESuma);
    place(CBCategory, DBCBDiscCat, BDiscCatClear);
    place(CBOrdersSuma, EOrdersSuma);
    place(CBRulesAllowCheck, CBRulesAllow);
    place(CBLastDate, DTLastDate);
    place(CBRegDate, DTRegDate);
    // Column 1 takes the spare width, so the value controls grow with the dialog while the tick
    // boxes and the clear button keep their size.
    grid->setColumnStretch(1, 1);
    skeleton->body()->addLayout(grid);
    BOk = skeleton->addButton(u"Назначить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton->addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BOk, &QPushButton::clicked, this, &TFClientParam::BOkClick);

    // Changing a value ticks its own row.
    for (const auto &[edit, box] :
         {std::pair{EProc, CBProc}, std::pair{ESuma, CBSuma}, std::pair{EOrdersSuma, CBOrdersSuma}})
        connect(edit, &QLineEdit::textEdited, box, [box] { box->setChecked(true); });
    // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so prefilling
    // the box leaves the row unticked.
    connect(DBCBDiscCat, &QComboBox::activated, CBCategory, [this] { CBCategory->setChecked(true); });
    // Clearing the category counts as a change: the box is emptied and the row ticked, so
    // parameters() then writes category id 0 with an empty name.
    connect(BDiscCatClear, &QToolButton::clicked, this, [this] {
        DBCBDiscCat->setCurrentIndex(-1);
        CBCategory->setChecked(true);
    });
    connect(CBRulesAllow, &QComboBox::activated, CBRulesAllowCheck,
            [this] { CBRulesAllowCheck->setChecked(true); });
    connect(DTLastDate, &QDateEdit::userDateChanged, CBLastDate, [this] { CBLastDate->setChecked(true); });
    connect(DTRegDate, &QDateEdit::userDateChanged, CBRegDate, [this] { CBRegDate->setChecked(true); });
    // At least 440 pixels wide, or wider if the layout asks for more.
    resize(sizeHint().expandedTo(QSize(440, 0)));
}

void TFClientParam::setCategories(const QList<customers::Choice> &categories)
{
    // The box's signals are blocked while it is emptied and refilled, so the rebuild does not
    // reach the row-ticking connection.
    const QSignalBlocker quiet(DBCBDiscCat);
    DBCBDiscCat->clear();
    for (const customers::Choice &choice : categories)
        DBCBDiscCat->addItem(choice.name, choice.id);
    // No category is preselected here; prefill picks the customer's own afterwards.
    DBCBDiscCat->setCurrentIndex(-1);
    // The box grew to the longest name: the dialog grows with it, or the
    // layout squeezes the box back and cuts the names short. The layouts are
    // asked their size again: each kept the one from before the names.
    for (QLayout *each : findChildren<QLayout *>())
        each->invalidate();
    resize(sizeHint().expandedTo(size()));
}

void TFClientParam::prefill(const QVariantMap &customer)
{
    // A category id of 0 or less, or one not in the list (findData gives -1), leaves the box
    // empty; for example category_id 7 selects the entry whose data is 7.
    const qint64 category = customer.value(u"category_id"_s).toLongLong();
    DBCBDiscCat->setCurrentIndex(category > 0 ? DBCBDiscCat->findData(category) : -1);
    EProc->setText(customers::storedAmountText(customer.value(u"proc"_s)));
    ESuma->setText(customers::storedAmountText(customer.value(u"suma"_s)));
    EOrdersSuma->setText(customers::storedAmountText(customer.value(u"orders_suma"_s)));
    // Only a stored 1 shows "Разрешено" (index 1); 0, empty or any other number shows "Запрещено".
    CBRulesAllow->setCurrentIndex(customer.value(u"rules_allow"_s).toInt() == 1 ? 1 : 0);
    {
        // userDateChanged also fires when setDate is called from code, so the pickers are silenced
        // while the stored dates go in; without this the prefill would tick both date rows.
        const QSignalBlocker quietLast(DTLastDate);
        const QSignalBlocker quietReg(DTRegDate);
        DTLastDate->setDate(storedDate(customer.value(u"last_date"_s)));
        DTRegDate->setDate(storedDate(customer.value(u"reg_date"_s)));
    }
    // The rows are unticked last, so whatever the setters above signalled, the dialog opens with
    // nothing ticked.
    for (QCheckBox *box :
         {CBProc, CBSuma, CBCategory, CBOrdersSuma, CBRulesAllowCheck, CBLastDate, CBRegDate})
        box->setChecked(false);
}

std::optional<customers::BulkParameters> TFClientParam::ask(const QList<customers::Choice> &categories,
                                                            const QVariantMap &customer)
{
    // The categories go in first, because prefill looks the customer's category up among the box's
    // entries.
    setCategories(categories);
    prefill(customer);
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    return m_parameters;
}

void TFClientParam::BOkClick()
{
    bool any = false;
    for (QCheckBox *box :
         {CBProc, CBSuma, CBCategory, CBOrdersSuma, CBRulesAllowCheck, CBLastDate, CBRegDate})
        any = any || box->isChecked();
    // Nothing ticked: nothing to write, as if cancelled.
    if (!any) {
        reject();
        return;
    }
    // The parameters are captured before accept, so that ask finds them when the modal run ends.
    m_parameters = parameters();
    accept();
}

customers::BulkParameters TFClientParam::parameters() const
{
    customers::BulkParameters p;
    // A text that is no number counts as 0, without a message.
    if (CBProc->isChecked())
        p.proc = orders::typedFigure(EProc->text(), 2);
    if (CBSuma->isChecked())
        p.suma = orders::typedFigure(ESuma->text(), 2);
    if (CBOrdersSuma->isChecked())
        p.ordersSuma = orders::typedFigure(EOrdersSuma->text(), 2);
    // A ticked category row with an empty box still sets setCategory, with id 0 and no name, which
    // removes the category rather than leaving it alone.
    if (CBCategory->isChecked()) {
        const bool chosen = DBCBDiscCat->currentIndex() >= 0;
        p.setCategory = true;
        p.categoryId = chosen ? DBCBDiscCat->currentData().toLongLong() : 0;
        p.categoryName = chosen ? DBCBDiscCat->currentText() : QString();
    }
    if (CBRulesAllowCheck->isChecked())
        p.rulesAllow = CBRulesAllow->currentIndex() == 1 ? 1 : 0;
    // The dates are taken from the pickers as shown, which is today's date when the stored one was
    // empty.
    if (CBLastDate->isChecked())
        p.lastDate = DTLastDate->date();
    if (CBRegDate->isChecked())
        p.regDate = DTRegDate->date();
    return p;
}

} // namespace orders
