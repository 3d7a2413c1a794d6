// The order editor's work on the generated shop's largest order: making its
// edit copy (one transaction, the lines and fields copied with one
// INSERT ... SELECT each), opening the copy as the editor does (the draft's
// record and figures with the basket worked out, the basket list with its
// footers, every registration field added in one transaction and listed with
// its presets) and saving it into the folder "to send" (the grid's edits, the
// empty fields removed, the checks, the record, in one transaction). The windows themselves are
// not built here: bench_orders runs without a display; what they add is
// painting. Each step stands beside the same statements stepped through the
// SQLite C API in the same run.
//
// Target: each step < 100 ms.
#include "bench/BenchHelpers.h"
#include "bench/Verdict.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/SqlGridModel.h"
#include "core/sql/Transaction.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/arithmetic/OrderFigures.h"
#include "orders/editor/DraftClientFields.h"
#include "orders/editor/DraftOrders.h"
#include "orders/editor/DraftRecord.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void editorLine(const char *what, double ms, double referenceMs)
{
    std::printf("%-44s %9.1f ms   raw %9.1f ms   ratio %5.2f   (< 100 ms) %s\n", what, ms, referenceMs,
                referenceMs > 0 ? ms / referenceMs : 0.0, bench::verdict(ms < 100));
    std::fflush(stdout);
}

void stepEditorSql(sqlite3 *db, const QString &sql, const QVariantList &values = {})
{
    core::db::RawStatement statement(db, sql);
    statement.bindValues(values);
    while (statement.next()) {
        for (int c = 0; c < sqlite3_column_count(statement.get()); ++c)
            sqlite3_column_text(statement.get(), c);
    }
}

} // namespace

void benchEditor(QSqlDatabase db)
{
    namespace editor = orders::editor;
    sqlite3 *raw = core::db::sqliteHandle(db);
    const qint64 largest = bench::scalarOf(
        db,
        u"SELECT order_id FROM archive_basket GROUP BY order_id ORDER BY COUNT(*) DESC, order_id LIMIT 1"_s);
    std::printf(
        "largest order %lld: %lld lines, %lld customer fields\n", largest,
        bench::scalarOf(db, u"SELECT COUNT(*) FROM archive_basket WHERE order_id = ?"_s, {largest}),
        bench::scalarOf(db, u"SELECT COUNT(*) FROM archive_client_field WHERE order_id = ?"_s, {largest}));

    QElapsedTimer clock;
    clock.start();
    const qint64 draft = editor::makeDraft(db, {.kind = editor::DraftKind::EditCopy,
                                                .source = editor::DraftSource::Placed,
                                                .sourceId = largest,
                                                .now = QDateTime::currentDateTime()});
    const double copy = bench::msSince(clock);
    clock.restart();
    {
        core::db::Transaction transaction(db);
        stepEditorSql(raw,
                      u"INSERT INTO draft_order (folder, order_id, code, send_email) "
                      "SELECT 3, id, code, 1 FROM archive_order WHERE id = ?"_s,
                      {largest});
        const qint64 id = sqlite3_last_insert_rowid(raw);
        stepEditorSql(
            raw,
            u"INSERT INTO draft_basket (order_id, store_id, name, price, new_price, how) "
            "SELECT ?, store_id, name, price, new_price, how FROM archive_basket WHERE order_id = ?"_s,
            {id, largest});
        stepEditorSql(raw,
                      u"INSERT INTO draft_client_field (order_id, field_id, value_text) "
                      "SELECT ?, field_id, value_text FROM archive_client_field WHERE order_id = ?"_s,
                      {id, largest});
        // The reference's rows go again: the run measures, it does not keep.
        stepEditorSql(raw, u"DELETE FROM draft_basket WHERE order_id = ?"_s, {id});
        stepEditorSql(raw, u"DELETE FROM draft_client_field WHERE order_id = ?"_s, {id});
        stepEditorSql(raw, u"DELETE FROM draft_order WHERE id = ?"_s, {id});
        transaction.commit();
    }
    editorLine("edit copy of the largest order", copy, bench::msSince(clock));

    clock.restart();
    const auto record = editor::readDraftOrder(db, draft);
    orders::OrderFigures figures;
    figures.open(db, draft, orders::readCurrencyConversion(db));
    core::db::SqlGridModel basket;
    basket.setColumns({{.field = u"name"_s, .footer = core::db::GridColumn::Footer::Count},
                       {.field = u"itogo"_s,
                        .kind = core::db::GridColumn::Kind::Money,
                        .footer = core::db::GridColumn::Footer::Sum}});
    basket.setQuery(db, orders::archive::goodsListSql(orders::archive::DraftTab), {draft}, u"id"_s);
    basket.columnSum(u"itogo"_s);
    basket.value(0, u"name"_s);
    editor::addAllClientFields(db, draft);
    const QList<editor::ClientFieldRow> fields = editor::shownClientFields(db, draft);
    if (!fields.isEmpty())
        editor::fieldPresetValues(db, fields.first().fieldId);
    const double open = bench::msSince(clock);
    clock.restart();
    stepEditorSql(raw, u"SELECT * FROM draft_order WHERE id = ?"_s, {draft});
    stepEditorSql(raw,
                  u"SELECT TOTAL(how * new_price), TOTAL(how * part_value), TOTAL(how * tax) "
                  "FROM draft_basket WHERE order_id = ?"_s,
                  {draft});
    stepEditorSql(raw, u"SELECT * FROM currency"_s);
    stepEditorSql(
        raw, u"SELECT * FROM (%1) LIMIT 64"_s.arg(orders::archive::goodsListSql(orders::archive::DraftTab)),
        {draft});
    stepEditorSql(raw, u"SELECT COUNT(*), TOTAL(new_price * how) FROM draft_basket WHERE order_id = ?"_s,
                  {draft});
    {
        // Every field offered: the same two statements in a transaction of their
        // own. The rows are written with other values than the editor's, so that
        // the reference really writes (SQLite skips a commit that changed nothing).
        core::db::Transaction transaction(db);
        stepEditorSql(raw,
                      u"UPDATE draft_client_field AS d SET name = c.name, tlevel = c.tlevel, "
                      "absindex = c.absindex + 4, isfolder = c.isfolder FROM client_field AS c "
                      "WHERE c.id = d.field_id AND d.order_id = ?"_s,
                      {draft});
        stepEditorSql(raw,
                      u"INSERT INTO draft_client_field (order_id, field_id, absindex, value_text, name) "
                      "SELECT ?, c.id, c.absindex + 3, '', c.name FROM client_field AS c WHERE NOT EXISTS "
                      "(SELECT 1 FROM draft_client_field AS d WHERE d.order_id = ? AND d.field_id = c.id)"_s,
                      {draft, draft});
        transaction.commit();
    }
    stepEditorSql(raw, u"SELECT * FROM draft_client_field WHERE order_id = ? ORDER BY absindex"_s, {draft});
    stepEditorSql(raw, u"SELECT set_value FROM client_field_set WHERE client_field_id = 1 ORDER BY pos"_s);
    editorLine("open the edit copy in the editor", open, bench::msSince(clock));

    QList<editor::ClientFieldEdit> edits;
    for (const editor::ClientFieldRow &field : fields) {
        if (!field.isfolder)
            edits.append({field.fieldId, u"значение"_s});
    }
    editor::DraftOrder order = record.value_or(editor::DraftOrder{});
    order.id = draft;
    order.clientId = 5;
    clock.restart();
    order.figures = figures.stored();
    const editor::SaveOutcome outcome = editor::saveEditedDraft(db, order, edits, 1, true);
    editor::shownClientFields(db, draft);
    const double save = bench::msSince(clock);
    clock.restart();
    {
        core::db::Transaction transaction(db);
        core::db::RawStatement update(raw, u"UPDATE draft_client_field SET value_text = ? WHERE order_id = ? "
                                           "AND field_id = ?"_s);
        for (const editor::ClientFieldEdit &edit : std::as_const(edits)) {
            update.bindValues({QString(edit.valueText + u"*"_s), draft, edit.fieldId});
            while (update.next()) {
            }
            update.reset();
        }
        stepEditorSql(raw,
                      u"DELETE FROM draft_client_field WHERE order_id = ? AND COALESCE(value_text, '') = '' "
                      "AND field_id NOT IN (SELECT tindex FROM client_field)"_s,
                      {draft});
        stepEditorSql(raw, u"SELECT 1 FROM draft_basket WHERE order_id = ? LIMIT 1"_s, {draft});
        stepEditorSql(raw, u"SELECT 1 FROM draft_client_field WHERE order_id = ? AND isfolder = 0 LIMIT 1"_s,
                      {draft});
        stepEditorSql(
            raw, u"UPDATE draft_order SET folder = 2, client_id = 6, total_sum = total_sum WHERE id = ?"_s,
            {draft});
        transaction.commit();
    }
    stepEditorSql(raw, u"SELECT * FROM draft_client_field WHERE order_id = ? ORDER BY absindex"_s, {draft});
    editorLine("save the edit copy to send", save, bench::msSince(clock));
    if (outcome != editor::SaveOutcome::Saved)
        std::printf("  (the order was refused: %d)\n", int(outcome));
    editor::deleteDraft(db, draft);
}
