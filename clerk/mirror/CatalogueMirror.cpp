/*
 * Reloads the desk's mirrored catalogue from the storefront script inside one transaction.
 * runMirror asks whether anything has changed since the stored watermark, lets the caller confirm,
 * and fetches the list of tables with their row counts, which readTablesInfo parses. For each
 * listed table it then deletes the rows and fetches them again in parts of partSize, loading each
 * part into the table. Progress goes out through the hooks, and a false answer stops the run. Any
 * failed request, stop or thrown error leaves the transaction uncommitted; only a full pass
 * commits.
 */
#include "clerk/mirror/CatalogueMirror.h"

#include "clerk/DeskTables.h"
#include "core/sql/RecordXml.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace clerk::mirror {
namespace {

// The key of the shop_values row that is read as the watermark.
const QString kWatermarkKey = u"main_update_time"_s;

core::channel::Request deskRequest(const QString &command, const QString &values = {})
{
    // Every request goes to the desk script; values stays empty unless given.
    core::channel::Request request;
    request.scriptPath = kDeskScript.toString();
    request.fields.command = command;
    request.fields.values = values;
    return request;
}

pugi::xml_node childNamed(const pugi::xml_node &root, const char *name, const QString &command)
{
    const pugi::xml_node found = root.child(name);
    // A missing section becomes a Failure naming both the command and the section, for example
    // GET_TABLES_INFO with no TABLES.
    if (!found)
        throw platform::Failure(
            u"Ответ сервера на команду %1 не содержит раздела %2."_s.arg(command, QString::fromLatin1(name)));
    return found;
}

// The rows of a part: its child elements.
qint64 rowCount(const pugi::xml_node &part)
{
    qint64 rows = 0;
    for (pugi::xml_node row = part.first_child(); row; row = row.next_sibling()) {
        // Text nodes and other nodes that are not elements are not counted.
        if (row.type() == pugi::node_element)
            ++rows;
    }
    return rows;
}

pugi::xml_document readAnswer(const QByteArray &answer, const QString &command)
{
    try {
        return platform::Xml::parse(answer);
    } catch (const platform::Failure &failure) {
        throw platform::Failure(u"Ответ сервера на команду %1 не удалось прочитать: %2"_s.arg(
            command, QString::fromUtf8(failure.what())));
    }
}

} // namespace

TablesInfo readTablesInfo(const QByteArray &answer)
{
    const QString command = u"GET_TABLES_INFO"_s;
    const pugi::xml_document doc = readAnswer(answer, command);
    const pugi::xml_node tables = childNamed(doc.document_element(), "TABLES", command);
    // By local name: the first listing of each mirrored table, as spelt.
    QHash<QString, ListedTable> listedByName;
    for (pugi::xml_node table = tables.first_child(); table; table = table.next_sibling()) {
        if (table.type() != pugi::node_element)
            continue;
        const QString served = platform::Xml::attributeText(table, "Name");
        // Listed names are lowercased, so "Provider" matches provider; the served spelling is kept
        // for the data requests.
        const QString name = served.toLower();
        // Tables the desk does not mirror, and any repeated listing, are skipped, so the first
        // listing wins.
        if (!mirroredTables().contains(name) || listedByName.contains(name))
            continue;
        bool ok = false;
        const qint64 rows = platform::Xml::attributeText(table, "Rows").trimmed().toLongLong(&ok);
        // A count that is not a number or is negative fails the whole answer, for example
        // Rows="-1" or Rows="x".
        if (!ok || rows < 0)
            throw platform::Failure(
                u"Ответ сервера на команду %1: неверное число строк таблицы %2."_s.arg(command, served));
        listedByName.insert(name, {name, served, rows});
    }
    TablesInfo info;
    // Walking mirroredTables instead of the answer puts the listed tables in the desk's reload
    // order, whatever order the server used.
    for (const QString &name : mirroredTables()) {
        const auto found = listedByName.constFind(name);
        if (found == listedByName.constEnd()) {
            info.unlisted.append(name);
            continue;
        }
        info.listed.append(found.value());
        // The sum stops at the qint64 maximum instead of overflowing; the test subtracts first, so
        // it cannot overflow either.
        info.totalRows = found->rows > std::numeric_limits<qint64>::max() - info.totalRows
                             ? std::numeric_limits<qint64>::max()
                             : info.totalRows + found->rows;
    }
    return info;
}

QString watermarkOf(const QSqlDatabase &db, const QDateTime &now)
{
    QSqlQuery query =
        core::db::runSql(db, u"SELECT key_value FROM shop_values WHERE key_name = ?"_s, {kWatermarkKey});
    if (query.next())
        return query.value(0).toString();
    // With no stored row, the watermark is a time ten years before now, in yyyy-MM-dd hh:mm:ss
    // form.
    return now.addYears(-10).toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

void forgetWatermark(const QSqlDatabase &db)
{
    core::db::runSql(db, u"DELETE FROM shop_values WHERE key_name = ?"_s, {kWatermarkKey});
}

core::channel::Request lastUpdateRequest(const QString &watermark)
{
    return deskRequest(u"GET_LAST_UPDATE"_s, watermark);
}

core::channel::Request tablesInfoRequest()
{
    return deskRequest(u"GET_TABLES_INFO"_s);
}

core::channel::Request tableDataRequest(const QString &table, qint64 first, qint64 count)
{
    // The values read table;*;first;count, with first counted from 1, for example provider;*;1;500
    // for the first 500 rows.
    return deskRequest(u"GET_TABLE_DATA"_s,
                       table + u";*;"_s + QString::number(first) + u';' + QString::number(count));
}

Outcome runMirror(const QSqlDatabase &db, int partSize, const MirrorHooks &hooks, const QDateTime &now)
{
    // A part size below 1 becomes 1, so every request asks for at least one row and the loop moves
    // forward.
    partSize = std::max(partSize, 1);
    const core::channel::Reply last = hooks.send(lastUpdateRequest(watermarkOf(db, now)));
    if (!last.ok())
        return Outcome::Failed;
    const QString answer = last.answer.trimmed();
    if (answer == u"DONT_NEED_UPDATE"_s)
        return Outcome::Current;
    if (hooks.managerIdChanged)
        hooks.managerIdChanged(answer);
    if (hooks.confirmUpdate && !hooks.confirmUpdate())
        return Outcome::Declined;

    const core::channel::Reply infoReply = hooks.send(tablesInfoRequest());
    if (!infoReply.ok())
        return Outcome::Failed;
    // Throws on a malformed list, before anything has been deleted.
    const TablesInfo info = readTablesInfo(infoReply.answerBytes);
    if (hooks.log) {
        for (const QString &name : info.unlisted)
            hooks.log(
                u"Таблица %1 не указана сервером в списке таблиц, ее строки сохранены без изменений."_s.arg(
                    name));
    }

    qint64 done = 0;
    qint64 total = info.totalRows;
    // With no progress hook, the run never stops early.
    const auto keepGoing = [&] { return !hooks.progress || hooks.progress(done, total); };
    // This first call, with done at 0, lets the caller stop before any table is touched.
    if (!keepGoing())
        return Outcome::Stopped;
    QSqlDatabase connection = db;
    core::db::Transaction reload(connection);
    for (const ListedTable &table : info.listed) {
        const core::db::TableDef *def = findDeskTable(table.name);
        Q_ASSERT(def);
        // The table is emptied inside the transaction before its parts arrive, so a rollback
        // brings its old rows back.
        core::db::runSql(connection, u"DELETE FROM "_s + core::db::quoteIdentifier(table.name));
        qint64 first = 1;
        qint64 left = table.rows;
        while (left > 0) {
            // For example, 2500 rows in parts of 1125 are asked for as 1125, then 1125, then 250.
            const qint64 count = std::min<qint64>(partSize, left);
            const core::channel::Reply part = hooks.send(tableDataRequest(table.served, first, count));
            if (!part.ok())
                return Outcome::Failed; // the transaction rolls back
            const QString command = u"GET_TABLE_DATA"_s;
            const pugi::xml_document doc = readAnswer(part.answerBytes, command);
            const pugi::xml_node rows = childNamed(doc.document_element(), "PART", command);
            const qint64 arrived = rowCount(rows);
            if (arrived == 0) {
                // The table ended before its listed count: the rest of the
                // count never comes, and progress leaves it out.
                total = std::max(done, total - left);
                break;
            }
            core::LoadXmlRowsToTable(rows, connection, *def, hooks.partProgress);
            // Moves on by what arrived rather than by what was asked, so a short part is followed
            // by a request that starts right after it.
            first += arrived;
            // left never drops below zero, even when more rows arrive than were asked for.
            left -= std::min(arrived, left);
            done += arrived;
            // total grows when more rows arrive than were counted, so done never exceeds it.
            total = std::max(done, total);
            if (!keepGoing())
                return Outcome::Stopped; // the transaction rolls back
        }
    }
    // Reached only after every listed table has been loaded.
    reload.commit();
    return Outcome::Reloaded;
}

} // namespace clerk::mirror
