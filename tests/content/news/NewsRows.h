#pragma once

// Rows of news blocks and their items for the news window's tests.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace newsrows {

// Block `id` "Блок <id>", placed "right", at `absindex` on `level` under `parent`.
bool addBlock(const QSqlDatabase &db, qint64 id, int absindex, int level = 0, qint64 parent = 0);
// Items 1 "a" (a.pdf), 2 "b" (b.doc) and 3 "c" (c.txt) in blocks 1, 2 and 3.
bool addOneItemToEachOfBlocks1To3(const QSqlDatabase &db);

// The newest block's id.
qint64 lastBlock(const QSqlDatabase &db);
// The blocks' ids.
QList<qint64> blockIds(const QSqlDatabase &db);
// Folder, place, top count, mailing, RSS, hidden, for buyers, HTML, kind,
// period and the quoted description of block `id`, run together.
QString newBlockSettings(const QSqlDatabase &db, qint64 id);
// Folder, hidden and kind of block `id`, run together.
QString blockKind(const QSqlDatabase &db, qint64 id);
// The place of block `id`.
QString place(const QSqlDatabase &db, qint64 id);

// The newest item's id.
qint64 lastItem(const QSqlDatabase &db);
// The items' ids.
QList<qint64> itemIds(const QSqlDatabase &db);
// Every item as "block|name|attachment".
QStringList items(const QSqlDatabase &db);
// The attachments' file names of every item.
QStringList attachments(const QSqlDatabase &db);

} // namespace newsrows
