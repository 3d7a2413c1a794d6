#include "catalog/goods/ArticleCodes.h"

#include "core/sql/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The code as a LIKE pattern that matches only itself (case aside).
QString literalPattern(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

// The condition on one text column, with its four values appended to `values`.
QString sameTextCondition(const QString &column, const QString &text, QVariantList &values)
{
    values << qint64(text.size()) << literalPattern(text) << text.toUpper();
    return u"length("_s + column + u") = ? AND "_s + column + u" LIKE ? ESCAPE '\\' AND upper("_s + column +
           u") = ?"_s;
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

QString codeTakenMessage(const QString &code)
{
    return u"Товар с артикулом \"%1\" уже существует!"_s.arg(code);
}

QString pseudoCodeTakenMessage(const QString &psu)
{
    return u"Товар с псевдокодом \"%1\" уже существует!"_s.arg(psu);
}

} // namespace catalog
