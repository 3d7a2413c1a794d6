/*
 * Keeps a count of rows per upper-cased article code, filled from `store` and `store_add` at load.
 * `add` and `remove` keep the counts in step as codes change. `clashes` discounts the goods' own
 * row.
 */
#include "catalog/bulk/ArticleCodeSet.h"

#include "core/sql/RawStatement.h"

using namespace Qt::StringLiterals;

namespace catalog {

ArticleCodeSet ArticleCodeSet::load(const QSqlDatabase &db)
{
    ArticleCodeSet set;
    core::db::RawStatement query(
        core::db::sqliteHandle(db),
        u"SELECT code FROM store WHERE code <> '' UNION ALL SELECT code FROM store_add WHERE code <> ''"_s);
    while (query.next())
        set.add(query.text(0));
    return set;
}

void ArticleCodeSet::add(const QString &code)
{
    if (!code.isEmpty())
        ++m_count[code.toUpper()];
}

void ArticleCodeSet::remove(const QString &code)
{
    if (code.isEmpty())
        return;
    const auto it = m_count.find(code.toUpper());
    if (it != m_count.end() && --*it <= 0)
        m_count.erase(it);
}

bool ArticleCodeSet::clashes(const QString &code, const QString &ownCode) const
{
    const QString upper = code.toUpper();
    const int held = m_count.value(upper);
    const int own = (!ownCode.isEmpty() && ownCode.toUpper() == upper) ? 1 : 0;
    // Say "A1" is held only by the goods' own row: 1 - 1 = 0, no clash. With another row holding
    // "a1", it is 2 - 1 = 1, a clash.
    return held - own > 0;
}

} // namespace catalog
