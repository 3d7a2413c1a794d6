/*
 * Works on configurations and their slots (`conf_unit`): it makes, edits, deletes and pastes
 * slots, along with their icons, sections and goods. A new slot is inserted empty by beginNewSlot
 * so its icon can be made for its id. finishNewSlot then gives it a name and a position, and
 * discardNewSlot removes it with its icon. Pasting copies slot rows and icon files inside one
 * transaction and removes the copied files again when it fails. Section and goods links go through
 * the shared pair helpers.
 */
#include "catalog/configurations/Configurations.h"

#include "catalog/configurations/PickedPairs.h"
#include "core/shopdb/Counters.h"
#include "core/shopdb/TreeTable.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

QString deleteConfQuestion()
{
    return u"Удалить конфигурацию?"_s;
}

QStringList confPanelColumns()
{
    return {u"descr"_s, u"sort_type"_s};
}

QStringList sortTypeCaptions()
{
    return {u"по заданному порядку"_s, u"по возрастанию цены"_s};
}

QString slotIconCode(qint64 slotId)
{
    // Example: slot 7 has the code "conf_unit7" and the file "Files/conf_unit7.jpg".
    return u"conf_unit"_s + QString::number(slotId);
}

QString slotIconFile(const QString &shopDir, qint64 slotId)
{
    return QDir(shopDir).filePath(u"Files/conf_unit"_s + QString::number(slotId) + u".jpg"_s);
}

void removeSlotIcon(const QSqlDatabase &db, const QString &shopDir, qint64 slotId)
{
    QFile::remove(slotIconFile(shopDir, slotId));
    core::db::runSql(db, u"DELETE FROM icons WHERE code = ?"_s, {slotIconCode(slotId)});
}

qint64 beginNewSlot(const QSqlDatabase &db, qint64 confId)
{
    // The position is left unset here; finishNewSlot draws it.
    return core::db::runSql(db, u"INSERT INTO conf_unit (conf_id, name, descr) VALUES (?, '', '')"_s, {confId})
        .lastInsertId()
        .toLongLong();
}

void finishNewSlot(const QSqlDatabase &db, qint64 slotId, const QString &name, const QString &descr)
{
    core::db::Transaction transaction(db);
    // The position comes from the "conf_unit_pos" counter, inside the same transaction as the
    // update.
    const int pos = core::db::nextCounter(db, u"conf_unit_pos"_s);
    core::db::runSql(db, u"UPDATE conf_unit SET name = ?, descr = ?, pos = ? WHERE id = ?"_s,
                     {name.left(255), descr, pos, slotId});
    transaction.commit();
}

void discardNewSlot(const QSqlDatabase &db, const QString &shopDir, qint64 slotId)
{
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DELETE FROM conf_unit WHERE id = ?"_s, {slotId});
    core::db::runSql(db, u"DELETE FROM icons WHERE code = ?"_s, {slotIconCode(slotId)});
    transaction.commit();
    QFile::remove(slotIconFile(shopDir, slotId));
}

void editSlot(const QSqlDatabase &db, qint64 slotId, const QString &name, const QString &descr)
{
    core::db::runSql(db, u"UPDATE conf_unit SET name = ?, descr = ? WHERE id = ?"_s, {name.left(255), descr, slotId});
}

int deleteSlots(const QSqlDatabase &db, const QList<qint64> &slotIds)
{
    if (slotIds.isEmpty())
        return 0;
    // The ids go as one JSON array parameter, so a single statement deletes any number of slots.
    // The result counts only the rows that were found.
    return core::db::runSql(db, u"DELETE FROM conf_unit WHERE id IN (SELECT value FROM json_each(?))"_s,
                            {idArray(slotIds)})
        .numRowsAffected();
}

QString deleteSlotsQuestion()
{
    return u"Действительно удалить выбранные комплектующие?"_s;
}

SlotText readSlot(const QSqlDatabase &db, qint64 slotId)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT name, descr FROM conf_unit WHERE id = ?"_s, {slotId});
    // A slot no row holds reads as an empty name and description.
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toString()};
}

QList<qint64> pasteSlots(const QSqlDatabase &db, const QString &shopDir, const QList<qint64> &slotIds, qint64 confId)
{
    QList<qint64> made;
    QStringList copiedFiles; // removed again when the paste fails
    core::db::Transaction transaction(db);
    try {
        for (qint64 sourceId : slotIds) {
            QSqlQuery source =
                core::db::runSql(db, u"SELECT name, descr FROM conf_unit WHERE id = ?"_s, {sourceId});
            if (!source.next())
                continue; // deleted after it was copied
            // Each copy gets its own new position from the counter, so the copies follow in the
            // order of `slotIds`.
            const int pos = core::db::nextCounter(db, u"conf_unit_pos"_s);
            const qint64 newId =
                core::db::runSql(db, u"INSERT INTO conf_unit (conf_id, name, descr, pos) VALUES (?, ?, ?, ?)"_s,
                                 {confId, source.value(0), source.value(1), pos})
                    .lastInsertId()
                    .toLongLong();
            made.append(newId);
            // A source without an icon record gets a copy without an icon.
            QSqlQuery icon = core::db::runSql(db, u"SELECT * FROM icons WHERE code = ?"_s, {slotIconCode(sourceId)});
            if (!icon.next())
                continue;
            const QString target = slotIconFile(shopDir, newId);
            // An old file under the new id is removed first, because QFile::copy does not
            // overwrite an existing file.
            QFile::remove(target);
            if (!QFile::copy(slotIconFile(shopDir, sourceId), target))
                continue; // no file, no picture record: the copy shows no broken picture
            copiedFiles.append(target);
            const QSqlRecord record = icon.record();
            QStringList names;
            QStringList marks;
            QVariantList values;
            // The record is copied column by column. Only the code and `elem_id` are rewritten for
            // the new slot; every other column keeps the source's value.
            for (int i = 0; i < record.count(); ++i) {
                const QString name = record.fieldName(i);
                names.append(name);
                marks.append(u"?"_s);
                if (name == u"code")
                    values.append(slotIconCode(newId));
                else if (name == u"elem_id")
                    values.append(newId);
                else
                    values.append(record.value(i));
            }
            // The column names come from the table itself, never from input.
            core::db::runSql(db,
                             u"INSERT INTO icons (\""_s + names.join(u"\", \""_s) + u"\") VALUES ("_s +
                                 marks.join(u", "_s) + u')',
                             values);
        }
        transaction.commit();
    } catch (...) {
        // Copied files are removed before the failure is rethrown, so the folder matches the
        // database again.
        for (const QString &file : copiedFiles)
            QFile::remove(file);
        throw;
    }
    return made;
}

QString slotsSql()
{
    return u"SELECT * FROM conf_unit WHERE conf_id = ? ORDER BY pos"_s;
}

QString slotSectionsSql()
{
    // The join with `topic` lists only the links whose section still exists.
    return u"SELECT conf_topic.* FROM conf_topic, topic WHERE conf_topic.topic_id = topic.id "
           u"AND conf_topic.conf_unit_id = ? ORDER BY conf_topic.pos"_s;
}

QString slotGoodsSql()
{
    // The join with `store` lists only the linked goods that still exist, with the link's own
    // position.
    return u"SELECT store.id, store.code, store.name, conf_store.pos FROM conf_store, store "
           u"WHERE conf_store.store_id = store.id AND conf_store.conf_unit_id = ? ORDER BY conf_store.pos"_s;
}

int addSlotSections(const QSqlDatabase &db, qint64 slotId, const QList<qint64> &topicIds)
{
    return addPairs(db, slotSectionPairs(), slotId, topicIds);
}

int addSlotGoods(const QSqlDatabase &db, qint64 slotId, const QList<qint64> &goodsIds)
{
    return addPairs(db, slotGoodsPairs(), slotId, goodsIds);
}

int removeSlotSections(const QSqlDatabase &db, qint64 slotId, const QList<qint64> &topicIds)
{
    return removePairs(db, slotSectionPairs(), slotId, topicIds);
}

int removeSlotGoods(const QSqlDatabase &db, qint64 slotId, const QList<qint64> &goodsIds)
{
    return removePairs(db, slotGoodsPairs(), slotId, goodsIds);
}

QString deleteSlotSectionsQuestion()
{
    return u"Действительно удалить выбранные разделы?"_s;
}

QString deleteSlotGoodsQuestion()
{
    return u"Действительно удалить выбранные товары?"_s;
}

QString sectionPath(const QStringList &topicPaths, qint64 topicId)
{
    // The '=' in the prefix keeps id 1 from matching a line "12=…". Example: id 12 with the line
    // "12=Одежда/Обувь" gives "Одежда/Обувь"; with no matching line it gives an empty text.
    const QString prefix = QString::number(topicId) + u'=';
    for (const QString &line : topicPaths)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return {};
}

qint64 pickConfiguration(const core::TreeNode *node)
{
    // A missing node or a folder gives 0.
    return node && !node->folder ? node->id : 0;
}

QString configurationName(const QSqlDatabase &db, qint64 confId)
{
    QSqlQuery query = core::db::runSql(db, u"SELECT name FROM conf WHERE id = ?"_s, {confId});
    // A configuration no row holds gives an empty name.
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace catalog
