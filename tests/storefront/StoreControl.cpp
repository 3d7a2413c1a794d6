/*
 * Answers the store's control requests for the tests. Read requests dump the store's tables, site
 * files and counters as compact JSON. "seed" writes tables and files from a JSON body, and "hold"
 * replaces the list of held commands. Every request works on the StoreState that storeState()
 * finds in the shared State, so the caller must hold whatever guards that state. A request the
 * function does not know, or one sent with the wrong method, returns false and leaves the response
 * for the caller to answer.
 */
#include "StoreControl.h"

#include "StoreModel.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace standin {

namespace {

QString text(const std::string &s) { return QString::fromStdString(s); }

void sendJson(httplib::Response &res, const QJsonDocument &doc)
{
    res.set_content(doc.toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

// Builds {"name": {"columns": [...], "rows": [[...]]}} from dumpTables(). A SQL NULL becomes JSON
// null so that it stays apart from empty text, and tables without rows are absent because
// dumpTables leaves them out.
QJsonObject tablesJson(const Store &store)
{
    QJsonObject tables;
    for (const auto &[name, table] : store.dumpTables()) {
        QJsonArray columns;
        for (const std::string &column : table.columns)
            columns.append(text(column));
        QJsonArray rows;
        for (const auto &row : table.rows) {
            QJsonArray values;
            for (const auto &value : row)
                values.append(value.null ? QJsonValue() : QJsonValue(text(value.text)));
            rows.append(values);
        }
        tables[text(name)] = QJsonObject{{QStringLiteral("columns"), columns}, {QStringLiteral("rows"), rows}};
    }
    return tables;
}

} // namespace

bool handleStoreControl(const std::string &what, const httplib::Request &req, httplib::Response &res,
                        State &state)
{
    StoreState &store = storeState(state);
    // Reads need GET, while "seed" and "hold" take any other method, so a GET to either of them
    // falls through to false.
    const bool get = req.method == "GET";
    if (what == "tables" && get) {
        sendJson(res, QJsonDocument(tablesJson(store.store)));
    } else if (what == "files" && get) {
        // Content is sent, as base64 of the raw bytes, only when the query has a "content"
        // parameter, whatever its value.
        const bool withContent = req.has_param("content");
        QJsonArray files;
        for (const StoreFile &file : store.store.files(withContent)) {
            QJsonObject o{{QStringLiteral("name"), text(file.name)}, {QStringLiteral("stamp"), file.stamp}};
            if (withContent)
                o[QStringLiteral("content")] = QString::fromLatin1(QByteArray::fromStdString(file.content).toBase64());
            files.append(o);
        }
        sendJson(res, QJsonDocument(files));
    } else if (what == "state" && get) {
        QJsonObject calls;
        for (const auto &[command, count] : store.calls)
            calls[text(command)] = count;
        sendJson(res, QJsonDocument(QJsonObject{{QStringLiteral("locked"), store.store.locked},
                                                {QStringLiteral("packets"), store.store.packetsApplied},
                                                {QStringLiteral("calls"), calls}}));
    } else if (what == "seed" && !get) {
        // A body that is no JSON object parses to an empty object, so nothing is seeded and the
        // answer is still "OK".
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
        std::string error;
        const QJsonObject tables = body.value(QStringLiteral("tables")).toObject();
        // Tables are seeded one by one, each in its own transaction, and the loop stops at the
        // first error, so the tables before it stay seeded. Values must be JSON strings or null,
        // because toString() turns a number into empty text.
        for (auto it = tables.begin(); it != tables.end() && error.empty(); ++it) {
            StoreTable table;
            for (const QJsonValue &column : it->toObject().value(QStringLiteral("columns")).toArray())
                table.columns.push_back(column.toString().toStdString());
            for (const QJsonValue &row : it->toObject().value(QStringLiteral("rows")).toArray()) {
                std::vector<StoreTable::Value> values;
                for (const QJsonValue &value : row.toArray())
                    values.push_back({value.isNull(), value.toString().toStdString()});
                table.rows.push_back(std::move(values));
            }
            store.store.seedTable(it.key().toStdString(), table, error);
        }
        // Files are seeded only when every table went in, and the first unsafe name stops the
        // rest.
        for (const QJsonValue &value : body.value(QStringLiteral("files")).toArray()) {
            if (!error.empty())
                break;
            const QJsonObject o = value.toObject();
            StoreFile file;
            file.name = o.value(QStringLiteral("name")).toString().toStdString();
            file.stamp = o.value(QStringLiteral("stamp")).toInteger();
            file.content = QByteArray::fromBase64(o.value(QStringLiteral("content")).toString().toLatin1()).toStdString();
            store.store.seedFile(file, error);
        }
        // The first error goes back as plain text with status 400.
        if (!error.empty())
            res.status = 400;
        res.set_content(error.empty() ? "OK" : error, "text/plain");
    } else if (what == "hold" && !get) {
        // Each request replaces the whole list. An omitted from_call counts as 1 and an omitted
        // delay_ms as 0.
        store.holds.clear();
        for (const QJsonValue &value : QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).array()) {
            const QJsonObject o = value.toObject();
            store.holds.push_back({o.value(QStringLiteral("command")).toString().toStdString(),
                                   o.value(QStringLiteral("from_call")).toInt(1),
                                   o.value(QStringLiteral("delay_ms")).toInt(0)});
        }
        res.set_content("OK", "text/plain");
    } else {
        return false;
    }
    return true;
}

} // namespace standin
