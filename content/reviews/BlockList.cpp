/*
 * Builds the block-list requests for the storefront and handles the local copy: the list's
 * statement, an address split into four 0..255 numbers and joined back, the choice of rows that
 * can be sent for unblocking, and the removal of unblocked rows by rowid.
 */
#include "content/reviews/BlockList.h"

#include "content/reviews/Reviews.h"
#include "core/base/SharedRoutines.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace content::reviews {

namespace {

// One of the dialog's numbers: 0 for a text that is not a number, brought into 0..255.
int blockAddressNumber(const QString &text)
{
    // For example, "300" gives 255, "-4" gives 0 and "abc" gives 0.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? int(std::clamp<qint64>(value, 0, 255)) : 0;
}

} // namespace

QString blockListSql()
{
    return u"SELECT rowid AS row_key, ip, date_time FROM comment_block ORDER BY date_time DESC"_s;
}

core::channel::Request fetchBlockListRequest()
{
    return commentRequest(u"GET_COMMENT_BLOCK"_s);
}

std::array<int, 4> splitBlockAddress(const QString &address)
{
    std::array<int, 4> parts{};
    if (address.isEmpty())
        return parts;
    QString rest = address;
    // For example, "10.20": the first dot gives 10 and leaves "20"; the next two fields find no
    // dot and stay 0; the fourth is 20, giving 10.0.0.20.
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            continue; // 0, and the text stays for the fields after it
        parts[i] = blockAddressNumber(rest.left(dot));
        rest.remove(0, dot + 1);
    }
    parts[3] = blockAddressNumber(rest);
    return parts;
}

QString blockAddressText(const std::array<int, 4> &parts)
{
    return u"%1.%2.%3.%4"_s.arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

core::channel::Request blockAddressRequest(const QString &address)
{
    return commentRequest(u"ADD_BLOCK_IP"_s, core::UrlEncode(address));
}

// A left-out row's key is not in sentKeys, so removing the sent keys after the reply keeps it. No
// rows give an empty string.
UnblockData unblockData(const QList<BlockedRow> &rows)
{
    UnblockData data;
    for (const BlockedRow &row : rows) {
        if (row.ip.contains(u';')) {
            data.leftOut.append(row.ip);
            continue;
        }
        data.stringData += row.ip + u';';
        data.sentKeys.append(row.key);
    }
    return data;
}

core::channel::Request unblockRequest(const QString &stringData)
{
    return commentRequest(u"DEL_COMMENT_BLOCK"_s, {}, stringData);
}

void removeBlockedRows(const QSqlDatabase &db, const QList<qint64> &keys)
{
    // 500 keys are bound per statement, and all chunks are deleted in one transaction.
    constexpr qsizetype kChunk = 500;
    core::db::Transaction transaction(db);
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const QList<qint64> chunk = keys.mid(from, kChunk);
        QVariantList values;
        for (const qint64 key : chunk)
            values.append(key);
        const QStringList marks(chunk.size(), u"?"_s);
        core::db::runSql(db, u"DELETE FROM comment_block WHERE rowid IN (%1)"_s.arg(marks.join(u", "_s)), values);
    }
    transaction.commit();
}

} // namespace content::reviews
