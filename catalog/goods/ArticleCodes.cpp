#include "catalog/goods/ArticleCodes.h"

#include "core/sql/Sql.h"
#include "core/sql/UnicodeSql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The position (from 1) of the last character that has no letter case (a
// digit, a dash), which any match must hold at the same place; 0 when there
// is none or the text holds characters outside the basic plane, where
// SQLite's character positions and ours differ.
qsizetype lastCaselessPosition(const QString &text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c.toUpper() == c && c.toLower() == c)
            return i + 1;
    }
    return 0;
}

// The condition on one text column, with its values appended to `values`.
// Equality in the case-insensitive collation finds the candidates through the
// column's index in that collation (a text equal to ours in upper case and
// by the LIKE is equal to it in case folding, so no match is left out); the
// built-in tests (length, then one caseless character, usually the last digit
// of a code) and the Unicode LIKE and upper() then judge each candidate.
QString sameTextCondition(const QString &column, const QString &text, QVariantList &values)
{
    QString sql = column + u" COLLATE NOCASE_RU = ? AND length("_s + column + u") = ?"_s;
    values << text << qint64(text.size());
    if (const qsizetype position = lastCaselessPosition(text); position > 0) {
        sql += u" AND substr("_s + column + u", "_s + QString::number(position) + u", 1) = ?"_s;
        values << QString(text.at(position - 1));
    }
    sql += u" AND "_s + column + u" LIKE ? ESCAPE '\\' AND upper("_s + column + u") = ?"_s;
    values << core::db::likeLiteral(text) << text.toUpper();
    return sql;
}

bool anyRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = core::db::runSql(db, sql, values);
    return query.next();
}

} // namespace

bool articleCodeTaken(const QSqlDatabase &db, const QString &code, const CodeHolder &holder)
{
    if (code.isEmpty())
        return false;
    QVariantList values;
    QString sql = u"SELECT 1 FROM store WHERE "_s + sameTextCondition(u"code"_s, code, values);
    if (holder.paramValueId == 0) {
        sql += u" AND id <> ?"_s;
        values << holder.goodsId;
    }
    if (anyRow(db, sql + u" LIMIT 1"_s, values))
        return true;
    values.clear();
    sql = u"SELECT 1 FROM store_add WHERE "_s + sameTextCondition(u"code"_s, code, values);
    if (holder.paramValueId != 0) {
        sql += u" AND NOT (store_id = ? AND param_value_id = ?)"_s;
        values << holder.goodsId << holder.paramValueId;
    }
    return anyRow(db, sql + u" LIMIT 1"_s, values);
}

bool pseudoCodeTaken(const QSqlDatabase &db, const QString &psu, qint64 goodsId)
{
    if (psu.isEmpty())
        return false;
    QVariantList values;
    const QString sql =
        u"SELECT 1 FROM store WHERE "_s + sameTextCondition(u"seo_psu"_s, psu, values) + u" AND id <> ? LIMIT 1"_s;
    values << goodsId;
    return anyRow(db, sql, values);
}

GoodsCodeCheck checkGoodsCodes(const QSqlDatabase &db, qint64 goodsId, const QString &code, const QString &psu)
{
    return {articleCodeTaken(db, code, {goodsId, 0}), pseudoCodeTaken(db, psu, goodsId)};
}

QString codeTakenMessage(const QString &code)
{
    return u"Товар с артикулом \"%1\" уже существует!"_s.arg(code);
}

QString pseudoCodeTakenMessage(const QString &psu)
{
    return u"Товар с псевдокодом \"%1\" уже существует!"_s.arg(psu);
}

} // namespace catalog
