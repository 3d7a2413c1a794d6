/*
 * Test helpers that load and read back parameter rows through the dbtest fixture functions.
 * addClothesTree first empties param and param_value and then inserts a fixed tree with fixed ids.
 * The other helpers change or read single rows of that tree by id or by name.
 */
#include "tests/catalog/parameters/ParamRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace paramrows {

bool addClothesTree(const QSqlDatabase &db)
{
    // The && chain stops at the first step that fails and returns false. Clearing first means the
    // fixed ids 1 to 3 and 10 to 12 are the only rows present, so nothing left by an earlier test
    // can collide with them.
    return dbtest::clearTables(db, {u"param"_s, u"param_value"_s}) &&
           dbtest::exec(db, u"INSERT INTO param (id, name, tlevel, tindex, absindex, isfolder, get_type, "
                            u"phis_type, dir_name, col_num, xpos, ypos, w, h) VALUES "
                            u"(1,'Одежда',0,0,0,1,0,0,'',1,10,10,400,300), "
                            u"(2,'Размер',1,1,1,0,0,0,'',2,10,10,400,300), "
                            u"(3,'Упаковка',0,0,2,0,1,3,'',1,10,10,400,300)"_s) &&
           dbtest::exec(db, u"INSERT INTO param_value (id, param_id, name, proc, suma, tax, pos) VALUES "
                            u"(10,2,'M',0,5,0,1), (11,2,'S',0,0,0,2), (12,3,'Коробка',1.5,10,0,3)"_s);
}

bool setPercent(const QSqlDatabase &db, qint64 id, double percent)
{
    return dbtest::exec(db, u"UPDATE param_value SET proc = ? WHERE id = ?"_s, {percent, id});
}

QString columnAndWidth(const QSqlDatabase &db, qint64 id)
{
    // Both columns are joined by SQLite's || with a space into one string, so a test checks the
    // column number and the width with a single comparison.
    return dbtest::scalar(db, u"SELECT col_num || ' ' || w FROM param WHERE id = ?"_s, {id}).toString();
}

QString amounts(const QSqlDatabase &db, const QString &name)
{
    // Percent and sum are joined with a space the same way, so a test can check both amounts of a
    // value named `name` in one comparison.
    return dbtest::scalar(db, u"SELECT proc || ' ' || suma FROM param_value WHERE name = ?"_s, {name})
        .toString();
}

int valueCount(const QSqlDatabase &db)
{
    return dbtest::rowCount(db, u"param_value"_s);
}

} // namespace paramrows
