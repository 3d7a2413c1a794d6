/*
 * Creates draft orders and answers questions about them. makeDraft runs everything in one
 * transaction. A new order gets a single fixed row. Every other kind copies a source order row,
 * then its basket lines and then its client fields, all under the new draft id. The source rows
 * come from the archive tables or the draft tables, and the target is always the draft tables.
 * insertCopy decides, per kind, which leading columns come from the source and which are set
 * fresh. The rest of the file checks whether a placed order may be edited, finds the draft already
 * editing it, and deletes a draft through archive::deleteDrafts.
 */
#include "orders/editor/DraftOrders.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/archive/ArchiveActions.h"
#include "platform/Failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders::editor {
namespace {

QString storedDateTime(const QDateTime &when)
{
    // Zero-padded 24-hour text in the same pattern readDraftOrder parses back.
    return when.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

// The columns every copy takes from its source as they stand.
constexpr QStringView kCopiedColumns =
    u"client_id, partner_id, disc_sum, cond_name, cond_cost, deliv_name, deliv_cost, payment_name, "
    u"payment_cost, payment_id, itogo_sum, total_sum, notice, partner_sum, deliv_id, cond_code, inside_note";

// The same list is used both as the INSERT target and as the SELECT source, so each source column
// lands in the column of the same name.
constexpr QStringView kLineColumns =
    u"store_id, code, meas, name, param_name, param_personal, param_value_id, price, new_price, status, how, "
    u"part_proc, part_value, modify_code, prov_price, provider_id, tax, inside_disc";

constexpr QStringView kFieldColumns = u"field_id, name, tab_name, tlevel, absindex, isfolder, value_text";

qint64 insertNewOrder(const QSqlDatabase &db, const DraftRequest &request)
{
    // Folder 3, order_id 0 (no placed order behind it) and get_payment 1; code, time and currency
    // are bound from the request.
    const QSqlQuery query = core::db::runSql(
        db,
        u"INSERT INTO draft_order (folder, order_id, code, date_time, get_payment, payment_curr) "
        u"VALUES (3, 0, ?, ?, 1, ?)"_s,
        {kNewOrderCode.toString(), storedDateTime(request.now), request.baseCurrencyName});
    return query.lastInsertId().toLongLong();
}

// Copies one order row into draft_order and returns the new id. The eight entries of head line up
// by position with order_id through sid in the INSERT list. For an edit copy they take the
// source's id as order_id and keep its code, time, manager, status and payment.
qint64 insertCopy(const QSqlDatabase &db, const DraftRequest &request, const QString &orders)
{
    // The columns that differ between the kinds; the rest are copied.
    QString head;
    QVariantList values;
    switch (request.kind) {
    case DraftKind::EditCopy:
        head = u"id, code, date_time, manager_id, status, get_payment, payment_curr, sid"_s;
        break;
    case DraftKind::NewFromClosed:
        // Gives order_id 0, a fresh code and time, manager 0, status 0 and get_payment 1. The
        // currency is copied, and so is sid; the later case sets sid to NULL instead.
        head = u"0, ?, ?, 0, 0, 1, payment_curr, sid"_s;
        values = {kNewOrderCode.toString(), storedDateTime(request.now)};
        break;
    case DraftKind::NewFromCurrent:
    case DraftKind::NewOrder:
        head = u"0, ?, ?, 0, 0, 1, payment_curr, NULL"_s;
        values = {kNewOrderCode.toString(), storedDateTime(request.now)};
        break;
    }
    // Bound last because the WHERE placeholder follows the two in head; an edit copy binds only
    // this one.
    values << request.sourceId;
    const QString sql = u"INSERT INTO draft_order (folder, order_id, code, date_time, manager_id, status, "
                        u"get_payment, payment_curr, sid, send_email, %1) "
                        u"SELECT 3, %2, 1, %1 FROM %3 WHERE id = ?"_s.arg(kCopiedColumns, head, orders);
    const QSqlQuery query = core::db::runSql(db, sql, values);
    // Zero rows means the source id matched nothing. The throw leaves makeDraft before its commit.
    if (query.numRowsAffected() != 1)
        throw platform::Failure(u"Заказ, с которого делается копия, не найден."_s);
    return query.lastInsertId().toLongLong();
}

} // namespace

qint64 makeDraft(const QSqlDatabase &db, const DraftRequest &request)
{
    core::db::Transaction transaction(db);
    // A new order has no source, so no lines or fields are copied.
    if (request.kind == DraftKind::NewOrder) {
        const qint64 id = insertNewOrder(db, request);
        transaction.commit();
        return id;
    }
    // The source decides which table family to read from.
    const bool placed = request.source == DraftSource::Placed;
    const QString orders = placed ? u"archive_order"_s : u"draft_order"_s;
    const QString lines = placed ? u"archive_basket"_s : u"draft_basket"_s;
    const QString fields = placed ? u"archive_client_field"_s : u"draft_client_field"_s;
    const qint64 id = insertCopy(db, request, orders);
    // ORDER BY id inserts the lines in the source's line order, each with the new draft id in
    // place of the source's order_id.
    core::db::runSql(db,
                     u"INSERT INTO draft_basket (order_id, %1) SELECT ?, %1 FROM %2 WHERE order_id = ? ORDER BY id"_s
                         .arg(kLineColumns, lines),
                     {id, request.sourceId});
    core::db::runSql(db,
                     u"INSERT INTO draft_client_field (order_id, %1) SELECT ?, %1 FROM %2 WHERE order_id = ?"_s.arg(
                         kFieldColumns, fields),
                     {id, request.sourceId});
    transaction.commit();
    return id;
}

bool placedOrderEditable(const QSqlDatabase &db, qint64 placedOrderId)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT COALESCE(status_was, 0), COALESCE(status, 0) FROM archive_order WHERE id = ?"_s,
        {placedOrderId});
    if (!query.next())
        return false;
    // A missing row gives false. Both values must be at most 2: status_was 1 with status 3 is
    // refused.
    return query.value(0).toInt() <= 2 && query.value(1).toInt() <= 2;
}

std::optional<qint64> editCopyOf(const QSqlDatabase &db, qint64 placedOrderId)
{
    // If several drafts point at the same placed order, the one with the lowest id is returned.
    QSqlQuery query =
        core::db::runSql(db, u"SELECT id FROM draft_order WHERE order_id = ? ORDER BY id LIMIT 1"_s, {placedOrderId});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

void deleteDraft(const QSqlDatabase &db, qint64 draftId)
{
    archive::deleteDrafts(db, {draftId});
}

} // namespace orders::editor
