#pragma once

#include <sqlite3.h>

#include <string>

namespace standin {

// A prepared statement of the store that finalises itself on every way out,
// so a command that fails half-way leaves no statement busy on the store.
// Not ok() when it could not be prepared (error() says why) or when the text
// held no statement at all (error() empty).
class Statement
{
public:
    Statement(sqlite3 *db, const std::string &sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            m_error = sqlite3_errmsg(db);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    bool ok() const { return m_stmt != nullptr; }
    const std::string &error() const { return m_error; }
    sqlite3_stmt *get() const { return m_stmt; }
    void bind(int index, const std::string &text)
    {
        sqlite3_bind_text(m_stmt, index, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, long long value) { sqlite3_bind_int64(m_stmt, index, value); }
    bool step() { return sqlite3_step(m_stmt) == SQLITE_ROW; }
    int run() { return sqlite3_step(m_stmt); }

private:
    sqlite3_stmt *m_stmt = nullptr;
    std::string m_error;
};

} // namespace standin
