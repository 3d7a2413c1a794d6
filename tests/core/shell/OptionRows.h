#pragma once

// Rows of the shop's options and sections for the options window's tests.

#include <QString>
#include <QStringList>

namespace maintenancetest {
class TestShop;
}

namespace optionrows {

// Every option as "key|value", by key.
QStringList options(const maintenancetest::TestShop &shop);
// The stored value of option `key`.
QString option(const maintenancetest::TestShop &shop, const QString &key);
// Stores `value` as option `key`, whose row exists.
bool setOption(const maintenancetest::TestShop &shop, const QString &key, const QString &value);
// Removes the row of option `key`.
bool removeOption(const maintenancetest::TestShop &shop, const QString &key);

// The section with the lowest id.
qint64 firstSectionId(const maintenancetest::TestShop &shop);
// The name of section `id`.
QString sectionName(const maintenancetest::TestShop &shop, qint64 id);

} // namespace optionrows
