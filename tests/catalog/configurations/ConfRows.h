#pragma once

// Rows of configurations, their slots and the slots' pictures for the
// configuration windows' tests.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace confrows {

// The configurations emptied, then folder 1 "Папка" holding configuration 2
// "ПК" (sorted by the second way) with slots 10 "Процессор" and 11 "Память";
// configuration 3 "Ноутбук" at the top. Section 20 "A" holds section 21 "B",
// from which slot 10 draws its goods.
bool addConfigurationTree(const QSqlDatabase &db);
// Whether configuration `id` is a folder.
bool isFolder(const QSqlDatabase &db, qint64 id);
// The names of the slots of configuration `configurationId`, in their order.
QStringList slotNames(const QSqlDatabase &db, qint64 configurationId);
// The number of slots of configuration `configurationId`.
int slotCount(const QSqlDatabase &db, qint64 configurationId);

// Every later change of a configuration's slots fails with the message given,
// as a full disk would make it fail.
bool refuseSlotChanges(const QSqlDatabase &db, const QString &message);
// The picture record of a configuration slot.
bool addSlotPictureRecord(const QSqlDatabase &db, const QString &code, qint64 slotId);
// The number of picture records under `code`.
int pictureRecordCount(const QSqlDatabase &db, const QString &code);

} // namespace confrows
