/*
 * Fills and reads the conf and conf_unit tables for the tree-and-values tests. setConfigurations
 * clears both tables and inserts one folder holding two configurations, addSlots then adds
 * numbered slots to a configuration, and slotOrder reads the names back by pos. Call
 * setConfigurations before addSlots, because it deletes every slot.
 */
#include "tests/core/widgets/TreeValueRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace treerows {

QString slotListSql()
{
    // The single placeholder is bound to the configuration id; pos orders slots only within that
    // configuration.
    return u"SELECT id, name, pos FROM conf_unit WHERE conf_id = ? ORDER BY pos"_s;
}

void setConfigurations(const QSqlDatabase &db)
{
    for (const QString &table : {u"conf"_s, u"conf_unit"_s})
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM "_s + table));
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO conf (id, name, tlevel, tindex, absindex, isfolder, sort_type) "
                                 u"VALUES (1,'Компьютеры',0,0,0,1,0), (2,'Офис',1,0,1,0,0), (3,'Игры',1,1,2,0,0)"_s));
}

void addSlots(const QSqlDatabase &db, qint64 confId, qint64 firstId, const QStringList &names)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO conf_unit (id, conf_id, name, pos) VALUES (?, ?, ?, ?)"_s,
                                 {firstId + i, confId, names.at(i), i + 1}));
}

QStringList slotOrder(const QSqlDatabase &db, qint64 confId)
{
    QStringList names;
    for (const QVariant &name :
         dbtest::column(db, u"SELECT name FROM conf_unit WHERE conf_id = ? ORDER BY pos"_s, {confId}))
        names << name.toString();
    return names;
}

} // namespace treerows
