/*
 * Seeds and reads the configuration tables for the configuration windows' tests, each helper
 * wrapping one or a few dbtest calls on the caller's open shop. addConfigurationTree comes first:
 * it empties the four configuration tables and writes the fixed tree that isFolder, slotNames and
 * slotCount then query. Each builder returns false as soon as one statement fails, because the &&
 * chain stops evaluating there. refuseSlotChanges leaves a trigger in the database for the rest of
 * its life, so every later update of conf_unit aborts with the given message.
 */
#include "tests/catalog/configurations/ConfRows.h"

#include "tests/core/shopdb/ShopDbFixture.h"

using namespace Qt::StringLiterals;

namespace confrows {

bool addConfigurationTree(const QSqlDatabase &db)
{
    // topic is not among the emptied tables, so sections 20 and 21 are added next to whatever
    // sections the shop already holds.
    return dbtest::clearTables(db, {u"conf"_s, u"conf_unit"_s, u"conf_topic"_s, u"conf_store"_s}) &&
           dbtest::exec(db, u"INSERT INTO conf (id, name, tlevel, tindex, absindex, isfolder, sort_type) "
                            u"VALUES (1, 'Папка', 0, 0, 0, 1, 0), (2, 'ПК', 1, 1, 1, 0, 1), "
                            u"(3, 'Ноутбук', 0, 0, 2, 0, 0)"_s) &&
           dbtest::exec(db, u"INSERT INTO conf_unit (conf_id, id, name, descr, pos) VALUES "
                            u"(2, 10, 'Процессор', '', 1), (2, 11, 'Память', '', 2)"_s) &&
           dbtest::exec(db, u"INSERT INTO topic (id, name, tlevel, absindex) VALUES (20, 'A', 0, 0), "
                            u"(21, 'B', 1, 1)"_s) &&
           dbtest::exec(db, u"INSERT INTO conf_topic (conf_unit_id, topic_id, pos) VALUES (10, 21, 1)"_s);
}

bool isFolder(const QSqlDatabase &db, qint64 id)
{
    // The != 0 check turns any non-zero flag into true, not only 1.
    return dbtest::scalar(db, u"SELECT isfolder FROM conf WHERE id = ?"_s, {id}).toInt() != 0;
}

QStringList slotNames(const QSqlDatabase &db, qint64 configurationId)
{
    // Ordering by pos gives the slots in their shown order, e.g. "Процессор" (pos 1) before
    // "Память" (pos 2) for configuration 2.
    return dbtest::texts(db, u"SELECT name FROM conf_unit WHERE conf_id = ? ORDER BY pos"_s,
                         {configurationId});
}

int slotCount(const QSqlDatabase &db, qint64 configurationId)
{
    return dbtest::scalar(db, u"SELECT count(*) FROM conf_unit WHERE conf_id = ?"_s, {configurationId})
        .toInt();
}

bool refuseSlotChanges(const QSqlDatabase &db, const QString &message)
{
    // The message is spliced into an SQL string literal, so each single quote is doubled first,
    // e.g. it's becomes it''s. The trigger's name is fixed, so a second call on the same database
    // fails on CREATE TRIGGER and returns false.
    return dbtest::exec(
        db, u"CREATE TRIGGER refuse_slot BEFORE UPDATE ON conf_unit "
            u"BEGIN SELECT RAISE(ABORT, '%1'); END"_s.arg(QString(message).replace(u'\'', u"''"_s)));
}

bool addSlotPictureRecord(const QSqlDatabase &db, const QString &code, qint64 slotId)
{
    // name_table ties the record to conf_unit rows, and elem_id carries the slot's id.
    return dbtest::exec(db, u"INSERT INTO icons (code, name_table, elem_id) VALUES (?, 'conf_unit', ?)"_s,
                        {code, slotId});
}

int pictureRecordCount(const QSqlDatabase &db, const QString &code)
{
    // The count is taken by code alone, whatever table or element the record names.
    return dbtest::scalar(db, u"SELECT count(*) FROM icons WHERE code = ?"_s, {code}).toInt();
}

} // namespace confrows
