#pragma once

// A prepared statement on the shop connection's own SQLite handle. The upload
// reads and writes millions of values; going around Qt's per-value QVariant
// boxing on these paths keeps it near the cost of a bare scan, and reading the
// storage class of each value lets keys be compared as SQLite ordered them.

#include "platform/Failure.h"

#include <QString>

#include <sqlite3.h>

namespace publishing::upload::detail {

class Statement
{
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt), m_error(other.m_error)
    {
        other.m_stmt = nullptr;
    }
    Statement &operator=(Statement &&other) noexcept
    {
        std::swap(m_db, other.m_db);
        std::swap(m_stmt, other.m_stmt);
        std::swap(m_error, other.m_error);
        return *this;
    }

    bool isValid() const { return m_stmt != nullptr; }
    // Why preparing or the last step failed.
    const QString &error() const { return m_error; }
    sqlite3_stmt *get() const { return m_stmt; }

    // SQLITE_ROW, SQLITE_DONE or an error code (error() then says why).
    int step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return rc;
    }

    void bindText(int index, const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }

    // Runs a statement that returns no rows, then makes it ready for the next
    // bindings; platform::Failure when it fails.
    void run(const QString &what)
    {
        const int rc = step();
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw platform::Failure(what + QStringLiteral(": ") + m_error);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
};

} // namespace publishing::upload::detail
