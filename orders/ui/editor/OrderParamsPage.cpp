/*
 * Builds the editor's parameters page: order header, statuses, manager, partner, the checkout
 * blocks (services, delivery, payment), the totals and the notes. The figures live in m_figures.
 * load opens them from the draft; the checkout buttons and typed figure fields change them;
 * showFigures then writes every figure text back into its field, skipping the field being typed
 * into. save copies the record's columns and the stored figures. The checkout pickers are created
 * on first use and reused. The focus of the payment-cost field decides whether the rate follows
 * the amount or the amount follows the rate.
 */
#include "orders/ui/editor/OrderParamsPage.h"

#include "orders/archive/OrderNotes.h"
#include "orders/ui/editor/pickers/UnitSetCondition.h"
#include "orders/ui/editor/pickers/UnitSetDelivery.h"
#include "orders/ui/editor/pickers/UnitSetPayment.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {
namespace {

// Figure fields are right-aligned and at least 110 wide. Read-only ones show derived figures.
QLineEdit *figureEdit(QWidget *parent, const QString &name, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(110);
    return edit;
}

QPlainTextEdit *memoEdit(QWidget *parent, const QString &name, int lines)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    // The height fits the given number of lines plus 12 for the frame; for example, 3 lines at a
    // line spacing of 16 give 60.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
    return memo;
}

QGroupBox *radioGroup(QWidget *parent, const QString &title, const QString &name, const QStringList &items,
                      QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *boxLayout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        // Radios are named after the box plus their index, for example RGStatus0 to RGStatus2.
        // Each id equals its index, so checkedId gives the 0-based position.
        radio->setObjectName(name + QString::number(i));
        group->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    return box;
}

void checkButton(QButtonGroup *group, int id)
{
    // Every button is set, so the one whose id matches is checked.
    for (QAbstractButton *button : group->buttons())
        button->setChecked(group->id(button) == id);
}

// A field the figures rewrite keeps its cursor unless its text changes.
void setQuietText(QLineEdit *edit, const QString &text)
{
    // Skipping equal text keeps the cursor in place, and the blocker keeps the rewrite from firing
    // the field's change signals.
    if (edit->text() != text) {
        const QSignalBlocker quiet(edit);
        edit->setText(text);
    }
}

void setQuietMemo(QPlainTextEdit *memo, const QString &text)
{
    if (memo->toPlainText() != text) {
        const QSignalBlocker quiet(memo);
        memo->setPlainText(text);
    }
}

// Runs a checkout picker made on first use; the chosen id, 0 when cancelled.
template <class Picker>
qint64 runPicker(QWidget *owner, const core::ListWindowHost &host, Picker *&picker,
                 const core::OpenShop &shop)
{
    // The picker is made once with owner as its parent and kept through the pointer reference, so
    // later calls reuse the same window.
    if (!picker)
        picker = new Picker(host, owner);
    return picker->choose(shop);
}

} // namespace

OrderParamsPage::OrderParamsPage(const OrderEditContext &order, QWidget *parent)
    : OrderEditPage(order, u"TSParamsPage"_s, parent)
{
    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    // The checkout blocks span both columns. The figure wiring runs last because it needs every
    // figure field to exist.
    buildOrderColumn(left);
    buildCheckout(left, right);
    buildNotes(right);
    wireFigures();
}

void OrderParamsPage::buildOrderColumn(QVBoxLayout *left)
{
    // The order: code, date and time, statuses, manager, partner.
    auto *order = new QGridLayout;
    order->addWidget(new QLabel(u"Код заказа"_s, this), 0, 0);
    ECode = new QLineEdit(this);
    ECode->setObjectName(u"ECode"_s);
    ECode->setReadOnly(true);
    // The code is read-only and spans the three columns to its right.
    order->addWidget(ECode, 0, 1, 1, 3);
    order->addWidget(new QLabel(u"Дата и время заказа"_s, this), 1, 0);
    DTDate = new QDateEdit(this);
    DTDate->setObjectName(u"DTDate"_s);
    DTDate->setCalendarPopup(true);
    DTDate->setDisplayFormat(u"dd.MM.yyyy"_s);
    order->addWidget(DTDate, 1, 1);
    DTTime = new QTimeEdit(this);
    DTTime->setObjectName(u"DTTime"_s);
    DTTime->setDisplayFormat(u"HH:mm"_s);
    order->addWidget(DTTime, 1, 2);
    QPushButton *now = orderEditButton(this, u"BNow"_s, u"Сейчас"_s);
    connect(now, &QPushButton::clicked, this, &OrderParamsPage::BNowClick);
    order->addWidget(now, 1, 3);
    left->addLayout(order);

    auto *statuses = new QHBoxLayout;
    statuses->addWidget(radioGroup(this, u"Статус заказа"_s, u"RGStatus"_s,
                                   {u"Новый заказ"_s, u"Принят к выполнению"_s, u"В процессе доставки"_s}, RGStatus));
    statuses->addWidget(
        radioGroup(this, u"Статус оплаты"_s, u"RGGetPayment"_s, {u"Неоплачен"_s, u"Оплачен"_s}, RGGetPayment));
    left->addLayout(statuses);

    GBManager = new QGroupBox(u"Менеджер заказа"_s, this);
    GBManager->setObjectName(u"GBManager"_s);
    auto *managerRow = new QHBoxLayout(GBManager);
    DBManager = new QComboBox(GBManager);
    DBManager->setObjectName(u"DBManager"_s);
    managerRow->addWidget(DBManager, 1);
    QPushButton *clearManager = orderEditButton(GBManager, u"BManagerClear"_s, u"X"_s);
    clearManager->setFixedWidth(32);
    // Index -1 leaves no manager selected, and save then writes 0.
    connect(clearManager, &QPushButton::clicked, this, [this] { DBManager->setCurrentIndex(-1); });
    managerRow->addWidget(clearManager);
    left->addWidget(GBManager);

    auto *partner = new QGridLayout;
    partner->addWidget(new QLabel(u"ID партнера"_s, this), 0, 0);
    EPartnerID = figureEdit(this, u"EPartnerID"_s);
    partner->addWidget(EPartnerID, 0, 1);
    partner->addWidget(new QLabel(u"Партнерский бонус"_s, this), 0, 2);
    // The partner bonus is derived and read-only.
    EPartnerSum = figureEdit(this, u"EPartnerSum"_s, true);
    partner->addWidget(EPartnerSum, 0, 3);
    left->addLayout(partner);
}

void OrderParamsPage::buildCheckout(QVBoxLayout *left, QVBoxLayout *right)
{
    // Services, delivery and payment, each with its picker and refresh.
    auto *services = new QGroupBox(u"Дополнительные услуги"_s, this);
    auto *servicesLayout = new QGridLayout(services);
    MCondName = memoEdit(services, u"MCondName"_s, 3);
    MCondName->setReadOnly(true);
    servicesLayout->addWidget(MCondName, 0, 0, 1, 5);
    MCondCode = memoEdit(services, u"MCondCode"_s, 1);
    // The hidden memo holds the chosen service ids, one per line, written by showFigures.
    MCondCode->hide();
    servicesLayout->addWidget(new QLabel(u"Стоимость"_s, services), 1, 0);
    ECondCost = figureEdit(services, u"ECondCost"_s);
    servicesLayout->addWidget(ECondCost, 1, 1);
    QPushButton *condAdd = orderEditButton(services, u"BCondAdd"_s, u"Добавить"_s);
    QPushButton *condRefresh = orderEditButton(services, u"BCondRefresh"_s, u"Обновить"_s);
    QPushButton *condClear = orderEditButton(services, u"BCondClear"_s, u"Очистить"_s);
    servicesLayout->addWidget(condAdd, 1, 2);
    servicesLayout->addWidget(condRefresh, 1, 3);
    servicesLayout->addWidget(condClear, 1, 4);
    left->addWidget(services);

    auto *delivery = new QGroupBox(u"Доставка"_s, this);
    auto *deliveryLayout = new QGridLayout(delivery);
    MDelivName = memoEdit(delivery, u"MDelivName"_s, 2);
    MDelivName->setReadOnly(true);
    deliveryLayout->addWidget(MDelivName, 0, 0, 1, 5);
    deliveryLayout->addWidget(new QLabel(u"Стоимость"_s, delivery), 1, 0);
    EDelivCost = figureEdit(delivery, u"EDelivCost"_s);
    deliveryLayout->addWidget(EDelivCost, 1, 1);
    QPushButton *delivSelect = orderEditButton(delivery, u"BDelivSelect"_s, u"Выбрать"_s);
    QPushButton *delivRefresh = orderEditButton(delivery, u"BDelivRefresh"_s, u"Обновить"_s);
    QPushButton *delivClear = orderEditButton(delivery, u"BDelivClear"_s, u"Очистить"_s);
    deliveryLayout->addWidget(delivSelect, 1, 2);
    deliveryLayout->addWidget(delivRefresh, 1, 3);
    deliveryLayout->addWidget(delivClear, 1, 4);
    left->addWidget(delivery);
    left->addStretch();

    auto *payment = new QGroupBox(u"Оплата"_s, this);
    auto *paymentLayout = new QGridLayout(payment);
    paymentLayout->addWidget(new QLabel(u"Наименование"_s, payment), 0, 0);
    EPaymentName = new QLineEdit(payment);
    EPaymentName->setObjectName(u"EPaymentName"_s);
    EPaymentName->setMaxLength(255);
    paymentLayout->addWidget(EPaymentName, 0, 1, 1, 3);
    paymentLayout->addWidget(new QLabel(u"Валюта"_s, payment), 1, 0);
    EPaymentCurr = new QLineEdit(payment);
    EPaymentCurr->setObjectName(u"EPaymentCurr"_s);
    EPaymentCurr->setMaxLength(20);
    paymentLayout->addWidget(EPaymentCurr, 1, 1);
    paymentLayout->addWidget(new QLabel(u"Курс"_s, payment), 1, 2);
    EPaymentMult = figureEdit(payment, u"EPaymentMult"_s);
    paymentLayout->addWidget(EPaymentMult, 1, 3);
    paymentLayout->addWidget(new QLabel(u"Стоимость"_s, payment), 2, 0);
    EPaymentCost = figureEdit(payment, u"EPaymentCost"_s);
    paymentLayout->addWidget(EPaymentCost, 2, 1);
    paymentLayout->addWidget(new QLabel(u"К оплате"_s, payment), 2, 2);
    EPaymentCostInfo = figureEdit(payment, u"EPaymentCostInfo"_s, true);
    paymentLayout->addWidget(EPaymentCostInfo, 2, 3);
    auto *paymentButtons = new QHBoxLayout;
    paymentButtons->addStretch();
    QPushButton *paymentSelect = orderEditButton(payment, u"BPaymentSelect"_s, u"Выбрать"_s);
    QPushButton *paymentRefresh = orderEditButton(payment, u"BPaymentRefresh"_s, u"Обновить"_s);
    paymentButtons->addWidget(paymentSelect);
    paymentButtons->addWidget(paymentRefresh);
    paymentLayout->addLayout(paymentButtons, 3, 0, 1, 4);
    right->addWidget(payment);

    auto *totals = new QGridLayout;
    totals->addWidget(new QLabel(u"Итого по заказу"_s, this), 0, 0);
    EItogoSum = figureEdit(this, u"EItogoSum"_s, true);
    totals->addWidget(EItogoSum, 0, 1);
    totals->addWidget(new QLabel(u"Общая скидка"_s, this), 1, 0);
    EDiscSum = figureEdit(this, u"EDiscSum"_s);
    totals->addWidget(EDiscSum, 1, 1);
    QPushButton *discRefresh = orderEditButton(this, u"BDiscRefresh"_s, u"Обновить"_s);
    totals->addWidget(discRefresh, 1, 2);
    totals->addWidget(new QLabel(u"Всего по заказу"_s, this), 2, 0);
    ETotalSum = figureEdit(this, u"ETotalSum"_s, true);
    totals->addWidget(ETotalSum, 2, 1);
    totals->addWidget(new QLabel(u"Всего прибыль"_s, this), 3, 0);
    ETotalProfit = figureEdit(this, u"ETotalProfit"_s, true);
    totals->addWidget(ETotalProfit, 3, 1);
    totals->setColumnStretch(3, 1);
    right->addLayout(totals);

    // Each checkout button runs its work guarded and then calls showFigures regardless of the
    // outcome, so the fields match the model even after a failure.
    auto guard = [this](QPushButton *b, std::function<void()> work) {
        connect(b, &QPushButton::clicked, this, [this, work] {
            platform::guarded(this, work, title());
            showFigures();
        });
    };
    // A cancelled picker gives 0, which is passed to the figures unchanged.
    guard(condAdd,
          [this] { m_figures.addService(runPicker(this, order().host, m_conditionPicker, order().shop)); });
    guard(condRefresh, [this] { m_figures.BCondRefresh(); });
    guard(condClear, [this] { m_figures.clearServices(); });
    guard(delivSelect, [this] {
        m_figures.chooseDelivery(runPicker(this, order().host, m_deliveryPicker, order().shop));
    });
    guard(delivRefresh, [this] { m_figures.BDelivRefresh(); });
    guard(delivClear, [this] { m_figures.clearDelivery(); });
    guard(paymentSelect,
          [this] { m_figures.choosePayment(runPicker(this, order().host, m_paymentPicker, order().shop)); });
    guard(paymentRefresh, [this] { m_figures.BPaymentRefresh(); });
    guard(discRefresh, [this] { m_figures.BDiscRefresh(); });
}

void OrderParamsPage::buildNotes(QVBoxLayout *right)
{
    right->addWidget(new QLabel(u"Примечание покупателя"_s, this));
    MNotice = memoEdit(this, u"MNotice"_s, 3);
    right->addWidget(MNotice);
    right->addWidget(new QLabel(u"Внутреннее примечание к заказу"_s, this));
    MInsideNote = memoEdit(this, u"MInsideNote"_s, 3);
    right->addWidget(MInsideNote);
    CBSendEmail = new QCheckBox(u"Уведомить покупателя об изменении статусов"_s, this);
    CBSendEmail->setObjectName(u"CBSendEmail"_s);
    right->addWidget(CBSendEmail);
    GBSendNote = new QGroupBox(u"Доп. текст в уведомлении о смене статуса"_s, this);
    GBSendNote->setObjectName(u"GBSendNote"_s);
    auto *noteLayout = new QVBoxLayout(GBSendNote);
    MSendNote = memoEdit(GBSendNote, u"MSendNote"_s, 3);
    noteLayout->addWidget(MSendNote);
    right->addWidget(GBSendNote);
    right->addStretch();
    // The note box is visible only while the check box is on; load sets both together.
    connect(CBSendEmail, &QCheckBox::toggled, GBSendNote, &QWidget::setVisible);
}

void OrderParamsPage::wireFigures()
{
    // A typed figure goes to the model as typed, and every other figure shows
    // what follows from it; the field typed into keeps the user's text.
    auto typed = [this](QLineEdit *edit, void (OrderFigures::*apply)(const QString &)) {
        // textEdited fires only on user typing, not on setText. Before a draft is loaded nothing
        // happens. After applying the text, the typed field is left out of the rewrite so it keeps
        // the user's text and cursor.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, apply](const QString &text) {
            if (!order().loaded)
                return;
            platform::guarded(this, [&] { (m_figures.*apply)(text); }, title());
            showFigures(edit);
        });
    };
    typed(ECondCost, &OrderFigures::editCondCost);
    typed(EDelivCost, &OrderFigures::editDelivCost);
    typed(EDiscSum, &OrderFigures::editDiscSum);
    typed(EPaymentMult, &OrderFigures::editPaymentMult);
    typed(EPaymentCost, &OrderFigures::editPaymentCost);
    typed(EPaymentCurr, &OrderFigures::editPaymentCurr);
    typed(EPartnerID, &OrderFigures::editPartnerId);
    // While the amount to pay has the focus the rate follows it.
    EPaymentCost->installEventFilter(this);
}

void OrderParamsPage::applyPolicy()
{
    // The manager box is shown only when the policy enables the manager block.
    GBManager->setVisible(order().policy.editorManagerBlock);
}

void OrderParamsPage::load(const editor::DraftOrder &record)
{
    {
        // Signals are blocked while the list is refilled and selected.
        const QSignalBlocker quiet(DBManager);
        DBManager->clear();
        // Without the manager block (the order desk) there is no manager list
        // to offer, and the desk's tables hold none.
        if (order().policy.editorManagerBlock) {
            for (const editor::OrderManager &manager : editor::orderManagers(order().shop.database))
                DBManager->addItem(manager.name, manager.id);
            // findData gives -1 for a manager id not in the list, which leaves no manager
            // selected.
            DBManager->setCurrentIndex(DBManager->findData(record.managerId));
        }
    }
    ECode->setText(record.code);
    DTDate->setDate(record.dateTime.date());
    DTTime->setTime(record.dateTime.time());
    checkButton(RGStatus, record.status);
    // The payment status is stored 1-based: 1 checks Неоплачен (id 0) and 2 checks Оплачен (id 1).
    checkButton(RGGetPayment, record.getPayment - 1);
    MNotice->setPlainText(record.notice);
    MInsideNote->setPlainText(record.insideNote);
    MSendNote->setPlainText(record.sendNote);
    CBSendEmail->setChecked(record.sendEmail);
    GBSendNote->setVisible(record.sendEmail);

    // The stored figures, the amount to pay kept and the rate derived from it,
    // then the basket worked out again.
    m_figures.open(order().shop.database, order().draftId, order().convert);
    // Every figure field is rewritten, since nothing was typed into.
    showFigures();
}

void OrderParamsPage::save(editor::DraftOrder &record) const
{
    // Date and time are combined from the two editors.
    record.dateTime = QDateTime(DTDate->date(), DTTime->time());
    // With no status checked, 0 is saved.
    record.status = RGStatus->checkedId() >= 0 ? RGStatus->checkedId() : 0;
    // The id is shifted back to the stored 1-based value, for example Оплачен (id 1) becomes 2.
    // With nothing checked, 1 is saved.
    record.getPayment = RGGetPayment->checkedId() >= 0 ? RGGetPayment->checkedId() + 1 : 1;
    // With no selection, the manager id is 0.
    record.managerId = DBManager->currentIndex() >= 0 ? DBManager->currentData().toLongLong() : 0;
    // Each memo goes through orderNoteText before it is stored.
    record.notice = orderNoteText(MNotice->toPlainText());
    record.insideNote = orderNoteText(MInsideNote->toPlainText());
    record.sendNote = orderNoteText(MSendNote->toPlainText());
    record.sendEmail = CBSendEmail->isChecked();
    // The figures go into the record in the form the model stores them.
    record.figures = m_figures.stored();
}

void OrderParamsPage::basketChanged()
{
    // The figures are recalculated from the basket, then shown.
    m_figures.ARecalcBasket();
    showFigures();
}

void OrderParamsPage::showFigures(const QObject *typedInto)
{
    const OrderFigureTexts t = m_figures.texts();
    // Each field is paired with its text, so one loop can skip the field typed into.
    const QList<std::pair<QLineEdit *, QString>> fields{
        {EItogoSum, t.itogoSum},       {ECondCost, t.condCost},       {EDelivCost, t.delivCost},
        {EDiscSum, t.discSum},         {ETotalSum, t.totalSum},       {EPaymentMult, t.paymentMult},
        {EPaymentCost, t.paymentCost}, {EPaymentCurr, t.paymentCurr}, {EPaymentCostInfo, t.paymentCostInfo},
        {ETotalProfit, t.totalProfit}, {EPartnerSum, t.partnerSum},   {EPartnerID, t.partnerId},
        {EPaymentName, t.paymentName}};
    for (const auto &[edit, text] : fields) {
        if (edit != typedInto)
            setQuietText(edit, text);
    }
    setQuietMemo(MCondName, t.condName);
    setQuietMemo(MDelivName, t.delivName);
    // The service ids are joined one per line into the hidden memo.
    setQuietMemo(MCondCode, m_figures.serviceIds().join(u'\n'));
    QPalette palette = ETotalProfit->palette();
    // Profit turns red when it is not above zero; otherwise it uses the page's normal text colour.
    palette.setColor(QPalette::Text,
                     m_figures.profitNotAboveZero() ? QColor(Qt::red) : this->palette().color(QPalette::Text));
    ETotalProfit->setPalette(palette);
}

bool OrderParamsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EPaymentCost) {
        // Focus in makes the rate follow the amount typed; focus out makes the amount follow the
        // rate again.
        if (event->type() == QEvent::FocusIn)
            m_figures.setPaymentFollows(PaymentFollows::RateFollowsAmount);
        else if (event->type() == QEvent::FocusOut)
            m_figures.setPaymentFollows(PaymentFollows::AmountFollowsRate);
    }
    // The event is passed on, not consumed, so the field still handles its focus normally.
    return OrderEditPage::eventFilter(watched, event);
}

void OrderParamsPage::BNowClick()
{
    // A single reading of the clock keeps the date and time consistent.
    const QDateTime now = QDateTime::currentDateTime();
    DTDate->setDate(now.date());
    DTTime->setTime(now.time());
}

} // namespace orders
