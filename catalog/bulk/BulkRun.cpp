/*
 * Runs the bulk modification. It collects the scope's goods ids once, reads their store rows, and
 * reads their parameter values, the kit data and the article codes only when an option needs them.
 * It then walks the ids inside one transaction. For each goods it settles the code, recomputes the
 * kit prices, applies the changes in memory through applyGoodsChanges and applyParamValueChanges,
 * and writes only the rows that differ through the statements Writer prepares once. Gauge reports
 * the progress after each goods. The loop can end early on a code clash, on the progress flag or
 * at the end of the ids; in every one of these cases the transaction is committed before the
 * description hook's committed().
 */
#include "catalog/bulk/BulkRun.h"

#include "catalog/bulk/ArticleCodeSet.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <limits>

using namespace Qt::StringLiterals;
using core::Money;

namespace catalog {

namespace {

using core::db::prepare;
using core::db::RawStatement;
using core::db::runSql;

// The values are bound by position, from 0, in list order. The query is returned after it has run,
// positioned before its first row.
QSqlQuery select(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = prepare(db, sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    core::db::execPrepared(query);
    return query;
}

Money storedMoney(const QVariant &value)
{
    // A NULL column reads as the default Money.
    return value.isNull() ? Money() : Money::fromStorage(value.toDouble(), 2);
}

Money money(const RawStatement &row, int column)
{
    return row.isNull(column) ? Money() : Money::fromStorage(row.real(column), 2);
}

// The run reads and writes every goods of a large shop: its statements go
// straight to SQLite, without a QVariant per value.
RawStatement rawSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // Returned unstepped: the caller walks its rows with next().
    RawStatement statement(core::db::sqliteHandle(db), sql);
    statement.bindValues(values);
    return statement;
}

// The ids as a JSON array, for "IN (SELECT value FROM json_each(?))": one
// query reads the rows of any set of goods.
QString idArray(const QList<qint64> &ids)
{
    // Example: ids {3, 17} give "[3,17]". The reserve guesses about eight characters per id.
    QString text;
    text.reserve(ids.size() * 8 + 2);
    text += u'[';
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            text += u',';
        text += QString::number(ids.at(i));
    }
    text += u']';
    return text;
}

// A filter on `column` for the run's goods; none for the whole shop.
QString scopeFilter(const BulkGoods &scope, const QString &column)
{
    // The filter holds exactly one placeholder. An empty string tells the callers to add no WHERE
    // clause and to bind nothing.
    return scope.scope == GoodsScope::WholeShop ? QString()
                                                : column + u" IN (SELECT value FROM json_each(?))"_s;
}

// The indexes read in readGoods follow this order, so a column added or moved here must be
// renumbered there too.
const QString kGoodsColumns =
    u"id, code, price, prov_price, disc_price, tax, part_proc, price_curr_id, "
    u"pprice_curr_id, dprice_curr_id, how, step_order, min_order, status, meas, active, "
    u"in_xml, apendix_type, xpos, ypos, w, h, kind, provider_id, seo_title, seo_descr, "
    u"seo_keywords, seo_link, seo_alt"_s;

QHash<qint64, BulkGoodsRow> readGoods(const QSqlDatabase &db, const BulkGoods &scope,
                                      const QList<qint64> &ids)
{
    const QString filter = scopeFilter(scope, u"id"_s);
    RawStatement q = rawSelect(db,
                               u"SELECT "_s + kGoodsColumns + u" FROM store"_s +
                                   (filter.isEmpty() ? QString() : u" WHERE "_s + filter),
                               filter.isEmpty() ? QVariantList{} : QVariantList{idArray(ids)});
    // An id with no store row is absent from the hash, and the run skips it.
    QHash<qint64, BulkGoodsRow> rows;
    rows.reserve(ids.size());
    while (q.next()) {
        // Each column is read by its position in kGoodsColumns.
        BulkGoodsRow r;
        r.id = q.integer(0);
        r.code = q.text(1);
        r.price = money(q, 2);
        r.provPrice = money(q, 3);
        r.discPrice = money(q, 4);
        r.tax = money(q, 5);
        r.partProc = money(q, 6);
        r.priceCurrId = q.integer(7);
        r.ppriceCurrId = q.integer(8);
        r.dpriceCurrId = q.integer(9);
        r.how = q.integer(10);
        r.stepOrder = q.integer(11);
        r.minOrder = q.integer(12);
        r.status = int(q.integer(13));
        r.meas = q.text(14);
        r.active = q.integer(15) != 0;
        r.inXml = q.integer(16) != 0;
        r.apendixType = int(q.integer(17));
        r.xpos = int(q.integer(18));
        r.ypos = int(q.integer(19));
        r.w = int(q.integer(20));
        r.h = int(q.integer(21));
        r.kind = int(q.integer(22));
        r.providerId = q.integer(23);
        r.seoTitle = q.text(24);
        r.seoDescr = q.text(25);
        r.seoKeywords = q.text(26);
        r.seoLink = q.text(27);
        r.seoAlt = q.text(28);
        rows.insert(r.id, r);
    }
    return rows;
}

QHash<qint64, QList<BulkParamValueRow>> readParamValues(const QSqlDatabase &db, const BulkGoods &scope,
                                                        const QList<qint64> &ids)
{
    const QString filter = scopeFilter(scope, u"store_id"_s);
    RawStatement q =
        rawSelect(db,
                  u"SELECT store_id, param_value_id, price, tax, how, status, price_curr_id FROM store_add "
                  u"WHERE status < 4"_s +
                      (filter.isEmpty() ? QString() : u" AND "_s + filter),
                  filter.isEmpty() ? QVariantList{} : QVariantList{idArray(ids)});
    QHash<qint64, QList<BulkParamValueRow>> values;
    while (q.next()) {
        BulkParamValueRow r;
        r.storeId = q.integer(0);
        r.paramValueId = q.integer(1);
        r.price = money(q, 2);
        r.tax = money(q, 3);
        r.how = q.integer(4);
        r.status = int(q.integer(5));
        r.priceCurrId = q.integer(6);
        // The rows are grouped per goods in the order SQLite returns them, since the query has no
        // ORDER BY.
        values[r.storeId].append(r);
    }
    return values;
}

// Every kit with its components and every goods a kit lists, whatever the
// scope: a kit's price comes from goods outside it.
KitBook readKits(const QSqlDatabase &db)
{
    KitBook book;
    // The components of each kit are kept in pos order, with ties broken by the component's id.
    QSqlQuery comp = select(db, u"SELECT base_store_id, inc_store_id, how FROM store_comp "
                                u"ORDER BY base_store_id, pos, inc_store_id"_s);
    while (comp.next())
        book.components[comp.value(0).toLongLong()].append(
            {comp.value(1).toLongLong(), comp.value(2).toLongLong()});
    // Kind 2 is what the run treats as a kit. Both the kits and every goods listed as a component
    // are read, so that a kit's total can use goods outside the scope.
    QSqlQuery goods = select(db, u"SELECT id, kind, price, disc_price FROM store WHERE kind = 2 "
                                 u"OR id IN (SELECT inc_store_id FROM store_comp)"_s);
    while (goods.next())
        book.goods.insert(goods.value(0).toLongLong(),
                          {goods.value(1).toInt(), storedMoney(goods.value(2)), storedMoney(goods.value(3))});
    return book;
}

// Prepares its three UPDATE statements once per run. Each call rebinds one of them and then resets
// it, so thousands of rows do not each pay for a new preparation.
class Writer
{
public:
    explicit Writer(const QSqlDatabase &db)
        : m_goods(core::db::sqliteHandle(db),
                  u"UPDATE store SET code = ?, price = ?, disc_price = ?, tax = ?, part_proc = ?, "
                  u"price_curr_id = ?, pprice_curr_id = ?, dprice_curr_id = ?, how = ?, step_order = ?, "
                  u"min_order = ?, status = ?, meas = ?, active = ?, in_xml = ?, apendix_type = ?, "
                  u"xpos = ?, ypos = ?, w = ?, h = ?, provider_id = ?, seo_title = ?, seo_descr = ?, "
                  u"seo_keywords = ?, seo_link = ?, seo_alt = ? WHERE id = ?"_s),
          m_kit(core::db::sqliteHandle(db), u"UPDATE store SET price = ?, disc_price = ? WHERE id = ?"_s),
          m_value(core::db::sqliteHandle(db),
                  u"UPDATE store_add SET price = ?, tax = ?, how = ?, status = ?, price_curr_id = ? "
                  u"WHERE store_id = ? AND param_value_id = ?"_s)
    {
    }

    void goods(const BulkGoodsRow &r)
    {
        RawStatement &q = m_goods;
        // The placeholders count from 1 in the order of the SET list, and 27 is the WHERE id.
        bindText(q, 1, r.code);
        q.bindReal(2, r.price.toStorage(2));
        q.bindReal(3, r.discPrice.toStorage(2));
        q.bindReal(4, r.tax.toStorage(2));
        q.bindReal(5, r.partProc.toStorage(2));
        q.bindInteger(6, r.priceCurrId);
        q.bindInteger(7, r.ppriceCurrId);
        q.bindInteger(8, r.dpriceCurrId);
        q.bindInteger(9, r.how);
        q.bindInteger(10, r.stepOrder);
        q.bindInteger(11, r.minOrder);
        q.bindInteger(12, r.status);
        bindText(q, 13, r.meas);
        q.bindInteger(14, r.active ? 1 : 0);
        q.bindInteger(15, r.inXml ? 1 : 0);
        q.bindInteger(16, r.apendixType);
        q.bindInteger(17, r.xpos);
        q.bindInteger(18, r.ypos);
        q.bindInteger(19, r.w);
        q.bindInteger(20, r.h);
        q.bindInteger(21, r.providerId);
        bindText(q, 22, r.seoTitle);
        bindText(q, 23, r.seoDescr);
        bindText(q, 24, r.seoKeywords);
        bindText(q, 25, r.seoLink);
        bindText(q, 26, r.seoAlt);
        q.bindInteger(27, r.id);
        run(q);
    }

    void kit(const KitPrice &k)
    {
        m_kit.bindReal(1, k.price.toStorage(2));
        m_kit.bindReal(2, k.discPrice.toStorage(2));
        m_kit.bindInteger(3, k.kitId);
        run(m_kit);
    }

    void value(const BulkParamValueRow &r)
    {
        m_value.bindReal(1, r.price.toStorage(2));
        m_value.bindReal(2, r.tax.toStorage(2));
        m_value.bindInteger(3, r.how);
        m_value.bindInteger(4, r.status);
        m_value.bindInteger(5, r.priceCurrId);
        m_value.bindInteger(6, r.storeId);
        m_value.bindInteger(7, r.paramValueId);
        run(m_value);
    }

private:
    // A text read from NULL stays NULL.
    static void bindText(RawStatement &statement, int index, const QString &text)
    {
        text.isNull() ? statement.bindNull(index) : statement.bindText(index, text);
    }

    static void run(RawStatement &statement)
    {
        // An UPDATE returns no rows: stepping to the end runs it. The reset then lets the same
        // statement be bound again for the next row.
        while (statement.next()) {
        }
        statement.reset();
    }

    RawStatement m_goods, m_kit, m_value;
};

// Tells the caller the goods done: at the start, after each goods and at the
// end. The window paces what it paints (platform::LongJob), so the run reports
// every step and never looks at a clock.
class Gauge
{
public:
    // The 0-of-total report goes out as soon as the run knows its total.
    Gauge(const BulkRunCallbacks &callbacks, qint64 total) : m_progress(callbacks.progress), m_total(total)
    {
        platform::report(m_progress, 0, m_total);
    }
    // False: the caller asks the run to stop.
    bool step(qint64 done)
    {
        // The count is kept so that finish() repeats the last number reached, even after an early
        // break.
        m_done = done;
        return platform::report(m_progress, done, m_total);
    }
    void finish() { platform::report(m_progress, m_done, m_total); }

private:
    // A reference into the caller's callbacks, which outlive the run because they are passed by
    // reference.
    const platform::Progress &m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

} // namespace

QList<qint64> collectBulkGoods(const QSqlDatabase &db, const BulkGoods &scope)
{
    QList<qint64> ids;
    QSet<qint64> seen;
    // The first occurrence wins, so a goods listed twice keeps its earliest place.
    const auto add = [&](qint64 id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    };
    switch (scope.scope) {
    case GoodsScope::Selected:
        for (qint64 id : scope.selectedIds)
            add(id);
        break;
    // Example: a section at absindex 10 and tlevel 2, whose next row with tlevel of 2 or less sits
    // at absindex 15, takes the goods of rows 10 to 14. With no such row, coalesce uses the qint64
    // maximum and the branch runs to the end of the tree. An unknown section id gives no goods.
    case GoodsScope::SectionAndSubsections: {
        // The section and the rows after it in tree order that are deeper, up
        // to the first that is not.
        QSqlQuery q = select(
            db,
            u"SELECT ts.store_id FROM topic s JOIN topic t ON t.absindex >= s.absindex AND t.absindex < "
            u"coalesce((SELECT min(n.absindex) FROM topic n WHERE n.absindex > s.absindex AND n.tlevel <= "
            u"s.tlevel), ?) "
            u"JOIN topic_store ts ON ts.topic_id = t.id WHERE s.id = ? ORDER BY t.absindex, ts.pos"_s,
            {std::numeric_limits<qint64>::max(), scope.sectionId});
        while (q.next())
            add(q.value(0).toLongLong());
        break;
    }
    case GoodsScope::WholeShop: {
        QSqlQuery q = select(db, u"SELECT id FROM store ORDER BY id"_s);
        while (q.next())
            ids.append(q.value(0).toLongLong());
        break;
    }
    }
    return ids;
}

BulkRunResult runBulkModification(const QSqlDatabase &db, const BulkGoods &scope, const BulkOptions &options,
                                  const BulkRunCallbacks &callbacks)
{
    BulkRunResult result;
    // The transaction is opened before the ids are collected, so the reading and the writing
    // happen within one transaction.
    core::db::Transaction transaction(db);
    const QList<qint64> ids = collectBulkGoods(db, scope);
    result.total = ids.size();
    Gauge gauge(callbacks, result.total);

    QHash<qint64, BulkGoodsRow> rows = readGoods(db, scope, ids);
    QHash<qint64, QList<BulkParamValueRow>> values;
    // Each read happens only when an option needs it. Otherwise its container stays empty, and the
    // loop's lookups find nothing.
    if (options.applyToParams)
        values = readParamValues(db, scope, ids);
    KitBook kits;
    if (options.recalcKits)
        kits = readKits(db);
    ArticleCodeSet codes;
    if (options.codePrefix)
        codes = ArticleCodeSet::load(db);
    if (callbacks.descriptions)
        callbacks.descriptions->begin(db, ids);

    Writer writer(db);
    // The number grows only for processed goods. Goods skipped as deleted or by the provider limit
    // do not consume a number, while a goods kept at its old code after "OK" does.
    qint64 number = options.codeStart;
    for (qint64 id : ids) {
        const auto found = rows.constFind(id);
        if (found == rows.constEnd())
            continue; // a selected goods deleted meanwhile
        BulkGoodsRow row = *found;
        if (options.onlyProviderId > 0 && row.providerId != options.onlyProviderId)
            continue;
        // A kit recomputed earlier in the run, or a goods priced by an
        // earlier goods' change, is taken as it stands now.
        if (const auto kit = kits.goods.constFind(id); kit != kits.goods.constEnd()) {
            row.price = kit->price;
            row.discPrice = kit->discPrice;
        }

        // The clash is asked before anything of the goods is written, so
        // "Cancel" leaves the goods wholly unchanged.
        std::optional<QString> newCode;
        if (options.codePrefix) {
            const QString code = *options.codePrefix + QString::number(number);
            // On a clash, a missing askClash counts as "Cancel". After "OK" the goods goes on with
            // newCode left empty.
            if (!codes.clashes(code, row.code)) {
                newCode = code;
            } else if (!callbacks.askClash || !callbacks.askClash(code)) {
                result.cancelled = true;
                // The break still reaches the commit below, so the goods done before this one stay
                // changed.
                break;
            }
        }

        if (options.recalcKits && row.kind == 2) {
            for (const KitPrice &kit : recalcKit(id, kits)) {
                // The entry for this goods goes into the row, to be written with its other
                // columns. The entries for other kits are written at once.
                if (kit.kitId == id) {
                    row.price = kit.price;
                    row.discPrice = kit.discPrice;
                } else {
                    writer.kit(kit);
                }
            }
        }
        const BulkGoodsRow changed = applyGoodsChanges(row, options, newCode);
        // The compare is against the row as read, so a kit price set from kits.goods or from
        // recalcKit also counts as a change.
        if (changed != *found)
            writer.goods(changed);
        if (newCode) {
            // The code set is updated so that later goods of the run are checked against the code
            // just given and no longer against the old one.
            codes.remove(found->code);
            codes.add(*newCode);
        }
        if (const auto kit = kits.goods.find(id); kit != kits.goods.end()) {
            // Later kits that list this goods then add up its new prices.
            kit->price = changed.price;
            kit->discPrice = changed.discPrice;
        }
        // values.value gives an empty list when applyToParams is off or the goods has no parameter
        // rows.
        for (const BulkParamValueRow &value : values.value(id)) {
            const BulkParamValueRow after = applyParamValueChanges(value, options);
            if (after != value)
                writer.value(after);
        }
        if (callbacks.descriptions)
            callbacks.descriptions->goods(db, id);

        ++result.processed;
        ++number;
        // A false from the progress comes after this goods has been written and counted, so the
        // run stops with it done.
        if (!gauge.step(result.processed))
            break;
    }
    gauge.finish();
    // Cancelled and aborted runs commit too, and only then is the hook told that the commit
    // happened.
    transaction.commit();
    if (callbacks.descriptions)
        callbacks.descriptions->committed();
    return result;
}

namespace {
QList<BulkLookupItem> lookup(const QSqlDatabase &db, const QString &sql)
{
    QList<BulkLookupItem> items;
    QSqlQuery q = select(db, sql);
    // Column 0 is read as the id and column 1 as the name.
    while (q.next())
        items.append({q.value(0).toLongLong(), q.value(1).toString()});
    return items;
}
} // namespace

QList<BulkLookupItem> bulkCurrencies(const QSqlDatabase &db)
{
    return lookup(db, u"SELECT id, name FROM currency ORDER BY pos"_s);
}

QList<BulkLookupItem> bulkProviders(const QSqlDatabase &db)
{
    return lookup(db, u"SELECT id, name FROM provider ORDER BY pos"_s);
}

QString bulkModificationScopeMissing()
{
    return u"Необходимо указать к каким товарам надо применить вычисления!"_s;
}

QString codeClashMessage(const QString &code)
{
    return u"Товар с артикулом \"%1\" уже существует!"_s.arg(code);
}

} // namespace catalog
