#pragma once

// A draft order's own columns as one value: what the order editor loads when
// it opens a draft and writes back when it saves it into a folder. The money
// figures travel in orders::StoredOrderFigures, read and written by the order
// arithmetic (orders/arithmetic/OrderFigures.h); this adds the rest.

#include "orders/arithmetic/OrderFigures.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders::editor {

struct DraftOrder
{
    qint64 id = 0;
    qint64 orderId = 0; // the placed order this draft edits; 0 for a new order
    QString code;
    QDateTime dateTime;
    int status = 0;     // 0 new, 1 accepted, 2 in delivery
    int getPayment = 1; // 1 not paid, 2 paid
    qint64 managerId = 0;
    qint64 clientId = 0;
    QString clientEmail;
    QString notice;
    QString insideNote;
    QString sendNote;
    bool sendEmail = false;
    bool errorIgnore = false;
    StoredOrderFigures figures;
};

// Nothing when the draft is missing. Empty numbers read 0. Throws platform::Failure.
std::optional<DraftOrder> readDraftOrder(const QSqlDatabase &db, qint64 draftId);

// Writes `folder` and every saved column into the draft's row in one
// transaction; `sid`, `partner_login`, `manager_name`, `order_id` and `code`
// stay. The order desk's editor leaves `manager_id` alone (writeManager false).
void saveDraftOrder(const QSqlDatabase &db, const DraftOrder &order, int folder, bool writeManager);

// What a save into a folder came to.
enum class SaveOutcome {
    Saved,
    NoGoods,    // folder 1 refused: the order has no line
    NoCustomer, // folder 1 refused: nothing about the customer; every field offered again
};
struct ClientFieldEdit;
// The editor's save as one unit of work: the customer grid's edits written,
// the empty fields removed, for folder 1 the two checks (a refusal keeps the
// edits and the removal, and after NoCustomer every field is added again),
// then the record written. One transaction, one commit.
SaveOutcome saveEditedDraft(const QSqlDatabase &db, const DraftOrder &order, const QList<ClientFieldEdit> &edits,
                            int folder, bool writeManager);

// The managers an order may be given, by `pos`.
struct OrderManager
{
    qint64 id = 0;
    QString name;
};
QList<OrderManager> orderManagers(const QSqlDatabase &db);

} // namespace orders::editor
