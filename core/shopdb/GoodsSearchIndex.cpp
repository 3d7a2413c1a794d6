#include "core/shopdb/GoodsSearchIndex.h"

#include "core/sql/IntegerScan.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "core/sql/UnicodeSql.h"

#include "platform/Failure.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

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

// The indexed texts of a row (`new` or `old` in a trigger, the table in a
// fill): each followed by two marks, so every character of it begins a piece
// of three.
QString textsOf(const TextSearchIndex &index, const QString &row)
{
    QStringList texts;
    for (const QString &column : index.columns)
        texts.append(u"coalesce(%1.%2, '') || char(1, 1)"_s.arg(row, column));
    return texts.join(u", "_s);
}

QString isOddOf(const TextSearchIndex &index, const QString &row)
{
    QStringList texts;
    for (const QString &column : index.columns)
        texts.append(u"coalesce(%1.%2, '')"_s.arg(row, column));
    return u'(' + texts.join(u" || "_s) + u") GLOB "_s + kNotPlainGlob;
}

// The names of the index's own objects.
QString oddTable(const TextSearchIndex &index)
{
    return index.name + u"_odd"_s;
}
QString piecesTable(const TextSearchIndex &index)
{
    return index.name + u"_pieces"_s;
}
QStringList triggers(const TextSearchIndex &index)
{
    return {index.name + u"_insert"_s, index.name + u"_delete"_s, index.name + u"_update"_s};
}

QStringList dropStatements(const TextSearchIndex &index)
{
    QStringList statements;
    for (const QString &trigger : triggers(index))
        statements.append(u"DROP TRIGGER IF EXISTS temp."_s + trigger);
    statements.append(u"DROP TABLE IF EXISTS temp."_s + piecesTable(index));
    statements.append(u"DROP TABLE IF EXISTS temp."_s + index.name);
    statements.append(u"DROP TABLE IF EXISTS temp."_s + oddTable(index));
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

// The text a pattern of likeContaining() stands for: inside its two "%", each
// character escaped by a backslash taken as it is.
QString textOfPattern(const QString &pattern)
{
    QString text;
    text.reserve(pattern.size());
    for (qsizetype i = 1; i + 1 < pattern.size(); ++i) {
        if (pattern.at(i) == u'\\' && i + 2 < pattern.size())
            ++i;
        text.append(pattern.at(i));
    }
    return text;
}

QString patternArgument(sqlite3_value *value)
{
    const void *text = sqlite3_value_text16(value);
    return QString::fromUtf16(static_cast<const char16_t *>(text), sqlite3_value_bytes16(value) / 2);
}

void resultText(sqlite3_context *context, const QString &text)
{
    sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

// text_search_pieces(pattern): the FTS5 query of the pattern's text.
void piecesFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, piecesQuery(foldedPlain(textOfPattern(patternArgument(argv[0])))));
}

// text_search_folded(pattern): the pattern's text folded as the index folds it.
void foldedFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultText(context, foldedPlain(textOfPattern(patternArgument(argv[0]))));
}

// The statements of the indexes take their texts from the one pattern they
// bind, through these functions of the connection; registered once, with the
// first index (a function cannot be replaced while a statement runs).
void registerSearchFunctions(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    if (RawStatement::tryPrepare(handle, u"SELECT text_search_pieces(''), text_search_folded('')"_s)
            .isValid())
        return;
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    using Function = void (*)(sqlite3_context *, int, sqlite3_value **);
    for (const auto &[name, function] :
         {std::pair<const char *, Function>{"text_search_pieces", piecesFunction},
          std::pair<const char *, Function>{"text_search_folded", foldedFunction}}) {
        if (sqlite3_create_function_v2(handle, name, 1, flags, nullptr, function, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            throw platform::Failure(u"Не удалось подготовить базу данных магазина (%1): %2"_s.arg(
                QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(handle))));
    }
}

bool indexExists(const QSqlDatabase &db, const TextSearchIndex &index)
{
    QStringList names{index.name, oddTable(index)};
    names.append(triggers(index));
    QSqlQuery query = runSql(
        db, u"SELECT count(*) FROM sqlite_temp_master WHERE name IN ('%1')"_s.arg(names.join(u"', '"_s)));
    return query.next() && query.value(0).toInt() == names.size();
}

// The shop's LIKE of the pattern on the index's columns of `row` (a name of
// the table in the statement, or empty for the table itself).
QString likeChecked(const TextSearchIndex &index, const QString &row, const QString &pattern)
{
    const QString prefix = row.isEmpty() ? QString() : row + u'.';
    QStringList checks;
    for (const QString &column : index.columns)
        checks.append(u"%1%2 LIKE %3 ESCAPE '\\'"_s.arg(prefix, column, pattern));
    return u'(' + checks.join(u" OR "_s) + u')';
}

// A statement of the rows of the table that meet `condition` on `searched`,
// the pattern bound at its one "?".
QString rowsWhere(const TextSearchIndex &index, const QString &condition)
{
    return u"WITH typed(pattern) AS (SELECT ?) SELECT searched.%1 FROM main.%2 AS searched WHERE "_s.arg(
               index.key, index.table) +
           condition;
}

const QString kTypedPattern = u"(SELECT pattern FROM typed)"_s;

QList<qint64> keysOf(const QSqlDatabase &db, const QString &sql, const QString &text)
{
    QList<qint64> keys;
    scanIntegerRows(db, sql, {core::db::likeContaining(text)}, 1,
                    [&](const qint64 *row) { keys.append(row[0]); });
    return keys;
}

} // namespace

const TextSearchIndex &goodsSearchIndex()
{
    static const TextSearchIndex index{u"store"_s, u"id"_s, {u"code"_s, u"name"_s}, u"store_search"_s};
    return index;
}

QStringList searchIndexSql(const TextSearchIndex &index)
{
    const QString &name = index.name;
    const QString odd = oddTable(index);
    const QString addNew =
        u"INSERT INTO %1 (rowid, %2) VALUES (new.%3, "_s.arg(name, index.columns.join(u", "_s), index.key) +
        textsOf(index, u"new"_s) +
        u");\n  INSERT OR IGNORE INTO %1 (id) SELECT new.%2 WHERE "_s.arg(odd, index.key) +
        isOddOf(index, u"new"_s) + u";\n"_s;
    const QString removeOld =
        u"INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.%3, "_s.arg(name, index.columns.join(u", "_s),
                                                                           index.key) +
        textsOf(index, u"old"_s) + u");\n  DELETE FROM %1 WHERE id = old.%2;\n"_s.arg(odd, index.key);
    // A change of the key moves the row in the index; "rowid" can be named in
    // no column list (a row keeps it while it lives).
    QStringList updated = index.columns;
    if (index.key.compare(u"rowid"_s, Qt::CaseInsensitive) != 0)
        updated.prepend(index.key);
    const QString trigger = u"CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3 BEGIN\n  "_s;
    const QStringList names = triggers(index);
    return {
        // Contentless: the texts live in the table; the index keeps only the
        // pieces and the rows they occur in (no positions, no sizes): the
        // smallest index that narrows the search, the LIKE deciding after it.
        u"CREATE VIRTUAL TABLE temp.%1 USING fts5(%2, tokenize = 'trigram case_sensitive 0', "
        "content = '', detail = 'none', columnsize = 0)"_s.arg(name, index.columns.join(u", "_s)),
        u"CREATE TABLE temp.%1 (id INTEGER PRIMARY KEY)"_s.arg(odd),
        trigger.arg(names.at(0), u"INSERT"_s, index.table) + addNew + u"END"_s,
        trigger.arg(names.at(1), u"DELETE"_s, index.table) + removeOld + u"END"_s,
        trigger.arg(names.at(2), u"UPDATE OF "_s + updated.join(u", "_s), index.table) + removeOld + u"  "_s +
            addNew + u"END"_s,
        u"INSERT INTO temp.%1 (rowid, %2) SELECT %3, "_s.arg(name, index.columns.join(u", "_s), index.key) +
            textsOf(index, index.table) + u" FROM main.%1"_s.arg(index.table),
        u"INSERT INTO temp.%1 (id) SELECT %2 FROM main.%3 WHERE "_s.arg(odd, index.key, index.table) +
            isOddOf(index, index.table),
    };
}

void ensureSearchIndex(const QSqlDatabase &db, const TextSearchIndex &index)
{
    if (indexExists(db, index) || !tableExists(db, index.table))
        return;
    rebuildSearchIndex(db, index);
}

void dropSearchIndexes(const QSqlDatabase &db)
{
    // An index's FTS5 table names its other tables and its triggers.
    QStringList names;
    {
        QSqlQuery tables = runSql(db, u"SELECT name FROM temp.sqlite_master WHERE type = 'table' AND "
                                      u"sql LIKE 'CREATE VIRTUAL TABLE % USING fts5(%'"_s);
        while (tables.next())
            names.append(tables.value(0).toString());
    }
    Transaction transaction(db);
    for (const QString &name : names) {
        for (const QString &statement : dropStatements(TextSearchIndex{.name = name}))
            runSql(db, statement);
    }
    transaction.commit();
}

void rebuildSearchIndex(const QSqlDatabase &db, const TextSearchIndex &index)
{
    registerSearchFunctions(db);
    // A row replaced whole (INSERT OR REPLACE, a change of key onto another
    // row's) is deleted by the conflict, which runs the delete trigger only
    // when triggers may start triggers: without it the replaced row's pieces
    // would stay in the index. The shop has no other triggers.
    runSql(db, u"PRAGMA recursive_triggers = ON"_s);
    Transaction transaction(db);
    for (const QString &statement : dropStatements(index))
        runSql(db, statement);
    for (const QString &statement : searchIndexSql(index))
        runSql(db, statement);
    transaction.commit();
}

bool searchesByIndex(const QString &text)
{
    // One character finds most rows: a pass over them all costs less than
    // gathering its pieces. A character outside the plain set may fold
    // otherwise in the index than in the shop's LIKE.
    return text.size() >= 2 &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return isPlain(c.unicode()); });
}

namespace {

// The keys of the rows holding a text of two or three characters, all of the
// plain set: a row of plain texts holds it exactly when one of its pieces is
// the text (three) or begins with it (two: the marks after each text see to
// it that every character begins a piece), as the shop's LIKE would find; the
// rows with other characters are checked by the LIKE itself. A short text may
// be in most rows: none of them is read to be found.
QString shortTextKeysSql(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text,
                         const QString &pattern)
{
    const QString odd = u"temp."_s + oddTable(index);
    QString pieces;
    if (text.size() == 2) {
        const QString vocabulary = piecesTable(index);
        runSql(db, u"CREATE VIRTUAL TABLE IF NOT EXISTS temp.%1 USING fts5vocab(temp, %2, 'instance')"_s.arg(
                       vocabulary, index.name));
        pieces = u"SELECT doc FROM temp.%1 WHERE term >= text_search_folded(%2) AND "
                 "term <= text_search_folded(%2) || char(1114111) AND doc NOT IN (SELECT id FROM %3)"_s.arg(
                     vocabulary, pattern, odd);
    } else {
        pieces = u"SELECT rowid FROM temp.%1 WHERE %1 MATCH text_search_pieces(%2) AND "
                 "rowid NOT IN (SELECT id FROM %3)"_s.arg(index.name, pattern, odd);
    }
    return pieces +
           u" UNION SELECT %1 FROM main.%2 WHERE %1 IN (SELECT id FROM %3) AND "_s.arg(index.key, index.table,
                                                                                       odd) +
           likeChecked(index, QString(), pattern);
}

} // namespace

QString containingCondition(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text,
                            const QString &row, const QString &pattern)
{
    if (!searchesByIndex(text))
        return likeChecked(index, row, pattern);
    ensureSearchIndex(db, index);

    const QString key = row + u'.' + index.key;
    if (text.size() <= 3)
        return u"%1 IN (%2)"_s.arg(key, shortTextKeysSql(db, index, text, pattern));
    // Every piece of the text in a row, each somewhere: the rows that hold
    // them in a row are those the LIKE keeps.
    return u"%1 IN (SELECT rowid FROM temp.%2 WHERE %2 MATCH text_search_pieces(%3) UNION ALL "
           "SELECT id FROM temp.%4) AND "_s.arg(key, index.name, pattern, oddTable(index)) +
           likeChecked(index, row, pattern);
}

QString rowsContainingSql(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text)
{
    // The keys of a short text are found without reading the table.
    if (searchesByIndex(text) && text.size() <= 3) {
        ensureSearchIndex(db, index);
        return u"WITH typed(pattern) AS (SELECT ?) "_s + shortTextKeysSql(db, index, text, kTypedPattern);
    }
    return rowsWhere(index, containingCondition(db, index, text, u"searched"_s, kTypedPattern));
}

QList<qint64> rowsContaining(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text)
{
    return keysOf(db, rowsContainingSql(db, index, text), text);
}

QList<qint64> rowsContainingByScan(const QSqlDatabase &db, const TextSearchIndex &index, const QString &text)
{
    return keysOf(db, rowsWhere(index, likeChecked(index, u"searched"_s, kTypedPattern)), text);
}

QStringList goodsSearchIndexSql()
{
    return searchIndexSql(goodsSearchIndex());
}

void ensureGoodsSearchIndex(const QSqlDatabase &db)
{
    ensureSearchIndex(db, goodsSearchIndex());
}

void rebuildGoodsSearchIndex(const QSqlDatabase &db)
{
    rebuildSearchIndex(db, goodsSearchIndex());
}

GoodsSearchStatement goodsContainingStatement(const QSqlDatabase &db, const QString &text)
{
    return {rowsContainingSql(db, goodsSearchIndex(), text), {core::db::likeContaining(text)}};
}

QList<qint64> goodsContainingByScan(const QSqlDatabase &db, const QString &text)
{
    return rowsContainingByScan(db, goodsSearchIndex(), text);
}

QList<qint64> goodsContaining(const QSqlDatabase &db, const QString &text)
{
    return rowsContaining(db, goodsSearchIndex(), text);
}

} // namespace core::db
