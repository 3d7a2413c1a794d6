/*
 * Reads and writes the values of a parameter in `param_value` for the parameters manager. The six
 * editable fields travel as ParamValueFields: fieldsOf builds them from a query row, and
 * fieldValues turns them back into bind values in kFieldColumns order, so every SELECT, UPDATE and
 * INSERT here must list those columns in that same order. New positions come from the
 * "param_value_pos" counter inside a Transaction that is committed only after every step has run.
 * Sorting does not number the values afresh: it hands out again the positions they already hold.
 */
#include "catalog/parameters/ParamValues.h"

#include "catalog/ValueOrder.h"
#include "core/shopdb/Counters.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>
#include <tuple>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The width of the name column: fieldValues writes a 300-character name as its first 255
// characters.
constexpr int kNameWidth = 255;

// A null column gives a default Money without going through fromStorage; any other value is read
// as a stored double at two decimals.
core::Money amount(const QVariant &stored)
{
    return stored.isNull() ? core::Money() : core::Money::fromStorage(stored.toDouble(), 2);
}

// `first` is the column of `name`, and the five columns after it must follow kFieldColumns order:
// loadParamValues passes 2 (after id and pos), readParamValue passes 0.
ParamValueFields fieldsOf(const QSqlQuery &query, int first)
{
    ParamValueFields f;
    f.name = query.value(first).toString();
    f.descr = query.value(first + 1).toString();
    f.proc = amount(query.value(first + 2));
    f.suma = amount(query.value(first + 3));
    f.tax = amount(query.value(first + 4));
    // A null currency reads as 0.
    f.sumaCurrId = query.value(first + 5).toLongLong();
    return f;
}

const QString kFieldColumns = u"name, descr, proc, suma, tax, suma_curr_id"_s;

// The six values are bound in kFieldColumns order; callers append their remaining placeholders
// after them.
QVariantList fieldValues(const ParamValueFields &f)
{
    return {f.name.left(kNameWidth), f.descr,     f.proc.toStorage(2), f.suma.toStorage(2),
            f.tax.toStorage(2),      f.sumaCurrId};
}

} // namespace

QList<ParamValue> loadParamValues(const QSqlDatabase &db, qint64 paramId)
{
    // Values sharing a `pos` are ordered by id, so the order does not change between loads.
    QSqlQuery query = core::db::runSql(db,
                                       u"SELECT id, pos, "_s + kFieldColumns +
                                           u" FROM param_value WHERE param_id = ? ORDER BY pos, id"_s,
                                       {paramId});
    query.setForwardOnly(true);
    QList<ParamValue> values;
    while (query.next())
        values.append({query.value(0).toLongLong(), query.value(1).toLongLong(), fieldsOf(query, 2)});
    return values;
}

QString paramValueListSql()
{
    return u"SELECT param_value.*, currency.name AS curr_name FROM param_value LEFT JOIN currency "
           u"ON param_value.suma_curr_id = currency.id WHERE param_id = ? ORDER BY pos"_s;
}

std::optional<ParamValueFields> readParamValue(const QSqlDatabase &db, qint64 valueId)
{
    QSqlQuery query =
        core::db::runSql(db, u"SELECT "_s + kFieldColumns + u" FROM param_value WHERE id = ?"_s, {valueId});
    if (!query.next())
        return std::nullopt;
    return fieldsOf(query, 0);
}

void writeParamValue(const QSqlDatabase &db, qint64 valueId, const ParamValueFields &fields)
{
    QVariantList values = fieldValues(fields);
    // The id goes last because `WHERE id = ?` is the seventh placeholder.
    values.append(valueId);
    core::db::runSql(db,
                     u"UPDATE param_value SET name = ?, descr = ?, proc = ?, suma = ?, tax = ?, "
                     u"suma_curr_id = ? WHERE id = ?"_s,
                     values);
}

void finishNewParamValue(const QSqlDatabase &db, qint64 valueId, qint64 paramId,
                         const ParamValueFields &fields)
{
    core::db::Transaction transaction(db);
    // The counter is taken inside the transaction, so it is committed together with the row that
    // uses it.
    const int pos = core::db::nextCounter(db, u"param_value_pos"_s);
    QVariantList values = fieldValues(fields);
    // param_id, pos and id fill placeholders 7 to 9, after the six field values.
    values.append({paramId, pos, valueId});
    QSqlQuery query = core::db::runSql(db,
                                       u"UPDATE param_value SET name = ?, descr = ?, proc = ?, suma = ?, "
                                       u"tax = ?, suma_curr_id = ?, param_id = ?, pos = ? WHERE id = ?"_s,
                                       values);
    // Throwing here comes before commit, so the position taken above is not committed either.
    if (query.numRowsAffected() != 1)
        throw platform::Failure(u"The new value is no longer in the table."_s);
    transaction.commit();
}

QList<qint64> pasteParamValues(const QSqlDatabase &db, const QString &shopDir, const ValueCopyBuffer &buffer,
                               qint64 paramId)
{
    QList<qint64> created;
    QStringList copiedFiles;
    try {
        core::db::Transaction transaction(db);
        // The three statements are prepared once and bound again for each copied id.
        QSqlQuery find =
            core::db::prepare(db, u"SELECT "_s + kFieldColumns + u" FROM param_value WHERE id = ?"_s);
        QSqlQuery icon = core::db::prepare(db, u"SELECT * FROM icons WHERE code = ?"_s);
        QSqlQuery insert = core::db::prepare(db, u"INSERT INTO param_value (param_id, "_s + kFieldColumns +
                                                     u", pos) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
        for (qint64 id : buffer.ids) {
            find.bindValue(0, id);
            core::db::execPrepared(find);
            if (!find.next())
                continue;
            // Read as stored: a copy is the same value, not a re-rounded one.
            QVariantList values{paramId};
            // All six columns are copied raw and bound after param_id, with the new pos last:
            // eight placeholders.
            for (int c = 0; c < 6; ++c)
                values.append(find.value(c));
            // Releases the result of find before the insert and counter statements run.
            find.finish();
            values.append(core::db::nextCounter(db, u"param_value_pos"_s));
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values.at(i));
            core::db::execPrepared(insert);
            // The new id names both the copied icon's code and its file.
            const qint64 newId = insert.lastInsertId().toLongLong();
            created.append(newId);

            // The icon is looked up under the source value's code; a value with no icon is done
            // once its row is inserted.
            icon.bindValue(0, valueIconCode(ValueTable::Param, id));
            core::db::execPrepared(icon);
            if (!icon.next())
                continue;
            const QSqlRecord record = icon.record();
            icon.finish();
            const QString target = valueIconFile(shopDir, ValueTable::Param, newId);
            // QFile::copy does not overwrite an existing file, so a leftover file at the target
            // would make the copy fail.
            QFile::remove(target);
            if (!QFile::copy(valueIconFile(shopDir, ValueTable::Param, id), target))
                continue;
            // Only files this call made are listed, so the catch below removes nothing that was
            // there before.
            copiedFiles.append(target);
            QStringList columns;
            QStringList marks;
            QVariantList iconValues;
            // Every column of the source icon record is copied except `code` and `elem_id`, which
            // are rewritten to point at the new value.
            for (int c = 0; c < record.count(); ++c) {
                columns.append(record.fieldName(c));
                marks.append(u"?"_s);
                if (record.fieldName(c) == "code"_L1)
                    iconValues.append(valueIconCode(ValueTable::Param, newId));
                else if (record.fieldName(c) == "elem_id"_L1)
                    iconValues.append(newId);
                else
                    iconValues.append(record.value(c));
            }
            core::db::runSql(db,
                             u"INSERT OR REPLACE INTO icons ("_s + columns.join(u", "_s) + u") VALUES ("_s +
                                 marks.join(u", "_s) + u')',
                             iconValues);
        }
        transaction.commit();
    } catch (...) {
        // The ids of a rolled-back insert may be handed out again: their files must not stay.
        for (const QString &file : std::as_const(copiedFiles))
            QFile::remove(file);
        // Rethrown so the caller still sees the failure after the files are removed.
        throw;
    }
    return created;
}

int sortParamValues(const QSqlDatabase &db, qint64 paramId, ParamSort sort)
{
    // Loaded in pos, id order; each row pairs a value's id with the position it holds now.
    const QList<ParamValue> values = loadParamValues(db, paramId);
    QList<ListedRow> rows;
    rows.reserve(values.size());
    for (const ParamValue &v : values)
        rows.append({v.id, v.pos});

    QList<qsizetype> order;
    if (sort == ParamSort::NameAscending || sort == ParamSort::NameDescending) {
        QStringList names;
        names.reserve(values.size());
        for (const ParamValue &v : values)
            names.append(v.fields.name);
        // order lists indexes into values in their sorted order.
        order = sortedOrder(names, sort == ParamSort::NameDescending);
    } else {
        order.resize(values.size());
        // Starts from the identity order 0, 1, 2, … so stable_sort keeps the load order for equal
        // keys.
        std::iota(order.begin(), order.end(), qsizetype(0));
        const bool descending = sort == ParamSort::AmountsDescending;
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const ParamValueFields &x = values.at(a).fields;
            const ParamValueFields &y = values.at(b).fields;
            // proc decides first and suma only on a tie; the descending sort reverses both.
            // Ascending, (5,10), (5,3), (0,7) become (0,7), (5,3), (5,10).
            const auto c = std::tie(x.proc, x.suma) <=> std::tie(y.proc, y.suma);
            return descending ? c > 0 : c < 0;
        });
    }
    // Returns the number of rows written.
    return writePermutedPositions(db, ValueTable::Param, rows, order);
}

} // namespace catalog
