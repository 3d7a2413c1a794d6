#pragma once

// Which shop a window works on: the data module's open shop, or one the caller
// sets (a test's shop, or a window handing its own shop to the next).

#include <QSqlDatabase>
#include <QString>

namespace core {

class ShopSource
{
public:
    void set(const QSqlDatabase &db, const QString &folder);
    bool isSet() const { return m_set; }

    // The shop set, else the data module's open shop. Throws platform::Failure
    // ("Магазин не открыт.") when there is neither.
    QSqlDatabase database() const;
    QString folder() const;

private:
    QSqlDatabase m_db;
    QString m_folder;
    bool m_set = false;
};

} // namespace core
