#pragma once

// The shop's article codes as one set, for numbering many goods without a
// query per goods: a case-insensitive query on codes cannot use an index, so
// each check would scan the whole of `store` and `store_add`.
//
// Goods and their parameter values share one code space. Codes compare by
// their Unicode upper case, as the shop's upper() does in SQL.

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

class ArticleCodeSet
{
public:
    // Every non-empty code of `store` and `store_add`, read once.
    static ArticleCodeSet load(const QSqlDatabase &db);

    void add(const QString &code);
    void remove(const QString &code);

    // Whether `code` is held by a row other than the goods' own `store` row,
    // whose current code is `ownCode`.
    bool clashes(const QString &code, const QString &ownCode) const;

private:
    QHash<QString, int> m_count; // upper-cased code -> rows holding it
};

} // namespace catalog
