#pragma once

#include <QString>
#include <QVariant>

#include <string>

struct sqlite3;
struct sqlite3_stmt;

// A plain SQLite connection through the C API, for the raw side of the
// benchmarks: what the same statements cost without Qt SQL and without the
// program's own steps around them. Every failure throws platform::Failure.
namespace bench {

class RawSqlite
{
public:
    // Opens (or creates) the file with the shop connection's settings: exclusive
    // locking taken at once, a rollback journal, and the schema read once.
    explicit RawSqlite(const QString &databaseFile);
    ~RawSqlite();
    RawSqlite(const RawSqlite &) = delete;
    RawSqlite &operator=(const RawSqlite &) = delete;

    void exec(const std::string &sql);
    // The connection, for a reference that steps its own statements.
    sqlite3 *handle() const { return m_db; }

    // One prepared statement, finalised when it goes out of scope.
    class Statement
    {
    public:
        Statement(RawSqlite &db, const std::string &sql);
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;

        void bind(int slot, const QVariant &value);
        void bindText(int slot, const std::string &text);
        // Steps once: true while a row is there.
        bool step();
        // Reads every column of the current row as SQLite gives it (text, integer, real).
        void touchRow();
        // A column of the current row as text.
        std::string text(int column) const;
        void reset();

    private:
        RawSqlite &m_db;
        sqlite3_stmt *m_statement = nullptr;
        std::string m_sql;
    };

private:
    [[noreturn]] void fail(const std::string &sql);

    sqlite3 *m_db = nullptr;
};

} // namespace bench
