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
// is ended at its time limit and answered with an "SQL_ERROR" saying so; the
// limit counts the building of its rows too. No value it makes may pass a few
// megabytes (SQLite's "string or blob too big"), and a result whose rows pass
// kResultLimitBytes is ended the same way with an "SQL_ERROR" that it is too
// large. A statement ended so is undone whole.
//
// A storefront's script runs each request on a connection of its own, which
// ends with the request, and a transaction ends with its connection: a
// "BEGIN" typed into the terminal is over when its answer goes, and the next
// statement, like every program's write, is carried out on its own. Here every
// request shares the store's one connection, so whatever transaction a
// statement leaves open is rolled back when it has been answered; otherwise a
// program's write would join it, be told it was saved, and be undone by a
// later "ROLLBACK". A "COMMIT", "END" or "ROLLBACK" with no transaction open is
// answered as the storefront's database answers it, as done.
//
// A statement that wrote, undone or kept, leaves its pages in the write-ahead
// log, which then stays as large as the statement made it: the log is emptied
// each time.
//
// The tests' store counts, beside the statements ("TERMINAL"), how the last
// statement used its time: how often it looked at the clock ("TERMINAL clock
// looks") and how many steps the engine ran for it ("TERMINAL engine steps"),
// which "/control/store/state" lists with the calls.
#include "Commands.h"
#include "Statement.h"
#include "StoreModel.h"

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
// nothing that names another file. A transaction's "BEGIN", "COMMIT" or
// "ROLLBACK" is noted in `operation`.
int confineToStore(void *operation, int action, const char *first, const char *second, const char *,
                   const char *)
{
    switch (action) {
    case SQLITE_TRANSACTION:
        *static_cast<std::string *>(operation) = first ? first : "";
        return SQLITE_OK;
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

// One of the connection's limits, set while this lives and given back after:
// the store's own commands share the connection and keep SQLite's limits.
class ScopedLimit
{
public:
    ScopedLimit(sqlite3 *db, int which, int value)
        : m_db(db), m_which(which), m_before(sqlite3_limit(db, which, value))
    {
    }
    ~ScopedLimit() { sqlite3_limit(m_db, m_which, m_before); }
    ScopedLimit(const ScopedLimit &) = delete;
    ScopedLimit &operator=(const ScopedLimit &) = delete;

private:
    sqlite3 *m_db;
    int m_which;
    int m_before;
};

// Holds the confinement for one statement: the authorizer and no attached
// database at all, both taken off again when the statement is done.
class StoreOnly
{
public:
    explicit StoreOnly(sqlite3 *db) : m_db(db), m_attached(db, SQLITE_LIMIT_ATTACHED, 0)
    {
        sqlite3_set_authorizer(m_db, confineToStore, &m_transaction);
    }
    ~StoreOnly() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }
    StoreOnly(const StoreOnly &) = delete;
    StoreOnly &operator=(const StoreOnly &) = delete;

    // Whether the statement prepared last ends a transaction ("COMMIT", "END", "ROLLBACK").
    bool endsTransaction() const { return m_transaction == "COMMIT" || m_transaction == "ROLLBACK"; }

private:
    sqlite3 *m_db;
    ScopedLimit m_attached;
    std::string m_transaction;
};

// The largest text or blob a terminal statement may make, and so the largest
// row it may write. A shop's values are far smaller; SQLite's own limit of a
// billion bytes let one engine step (upper() of a value of hundreds of
// megabytes) run for seconds between two looks at the clock and hold a
// gigabyte meanwhile.
constexpr int kValueLimitBytes = 4 * 1024 * 1024;

// The most text the rows of one result may come to. The reply is built whole
// in memory, under the lock every other request waits for.
constexpr std::size_t kResultLimitBytes = 16 * 1024 * 1024;

// Ends the statement of its connection once the deadline has passed, while it
// lives: SQLite asks every so many virtual machine steps, also while one step
// scans or recurses for long. The rows of the reply are built within the same
// limit (passed()).
class TimeLimit
{
public:
    TimeLimit(sqlite3 *db, std::chrono::milliseconds limit)
        : m_db(db), m_deadline(std::chrono::steady_clock::now() + limit)
    {
        // A step on a value as large as kValueLimitBytes takes milliseconds:
        // a hundred of them between two looks at the clock still end a
        // statement close to its limit.
        sqlite3_progress_handler(m_db, 100, passed, this);
    }
    ~TimeLimit() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    TimeLimit(const TimeLimit &) = delete;
    TimeLimit &operator=(const TimeLimit &) = delete;

    bool passed()
    {
        if (!m_reached) {
            ++m_looks;
            m_reached = std::chrono::steady_clock::now() >= m_deadline;
        }
        return m_reached;
    }
    bool reached() const { return m_reached; }
    // How often the clock was read.
    int looks() const { return m_looks; }

private:
    static int passed(void *self) { return static_cast<TimeLimit *>(self)->passed() ? 1 : 0; }

    sqlite3 *m_db;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_reached = false;
    int m_looks = 0;
};

std::string limitText(std::chrono::milliseconds limit)
{
    const auto ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string interruptedText(std::chrono::milliseconds limit)
{
    return "Statement interrupted: it ran longer than the time limit of " + limitText(limit) +
           " and was ended; nothing of it was kept";
}

std::string tooLargeText()
{
    return "Result too large: its rows come to more than " +
           std::to_string(kResultLimitBytes / (1024 * 1024)) +
           " MB, the most one reply carries; the statement was ended and nothing of it was kept";
}

// What one statement came to: the reply, whether it may have written, and
// how it used its time.
struct Outcome
{
    Reply reply;
    bool wrote = false;
    int clockLooks = 0;
    int engineSteps = 0;
};

// The statement's rows as the reply's document, or the failure that ended it.
Reply answerRows(sqlite3 *db, Statement &statement, TimeLimit &timeLimit, std::chrono::milliseconds limit)
{
    sqlite3_stmt *handle = statement.get();
    const int columns = sqlite3_column_count(handle);
    // The rows go straight into the document: one copy of a result in memory.
    std::string document = "<RESULT><FIELDS>";
    for (int i = 0; i < columns; ++i)
        document += std::string("<FIELD name=\"") + xmlEscaped(sqlite3_column_name(handle, i)) + "\"/>";
    document += "</FIELDS><TABLE>";
    bool tooLarge = false;
    int rc = SQLITE_ROW;
    while (!tooLarge && !timeLimit.reached() && (rc = statement.run()) == SQLITE_ROW) {
        if (columns == 0)
            continue;
        document += "<ROW";
        for (int i = 0; i < columns && !tooLarge && !timeLimit.passed(); ++i) {
            const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(handle, i));
            const std::string name = sqlite3_column_name(handle, i);
            const std::string text = xmlEscaped(value ? value : "");
            // Refused before it is added: the document never grows past the bound.
            tooLarge = document.size() + name.size() + text.size() + 4 > kResultLimitBytes;
            if (!tooLarge)
                document.append(" ").append(name).append("=\"").append(text).append("\"");
        }
        document += "/>";
    }
    if (rc == SQLITE_ROW) {
        // Ended while its rows were built: the statement is stopped as the
        // time limit stops it, so that what it wrote is undone as well.
        sqlite3_interrupt(db);
        rc = statement.run();
    }
    if (rc != SQLITE_DONE) {
        const std::string message = tooLarge              ? tooLargeText()
                                    : timeLimit.reached() ? interruptedText(limit)
                                                          : std::string(sqlite3_errmsg(db));
        return Reply{"SQL_ERROR " + toWin1251(message)};
    }
    if (columns == 0)
        return Reply{"QUERY_EXECUTE"};
    document += "</TABLE></RESULT>";
    const std::string name = "terminal_result_0000000000000000"; // the 32 characters the reply needs
    return zipResultReply(name, document);
}

Outcome answerStatement(sqlite3 *db, const StoreOnly &confined, const std::string &sql,
                        std::chrono::milliseconds limit)
{
    TimeLimit timeLimit(db, limit);
    Statement statement(db, sql);
    if (!statement.ok())
        return {Reply{"SQL_ERROR " +
                      toWin1251(statement.error().empty() ? "Query was empty" : statement.error())}};
    // The storefront's database takes the end of no transaction as done.
    if (confined.endsTransaction() && sqlite3_get_autocommit(db))
        return {Reply{"QUERY_EXECUTE"}};
    Outcome outcome{answerRows(db, statement, timeLimit, limit)};
    // Transaction control counts as read-only; what it ends is looked at by the caller.
    outcome.wrote = !sqlite3_stmt_readonly(statement.get());
    outcome.clockLooks = timeLimit.looks();
    outcome.engineSteps = sqlite3_stmt_status(statement.get(), SQLITE_STMTSTATUS_VM_STEP, 0);
    return outcome;
}

Reply runStatement(const Call &call, State &state, std::chrono::milliseconds limit)
{
    StoreState &storeHere = storeState(state);
    ++storeHere.calls["TERMINAL"];
    QStringDecoder decoder("windows-1251");
    const std::string sql = QString(decoder.decode(QByteArray::fromStdString(call.command))).toStdString();

    sqlite3 *db = storeHere.store.database();
    Outcome outcome;
    {
        const StoreOnly confined(db);
        const ScopedLimit values(db, SQLITE_LIMIT_LENGTH, kValueLimitBytes);
        outcome = answerStatement(db, confined, sql, limit);
    }
    storeHere.calls["TERMINAL clock looks"] = outcome.clockLooks;
    storeHere.calls["TERMINAL engine steps"] = outcome.engineSteps;
    // The transaction ends with its request, as on the storefront.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Committed or undone, the pages it wrote stay in the log, as large as the
    // statement made it; the store holds what it keeps.
    if (outcome.wrote)
        storeHere.store.emptyLog();
    return outcome.reply;
}

} // namespace

void registerTerminalCommands(Commands &commands, std::chrono::milliseconds timeLimit)
{
    commands.addScript("/admin/terminal.php", [timeLimit](const Call &call, State &state) {
        return runStatement(call, state, timeLimit);
    });
}

} // namespace standin
