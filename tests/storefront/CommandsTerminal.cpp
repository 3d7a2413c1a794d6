// "/admin/terminal.php": the database terminal. The "command" is the
// statement itself (Windows-1251), run on the store: a result set is answered
// as a "ZIP_RESULT" document with "FIELDS" and "TABLE", a statement without
// one with "QUERY_EXECUTE", a failure with "SQL_ERROR" and SQLite's message.
// Column names go into the document as the statement made them, also when
// two columns share a name, as a storefront script writes them.
//
// The statements run on the store and nowhere else: whatever would reach a
// file beside it (ATTACH and DETACH, VACUUM INTO, which attaches its target,
// extension loading, the pragmas that move SQLite's own files) is refused with
// the same "SQL_ERROR" a bad statement gets. So is "fts3_tokenizer", which
// hands out a library address (one argument) or takes one to call later (two).
//
// Every other program's request waits while a statement runs, so a statement
// is ended at its time limit and answered with an "SQL_ERROR" saying so.
#include "Commands.h"
#include "StoreModel.h"
#include "ZipMemory.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <sqlite3.h>

#include <chrono>
#include <string>

namespace standin {

namespace {

std::string toWin1251(const std::string &utf8)
{
    QStringEncoder encoder("windows-1251");
    return QByteArray(encoder.encode(QString::fromStdString(utf8))).toStdString();
}

bool sameAscii(const char *a, const char *b)
{
    return a && sqlite3_stricmp(a, b) == 0;
}

// What a terminal statement may do: anything on the store's own database,
// nothing that names another file.
int confineToStore(void *, int action, const char *first, const char *second, const char *, const char *)
{
    switch (action) {
    case SQLITE_ATTACH: // also VACUUM, which attaches its target (INTO) or a scratch copy
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        return sameAscii(second, "load_extension") || sameAscii(second, "fts3_tokenizer") ? SQLITE_DENY
                                                                                          : SQLITE_OK;
    case SQLITE_PRAGMA:
        return sameAscii(first, "temp_store_directory") || sameAscii(first, "data_store_directory")
                   ? SQLITE_DENY
                   : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

// Holds the confinement for one statement: the authorizer and no attached
// database at all, both taken off again when the statement is done.
class StoreOnly
{
public:
    explicit StoreOnly(sqlite3 *db) : m_db(db), m_attached(sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0))
    {
        sqlite3_set_authorizer(m_db, confineToStore, nullptr);
    }
    ~StoreOnly()
    {
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, m_attached);
    }
    StoreOnly(const StoreOnly &) = delete;
    StoreOnly &operator=(const StoreOnly &) = delete;

private:
    sqlite3 *m_db;
    int m_attached;
};

// Ends the statement of its connection once the deadline has passed, while it
// lives: SQLite asks every so many virtual machine steps, also while one step
// scans or recurses for long.
class TimeLimit
{
public:
    TimeLimit(sqlite3 *db, std::chrono::milliseconds limit)
        : m_db(db), m_deadline(std::chrono::steady_clock::now() + limit)
    {
        // A few microseconds of work between two looks at the clock.
        sqlite3_progress_handler(m_db, 1000, passed, this);
    }
    ~TimeLimit() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    TimeLimit(const TimeLimit &) = delete;
    TimeLimit &operator=(const TimeLimit &) = delete;

    bool reached() const { return m_reached; }

private:
    static int passed(void *self)
    {
        auto *limit = static_cast<TimeLimit *>(self);
        limit->m_reached = limit->m_reached || std::chrono::steady_clock::now() >= limit->m_deadline;
        return limit->m_reached ? 1 : 0;
    }

    sqlite3 *m_db;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_reached = false;
};

std::string limitText(std::chrono::milliseconds limit)
{
    const auto ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

Reply runStatement(const Call &call, State &state, std::chrono::milliseconds limit)
{
    Store &store = storeState(state).store;
    ++storeState(state).calls["TERMINAL"];
    QStringDecoder decoder("windows-1251");
    const std::string sql = QString(decoder.decode(QByteArray::fromStdString(call.command))).toStdString();

    sqlite3 *db = store.database();
    const StoreOnly confined(db);
    const TimeLimit timeLimit(db, limit);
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
            rows += "=\"" + xmlEscaped(value ? value : "") + '"';
        }
        rows += "/>";
    }
    if (rc != SQLITE_DONE) {
        const std::string message = timeLimit.reached()
                                        ? "Statement interrupted: it ran longer than the time limit of " +
                                              limitText(limit) + " and was ended; nothing of it was kept"
                                        : std::string(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return Reply{"SQL_ERROR " + toWin1251(message)};
    }
    if (columns == 0) {
        sqlite3_finalize(statement);
        return Reply{"QUERY_EXECUTE"};
    }
    std::string document = "<RESULT><FIELDS>";
    for (int i = 0; i < columns; ++i)
        document += std::string("<FIELD name=\"") + xmlEscaped(sqlite3_column_name(statement, i)) + "\"/>";
    sqlite3_finalize(statement);
    document += "</FIELDS><TABLE>" + rows + "</TABLE></RESULT>";

    const std::string name = "terminal_result_0000000000000000"; // the 32 characters the reply needs
    return zipResultReply(name, document);
}

} // namespace

void registerTerminalCommands(Commands &commands, std::chrono::milliseconds timeLimit)
{
    commands.addScript("/admin/terminal.php", [timeLimit](const Call &call, State &state) {
        return runStatement(call, state, timeLimit);
    });
}

} // namespace standin
