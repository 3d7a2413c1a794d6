#pragma once

// The goods configurator's data: the `conf` tree (what the configurator adds
// to the shared tree editor), the component slots of a configuration
// (`conf_unit`) with their pictures, the slots' sources (sections in
// `conf_topic`, goods in `conf_store`), and the picker's rule.

#include "core/sql/SqlGridModel.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace core {
struct TreeNode;
}

namespace catalog {

inline constexpr char16_t kNewConfCaption[] = u"Новая конфигурация ";
QString deleteConfQuestion();      // "Удалить конфигурацию?"
QStringList confPanelColumns();    // descr, sort_type
QStringList sortTypeCaptions();    // "по заданному порядку", "по возрастанию цены"

// A slot's picture: the record "conf_unit<id>" and the file "Files/conf_unit<id>.jpg".
QString slotIconCode(qint64 slotId);
QString slotIconFile(const QString &shopDir, qint64 slotId);
// Removes the picture file (a file that cannot be removed is left) and its record.
void removeSlotIcon(const QSqlDatabase &db, const QString &shopDir, qint64 slotId);

// A new slot is a row made before its editor opens, so a picture made there is
// named after it. Returns the new id.
qint64 beginNewSlot(const QSqlDatabase &db, qint64 confId);
// OK: the row gets its name, description and the next "conf_unit_pos".
void finishNewSlot(const QSqlDatabase &db, qint64 slotId, const QString &name, const QString &descr);
// Cancelled: the row, its picture record and file go; AUTOINCREMENT never
// hands the id (nor the file name) out again.
void discardNewSlot(const QSqlDatabase &db, const QString &shopDir, qint64 slotId);
void editSlot(const QSqlDatabase &db, qint64 slotId, const QString &name, const QString &descr);
// Deletes the slots in one statement; their sources and pictures are left
// for the shop's cleanup.
int deleteSlots(const QSqlDatabase &db, const QList<qint64> &slotIds);
QString deleteSlotsQuestion(); // "Действительно удалить выбранные комплектующие?"

struct SlotText
{
    QString name;
    QString descr;
};
SlotText readSlot(const QSqlDatabase &db, qint64 slotId);

// Pastes copies of the slots (in the order given) into the configuration, in
// one transaction: each copy gets the name, description and a new position,
// not the sources. A slot deleted meanwhile is skipped. A copy gets a picture
// record (every column of the source's but `code` and `elem_id`) only when
// the source has one and its file was copied. Returns the new slot ids.
QList<qint64> pasteSlots(const QSqlDatabase &db, const QString &shopDir, const QList<qint64> &slotIds,
                         qint64 confId);

// The slots of the configuration bound first; key `id`.
QString slotsSql();
// The sections of the slot bound first (only sections that exist); key `topic_id`.
QString slotSectionsSql();
// The goods of the slot bound first (only goods that exist); key `id`.
QString slotGoodsSql();

int addSlotSections(const QSqlDatabase &db, qint64 slotId, const QList<qint64> &topicIds);
int addSlotGoods(const QSqlDatabase &db, qint64 slotId, const QList<qint64> &goodsIds);
int removeSlotSections(const QSqlDatabase &db, qint64 slotId, const QList<qint64> &topicIds);
int removeSlotGoods(const QSqlDatabase &db, qint64 slotId, const QList<qint64> &goodsIds);
QString deleteSlotSectionsQuestion(); // "Действительно удалить выбранные разделы?"
QString deleteSlotGoodsQuestion();    // "Действительно удалить выбранные товары?"

// The path of a section from the shop's "id=path" lines ("A|B"), empty when
// the section has none.
QString sectionPath(const QStringList &topicPaths, qint64 topicId);

// The configuration picker returns only configurations: 0 for a folder or no node.
qint64 pickConfiguration(const core::TreeNode *node);

// The name of a configuration, empty when there is none with that id.
QString configurationName(const QSqlDatabase &db, qint64 confId);

} // namespace catalog
