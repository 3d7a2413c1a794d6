#include "catalog/bulk/BulkRun.h"

#include "catalog/bulk/ArticleCodeSet.h"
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
using core::db::runSql;

QSqlQuery select(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = prepare(db, sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    core::db::execPrepared(query);
    return query;
}

Money money(const QVariant &value)
{
    return value.isNull() ? Money() : Money::fromStorage(value.toDouble(), 2);
}

// The ids as a JSON array, for "IN (SELECT value FROM json_each(?))": one
// query reads the rows of any set of goods.
QString idArray(const QList<qint64> &ids)
{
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
    return scope.scope == GoodsScope::WholeShop ? QString()
                                                : column + u" IN (SELECT value FROM json_each(?))"_s;
}

const QString kGoodsColumns =
    u"id, code, price, prov_price, disc_price, tax, part_proc, price_curr_id, "
    u"pprice_curr_id, dprice_curr_id, how, step_order, min_order, status, meas, active, "
    u"in_xml, apendix_type, xpos, ypos, w, h, kind, provider_id, seo_title, seo_descr, "
    u"seo_keywords, seo_link, seo_alt"_s;

QHash<qint64, BulkGoodsRow> readGoods(const QSqlDatabase &db, const BulkGoods &scope,
                                      const QList<qint64> &ids)
{
    const QString filter = scopeFilter(scope, u"id"_s);
    QSqlQuery q = select(db,
                         u"SELECT "_s + kGoodsColumns + u" FROM store"_s +
                             (filter.isEmpty() ? QString() : u" WHERE "_s + filter),
                         filter.isEmpty() ? QVariantList{} : QVariantList{idArray(ids)});
    QHash<qint64, BulkGoodsRow> rows;
    rows.reserve(ids.size());
    while (q.next()) {
        BulkGoodsRow r;
        r.id = q.value(0).toLongLong();
        r.code = q.value(1).toString();
        r.price = money(q.value(2));
        r.provPrice = money(q.value(3));
        r.discPrice = money(q.value(4));
        r.tax = money(q.value(5));
        r.partProc = money(q.value(6));
        r.priceCurrId = q.value(7).toLongLong();
        r.ppriceCurrId = q.value(8).toLongLong();
        r.dpriceCurrId = q.value(9).toLongLong();
        r.how = q.value(10).toLongLong();
        r.stepOrder = q.value(11).toLongLong();
        r.minOrder = q.value(12).toLongLong();
        r.status = q.value(13).toInt();
        r.meas = q.value(14).toString();
        r.active = q.value(15).toInt() != 0;
        r.inXml = q.value(16).toInt() != 0;
        r.apendixType = q.value(17).toInt();
        r.xpos = q.value(18).toInt();
        r.ypos = q.value(19).toInt();
        r.w = q.value(20).toInt();
        r.h = q.value(21).toInt();
        r.kind = q.value(22).toInt();
        r.providerId = q.value(23).toLongLong();
        r.seoTitle = q.value(24).toString();
        r.seoDescr = q.value(25).toString();
        r.seoKeywords = q.value(26).toString();
        r.seoLink = q.value(27).toString();
        r.seoAlt = q.value(28).toString();
        rows.insert(r.id, r);
    }
    return rows;
}

QHash<qint64, QList<BulkParamValueRow>> readParamValues(const QSqlDatabase &db, const BulkGoods &scope,
                                                        const QList<qint64> &ids)
{
    const QString filter = scopeFilter(scope, u"store_id"_s);
    QSqlQuery q =
        select(db,
               u"SELECT store_id, param_value_id, price, tax, how, status, price_curr_id FROM store_add "
               u"WHERE status < 4"_s +
                   (filter.isEmpty() ? QString() : u" AND "_s + filter),
               filter.isEmpty() ? QVariantList{} : QVariantList{idArray(ids)});
    QHash<qint64, QList<BulkParamValueRow>> values;
    while (q.next()) {
        BulkParamValueRow r;
        r.storeId = q.value(0).toLongLong();
        r.paramValueId = q.value(1).toLongLong();
        r.price = money(q.value(2));
        r.tax = money(q.value(3));
        r.how = q.value(4).toLongLong();
        r.status = q.value(5).toInt();
        r.priceCurrId = q.value(6).toLongLong();
        values[r.storeId].append(r);
    }
    return values;
}

// Every kit with its components and every goods a kit lists, whatever the
// scope: a kit's price comes from goods outside it.
KitBook readKits(const QSqlDatabase &db)
{
    KitBook book;
    QSqlQuery comp = select(db, u"SELECT base_store_id, inc_store_id, how FROM store_comp "
                                u"ORDER BY base_store_id, pos, inc_store_id"_s);
    while (comp.next())
        book.components[comp.value(0).toLongLong()].append(
            {comp.value(1).toLongLong(), comp.value(2).toLongLong()});
    QSqlQuery goods = select(db, u"SELECT id, kind, price, disc_price FROM store WHERE kind = 2 "
                                 u"OR id IN (SELECT inc_store_id FROM store_comp)"_s);
    while (goods.next())
        book.goods.insert(goods.value(0).toLongLong(),
                          {goods.value(1).toInt(), money(goods.value(2)), money(goods.value(3))});
    return book;
}

class Writer
{
public:
    explicit Writer(const QSqlDatabase &db)
        : m_goods(prepare(
              db, u"UPDATE store SET code = ?, price = ?, disc_price = ?, tax = ?, part_proc = ?, "
                  u"price_curr_id = ?, pprice_curr_id = ?, dprice_curr_id = ?, how = ?, step_order = ?, "
                  u"min_order = ?, status = ?, meas = ?, active = ?, in_xml = ?, apendix_type = ?, "
                  u"xpos = ?, ypos = ?, w = ?, h = ?, provider_id = ?, seo_title = ?, seo_descr = ?, "
                  u"seo_keywords = ?, seo_link = ?, seo_alt = ? WHERE id = ?"_s)),
          m_kit(prepare(db, u"UPDATE store SET price = ?, disc_price = ? WHERE id = ?"_s)),
          m_value(prepare(db,
                          u"UPDATE store_add SET price = ?, tax = ?, how = ?, status = ?, price_curr_id = ? "
                          u"WHERE store_id = ? AND param_value_id = ?"_s)),
          m_savepoint(prepare(db, u"SAVEPOINT bulk_goods"_s)), m_release(prepare(db, u"RELEASE bulk_goods"_s))
    {
    }

    void beginGoods() { core::db::execPrepared(m_savepoint); }
    void endGoods() { core::db::execPrepared(m_release); }

    void goods(const BulkGoodsRow &r)
    {
        const QVariant values[] = {r.code,
                                   r.price.toStorage(2),
                                   r.discPrice.toStorage(2),
                                   r.tax.toStorage(2),
                                   r.partProc.toStorage(2),
                                   r.priceCurrId,
                                   r.ppriceCurrId,
                                   r.dpriceCurrId,
                                   r.how,
                                   r.stepOrder,
                                   r.minOrder,
                                   r.status,
                                   r.meas,
                                   int(r.active),
                                   int(r.inXml),
                                   r.apendixType,
                                   r.xpos,
                                   r.ypos,
                                   r.w,
                                   r.h,
                                   r.providerId,
                                   r.seoTitle,
                                   r.seoDescr,
                                   r.seoKeywords,
                                   r.seoLink,
                                   r.seoAlt,
                                   r.id};
        for (int i = 0; i < int(std::size(values)); ++i)
            m_goods.bindValue(i, values[i]);
        core::db::execPrepared(m_goods);
    }

    void kit(const KitPrice &k)
    {
        m_kit.bindValue(0, k.price.toStorage(2));
        m_kit.bindValue(1, k.discPrice.toStorage(2));
        m_kit.bindValue(2, k.kitId);
        core::db::execPrepared(m_kit);
    }

    void value(const BulkParamValueRow &r)
    {
        m_value.bindValue(0, r.price.toStorage(2));
        m_value.bindValue(1, r.tax.toStorage(2));
        m_value.bindValue(2, r.how);
        m_value.bindValue(3, r.status);
        m_value.bindValue(4, r.priceCurrId);
        m_value.bindValue(5, r.storeId);
        m_value.bindValue(6, r.paramValueId);
        core::db::execPrepared(m_value);
    }

private:
    QSqlQuery m_goods, m_kit, m_value, m_savepoint, m_release;
};

// Tells the caller the goods done: at the start, after each goods and at the
// end. The window paces what it paints (platform::LongJob), so the run reports
// every step and never looks at a clock.
class Gauge
{
public:
    Gauge(const BulkRunCallbacks &callbacks, qint64 total) : m_progress(callbacks.progress), m_total(total)
    {
        platform::report(m_progress, 0, m_total);
    }
    // False: the caller asks the run to stop.
    bool step(qint64 done)
    {
        m_done = done;
        return platform::report(m_progress, done, m_total);
    }
    void finish() { platform::report(m_progress, m_done, m_total); }

private:
    const platform::Progress &m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

} // namespace

QList<qint64> collectBulkGoods(const QSqlDatabase &db, const BulkGoods &scope)
{
    QList<qint64> ids;
    QSet<qint64> seen;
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
    core::db::Transaction transaction(db);
    const QList<qint64> ids = collectBulkGoods(db, scope);
    result.total = ids.size();
    Gauge gauge(callbacks, result.total);

    QHash<qint64, BulkGoodsRow> rows = readGoods(db, scope, ids);
    QHash<qint64, QList<BulkParamValueRow>> values;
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
            if (!codes.clashes(code, row.code)) {
                newCode = code;
            } else if (!callbacks.askClash || !callbacks.askClash(code)) {
                result.cancelled = true;
                break;
            }
        }

        writer.beginGoods();
        if (options.recalcKits && row.kind == 2) {
            for (const KitPrice &kit : recalcKit(id, kits)) {
                if (kit.kitId == id) {
                    row.price = kit.price;
                    row.discPrice = kit.discPrice;
                } else {
                    writer.kit(kit);
                }
            }
        }
        const BulkGoodsRow changed = applyGoodsChanges(row, options, newCode);
        if (changed != *found)
            writer.goods(changed);
        if (newCode) {
            codes.remove(found->code);
            codes.add(*newCode);
        }
        if (const auto kit = kits.goods.find(id); kit != kits.goods.end()) {
            kit->price = changed.price;
            kit->discPrice = changed.discPrice;
        }
        for (const BulkParamValueRow &value : values.value(id)) {
            const BulkParamValueRow after = applyParamValueChanges(value, options);
            if (after != value)
                writer.value(after);
        }
        if (callbacks.descriptions)
            callbacks.descriptions->goods(db, id);
        writer.endGoods();

        ++result.processed;
        ++number;
        if (!gauge.step(result.processed))
            break;
    }
    gauge.finish();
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
