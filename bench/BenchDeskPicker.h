#pragma once

// The order desk's goods picker on the large shop (the desk's mirror has the
// catalogue tables with the same columns): opening the window and a search
// per Enter, against the same statements stepped with the SQLite C API.

#include <QSqlDatabase>
#include <QString>

namespace bench {

// A section's goods statement (goodsInSectionSql() or deskGoodsInSectionSql())
// as its grid lists the rows: in the section's order, the section bound first.
QString listedInSection(const QSqlDatabase &db, const QString &goodsSql);

// The reads of the goods search for its first `count` matches through the C
// API, step by step as catalog::firstGoodsMatches reads them: the sections,
// the walk over their placements in tree order with the shop's LIKE until
// `count` matches or the walk's limit; past the limit, the goods found by the
// search's own statement (through the search index, checked by the shop's
// LIKE) and their placements (through the goods index for a few goods, in one
// pass over every placement for many). `text` is the text searched for.
void rawGoodsSearch(const QSqlDatabase &db, const QString &text, qsizetype count);

// `bigSection`: a section holding every goods. Returns true when a figure is
// over its target.
bool benchDeskPicker(const QSqlDatabase &db, const QString &workDir, qint64 bigSection);

} // namespace bench
