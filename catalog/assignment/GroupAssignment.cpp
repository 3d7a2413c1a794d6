#include "catalog/assignment/GroupAssignment.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

#include <limits>

using namespace Qt::StringLiterals;

namespace catalog {

const AssignmentDef &assignmentDef(AssignmentTable table)
{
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
        return goods.selectedIds;
    case GoodsScope::SectionAndSubsections: {
        QSqlQuery section =
            core::db::runSql(db, u"SELECT absindex, tlevel FROM topic WHERE id = ?"_s, {goods.sectionId});
        if (!section.next())
            return ids;
        const qint64 start = section.value(0).toLongLong();
        const qint64 level = section.value(1).toLongLong();
        QSqlQuery end = core::db::runSql(
            db, u"SELECT min(absindex) FROM topic WHERE absindex > ? AND tlevel <= ?"_s, {start, level});
        end.next();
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

void linkGoods(const QSqlDatabase &db, AssignmentTable table, qint64 id, const QList<qint64> &goods,
               bool link, const platform::Progress &progress)
{
    const AssignmentDef &def = assignmentDef(table);
    // The table and column names come from the definitions above, never from input.
    const QString sql =
        link ? u"INSERT OR IGNORE INTO "_s + def.linkTable + u" (store_id, "_s + def.linkColumn +
                   u") VALUES (?, ?)"_s
             : u"DELETE FROM "_s + def.linkTable + u" WHERE store_id = ? AND "_s + def.linkColumn + u" = ?"_s;
    core::db::Transaction transaction(db);
    QSqlQuery statement = core::db::prepare(db, sql);
    const qint64 total = goods.size();
    platform::report(progress, 0, total);
    qint64 done = 0;
    for (qint64 goodsId : goods) {
        statement.bindValue(0, goodsId);
        statement.bindValue(1, id);
        core::db::execPrepared(statement);
        platform::report(progress, ++done, total);
    }
    transaction.commit();
}

} // namespace catalog
