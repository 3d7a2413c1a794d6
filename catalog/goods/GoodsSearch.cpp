#include "catalog/goods/GoodsSearch.h"

#include "core/sql/Sql.h"

using namespace Qt::StringLiterals;

namespace catalog {

QString normalizedSearchText(const QString &typed)
{
    QString text = typed;
    text.replace(u'"', u'\'');
    text.replace(u'%', u'*');
    return text.left(255);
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
    // The goods are scanned first (one pass over `store` with the shop's
    // case-insensitive LIKE), then their placements; sections give the tree
    // order, and ties fall back to ids so that every Enter sees the same order.
    static const QString sql = u"SELECT topic_store.topic_id, topic_store.store_id\n"
                               "FROM topic_store LEFT JOIN topic ON topic.id = topic_store.topic_id\n"
                               "WHERE topic_store.store_id IN (SELECT id FROM store\n"
                               "  WHERE code LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\')\n"
                               "ORDER BY topic.id IS NULL, topic.absindex, topic_store.topic_id, topic_store.pos,\n"
                               "  topic_store.store_id"_s;
    QSqlQuery query = core::db::runSql(db, sql, {pattern, pattern});
    QList<GoodsMatch> matches;
    while (query.next())
        matches.append({query.value(0).toLongLong(), query.value(1).toLongLong()});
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
