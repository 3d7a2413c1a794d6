#include "publishing/upload/SectionCounts.h"

#include "core/shopdb/SectionTree.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace publishing::upload {

void recountSectionGoods(const QSqlDatabase &db, const platform::Progress &progress)
{
    core::db::Transaction transaction(db);
    QHash<qint64, qint64> own;
    {
        QSqlQuery counts = core::db::runSql(
            db, u"SELECT topic_store.topic_id, COUNT(*) FROM topic_store, store "
                u"WHERE topic_store.store_id = store.id AND store.kind <> 1 AND store.active = 1 "
                u"GROUP BY topic_store.topic_id"_s);
        while (counts.next())
            own.insert(counts.value(0).toLongLong(), counts.value(1).toLongLong());
    }

    const QList<core::SectionRow> rows = core::loadSectionRows(db);
    const QList<int> parents = core::sectionParents(rows);
    const qint64 total = rows.size() * 2;
    std::vector<qint64> sums(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        sums[size_t(i)] = own.value(rows[i].id);
        platform::report(progress, i + 1, total);
    }
    // Children follow their parent, so walking back adds every child's whole
    // subtree to its parent before the parent itself is added further up.
    for (qsizetype i = rows.size(); i-- > 0;) {
        if (parents[i] >= 0)
            sums[size_t(parents[i])] += sums[size_t(i)];
        platform::report(progress, rows.size() + (rows.size() - i), total);
    }

    // The storefront's column is a smallint: a larger count (the root of a big
    // catalogue) is written as the column's largest value, which still reads
    // as "very many", rather than as a number the storefront would cut or refuse.
    QJsonObject byId;
    for (qsizetype i = 0; i < rows.size(); ++i)
        byId.insert(QString::number(rows[i].id), qMin<qint64>(sums[size_t(i)], kMaxSectionGoodsCount));
    core::db::runSql(db,
                     u"UPDATE topic SET cache_how_goods = counts.value FROM json_each(?) AS counts "
                     u"WHERE topic.id = CAST(counts.key AS INTEGER)"_s,
                     {QString::fromUtf8(QJsonDocument(byId).toJson(QJsonDocument::Compact))});
    transaction.commit();
}

} // namespace publishing::upload
