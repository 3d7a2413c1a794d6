#pragma once

// The delivery variants (`delivery`, a tree of folders and variants) with the
// two row tables of a variant: the rates by total tax (`delivery_multiplex`)
// and the fixed sums by order sum (`delivery_cost`). What the delivery window
// adds to the shared tree editor: its captions, how the panel's texts become
// stored values, the rows of the two grids and their copy to another variant.
//
// Within one variant a threshold (`tax_from`, `sum_from`) is kept unique.
// Thresholds are compared as the column keeps them, at two decimals: "10,004"
// is 10,00 and clashes with a stored 10,00.

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace orders {

inline constexpr char16_t kNewDeliveryCaption[] = u"Новый вариант доставки ";
inline constexpr char16_t kDeleteDeliveryQuestion[] = u"Удалить вариант доставки?";

QStringList deliveryPanelColumns(); // descr, free_from, suma, suma_curr_id, proc

// The panel's texts as the user left them.
struct DeliveryPanel
{
    QString descr;
    QString freeFrom;
    QString suma;
    qint64 sumaCurrId = 0;
    QString proc;
};

// The values written back: amounts read as typed (typedFigure) at two decimals
// (a text that is no number stores 0); `suma_curr_id` only when the shop has
// currencies, so an empty currency list never clears it.
QVariantMap deliveryPanelValues(const DeliveryPanel &panel, bool hasCurrencies);

// The two row tables of a variant.
enum class DeliveryTable { Rates, Costs };

struct DeliveryRate
{
    core::Money taxFrom;   // two decimals
    core::Money multiplex; // four decimals
};

struct DeliveryCost
{
    core::Money sumFrom; // two decimals
    core::Money cost;    // two decimals
    qint64 costCurrId = 0;
};

// The grids' statements, the variant bound to their one parameter, key `id`:
// rates (id, tax_from, multiplex) by `tax_from`; costs (id, sum_from, cost,
// cost_curr_id, curr_name: the currency's name, empty without one) by `sum_from`.
QString deliveryRateListSql();
QString deliveryCostListSql();

std::optional<DeliveryRate> readDeliveryRate(const QSqlDatabase &db, qint64 id);
std::optional<DeliveryCost> readDeliveryCost(const QSqlDatabase &db, qint64 id);

// Adds (rowId 0) or updates a row of the variant, amounts rounded to their
// columns. When another row of the variant has the same threshold, throws
// platform::Failure with the duplicate message below and stores nothing.
// Returns the row's id.
qint64 storeDeliveryRate(const QSqlDatabase &db, qint64 deliveryId, qint64 rowId, const DeliveryRate &rate);
qint64 storeDeliveryCost(const QSqlDatabase &db, qint64 deliveryId, qint64 rowId, const DeliveryCost &cost);
QString duplicateRateMessage(); // "Тариф действующий при такой суммарной таксе заказа уже определен!"
QString duplicateCostMessage(); // "Фиксированная сумма, назначемая при такой сумме заказа уже определена!"

// Deletes the rows (one transaction).
void deleteDeliveryRows(const QSqlDatabase &db, DeliveryTable rows, const QList<qint64> &ids);
QString deleteDeliveryRowsQuestion(DeliveryTable rows);

// The copy of dragged rows onto another variant, in one transaction: a row
// whose threshold the target already has overwrites that row's values, the
// others are added; the source rows stay. Refused (false, nothing written)
// when the target is no variant (a folder or a missing row) or when one of
// the rows already belongs to the target.
bool copyDeliveryRows(const QSqlDatabase &db, DeliveryTable rows, const QList<qint64> &ids, qint64 targetId);

// True when the row is a delivery variant (not a folder, and present).
bool isDeliveryVariant(const QSqlDatabase &db, qint64 id);

} // namespace orders
