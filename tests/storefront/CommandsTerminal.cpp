// "/admin/terminal.php": the database terminal. The "command" is the
// statement itself (Windows-1251), run on the store: a result set is answered
// as a "ZIP_RESULT" document with "FIELDS" and "TABLE", a statement without
// one with "QUERY_EXECUTE", a failure with "SQL_ERROR" and SQLite's message.
// Column names go into the document as the statement made them, also when
// two columns share a name, as a storefront script writes them.
#include "Commands.h"
#include "StoreModel.h"
#include "ZipMemory.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <sqlite3.h>

#include <string>

namespace standin {

namespace {

std::string escapeXml(const char *text)
{
    std::string out;
    for (const char *c = text; *c; ++c) {
        switch (*c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *c;
        }
    }
    return out;
}

std::string toWin1251(const std::string &utf8)
{
    QStringEncoder encoder("windows-1251");
    return QByteArray(encoder.encode(QString::fromStdString(utf8))).toStdString();
}

Reply runStatement(const Call &call, State &state)
{
    Store &store = storeState(state).store;
    ++storeState(state).calls["TERMINAL"];
    QStringDecoder decoder("windows-1251");
    const std::string sql = QString(decoder.decode(QByteArray::fromStdString(call.command))).toStdString();

    sqlite3 *db = store.database();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return Reply{"SQL_ERROR " + toWin1251(sqlite3_errmsg(db))};
    if (!statement)
        return Reply{"SQL_ERROR Query was empty"};
    const int columns = sqlite3_column_count(statement);
    std::string rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (columns == 0)
            continue;
        rows += "<ROW";
        for (int i = 0; i < columns; ++i) {
            const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            rows += ' ';
            rows += sqlite3_column_name(statement, i);
            rows += "=\"" + escapeXml(value ? value : "") + '"';
        }
        rows += "/>";
    }
    if (rc != SQLITE_DONE) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        return Reply{"SQL_ERROR " + toWin1251(message)};
    }
    if (columns == 0) {
        sqlite3_finalize(statement);
        return Reply{"QUERY_EXECUTE"};
    }
    std::string document = "<RESULT><FIELDS>";
    for (int i = 0; i < columns; ++i)
        document += std::string("<FIELD name=\"") + escapeXml(sqlite3_column_name(statement, i)) + "\"/>";
    sqlite3_finalize(statement);
    document += "</FIELDS><TABLE>" + rows + "</TABLE></RESULT>";

    const std::string name = "terminal_result_0000000000000000"; // the 32 characters the reply needs
    return zipResultReply(name, document);
}

} // namespace

void registerTerminalCommands(Commands &commands)
{
    commands.addScript("/admin/terminal.php", runStatement);
}

} // namespace standin
