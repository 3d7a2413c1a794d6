/*
 * A dialog that edits partner search criteria. It converts between its widgets and a PartnerSearch
 * value in both directions: setCriteria fills the widgets and criteria() reads them back. Text
 * fields match partner fields, and each numeric or date criterion pairs a comparison combo box
 * with a value. The constructor ends by applying the reset criteria built for today's date. The
 * dialog closes with code Search or All depending on the button pressed, so the caller can tell a
 * filtered query from a query for all partners.
 */
#include "content/ui/partners/UnitPartnerSearch.h"

#include "content/ui/partners/PartnerRadioGroup.h"
#include "platform/ui/DialogSkeleton.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace content {

namespace {

// Each comparison box lists the items from searchComparisons(). setCriteria selects an item by its
// text, so a stored operator must match one of these strings.
QComboBox *comparisonBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(content::partners::searchComparisons());
    // A minimum width keeps the short operator texts from collapsing next to the stretched value
    // field.
    box->setMinimumWidth(60);
    return box;
}

QLineEdit *searchEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QDateEdit *searchDate(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(u"dd.MM.yyyy"_s);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

TFPartnerSearch::TFPartnerSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FPartnerSearch"_s);
    setWindowTitle(u"Запрос партнеров"_s);
    auto *skeleton = new platform::DialogSkeleton(this);
    auto *columns = new QHBoxLayout;
    auto *left = new QFormLayout;
    EId = searchEdit(this, u"EId"_s);
    ELogin = searchEdit(this, u"ELogin"_s);
    EName = searchEdit(this, u"EName"_s);
    EEmail = searchEdit(this, u"EEmail"_s);
    ESite = searchEdit(this, u"ESite"_s);
    ETown = searchEdit(this, u"ETown"_s);
    left->addRow(u"ID партнера"_s, EId);
    left->addRow(u"Поле 'Логин' содержит текст"_s, ELogin);
    left->addRow(u"Поле 'Имя' содержит текст"_s, EName);
    left->addRow(u"Поле 'E-mail' содержит текст"_s, EEmail);
    left->addRow(u"Поле 'Сайты' содержит текст"_s, ESite);
    left->addRow(u"Поле 'Город' содержит текст"_s, ETown);
    CBRegDateOper = comparisonBox(this, u"CBRegDateOper"_s);
    DERegDate = searchDate(this, u"DERegDate"_s);
    CBLastDateOper = comparisonBox(this, u"CBLastDateOper"_s);
    DELastDate = searchDate(this, u"DELastDate"_s);
    // The combo box keeps its natural width and the value widget takes the rest of the row.
    auto pair = [this](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b, 1);
        return row;
    };
    left->addRow(u"Дата регистрации:"_s, pair(CBRegDateOper, DERegDate));
    left->addRow(u"Дата последней авторизации:"_s, pair(CBLastDateOper, DELastDate));
    columns->addLayout(left, 1);

    // The right column holds the account state, partnership type and status groups, then the
    // payout coefficients and the balance.
    auto *right = new QVBoxLayout;
    RGActive =
        new content::PartnerRadioGroup(u"Состояние счета"_s, {u"Заблокирован"_s, u"Рабочий режим"_s}, this);
    RGActive->setObjectName(u"RGActive"_s);
    RGWorkRegime = new content::PartnerRadioGroup(
        u"Тип партнерства"_s, {u"Процент от продажи товара"_s, u"Оплата за посетителей"_s}, this);
    RGWorkRegime->setObjectName(u"RGWorkRegime"_s);
    RGStatus = new content::PartnerRadioGroup(u"Характеристика"_s,
                                              {u"Партнер-новичок"_s, u"Проверенный партнер"_s,
                                               u"Подозрительный партнер"_s, u"Партнер-нарушитель"_s},
                                              this);
    RGStatus->setObjectName(u"RGStatus"_s);
    right->addWidget(RGActive);
    right->addWidget(RGWorkRegime);
    right->addWidget(RGStatus);
    auto *coefficients = new QGroupBox(u"Коэффициенты для выплат"_s, this);
    auto *cform = new QFormLayout(coefficients);
    CBMultProcOper = comparisonBox(this, u"CBMultProcOper"_s);
    EMultProc = searchEdit(this, u"EMultProc"_s);
    CBMultClickOper = comparisonBox(this, u"CBMultClickOper"_s);
    EMultClick = searchEdit(this, u"EMultClick"_s);
    cform->addRow(u"Для процента с продаж"_s, pair(CBMultProcOper, EMultProc));
    cform->addRow(u"Для оплаты за посетителей"_s, pair(CBMultClickOper, EMultClick));
    right->addWidget(coefficients);
    auto *balance = new QFormLayout;
    CBAccountOper = comparisonBox(this, u"CBAccountOper"_s);
    EAccount = searchEdit(this, u"EAccount"_s);
    balance->addRow(u"Баланс счета"_s, pair(CBAccountOper, EAccount));
    right->addLayout(balance);
    columns->addLayout(right, 1);
    skeleton->body()->addLayout(columns);

    QPushButton *search = skeleton->addButton(u"&Поиск"_s, platform::ButtonRole::Default, u"BSearch"_s);
    QPushButton *all = skeleton->addButton(u"Запрос &всех"_s, platform::ButtonRole::Plain, u"BAll"_s);
    QPushButton *reset = skeleton->addButton(u"&Сброс"_s, platform::ButtonRole::Leading, u"BReset"_s);
    skeleton->addButton(u"&Отмена"_s, platform::ButtonRole::Cancel, u"BCancel"_s);
    // done() returns these codes from exec(). Search is 1, the same value as QDialog::Accepted,
    // and All is 2, so the caller must compare against the enum rather than only test for
    // acceptance.
    connect(search, &QPushButton::clicked, this, [this] { done(Search); });
    connect(all, &QPushButton::clicked, this, [this] { done(All); });
    connect(reset, &QPushButton::clicked, this, &TFPartnerSearch::BResetClick);
    // Called last so every widget exists before the reset criteria fill them.
    BResetClick();
}

void TFPartnerSearch::BResetClick()
{
    setCriteria(content::partners::resetSearch(QDate::currentDate()));
}

void TFPartnerSearch::setWorkRegimeEnabled(bool enabled)
{
    // This only changes whether the user can edit the group. criteria() still reads its index,
    // whatever the enabled state.
    RGWorkRegime->setEnabled(enabled);
}

void TFPartnerSearch::setCriteria(const content::partners::PartnerSearch &s)
{
    EId->setText(s.id);
    ELogin->setText(s.login);
    EName->setText(s.name);
    EEmail->setText(s.email);
    ESite->setText(s.site);
    ETown->setText(s.town);
    // A radio index of -1 leaves the group with no option chosen, which criteria() returns as -1
    // again.
    RGActive->setItemIndex(s.active);
    RGWorkRegime->setItemIndex(s.workRegime);
    RGStatus->setItemIndex(s.status);
    const auto oper = [](QComboBox *box, const QString &text) {
        // findText returns -1 for an operator not in the list, and max turns that into 0, the
        // first comparison. For example, an empty stored operator selects the first item.
        box->setCurrentIndex(std::max(0, box->findText(text)));
    };
    oper(CBMultProcOper, s.multProcOper);
    oper(CBMultClickOper, s.multClickOper);
    oper(CBAccountOper, s.accountOper);
    oper(CBRegDateOper, s.regDateOper);
    oper(CBLastDateOper, s.lastDateOper);
    EMultProc->setText(s.multProcValue);
    EMultClick->setText(s.multClickValue);
    EAccount->setText(s.accountValue);
    DERegDate->setDate(s.regDate);
    // Dates are passed to the editors as given, and QDateEdit rejects an invalid date and keeps
    // its current one.
    DELastDate->setDate(s.lastDate);
}

content::partners::PartnerSearch TFPartnerSearch::criteria() const
{
    content::partners::PartnerSearch s;
    s.id = EId->text();
    s.login = ELogin->text();
    s.name = EName->text();
    s.email = EEmail->text();
    s.site = ESite->text();
    s.town = ETown->text();
    // Each radio index is -1 when no option is chosen, and it is passed on as is.
    s.active = RGActive->itemIndex();
    s.workRegime = RGWorkRegime->itemIndex();
    s.status = RGStatus->itemIndex();
    s.multProcOper = CBMultProcOper->currentText();
    s.multClickOper = CBMultClickOper->currentText();
    s.accountOper = CBAccountOper->currentText();
    s.regDateOper = CBRegDateOper->currentText();
    s.lastDateOper = CBLastDateOper->currentText();
    s.multProcValue = EMultProc->text();
    s.multClickValue = EMultClick->text();
    s.accountValue = EAccount->text();
    s.regDate = DERegDate->date();
    s.lastDate = DELastDate->date();
    return s;
}

} // namespace content
