#pragma once

// The list of IP addresses the storefront blocks from writing reviews: the
// local copy `comment_block` (filled only from the storefront's replies), the
// address split into the block dialog's four numbers, and the requests of
// "/admin/comment.php" that read, extend and shorten the list.

#include "core/channel/RequestChannel.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>

namespace content::reviews {

// The block list, newest first. The table has no key: its rows are keyed by
// SQLite's row id, in the column kBlockListKey.
QString blockListSql();
inline constexpr char16_t kBlockListKey[] = u"row_key";
inline constexpr char16_t kBlockListSection[] = u"BLOCKLIST";

core::channel::Request fetchBlockListRequest();

// The four numbers of the block dialog from an address: each of the first
// three is the text before the next "." (0 when no "." is left, the text then
// kept for the fourth); the fourth is what remains. A text that is not a
// number gives 0, a number above 255 is 255. An empty text gives four zeros.
std::array<int, 4> splitBlockAddress(const QString &address);
// "a.b.c.d".
QString blockAddressText(const std::array<int, 4> &parts);

// ADD_BLOCK_IP with the address, form-encoded.
core::channel::Request blockAddressRequest(const QString &address);

// A listed row: its key and its address.
struct BlockedRow
{
    qint64 key = 0;
    QString ip;
};
// DEL_COMMENT_BLOCK: every row's address followed by ";". An address holding
// ";" (it came from a reply) would be read as two: it is left out, listed in
// `leftOut`, and its row stays.
struct UnblockData
{
    QString stringData;
    QList<qint64> sentKeys;
    QStringList leftOut;
};
UnblockData unblockData(const QList<BlockedRow> &rows);
core::channel::Request unblockRequest(const QString &stringData);

// After the storefront unblocked them: the rows sent go (one transaction).
void removeBlockedRows(const QSqlDatabase &db, const QList<qint64> &keys);

} // namespace content::reviews
