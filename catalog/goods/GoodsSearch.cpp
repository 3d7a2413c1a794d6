#include "catalog/goods/GoodsSearch.h"

#include "core/sql/IntegerScan.h"

using namespace Qt::StringLiterals;

namespace catalog {

QString normalizedSearchText(const QString &typed)
{
    QString text = typed;
    text.replace(u'"', u'\'');
    text.replace(u'%', u'*');
    return text.left(255);
}

QString goodsSearchSql()
{
    // The goods are read once with the shop's case-insensitive LIKE, and the
    // placements of each goods found through the placements' goods index
    // (CROSS JOIN keeps the goods outside, so a search that finds few goods
    // reads few placements). Ties fall back to ids so that every Enter sees the
    // same order.
    return u"SELECT ts.topic_id, ts.store_id FROM store s "
           u"CROSS JOIN topic_store ts ON ts.store_id = s.id "
           u"LEFT JOIN topic t ON t.id = ts.topic_id "
           u"WHERE s.code LIKE ? ESCAPE '\\' OR s.name LIKE ? ESCAPE '\\' "
           u"ORDER BY t.id IS NULL, t.absindex, ts.topic_id, ts.pos, ts.store_id"_s;
}

QList<GoodsMatch> findGoods(const QSqlDatabase &db, const QString &text)
{
    // A literal match: the LIKE wildcards and the escape character itself are
    // escaped, so only the "%" around the text is a wildcard.
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    const QString pattern = u'%' + escaped + u'%';

    QList<GoodsMatch> matches;
    core::db::scanIntegerRows(db, goodsSearchSql(), {pattern, pattern}, 2, [&](const qint64 *row) {
        matches.append({row[0], row[1]});
    });
    return matches;
}

GoodsSearch::Step GoodsSearch::next(const QSqlDatabase &db, const QString &typed)
{
    Step step;
    step.text = normalizedSearchText(typed);
    if (step.text != m_lastText) {
        m_lastText = step.text;
        m_next = 0;
    }
    const QList<GoodsMatch> matches = findGoods(db, step.text);
    if (matches.isEmpty())
        return step;
    if (m_next >= matches.size())
        m_next = 0;
    step.match = matches.at(m_next);
    m_next = m_next + 1 == matches.size() ? 0 : m_next + 1;
    return step;
}

} // namespace catalog
