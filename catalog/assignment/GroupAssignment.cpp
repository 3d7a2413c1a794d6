/*
 * Describes each link kind (parameter or discount) by its texts, tree table and link table,
 * collects the goods ids of a chosen scope, and writes or deletes link rows in batches. The usual
 * path starts with `goodsOfScope`, whose ids then go to `linkGoods`. `linkGoods` builds each batch
 * statement from the link table and column of `assignmentDef`, binds ids into prepared SQLite
 * statements, and runs all batches inside one transaction.
 */
#include "catalog/assignment/GroupAssignment.h"

#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace catalog {

const AssignmentDef &assignmentDef(AssignmentTable table)
{
    // The array is indexed by int(table), so its order must follow the enum: Param at 0, Discount
    // at 1.
    static const AssignmentDef defs[] = {
        {u"TFSetParam"_s, u"Выбор параметра"_s, u"param"_s, u"Параметры"_s, u"store_param"_s, u"param_id"_s,
         u"Необходимо указать каким товарам надо установить параметр!"_s,
         u"Назначение параметра выполнено!"_s, u"Действительно выполнить сброс выбранного параметра?"_s,
         u"Сброс параметра выполнен!"_s},
        {u"TFSetDiscount"_s, u"Выбор скидки"_s, u"discount"_s, u"Скидки"_s, u"store_disc"_s, u"disc_id"_s,
         u"Необходимо указать каким товарам надо установить скидку!"_s, u"Назначение скидки выполнено!"_s,
         u"Действительно выполнить сброс выбранной скидки?"_s, u"Сброс скидки выполнен!"_s},
    };
    return defs[int(table)];
}

QList<qint64> goodsOfScope(const QSqlDatabase &db, const BulkGoods &goods)
{
    QList<qint64> ids;
    switch (goods.scope) {
    case GoodsScope::Selected:
        // Selected goods come back exactly as the caller gave them, with no query.
        return goods.selectedIds;
    case GoodsScope::SectionAndSubsections: {
        QSqlQuery section =
            core::db::runSql(db, u"SELECT absindex, tlevel FROM topic WHERE id = ?"_s, {goods.sectionId});
        // An unknown section id gives an empty list.
        if (!section.next())
            return ids;
        const qint64 start = section.value(0).toLongLong();
        const qint64 level = section.value(1).toLongLong();
        // The branch ends at the first later topic that is not deeper. For example, take a section
        // at absindex 10 with level 2, followed by topics 11 and 12 at level 3 and topic 13 at
        // level 2. Then stop is 13 and the branch covers 10 to 12.
        QSqlQuery end = core::db::runSql(
            db, u"SELECT min(absindex) FROM topic WHERE absindex > ? AND tlevel <= ?"_s, {start, level});
        end.next();
        // When no later topic ends the branch, stop becomes the largest qint64, so the range runs
        // to the end of the tree.
        const qint64 stop =
            end.value(0).isNull() ? std::numeric_limits<qint64>::max() : end.value(0).toLongLong();
        // One statement for the whole branch, in tree order, section by section.
        QSqlQuery rows = core::db::runSql(db,
                                          u"SELECT ts.store_id FROM topic t JOIN topic_store ts "
                                          u"ON ts.topic_id = t.id WHERE t.absindex >= ? AND t.absindex < ? "
                                          u"ORDER BY t.absindex, ts.pos"_s,
                                          {start, stop});
        while (rows.next())
            ids.append(rows.value(0).toLongLong());
        return ids;
    }
    case GoodsScope::WholeShop: {
        QSqlQuery rows = core::db::runSql(db, u"SELECT id FROM store ORDER BY id"_s);
        while (rows.next())
            ids.append(rows.value(0).toLongLong());
        return ids;
    }
    }
    return ids;
}

namespace {

// Goods per statement: each batch is one multi-row insert (or one delete over
// a list of ids), which spares SQLite and the driver a round per goods. Two
// values per goods stay under SQLite's oldest limit of 999 bound values.
constexpr qsizetype kBatch = 400;

// The statement for a batch of `count` goods; the table and column names come
// from the definitions above, never from input.
QString batchSql(const AssignmentDef &def, bool link, qsizetype count)
{
    // Each goods takes "(?, ?)" in the insert and "?" in the delete's id list.
    QStringList marks(count, link ? u"(?, ?)"_s : u"?"_s);
    // OR IGNORE lets a row that a constraint rejects be skipped instead of failing the whole
    // batch.
    if (link)
        return u"INSERT OR IGNORE INTO "_s + def.linkTable + u" (store_id, "_s + def.linkColumn + u") VALUES "_s +
               marks.join(u", "_s);
    return u"DELETE FROM "_s + def.linkTable + u" WHERE "_s + def.linkColumn + u" = ? AND store_id IN ("_s +
           marks.join(u", "_s) + u')';
}

} // namespace

void linkGoods(const QSqlDatabase &db, AssignmentTable table, qint64 id, const QList<qint64> &goods,
               bool link, const platform::Progress &progress)
{
    const AssignmentDef &def = assignmentDef(table);
    sqlite3 *handle = core::db::sqliteHandle(db);
    core::db::Transaction transaction(db);
    // Every batch but the last is full and runs the same prepared statement.
    core::db::RawStatement full;
    core::db::RawStatement last;
    const qint64 total = goods.size();
    platform::report(progress, 0, total);
    for (qsizetype first = 0; first < goods.size(); first += kBatch) {
        const qsizetype count = std::min(kBatch, goods.size() - first);
        const bool isFull = count == kBatch;
        if (isFull && !full.isValid())
            full = core::db::RawStatement(handle, batchSql(def, link, kBatch));
        else if (!isFull)
            last = core::db::RawStatement(handle, batchSql(def, link, count));
        core::db::RawStatement &statement = isFull ? full : last;
        // SQLite parameters are numbered from 1.
        int index = 1;
        // The delete binds the link id first, for "linkColumn = ?", and then the goods ids. The
        // insert binds pairs in (store_id, linkColumn) order.
        if (!link)
            statement.bindInteger(index++, id);
        for (qsizetype k = first; k < first + count; ++k) {
            statement.bindInteger(index++, goods.at(k));
            if (link)
                statement.bindInteger(index++, id);
        }
        // `next` runs the statement; `reset` lets the same prepared statement take the next
        // batch's bindings.
        statement.next();
        statement.reset();
        // Progress counts list entries, so a goods listed twice counts twice. With an empty list
        // the loop never runs and only 0 of 0 is reported.
        platform::report(progress, first + count, total);
    }
    transaction.commit();
}

} // namespace catalog
