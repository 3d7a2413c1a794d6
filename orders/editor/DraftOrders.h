#pragma once

// Making a draft order: a new order, an edit copy of a placed order, a new
// order made from a done or annulled one, and a new order based on the current
// one (placed or draft). Each is one transaction: the `draft_order` row from
// typed values, then the source's lines and customer fields copied with one
// INSERT ... SELECT each, so a failure halfway leaves no draft behind.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders::editor {

enum class DraftKind {
    NewOrder,       // empty, folder 3, "Новый заказ"
    EditCopy,       // a copy of a placed order that edits it (order_id kept)
    NewFromClosed,  // a new order from a done or annulled placed order (keeps its sid)
    NewFromCurrent, // a new order based on the current order of any tab (sid empty)
};

// Where the order copied lives: the placed orders or the drafts.
enum class DraftSource { Placed, Draft };

struct DraftRequest
{
    DraftKind kind = DraftKind::NewOrder;
    DraftSource source = DraftSource::Placed;
    qint64 sourceId = 0;      // the order copied; unused for a new order
    QString baseCurrencyName; // payment_curr of a new order
    QDateTime now;            // date_time of every kind but the edit copy
};

// The code a new order carries until the storefront gives it its own.
inline constexpr QStringView kNewOrderCode = u"Новый заказ";

// Makes the draft and returns its id. Throws platform::Failure (nothing made)
// on an SQL error or when the source order is missing.
qint64 makeDraft(const QSqlDatabase &db, const DraftRequest &request);

// A placed order may be edited while both its confirmed and its local status
// are at most 2 (new, accepted, in delivery); an empty status counts as 0.
bool placedOrderEditable(const QSqlDatabase &db, qint64 placedOrderId);

// The draft that already edits this placed order, if any.
std::optional<qint64> editCopyOf(const QSqlDatabase &db, qint64 placedOrderId);

// Removes a draft with its lines and customer fields, in one transaction.
void deleteDraft(const QSqlDatabase &db, qint64 draftId);

} // namespace orders::editor
