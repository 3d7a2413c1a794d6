#include "core/shopdb/GoodsSearchIndex.h"

#include "core/sql/IntegerScan.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "core/sql/UnicodeSql.h"

#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace core::db {
namespace {

// The characters on which SQLite's case folding and the shop's LIKE agree
// (a test holds it): printable ASCII, basic Cyrillic (Ё and Ѐ..Џ included),
// and caseless punctuation, signs and currency symbols. The micro sign folds
// to a Greek letter in the shop's LIKE, so it stays out.
bool isPlain(char16_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xBF && c != 0xB5) || (c >= 0x400 && c <= 0x45F) ||
           (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) || c == 0x2116 ||
           (c >= 0x20A0 && c <= 0x20BF);
}

// The same set as a GLOB class: a text that holds any character outside it.
const QString kNotPlainGlob =
    u"'*[^ -~\u00A0-\u00B4\u00B6-\u00BF\u0400-\u045F\u2010-\u2027\u2030-\u205E\u2116\u20A0-\u20BF]*'"_s;

// The indexed texts of a goods row (`new` or `old` in a trigger, the table in
// a fill): each followed by two marks, so every character of it begins a
// piece of three.
QString textsOf(const QString &row)
{
    return u"coalesce(%1.code, '') || char(1, 1), coalesce(%1.name, '') || char(1, 1)"_s.arg(row);
}

QString isOddOf(const QString &row)
{
    return u"(coalesce(%1.code, '') || coalesce(%1.name, '')) GLOB "_s.arg(row) + kNotPlainGlob;
}

const QStringList kTriggers{u"store_search_insert"_s, u"store_search_delete"_s, u"store_search_update"_s};

QStringList dropStatements()
{
    QStringList statements;
    for (const QString &trigger : kTriggers)
        statements.append(u"DROP TRIGGER IF EXISTS temp."_s + trigger);
    statements.append(u"DROP TABLE IF EXISTS temp.store_search_pieces"_s);
    statements.append(u"DROP TABLE IF EXISTS temp.store_search"_s);
    statements.append(u"DROP TABLE IF EXISTS temp.store_search_odd"_s);
    return statements;
}

// Folding of the plain set, as SQLite folds it in the index: ASCII and
// Cyrillic capitals to small letters.
QString foldedPlain(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
        else if (u >= 0x410 && u <= 0x42F)
            c = QChar(char16_t(u + 0x20));
        else if (u >= 0x400 && u <= 0x40F)
            c = QChar(char16_t(u + 0x50));
    }
    return folded;
}

// An FTS5 query holding every piece of three of the folded text: each piece a
// quoted string (a double quote doubled), joined by AND.
QString piecesQuery(const QString &folded)
{
    QStringList pieces;
    for (qsizetype i = 0; i + 3 <= folded.size(); ++i) {
        QString piece = folded.mid(i, 3);
        piece.replace(u'"', u"\"\""_s);
        piece = u'"' + piece + u'"';
        if (!pieces.contains(piece))
            pieces.append(piece);
    }
    return pieces.join(u" AND "_s);
}

bool indexExists(const QSqlDatabase &db)
{
    QSqlQuery query = runSql(db, u"SELECT count(*) FROM sqlite_temp_master WHERE name IN ('store_search', "
                                 "'store_search_odd', 'store_search_insert', 'store_search_delete', "
                                 "'store_search_update')"_s);
    return query.next() && query.value(0).toInt() == 5;
}

} // namespace

QStringList goodsSearchIndexSql()
{
    const QString addNew = u"INSERT INTO store_search (rowid, code, name) VALUES (new.id, "_s +
                           textsOf(u"new"_s) +
                           u");\n  INSERT OR IGNORE INTO store_search_odd (id) SELECT new.id WHERE "_s +
                           isOddOf(u"new"_s) + u";\n"_s;
    const QString removeOld =
        u"INSERT INTO store_search (store_search, rowid, code, name) VALUES ('delete', old.id, "_s +
        textsOf(u"old"_s) + u");\n  DELETE FROM store_search_odd WHERE id = old.id;\n"_s;
    return {
        // Contentless: the texts live in `store`; the index keeps only the
        // pieces and the goods they occur in (no positions, no sizes): the
        // smallest index that narrows the search, the LIKE deciding after it.
        u"CREATE VIRTUAL TABLE temp.store_search USING fts5(code, name, tokenize = 'trigram case_sensitive "
        u"0', "
        "content = '', detail = 'none', columnsize = 0)"_s,
        u"CREATE TABLE temp.store_search_odd (id INTEGER PRIMARY KEY)"_s,
        u"CREATE TEMP TRIGGER store_search_insert AFTER INSERT ON main.store BEGIN\n  "_s + addNew + u"END"_s,
        u"CREATE TEMP TRIGGER store_search_delete AFTER DELETE ON main.store BEGIN\n  "_s + removeOld +
            u"END"_s,
        u"CREATE TEMP TRIGGER store_search_update AFTER UPDATE OF id, code, name ON main.store BEGIN\n  "_s +
            removeOld + u"  "_s + addNew + u"END"_s,
        u"INSERT INTO temp.store_search (rowid, code, name) SELECT id, "_s + textsOf(u"store"_s) +
            u" FROM main.store"_s,
        u"INSERT INTO temp.store_search_odd (id) SELECT id FROM main.store WHERE "_s + isOddOf(u"store"_s),
    };
}

void ensureGoodsSearchIndex(const QSqlDatabase &db)
{
    if (indexExists(db) || !tableExists(db, u"store"_s))
        return;
    rebuildGoodsSearchIndex(db);
}

void rebuildGoodsSearchIndex(const QSqlDatabase &db)
{
    // A row replaced whole (INSERT OR REPLACE, a change of id onto another
    // row's) is deleted by the conflict, which runs the delete trigger only
    // when triggers may start triggers: without it the replaced goods' pieces
    // would stay in the index. The shop has no other triggers.
    runSql(db, u"PRAGMA recursive_triggers = ON"_s);
    Transaction transaction(db);
    for (const QString &statement : dropStatements())
        runSql(db, statement);
    for (const QString &statement : goodsSearchIndexSql())
        runSql(db, statement);
    transaction.commit();
}

namespace {

const QString kScanSql = u"SELECT id FROM store WHERE code LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\'"_s;

} // namespace

GoodsSearchStatement goodsContainingStatement(const QSqlDatabase &db, const QString &text)
{
    const QString pattern = core::db::likeContaining(text);
    // One character finds most goods: a pass over them all costs less than
    // gathering its pieces. A character outside the plain set may fold
    // otherwise in the index than in the shop's LIKE.
    if (text.size() < 2 ||
        !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isPlain(c.unicode()); }))
        return {kScanSql, {pattern, pattern}};
    ensureGoodsSearchIndex(db);

    const QString folded = foldedPlain(text);
    const QString likeChecked = u"(code LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\')"_s;
    if (folded.size() > 3) {
        // Every piece of the text in a goods, each somewhere: the goods that
        // hold them in a row are those the LIKE keeps.
        return {u"SELECT id FROM main.store WHERE id IN (SELECT rowid FROM temp.store_search WHERE "
                "store_search MATCH ? UNION ALL SELECT id FROM temp.store_search_odd) AND "_s +
                    likeChecked,
                {piecesQuery(folded), pattern, pattern}};
    }
    // Two or three characters: a goods of plain texts holds them exactly when
    // one of its pieces is the text (three) or begins with it (two: the marks
    // after each text see to it that every character begins a piece), as the
    // shop's LIKE would find; the goods with other characters are checked by
    // the LIKE itself. A short text may be in most goods: none of them is read.
    QString pieces;
    QVariantList values;
    if (folded.size() == 2) {
        runSql(db, u"CREATE VIRTUAL TABLE IF NOT EXISTS temp.store_search_pieces USING "
                   "fts5vocab(temp, store_search, 'instance')"_s);
        pieces = u"SELECT doc FROM temp.store_search_pieces WHERE term >= ? AND term <= ? AND "
                 "doc NOT IN (SELECT id FROM temp.store_search_odd)"_s;
        values = {folded, QString(folded + QString::fromUcs4(U"\U0010FFFF", 1))};
    } else {
        pieces = u"SELECT rowid FROM temp.store_search WHERE store_search MATCH ? AND "
                 "rowid NOT IN (SELECT id FROM temp.store_search_odd)"_s;
        values = {piecesQuery(folded)};
    }
    values << pattern << pattern;
    return {
        pieces +
            u" UNION SELECT id FROM main.store WHERE id IN (SELECT id FROM temp.store_search_odd) AND "_s +
            likeChecked,
        values};
}

QList<qint64> goodsContainingByScan(const QSqlDatabase &db, const QString &text)
{
    const QString pattern = core::db::likeContaining(text);
    QList<qint64> goods;
    scanIntegerRows(db, kScanSql, {pattern, pattern}, 1, [&](const qint64 *row) { goods.append(row[0]); });
    return goods;
}

QList<qint64> goodsContaining(const QSqlDatabase &db, const QString &text)
{
    const GoodsSearchStatement statement = goodsContainingStatement(db, text);
    QList<qint64> goods;
    scanIntegerRows(db, statement.sql, statement.values, 1, [&](const qint64 *row) { goods.append(row[0]); });
    return goods;
}

} // namespace core::db
