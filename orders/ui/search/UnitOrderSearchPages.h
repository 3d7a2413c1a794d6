#pragma once

// The four pages of the order search window (TFOrderSearch): each shows its
// criteria, ticks a criterion's box as the user fills it in, resets itself
// and adds what is ticked to the search criteria (orders/search/OrderSearch.h).

#include "orders/search/OrderSearch.h"

#include <QSqlDatabase>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace orders::ui {

// "Заказ": code, sum with its tolerance, dates, payment and status boxes.
class OrderSearchOrderPage : public QWidget
{
    Q_OBJECT
public:
    explicit OrderSearchOrderPage(QWidget *parent);
    void reset(const QDate &today);
    void fill(search::OrderSearchCriteria &criteria) const;

private:
    void chooseTolerance(int index);

    QCheckBox *CBOrderCode;
    QLineEdit *EOrderCode;
    QCheckBox *CBOrderSum;
    QLineEdit *EOrderSum;
    QLineEdit *EOrderDelta;
    QComboBox *CBOrderDeltaProc;
    QCheckBox *CBOrderDateStart;
    QDateEdit *DTOrderDateStart;
    QCheckBox *CBOrderDateEnd;
    QDateEdit *DTOrderDateEnd;
    QCheckBox *CBPayment1;
    QCheckBox *CBPayment2;
    QCheckBox *CBStatus;
    QList<QCheckBox *> m_statuses; // CBStatus0 ... CBStatus4
};

// "Товар": goods code, goods name, supplier.
class OrderSearchGoodsPage : public QWidget
{
    Q_OBJECT
public:
    explicit OrderSearchGoodsPage(QWidget *parent);
    void reset();
    void fill(search::OrderSearchCriteria &criteria) const;
    void loadLookups(const QList<search::LookupItem> &providers);

private:
    QCheckBox *CBGoodsCode;
    QLineEdit *EGoodsCode;
    QCheckBox *CBGoodsName;
    QLineEdit *EGoodsName;
    QCheckBox *CBProvider;
    QComboBox *DBProvider;
};

// "Покупатель": a registration field's value, the customer's id.
class OrderSearchClientPage : public QWidget
{
    Q_OBJECT
public:
    explicit OrderSearchClientPage(QWidget *parent);
    void reset();
    void fill(search::OrderSearchCriteria &criteria) const;
    void loadLookups(const QList<search::LookupItem> &fields);

private:
    QCheckBox *CBClientField;
    QComboBox *DBLCBClient;
    QLineEdit *EClientField;
    QCheckBox *CBClientID;
    QLineEdit *EClientID;
};

// "Дополнительно": the partner's id and, where the program has managers, the
// order's manager.
class OrderSearchExtraPage : public QWidget
{
    Q_OBJECT
public:
    OrderSearchExtraPage(QWidget *parent, bool byManager);
    void reset();
    void fill(search::OrderSearchCriteria &criteria) const;
    void loadLookups(const QList<search::LookupItem> &managers);

private:
    QCheckBox *CBPartnerID;
    QLineEdit *EPartnerID;
    QCheckBox *CBManagerID = nullptr;
    QComboBox *DBManager = nullptr;
};

// Fills a lookup with its items (the id as the item's data), keeping the
// chosen id when it is still offered; nothing chosen otherwise.
void fillLookup(QComboBox *box, const QList<search::LookupItem> &items);
// The chosen item's id, nothing when none is chosen.
std::optional<qint64> chosenId(const QComboBox *box);

} // namespace orders::ui
