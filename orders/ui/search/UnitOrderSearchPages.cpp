/*
 * Builds the four pages of the order search window and turns their ticked criteria into the search
 * criteria. Each page creates named widgets through the small helpers, lays them on a grid and
 * connects each edit or lookup to its check box, so a criterion is ticked as soon as the user
 * fills it in. reset() sets the values first and clears the boxes afterwards, because setting a
 * value ticks its box. fill() writes only what is ticked, and a sum, date, provider, field or
 * manager left unticked keeps whatever the criteria already held. Lookups are reloaded through
 * fillLookup, which keeps the chosen id across reloads.
 */
#include "orders/ui/search/UnitOrderSearchPages.h"

#include "orders/arithmetic/TypedFigures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders::ui {
namespace {

QCheckBox *searchCheckBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QLineEdit *searchLineEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QComboBox *searchLookup(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    // The box is sized for 24 characters rather than for its longest item, so a long name loaded
    // later does not widen the page.
    box->setMinimumContentsLength(24);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QDateEdit *searchDatePicker(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"dd.MM.yyyy"_s);
    return edit;
}

// A text criterion's box follows its edit: ticked while the text is not empty.
void tickSearchWhileFilled(QCheckBox *box, QLineEdit *edit)
{
    // The box follows every text change, including clear() and setText() from code, so clearing
    // the edit also unticks it.
    QObject::connect(edit, &QLineEdit::textChanged, box,
                     [box](const QString &text) { box->setChecked(!text.isEmpty()); });
}

// A number criterion's box: ticked while the number typed is above 0.
void tickSearchWhilePositive(QCheckBox *box, QLineEdit *edit)
{
    // The box follows the number typed: text whose typedInteger is 0 or less leaves the box
    // unticked.
    QObject::connect(edit, &QLineEdit::textChanged, box,
                     [box](const QString &text) { box->setChecked(orders::typedInteger(text) > 0); });
}

std::optional<QString> searchTextIf(const QCheckBox *box, const QLineEdit *edit)
{
    // A box ticked by hand over an empty edit still yields a value: the empty text, not nothing.
    return box->isChecked() ? std::optional<QString>(edit->text()) : std::nullopt;
}

std::optional<qint64> searchIntegerIf(const QCheckBox *box, const QLineEdit *edit)
{
    // The number is parsed again when the criteria are filled, not taken from the moment the box
    // was ticked.
    return box->isChecked() ? std::optional<qint64>(orders::typedInteger(edit->text())) : std::nullopt;
}

} // namespace

void fillLookup(QComboBox *box, const QList<search::LookupItem> &items)
{
    // The chosen id is read before clear(), which drops the current item; signals stay blocked so
    // that refilling does not report a change of choice.
    const std::optional<qint64> chosen = chosenId(box);
    const QSignalBlocker quiet(box);
    box->clear();
    for (const search::LookupItem &item : items)
        box->addItem(item.name, item.id);
    // Example: id 7 chosen, new items with ids 3 and 7 give index 1; if 7 is no longer offered,
    // findData gives -1 and nothing is chosen.
    box->setCurrentIndex(chosen ? box->findData(*chosen) : -1);
}

std::optional<qint64> chosenId(const QComboBox *box)
{
    // A null box, as with a page that has no manager lookup, or a box with nothing chosen, gives
    // nothing.
    if (!box || box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toLongLong();
}

// --- "Заказ" ------------------------------------------------------------------------

OrderSearchOrderPage::OrderSearchOrderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TSOrder"_s);
    auto *grid = new QGridLayout(this);
    CBOrderCode = searchCheckBox(this, u"CBOrderCode"_s, u"Код заказа содержит текст"_s);
    EOrderCode = searchLineEdit(this, u"EOrderCode"_s);
    grid->addWidget(CBOrderCode, 0, 0);
    grid->addWidget(EOrderCode, 0, 1, 1, 4);

    CBOrderSum = searchCheckBox(this, u"CBOrderSum"_s, u"Сумма заказа"_s);
    EOrderSum = searchLineEdit(this, u"EOrderSum"_s);
    EOrderDelta = searchLineEdit(this, u"EOrderDelta"_s);
    CBOrderDeltaProc = new QComboBox(this);
    CBOrderDeltaProc->setObjectName(u"CBOrderDeltaProc"_s);
    // Each tolerance item carries its percent as data, read back in chooseTolerance.
    for (const int percent : search::tolerancePercents())
        CBOrderDeltaProc->addItem(QString::number(percent) + u'%', percent);
    // Nothing is chosen at first, so the percent only takes effect once the user picks one.
    CBOrderDeltaProc->setCurrentIndex(-1);
    grid->addWidget(CBOrderSum, 1, 0);
    grid->addWidget(EOrderSum, 1, 1);
    grid->addWidget(new QLabel(u"плюс/минус"_s, this), 1, 2);
    grid->addWidget(EOrderDelta, 1, 3);
    grid->addWidget(CBOrderDeltaProc, 1, 4);

    CBOrderDateStart = searchCheckBox(this, u"CBOrderDateStart"_s, u"Начиная с"_s);
    DTOrderDateStart = searchDatePicker(this, u"DTOrderDateStart"_s);
    CBOrderDateEnd = searchCheckBox(this, u"CBOrderDateEnd"_s, u"заканчивая до"_s);
    DTOrderDateEnd = searchDatePicker(this, u"DTOrderDateEnd"_s);
    grid->addWidget(CBOrderDateStart, 2, 0);
    grid->addWidget(DTOrderDateStart, 2, 1);
    grid->addWidget(CBOrderDateEnd, 2, 2);
    grid->addWidget(DTOrderDateEnd, 2, 3);

    auto *marks = new QHBoxLayout;
    auto *payments = new QVBoxLayout;
    CBPayment1 = searchCheckBox(this, u"CBPayment1"_s, u"Не оплаченные"_s);
    CBPayment2 = searchCheckBox(this, u"CBPayment2"_s, u"Оплаченные"_s);
    payments->addWidget(CBPayment1);
    payments->addWidget(CBPayment2);
    payments->addStretch();
    marks->addLayout(payments);
    auto *statuses = new QGridLayout;
    CBStatus = searchCheckBox(this, u"CBStatus"_s, QString());
    CBStatus->setToolTip(u"Все статусы"_s);
    statuses->addWidget(CBStatus, 0, 0, Qt::AlignTop);
    const QStringList captions{u"Новые заказы"_s, u"Принятые к вып."_s, u"В процессе доставки"_s,
                               u"Выполненные"_s, u"Аннулированные"_s};
    for (int status = 0; status < captions.size(); ++status) {
        QCheckBox *box = searchCheckBox(this, u"CBStatus"_s + QString::number(status), captions.at(status));
        statuses->addWidget(box, status, 1);
        m_statuses.append(box);
    }
    marks->addSpacing(24);
    marks->addLayout(statuses);
    marks->addStretch();
    grid->addLayout(marks, 3, 0, 1, 5);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    tickSearchWhileFilled(CBOrderCode, EOrderCode);
    // The sum box is ticked while the sum, read with two decimals, is above zero.
    connect(EOrderSum, &QLineEdit::textChanged, this, [this](const QString &text) {
        CBOrderSum->setChecked(orders::typedFigure(text, 2) > core::Money());
    });
    // textEdited fires only for the user's typing, not for setText; a newly typed sum makes the
    // chosen percent stale, so the choice is cleared.
    connect(EOrderSum, &QLineEdit::textEdited, this, [this] { CBOrderDeltaProc->setCurrentIndex(-1); });
    // Any change to the tolerance ticks the sum box, including the text that chooseTolerance
    // writes.
    connect(EOrderDelta, &QLineEdit::textChanged, this, [this] { CBOrderSum->setChecked(true); });
    connect(CBOrderDeltaProc, &QComboBox::activated, this, &OrderSearchOrderPage::chooseTolerance);
    connect(DTOrderDateStart, &QDateEdit::dateChanged, this, [this] { CBOrderDateStart->setChecked(true); });
    connect(DTOrderDateEnd, &QDateEdit::dateChanged, this, [this] { CBOrderDateEnd->setChecked(true); });
    // clicked fires only for the user's click, so reset's setChecked does not cascade; one click
    // ticks or unticks all five status boxes.
    connect(CBStatus, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox *box : std::as_const(m_statuses))
            box->setChecked(on);
    });
}

void OrderSearchOrderPage::chooseTolerance(int index)
{
    // activated gives a real index; a negative one leaves the tolerance as typed.
    if (index < 0)
        return;
    const core::Money sum = orders::typedFigure(EOrderSum->text(), 2);
    // The tolerance is worked out from the sum currently typed and the chosen percent, and writing
    // it ticks the sum box.
    EOrderDelta->setText(
        orders::figureText(search::sumTolerance(sum, CBOrderDeltaProc->itemData(index).toInt())));
}

void OrderSearchOrderPage::reset(const QDate &today)
{
    EOrderCode->clear();
    EOrderSum->setText(orders::figureText(core::Money()));
    EOrderDelta->setText(orders::figureText(core::Money()));
    CBOrderDeltaProc->setCurrentIndex(-1);
    DTOrderDateStart->setDate(today);
    DTOrderDateEnd->setDate(today);
    // The values first: setting them ticks their boxes.
    for (QCheckBox *box : {CBOrderCode, CBOrderSum, CBOrderDateStart, CBOrderDateEnd})
        box->setChecked(false);
    // Payment and status boxes start ticked, the status boxes one by one, since only a click on
    // the all-statuses box sets them as a group.
    for (QCheckBox *box : {CBPayment1, CBPayment2, CBStatus})
        box->setChecked(true);
    for (QCheckBox *box : std::as_const(m_statuses))
        box->setChecked(true);
}

void OrderSearchOrderPage::fill(search::OrderSearchCriteria &criteria) const
{
    // The text criteria are assigned on every call and become nothing when unticked, unlike sum
    // and dates below.
    criteria.orderCode = searchTextIf(CBOrderCode, EOrderCode);
    if (CBOrderSum->isChecked())
        criteria.sum = search::OrderSearchCriteria::SumRange{orders::typedFigure(EOrderSum->text(), 2),
                                                             orders::typedFigure(EOrderDelta->text(), 2)};
    if (CBOrderDateStart->isChecked())
        criteria.dateStart = DTOrderDateStart->date();
    if (CBOrderDateEnd->isChecked())
        criteria.dateEnd = DTOrderDateEnd->date();
    criteria.unpaid = CBPayment1->isChecked();
    criteria.paid = CBPayment2->isChecked();
    for (int status = 0; status < m_statuses.size(); ++status)
        criteria.statuses.at(size_t(status)) = m_statuses.at(status)->isChecked();
}

// --- "Товар" ------------------------------------------------------------------------

OrderSearchGoodsPage::OrderSearchGoodsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TSGoods"_s);
    auto *grid = new QGridLayout(this);
    CBGoodsCode = searchCheckBox(this, u"CBGoodsCode"_s, u"Код товара содержит текст"_s);
    EGoodsCode = searchLineEdit(this, u"EGoodsCode"_s);
    CBGoodsName = searchCheckBox(this, u"CBGoodsName"_s, u"Наименование товара содержит текст"_s);
    EGoodsName = searchLineEdit(this, u"EGoodsName"_s);
    CBProvider = searchCheckBox(this, u"CBProvider"_s, u"Товары поставщика"_s);
    DBProvider = searchLookup(this, u"DBProvider"_s);
    grid->addWidget(CBGoodsCode, 0, 0);
    grid->addWidget(EGoodsCode, 0, 1);
    grid->addWidget(CBGoodsName, 1, 0);
    grid->addWidget(EGoodsName, 1, 1);
    grid->addWidget(CBProvider, 2, 0);
    grid->addWidget(DBProvider, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    tickSearchWhileFilled(CBGoodsCode, EGoodsCode);
    tickSearchWhileFilled(CBGoodsName, EGoodsName);
    // Only the user's choice ticks the box: fillLookup blocks signals, and activated is not sent
    // for changes made by code.
    connect(DBProvider, &QComboBox::activated, this, [this] { CBProvider->setChecked(true); });
}

void OrderSearchGoodsPage::reset()
{
    EGoodsCode->clear();
    EGoodsName->clear();
    for (QCheckBox *box : {CBGoodsCode, CBGoodsName, CBProvider})
        box->setChecked(false);
}

void OrderSearchGoodsPage::fill(search::OrderSearchCriteria &criteria) const
{
    criteria.goodsCode = searchTextIf(CBGoodsCode, EGoodsCode);
    criteria.goodsName = searchTextIf(CBGoodsName, EGoodsName);
    if (CBProvider->isChecked())
        criteria.providerId = chosenId(DBProvider);
}

void OrderSearchGoodsPage::loadLookups(const QList<search::LookupItem> &providers)
{
    fillLookup(DBProvider, providers);
}

// --- "Покупатель" -------------------------------------------------------------------

OrderSearchClientPage::OrderSearchClientPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TSClient"_s);
    auto *grid = new QGridLayout(this);
    CBClientField = searchCheckBox(this, u"CBClientField"_s, u"Регистрационное поле покупателя"_s);
    DBLCBClient = searchLookup(this, u"DBLCBClient"_s);
    EClientField = searchLineEdit(this, u"EClientField"_s);
    CBClientID = searchCheckBox(this, u"CBClientID"_s, u"ID покупателя"_s);
    EClientID = searchLineEdit(this, u"EClientID"_s);
    grid->addWidget(CBClientField, 0, 0);
    grid->addWidget(DBLCBClient, 0, 1);
    grid->addWidget(new QLabel(u"содержит текст (с учетом регистра)"_s, this), 1, 0, Qt::AlignRight);
    grid->addWidget(EClientField, 1, 1);
    grid->addWidget(CBClientID, 2, 0);
    grid->addWidget(EClientID, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    connect(DBLCBClient, &QComboBox::activated, this, [this] { CBClientField->setChecked(true); });
    // Any change to the text ticks the field box, even clearing it; reset clears the text before
    // unticking.
    connect(EClientField, &QLineEdit::textChanged, this, [this] { CBClientField->setChecked(true); });
    tickSearchWhilePositive(CBClientID, EClientID);
}

void OrderSearchClientPage::reset()
{
    EClientField->clear();
    EClientID->clear();
    CBClientField->setChecked(false);
    CBClientID->setChecked(false);
}

void OrderSearchClientPage::fill(search::OrderSearchCriteria &criteria) const
{
    if (CBClientField->isChecked()) {
        // The field criterion needs both a ticked box and a chosen field; with no field chosen,
        // the typed text is ignored.
        if (const std::optional<qint64> field = chosenId(DBLCBClient))
            criteria.clientField = search::OrderSearchCriteria::ClientField{*field, EClientField->text()};
    }
    criteria.clientId = searchIntegerIf(CBClientID, EClientID);
}

void OrderSearchClientPage::loadLookups(const QList<search::LookupItem> &fields)
{
    fillLookup(DBLCBClient, fields);
}

// --- "Дополнительно" ----------------------------------------------------------------

OrderSearchExtraPage::OrderSearchExtraPage(QWidget *parent, bool byManager) : QWidget(parent)
{
    setObjectName(u"TSExtra"_s);
    auto *grid = new QGridLayout(this);
    CBPartnerID = searchCheckBox(this, u"CBPartnerID"_s, u"ID партнера"_s);
    EPartnerID = searchLineEdit(this, u"EPartnerID"_s);
    grid->addWidget(CBPartnerID, 0, 0);
    grid->addWidget(EPartnerID, 0, 1);
    tickSearchWhilePositive(CBPartnerID, EPartnerID);
    // The manager widgets exist only when the program offers managers; otherwise both pointers
    // stay null, and reset, fill and loadLookups check for that.
    if (byManager) {
        CBManagerID = searchCheckBox(this, u"CBManagerID"_s, u"Mенеджер заказа"_s);
        DBManager = searchLookup(this, u"DBManager"_s);
        grid->addWidget(CBManagerID, 1, 0);
        grid->addWidget(DBManager, 1, 1);
        connect(DBManager, &QComboBox::activated, this, [this] { CBManagerID->setChecked(true); });
    }
    // The empty row below the criteria takes the spare height, keeping the rows at the top.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
}

void OrderSearchExtraPage::reset()
{
    EPartnerID->clear();
    CBPartnerID->setChecked(false);
    if (CBManagerID)
        CBManagerID->setChecked(false);
}

void OrderSearchExtraPage::fill(search::OrderSearchCriteria &criteria) const
{
    criteria.partnerId = searchIntegerIf(CBPartnerID, EPartnerID);
    // The manager is read only when its box exists and is ticked; ticked with nothing chosen, the
    // criterion is set to nothing.
    if (CBManagerID && CBManagerID->isChecked())
        criteria.managerId = chosenId(DBManager);
}

void OrderSearchExtraPage::loadLookups(const QList<search::LookupItem> &managers)
{
    // Without a manager lookup the items are ignored.
    if (DBManager)
        fillLookup(DBManager, managers);
}

} // namespace orders::ui
