#pragma once

// One unit of work on the shop database: begun by the constructor, kept by an
// explicit commit(), undone by the destructor when commit() was not reached (an
// exception, an early return). Guards nest: an inner guard is a savepoint of the
// outer one, so a routine that keeps its own work atomic can be called inside a
// larger unit of work. Use this guard rather than QSqlDatabase::transaction(),
// whose plain BEGIN cannot nest.

#include <QSqlDatabase>

namespace core::db {

class Transaction
{
public:
    // Throws platform::Failure when the transaction cannot begin.
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Keeps the work; throws platform::Failure when the database refuses (the
    // destructor then undoes it).
    void commit();

    bool isActive() const { return m_active; }

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace core::db
