/*
 * Holds the customer search form and turns it into CustomerCriteria. The dialog object is kept
 * between queries, so its controls keep the last criteria. ask runs it modally and returns
 * m_query: "Поиск" fills it with criteria(), "Запрос всех" leaves it without criteria, and
 * cancelling resets the form through BResetClick. On each program-driven showing the category and
 * registration-field boxes are refilled from m_db. The chosen ids are held apart from the boxes,
 * in m_categoryKey and m_fieldKey; chooseKey stores them on a user's choice and criteria() reads
 * them.
 */
#include "orders/ui/customers/UnitClientSearch.h"

#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;
namespace customers = orders::customers;

namespace orders {

namespace {

// The empty first entry means no comparison for that row; index 0 is what a reset selects.
const QStringList kComparisons{QString(), u"="_s, u"<"_s, u">"_s, u"<>"_s};
// Zero as the user's number format writes it with two decimals.
const QString kZero = u"0,00"_s;

QComboBox *comparisonBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(kComparisons);
    box->setMinimumWidth(56);
    return box;
}

QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(name);
    return line;
}

QDateEdit *datePicker(QWidget *parent, const QString &name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"dd.MM.yyyy"_s);
    return picker;
}

QToolButton *clearButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(u"X"_s);
    return button;
}

} // namespace

TFClientSearch::TFClientSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFClientSearch"_s);
    setWindowTitle(u"Запрос покупателей"_s);
    auto &skeleton = *new platform::DialogSkeleton(this);

    auto *top = new QGridLayout;
    EID = edit(this, u"EID"_s);
    ELogin = edit(this, u"ELogin"_s);
    EEmail = edit(this, u"EEmail"_s);
    top->addWidget(new QLabel(u"ID покупателя"_s, this), 0, 0);
    top->addWidget(EID, 0, 1);
    top->addWidget(new QLabel(u"Логин содержит текст"_s, this), 1, 0);
    top->addWidget(ELogin, 1, 1);
    top->addWidget(new QLabel(u"E-mail содержит текст"_s, this), 2, 0);
    top->addWidget(EEmail, 2, 1);
    skeleton.body()->addLayout(top);

    auto *discount = new QGroupBox(u"Величина скидки"_s, this);
    auto *discountGrid = new QGridLayout(discount);
    CBProc = comparisonBox(discount, u"CBProc"_s);
    EProc = edit(discount, u"EProc"_s);
    CBSuma = comparisonBox(discount, u"CBSuma"_s);
    ESuma = edit(discount, u"ESuma"_s);
    DBCBDiscCat = new QComboBox(discount);
    DBCBDiscCat->setObjectName(u"DBCBDiscCat"_s);
    BDiscCatClear = clearButton(discount, u"BDiscCatClear"_s);
    discountGrid->addWidget(new QLabel(u"Процент:"_s, discount), 0, 0);
    discountGrid->addWidget(CBProc, 0, 1);
    discountGrid->addWidget(EProc, 0, 2, 1, 2);
    discountGrid->addWidget(new QLabel(u"Сумма:"_s, discount), 1, 0);
    discountGrid->addWidget(CBSuma, 1, 1);
    discountGrid->addWidget(ESuma, 1, 2, 1, 2);
    discountGrid->addWidget(new QLabel(u"Категория скидки:"_s, discount), 2, 0);
    discountGrid->addWidget(DBCBDiscCat, 2, 1, 1, 2);
    discountGrid->addWidget(BDiscCatClear, 2, 3);
    discountGrid->setColumnStretch(2, 1);
    skeleton.body()->addWidget(discount);

    auto *orders = new QGroupBox(u"Величина общей суммы заказов"_s, this);
    auto *ordersRow = new QHBoxLayout(orders);
    CBOrdersSuma = comparisonBox(orders, u"CBOrdersSuma"_s);
    EOrdersSuma = edit(orders, u"EOrdersSuma"_s);
    ordersRow->addWidget(CBOrdersSuma);
    ordersRow->addWidget(EOrdersSuma, 1);
    skeleton.body()->addWidget(orders);

    auto *rest = new QGridLayout;
    CBRegDate = comparisonBox(this, u"CBRegDate"_s);
    DTRegDate = datePicker(this, u"DTRegDate"_s);
    CBLastDate = comparisonBox(this, u"CBLastDate"_s);
    DTLastDate = datePicker(this, u"DTLastDate"_s);
    CBRulesAllow = new QComboBox(this);
    CBRulesAllow->setObjectName(u"CBRulesAllow"_s);
    CBRulesAllow->addItems({u"Запрещено"_s, u"Разрешено"_s, u"Любой вариант"_s});
    rest->addWidget(new QLabel(u"Дата регистрации:"_s, this), 0, 0);
    rest->addWidget(CBRegDate, 0, 1);
    rest->addWidget(DTRegDate, 0, 2);
    rest->addWidget(new QLabel(u"Дата последнего заказа:"_s, this), 1, 0);
    rest->addWidget(CBLastDate, 1, 1);
    rest->addWidget(DTLastDate, 1, 2);
    rest->addWidget(new QLabel(u"Автоназначение скидок и их категорий:"_s, this), 2, 0);
    rest->addWidget(CBRulesAllow, 2, 1, 1, 2);
    skeleton.body()->addLayout(rest);

    auto *field = new QGroupBox(u"Регистрационное поле содержит текст"_s, this);
    auto *fieldGrid = new QGridLayout(field);
    DBCBField = new QComboBox(field);
    DBCBField->setObjectName(u"DBCBField"_s);
    BFieldClear = clearButton(field, u"BFieldClear"_s);
    EFieldValue = edit(field, u"EFieldValue"_s);
    fieldGrid->addWidget(DBCBField, 0, 0);
    fieldGrid->addWidget(BFieldClear, 0, 1);
    fieldGrid->addWidget(EFieldValue, 1, 0, 1, 2);
    fieldGrid->setColumnStretch(0, 1);
    skeleton.body()->addWidget(field);

    BSearch = skeleton.addButton(u"Поиск"_s, platform::ButtonRole::Default, u"BSearch"_s);
    BAll = skeleton.addButton(u"Запрос всех"_s, platform::ButtonRole::Plain, u"BAll"_s);
    BReset = skeleton.addButton(u"Сброс"_s, platform::ButtonRole::Leading, u"BReset"_s);
    BCancel = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    connect(BSearch, &QPushButton::clicked, this, &TFClientSearch::BSearchClick);
    connect(BAll, &QPushButton::clicked, this, &TFClientSearch::BAllClick);
    // The reset re-reads the field list from the database, so it runs inside platform::guarded
    // like the other database reads here.
    connect(BReset, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { BResetClick(); }); });
    // The clear button drops the key to none, which criteria() turns into 0; "Сброс" sets -1
    // instead.
    connect(BDiscCatClear, &QToolButton::clicked, this, [this] {
        m_categoryKey.reset();
        DBCBDiscCat->setCurrentIndex(-1);
    });
    connect(BFieldClear, &QToolButton::clicked, this, [this] {
        m_fieldKey.reset();
        DBCBField->setCurrentIndex(-1);
        EFieldValue->clear();
    });
    // activated comes only from the user, so the keys change only on a real choice and keep their
    // value while code refills the boxes.
    connect(DBCBDiscCat, &QComboBox::activated, this, [this] { chooseKey(DBCBDiscCat, m_categoryKey); });
    connect(DBCBField, &QComboBox::activated, this, [this] { chooseKey(DBCBField, m_fieldKey); });

    // As made: empty texts and boxes, zero amounts, today's dates, any rules.
    for (QLineEdit *text : {EProc, ESuma, EOrdersSuma})
        text->setText(kZero);
    DTRegDate->setDateTime(QDateTime::currentDateTime());
    DTLastDate->setDateTime(QDateTime::currentDateTime());
    // Index 2 is "Любой вариант", the rules choice that restricts nothing.
    CBRulesAllow->setCurrentIndex(2);
    DBCBDiscCat->setCurrentIndex(-1);
    DBCBField->setCurrentIndex(-1);
    resize(460, sizeHint().height());
}

void TFClientSearch::chooseKey(QComboBox *box, std::optional<qint64> &key)
{
    // While fillBox rebuilds a box, a call here leaves the key as it was, so a refill cannot
    // overwrite the user's earlier choice.
    if (m_filling)
        return;
    // An emptied box (index -1) forgets the key; otherwise the key is the chosen entry's id, so
    // picking an entry added with id 12 sets the key to 12.
    if (box->currentIndex() < 0)
        key.reset();
    else
        key = box->currentData().toLongLong();
}

void TFClientSearch::fillBox(QComboBox *box, const QList<customers::Choice> &choices,
                             std::optional<qint64> key)
{
    // m_filling is raised around the rebuild so that chooseKey ignores it, and is lowered again
    // after the box is set.
    m_filling = true;
    box->clear();
    for (const customers::Choice &choice : choices)
        box->addItem(choice.name, choice.id);
    // The kept key is shown again only if it is positive and still listed. None, 0, -1 or an id no
    // longer in the list leaves the box empty, but the key itself is not touched here, so
    // criteria() still sends it.
    box->setCurrentIndex(key && *key > 0 ? box->findData(*key) : -1);
    m_filling = false;
}

void TFClientSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows caused by the window system, such as restoring from minimized, are skipped, and so is
    // a closed database; only a show from the program re-reads the lists.
    if (event->spontaneous() || !m_db.isOpen())
        return;
    platform::guarded(this, [this] {
        // Both lists are read afresh each time and the kept keys reselected, so categories and
        // fields added since the last query appear.
        fillBox(DBCBDiscCat, customers::discountCategories(m_db), m_categoryKey);
        fillBox(DBCBField, customers::registrationFields(m_db), m_fieldKey);
    });
}

void TFClientSearch::BResetClick()
{
    // Only the field box is re-read here; the category box keeps its list and is just emptied
    // below.
    if (m_db.isOpen())
        fillBox(DBCBField, customers::registrationFields(m_db), std::nullopt);
    // Both keys become -1 rather than none, so after a reset criteria() gives -1 for the category
    // and the field instead of 0.
    m_fieldKey = -1;
    m_categoryKey = -1;
    DBCBField->setCurrentIndex(-1);
    DBCBDiscCat->setCurrentIndex(-1);
    for (QLineEdit *text : {EID, ELogin, EEmail, EFieldValue})
        text->clear();
    // Index 0 is the empty comparison, so the amount and date rows no longer restrict.
    for (QComboBox *box : {CBProc, CBSuma, CBOrdersSuma, CBRegDate, CBLastDate})
        box->setCurrentIndex(0);
    for (QLineEdit *text : {EProc, ESuma, EOrdersSuma})
        text->setText(kZero);
    CBRulesAllow->setCurrentIndex(2);
    // After a reset the dates are today, as when the dialog was made.
    DTRegDate->setDateTime(QDateTime::currentDateTime());
    DTLastDate->setDateTime(QDateTime::currentDateTime());
}

std::optional<TFClientSearch::Query> TFClientSearch::ask()
{
    // m_query outlives each run, but BSearchClick and BAllClick each set its criteria before
    // accepting, so an accepted run returns what its own button set.
    if (platform::Messages::runModal(this) != QDialog::Accepted)
        return std::nullopt;
    return m_query;
}

void TFClientSearch::BSearchClick()
{
    // The criteria are read before accept, while the controls still hold what the user sees.
    m_query.criteria = criteria();
    accept();
}

void TFClientSearch::BAllClick()
{
    // No criteria means every customer is requested; the form keeps its values for the next
    // opening.
    m_query.criteria.reset();
    accept();
}

void TFClientSearch::reject()
{
    // Leaving with "Отмена" forgets the criteria; the next opening starts afresh.
    platform::guarded(this, [this] { BResetClick(); });
    QDialog::reject();
}

customers::CustomerCriteria TFClientSearch::criteria() const
{
    customers::CustomerCriteria c;
    // Texts go as typed, with no trimming or number check; untouched amounts go as "0,00".
    c.login = ELogin->text();
    c.email = EEmail->text();
    c.id = EID->text();
    // The comparison texts go as the boxes show them, empty for no comparison.
    c.procOper = CBProc->currentText();
    c.sumaOper = CBSuma->currentText();
    c.procValue = EProc->text();
    c.sumaValue = ESuma->text();
    // None becomes 0; a chosen id, or the -1 left by a reset, passes unchanged.
    c.categoryId = m_categoryKey.value_or(0);
    c.ordersSumaOper = CBOrdersSuma->currentText();
    c.ordersSumaValue = EOrdersSuma->text();
    c.regDateOper = CBRegDate->currentText();
    c.regDate = DTRegDate->date();
    c.lastDateOper = CBLastDate->currentText();
    c.lastDate = DTLastDate->date();
    // The index itself is the rules filter: 0 forbidden, 1 allowed, 2 any.
    c.rulesAllow = CBRulesAllow->currentIndex();
    c.fieldId = m_fieldKey.value_or(0);
    c.fieldValue = EFieldValue->text();
    return c;
}

} // namespace orders
