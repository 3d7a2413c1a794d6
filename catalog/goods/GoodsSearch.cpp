#include "catalog/goods/GoodsSearch.h"

#include "core/shopdb/GoodsSearchIndex.h"
#include "core/sql/IntegerScan.h"
#include "core/sql/RawStatement.h"
#include "core/sql/UnicodeSql.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace catalog {
namespace {

// The widest span of goods ids the search flags one by one (32 MB of flags at most).
constexpr qint64 kFlaggedIdSpan = qint64(1) << 28;

} // namespace

QString normalizedSearchText(const QString &typed)
{
    QString text = typed;
    text.replace(u'"', u'\'');
    text.replace(u'%', u'*');
    return text.left(255);
}

QString goodsPlacementsSql()
{
    return u"SELECT topic_id, store_id, pos FROM topic_store WHERE store_id IN (SELECT value FROM json_each(?))"_s;
}

bool probesPlacements(const QSqlDatabase &db, qsizetype goods)
{
    if (goods <= kProbedGoods)
        return true;
    // The placements' row ids only grow: the largest tells their number
    // closely enough, at the cost of one step down the table.
    qint64 placements = 0;
    core::db::scanIntegerRows(db, u"SELECT max(rowid) FROM topic_store"_s, {}, 1,
                              [&](const qint64 *row) { placements = row[0]; });
    return qint64(goods) * kPlacementsPerProbe < placements;
}

QList<qint64> sectionsInTreeOrder(const QSqlDatabase &db)
{
    // The loader keeps `absindex` order, ties by id.
    QList<std::pair<qint64, qint64>> sections; // (absindex, id)
    core::db::scanIntegerRows(db, u"SELECT absindex, id FROM topic"_s, {}, 2, [&](const qint64 *row) {
        sections.append({row[0], row[1]});
    });
    std::sort(sections.begin(), sections.end());
    QList<qint64> ids;
    ids.reserve(sections.size());
    for (const auto &section : std::as_const(sections))
        ids.append(section.second);
    return ids;
}

QString sectionWalkSql()
{
    // The section's (topic_id, pos) index gives the order; a goods' ties on
    // pos are few, sorted as they come.
    return u"SELECT ts.store_id, ts.pos, (s.code LIKE ?2 ESCAPE '\\' OR s.name LIKE ?2 ESCAPE '\\') "
           "FROM topic_store AS ts JOIN store AS s ON s.id = ts.store_id "
           "WHERE ts.topic_id = ?1 ORDER BY ts.pos, ts.store_id"_s;
}

namespace {

// Every match in findGoods's order, the sections already in tree order.
QList<GoodsMatch> allMatches(const QSqlDatabase &db, const QString &text, const QList<qint64> &sections);

// The first `count` matches among the first kWalkedPlacements placements in
// tree order; nothing when they hold fewer (or when the walk meets what it
// cannot order as findGoods does: a placement without a position).
std::optional<QList<GoodsMatch>> walkedMatches(const QSqlDatabase &db, const QString &text,
                                               const QList<qint64> &sections, qsizetype count)
{
    core::db::RawStatement walk(core::db::sqliteHandle(db), sectionWalkSql());
    walk.bindText(2, core::db::likeContaining(text));
    QList<GoodsMatch> matches;
    qsizetype walked = 0;
    for (const qint64 section : sections) {
        walk.bindInteger(1, section);
        while (walk.next()) {
            if (++walked > kWalkedPlacements || walk.isNull(1))
                return std::nullopt;
            if (walk.integer(2) == 0)
                continue;
            matches.append({section, walk.integer(0)});
            if (matches.size() == count)
                return matches;
        }
        walk.reset();
    }
    // The whole tree held fewer: the placements in sections gone follow, and
    // the full listing orders them.
    return std::nullopt;
}

} // namespace

QList<GoodsMatch> firstGoodsMatches(const QSqlDatabase &db, const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    const QList<qint64> sections = sectionsInTreeOrder(db);
    if (std::optional<QList<GoodsMatch>> walked = walkedMatches(db, text, sections, count))
        return *std::move(walked);
    QList<GoodsMatch> matches = allMatches(db, text, sections);
    if (matches.size() > count)
        matches.resize(count);
    return matches;
}

QList<GoodsMatch> findGoods(const QSqlDatabase &db, const QString &text)
{
    return allMatches(db, text, sectionsInTreeOrder(db));
}

namespace {

QList<GoodsMatch> allMatches(const QSqlDatabase &db, const QString &text, const QList<qint64> &sections)
{
    // The goods holding the text, through the shop's search index where it
    // serves, with exactly the shop's LIKE result; then their placements.
    const QList<qint64> goods = core::db::goodsContaining(db, text);
    if (goods.isEmpty())
        return {};

    QHash<qint64, qint64> rankOf;
    rankOf.reserve(sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i)
        rankOf.insert(sections.at(i), i);

    struct Hit
    {
        qint64 rank; // tree position of the section; sections gone come last
        qint64 topic;
        qint64 pos;
        qint64 store;
    };
    std::vector<Hit> hits;
    const qint64 gone = sections.size();
    const auto keep = [&](const qint64 *row) {
        hits.push_back({rankOf.value(row[0], gone), row[0], row[2], row[1]});
    };
    if (probesPlacements(db, goods.size())) {
        // Few goods: their placements through the placements' goods index.
        QByteArray ids = "[";
        for (const qint64 id : std::as_const(goods))
            ids += QByteArray::number(id) + ',';
        ids.back() = ']';
        core::db::scanIntegerRows(db, goodsPlacementsSql(), {QString::fromLatin1(ids)}, 3, keep);
    } else {
        // Many: one pass over every placement costs less than a probe per goods.
        // Goods ids are row ids, dense from 1, so a flag per id in their span
        // answers each placement without hashing; ids spread far apart fall
        // back to a set.
        const auto [smallest, largest] = std::minmax_element(goods.cbegin(), goods.cend());
        const qint64 first = *smallest;
        const quint64 span = quint64(*largest) - quint64(first);
        std::vector<bool> flags;
        QSet<qint64> spread;
        if (span < quint64(kFlaggedIdSpan)) {
            flags.resize(size_t(span) + 1);
            for (const qint64 id : std::as_const(goods))
                flags[size_t(quint64(id) - quint64(first))] = true;
        } else {
            spread = QSet<qint64>(goods.cbegin(), goods.cend());
        }
        core::db::scanIntegerRows(
            db, u"SELECT topic_id, store_id, pos FROM topic_store"_s, {}, 3, [&](const qint64 *row) {
                const quint64 at = quint64(row[1]) - quint64(first);
                if (flags.empty() ? spread.contains(row[1]) : at <= span && flags[size_t(at)])
                    keep(row);
            });
    }
    // Ties fall back to ids so that every Enter sees the same order.
    std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
        return std::tie(a.rank, a.topic, a.pos, a.store) < std::tie(b.rank, b.topic, b.pos, b.store);
    });
    QList<GoodsMatch> matches;
    matches.reserve(qsizetype(hits.size()));
    for (const Hit &hit : hits)
        matches.append({hit.topic, hit.store});
    return matches;
}

} // namespace

GoodsSearch::Step GoodsSearch::next(const QSqlDatabase &db, const QString &typed)
{
    Step step;
    step.text = normalizedSearchText(typed);
    if (step.text != m_lastText) {
        m_lastText = step.text;
        m_next = 0;
    }
    // The match due and the one after it, so that the last match is known as
    // the last: the Enter after it starts again at the first.
    const QList<GoodsMatch> matches = firstGoodsMatches(db, step.text, qsizetype(m_next) + 2);
    if (matches.isEmpty())
        return step;
    if (m_next >= matches.size())
        m_next = 0;
    step.match = matches.at(m_next);
    m_next = m_next + 1 == matches.size() ? 0 : m_next + 1;
    return step;
}

} // namespace catalog
