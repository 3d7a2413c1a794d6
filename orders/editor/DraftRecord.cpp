/*
 * Maps a draft_order row to and from DraftOrder, with the money figures read and written by
 * readStoredOrderFigures and writeStoredOrderFigures. saveEditedDraft is the editor's save: inside
 * one transaction it writes the client field edits and removes empty fields, runs the folder 1
 * checks, and calls saveDraftOrder only when no check refuses. orderManagers supplies the manager
 * choices.
 */
#include "orders/editor/DraftRecord.h"

#include "core/sql/Sql.h"
#include "orders/editor/DraftClientFields.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders::editor {

std::optional<DraftOrder> readDraftOrder(const QSqlDatabase &db, qint64 draftId)
{
    QSqlQuery query = core::db::runSql(db,
                                       u"SELECT order_id, code, date_time, status, get_payment, manager_id, "
                                       u"client_id, client_email, notice, inside_note, send_note, send_email, "
                                       u"error_ignore FROM draft_order WHERE id = ?"_s,
                                       {draftId});
    if (!query.next())
        return std::nullopt;
    // A draft whose figures cannot be read is reported as missing, the same as an absent row.
    const auto figures = readStoredOrderFigures(db, draftId);
    if (!figures)
        return std::nullopt;
    DraftOrder order;
    order.id = draftId;
    order.orderId = query.value(0).toLongLong();
    order.code = query.value(1).toString();
    order.dateTime = QDateTime::fromString(query.value(2).toString(), u"yyyy-MM-dd hh:mm:ss"_s);
    // When the full pattern fails, the text is read as a date alone at midnight. If that fails
    // too, dateTime stays invalid.
    if (!order.dateTime.isValid()) // a date stored without its time
        order.dateTime = QDateTime(QDate::fromString(query.value(2).toString(), u"yyyy-MM-dd"_s), QTime(0, 0));
    order.status = query.value(3).toInt();
    order.getPayment = query.value(4).toInt();
    order.managerId = query.value(5).toLongLong();
    order.clientId = query.value(6).toLongLong();
    order.clientEmail = query.value(7).toString();
    order.notice = query.value(8).toString();
    order.insideNote = query.value(9).toString();
    order.sendNote = query.value(10).toString();
    // Any nonzero value is true; NULL reads 0 and so false.
    order.sendEmail = query.value(11).toInt() != 0;
    order.errorIgnore = query.value(12).toInt() != 0;
    order.figures = *figures;
    return order;
}

void saveDraftOrder(const QSqlDatabase &db, const DraftOrder &order, int folder, bool writeManager)
{
    core::db::Transaction transaction(db);
    // An invalid dateTime binds a null value rather than an empty string.
    const QVariant when =
        order.dateTime.isValid() ? QVariant(order.dateTime.toString(u"yyyy-MM-dd hh:mm:ss"_s)) : QVariant();
    core::db::runSql(db,
                     u"UPDATE draft_order SET folder = ?, client_id = ?, client_email = ?, date_time = ?, "
                     u"status = ?, get_payment = ?, notice = ?, inside_note = ?, send_note = ?, send_email = ?, "
                     u"error_ignore = ? WHERE id = ?"_s,
                     {folder, order.clientId, order.clientEmail, when, order.status, order.getPayment, order.notice,
                      order.insideNote, order.sendNote, int(order.sendEmail), int(order.errorIgnore), order.id});
    // manager_id gets its own UPDATE so that callers passing false leave it untouched.
    if (writeManager)
        core::db::runSql(db, u"UPDATE draft_order SET manager_id = ? WHERE id = ?"_s, {order.managerId, order.id});
    writeStoredOrderFigures(db, order.id, order.figures);
    transaction.commit();
}

SaveOutcome saveEditedDraft(const QSqlDatabase &db, const DraftOrder &order, const QList<ClientFieldEdit> &edits,
                            int folder, bool writeManager)
{
    core::db::Transaction transaction(db);
    // Edits and the removal of empty fields come before the checks, so the final commit keeps them
    // even when the save is refused.
    writeClientFieldEdits(db, order.id, edits);
    removeEmptyClientFields(db, order.id);
    SaveOutcome outcome = SaveOutcome::Saved;
    // Only folder 1 runs the goods and customer checks; other folders always save.
    if (folder == 1) {
        switch (sendRefusal(db, order.id, order.clientId)) {
        case SendRefusal::NoGoods: outcome = SaveOutcome::NoGoods; break;
        case SendRefusal::NoCustomer:
            // Every client field is added back so the user has them all to fill in.
            addAllClientFields(db, order.id);
            outcome = SaveOutcome::NoCustomer;
            break;
        case SendRefusal::None: break;
        }
    }
    // A refusal skips the row write, so the folder and the other columns keep their earlier
    // values.
    if (outcome == SaveOutcome::Saved)
        saveDraftOrder(db, order, folder, writeManager);
    transaction.commit();
    return outcome;
}

QList<OrderManager> orderManagers(const QSqlDatabase &db)
{
    // pos only orders the rows; each manager keeps just its id and name.
    QSqlQuery query = core::db::runSql(db, u"SELECT id, name, pos FROM manager ORDER BY pos"_s);
    QList<OrderManager> managers;
    while (query.next())
        managers.append({query.value(0).toLongLong(), query.value(1).toString()});
    return managers;
}

} // namespace orders::editor
