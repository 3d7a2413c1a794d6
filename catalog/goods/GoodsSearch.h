#pragma once

// The code/name search of the goods picker and the goods page: Enter finds the
// next placement of a goods whose code or name holds the text.

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace catalog {

// What the search edit shows and searches for: every double quote becomes a
// single quote, every "%" a "*", and the result is cut to 255 characters.
QString normalizedSearchText(const QString &typed);

// One placement of a matching goods.
struct GoodsMatch
{
    qint64 topicId = 0;
    qint64 storeId = 0;

    friend bool operator==(const GoodsMatch &, const GoodsMatch &) = default;
};

// Every placement of the goods whose `code` or `name` contains `text`
// literally ("_", "*", "\" are plain characters), case-insensitive for any
// alphabet: in the tree order of the sections (placements in sections missing
// from the tree last), then in each section's order. The text is bound, never
// part of the statement. Throws platform::Failure on a database error.
QList<GoodsMatch> findGoods(const QSqlDatabase &db, const QString &text);

// The first `count` matches of findGoods, in its order, reading only as much
// as they need: the sections' placements are walked in tree order, each goods
// judged by the shop's LIKE, for up to kWalkedPlacements placements (a text
// found in many goods shows its first matches at once); when those hold fewer
// matches, the goods come from the search index and their placements are
// listed as findGoods lists them. Throws platform::Failure on a database error.
QList<GoodsMatch> firstGoodsMatches(const QSqlDatabase &db, const QString &text, qsizetype count);
// Each placement walked reads its goods' row wherever it lies in the file
// (some microseconds in a large shop): the walk stays short, long enough for a
// text found in one goods of a few hundred.
inline constexpr qsizetype kWalkedPlacements = 500;
// The sections' ids in tree order (`absindex`, ties by id), as findGoods ranks them.
QList<qint64> sectionsInTreeOrder(const QSqlDatabase &db);
// The walk's statement: the placements of the section bound first, in its
// order (`pos`, then the goods id), each as (store_id, pos, 1 when the goods'
// code or name is LIKE the pattern bound second).
QString sectionWalkSql();

// Up to this many goods found, findGoods reads their placements through the
// placements' goods index (goodsPlacementsSql); beyond, one pass over every
// placement costs less than a probe per goods, unless the placements are
// more than kPlacementsPerProbe times the goods found (a large shop).
inline constexpr qsizetype kProbedGoods = 2000;
inline constexpr qint64 kPlacementsPerProbe = 10;
// Whether findGoods reads the placements of `goods` goods found by probes.
bool probesPlacements(const QSqlDatabase &db, qsizetype goods);
// The placements (topic_id, store_id, pos) of the goods whose ids are bound as
// one JSON array.
QString goodsPlacementsSql();

// The state of the search edit between Enters: which match comes next.
class GoodsSearch
{
public:
    struct Step
    {
        QString text;                    // the normalized text, to write back
        std::optional<GoodsMatch> match; // none: "Ничего не найдено..."
    };

    // Enter: searches anew and gives the next match, starting again at the
    // first after the last one, or when the text differs from the last search.
    // Reads only the matches up to the one after the match given.
    Step next(const QSqlDatabase &db, const QString &typed);
    // The user changed the text: the next Enter starts at the first match.
    void restart() { m_next = 0; }

private:
    QString m_lastText;
    int m_next = 0;
};

} // namespace catalog
