#pragma once

// The catalogue mirror: brings the order desk's 19 mirrored tables up to date
// from the storefront's manager script, over the program's request channel
// (given as `send`, so the logic has no windows and tests can answer for the
// storefront).
//
// A run asks "GET_LAST_UPDATE" with the local watermark (`shop_values` row
// "main_update_time", or a moment ten years back when there is none). On
// "DONT_NEED_UPDATE" it ends; any other answer is the signed-in manager's id,
// handed on at once (the desk writes it to [Main] ManagerID), then the user is
// asked. On Yes it reads "GET_TABLES_INFO" and reloads every mirrored table the
// storefront lists, in parts of `partSize` rows ("GET_TABLE_DATA" with
// "name;*;first;count"), `shop_values` last.
//
// The row counts of the list are the storefront's word, not a promise: a
// table's reading ends at its count or at the first part that brings no rows,
// whichever comes first, each part is asked from the row after the last one
// that arrived, and progress counts the rows that arrived.
//
// The whole reload is one transaction: a failed request, a reply that is not
// the document expected, rows that cannot be saved (a duplicate key), or a
// stop asked through progress leave every table and the watermark as they
// were. Names in the storefront's list are matched without letter case
// against the fixed list; each table is then asked for by the name as the
// list spelt it (the storefront's database may tell letter case apart), while
// only the local names reach SQL; columns come from the desk's table
// definitions and values are bound (core::LoadXmlRowsToTable). A mirrored
// table that the storefront does not list keeps its rows, and a log line names it.

#include "core/channel/RequestChannel.h"
#include "core/channel/SendRequest.h"
#include "platform/Progress.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace clerk::mirror {

// The storefront script of every request of the order desk.
inline constexpr QStringView kDeskScript = u"/admin/trader.php";

struct MirrorHooks
{
    core::channel::SendRequest send;
    // The question "Обнаружено изменение базы данных магазина на сервере,
    // выполнить обновление?"; true: Yes. Unset: Yes.
    std::function<bool()> confirmUpdate;
    // The manager id the storefront answered, before the question.
    std::function<void(const QString &id)> managerIdChanged;
    // Overall progress in rows: (0, total) at the start, then after every part.
    // The desk lets pending events through here. False stops the run: the
    // reload rolls back (the user closes the program). Unset: keep going.
    platform::Progress progress;
    // Rows of the part being loaded; the part loads whole whatever it answers.
    platform::Progress partProgress;
    // A line for the request log.
    std::function<void(const QString &line)> log;
};

enum class Outcome {
    Current,  // "DONT_NEED_UPDATE": nothing changed
    Declined, // the user said No; only the manager id changed
    Failed,   // a request failed (the channel has told the user); nothing changed
    Stopped,  // progress said stop; nothing changed
    Reloaded, // every listed table reloaded, the watermark taken over
};

// One table of the storefront's list.
struct ListedTable
{
    QString name;   // the local name
    QString served; // the name as the storefront's list spells it, which its requests carry
    qint64 rows = 0;
};

// The mirrored tables that "GET_TABLES_INFO" lists, in reload order, and the
// ones it leaves out. Throws platform::Failure when the answer is no XML
// document, lacks "TABLES", or gives a listed table a "Rows" that is not a
// whole number of rows.
struct TablesInfo
{
    QList<ListedTable> listed;
    QStringList unlisted;
    // The sum of the listed rows, held at the largest qint64 rather than overflowing.
    qint64 totalRows = 0;
};
TablesInfo readTablesInfo(const QByteArray &answer);

// The text "GET_LAST_UPDATE" carries.
QString watermarkOf(const QSqlDatabase &db, const QDateTime &now);
// The forced reload's first step: the watermark row removed.
void forgetWatermark(const QSqlDatabase &db);

core::channel::Request lastUpdateRequest(const QString &watermark);
core::channel::Request tablesInfoRequest();
core::channel::Request tableDataRequest(const QString &table, qint64 first, qint64 count);

// One run; see above. Throws platform::Failure, after the rollback, when a
// reply cannot be read or its rows cannot be saved.
Outcome runMirror(const QSqlDatabase &db, int partSize, const MirrorHooks &hooks,
                  const QDateTime &now = QDateTime::currentDateTime());

} // namespace clerk::mirror
