/*
 * Reads and changes the test shop's shop_values and topic rows through plain SQL, so the options
 * window's tests can set up stored values and check what a save wrote, without going through the
 * dialog.
 */
#include "tests/core/shell/OptionRows.h"

#include "tests/core/maintenance/MaintenanceFixture.h"

using namespace Qt::StringLiterals;

namespace optionrows {

QStringList options(const maintenancetest::TestShop &shop)
{
    // Each row comes back as "key|value". Ordering by key makes before-and-after lists directly
    // comparable.
    return shop.rows(u"SELECT key_name, key_value FROM shop_values ORDER BY key_name"_s);
}

QString option(const maintenancetest::TestShop &shop, const QString &key)
{
    return shop.scalar(u"SELECT key_value FROM shop_values WHERE key_name = ?"_s, {key}).toString();
}

bool setOption(const maintenancetest::TestShop &shop, const QString &key, const QString &value)
{
    // An UPDATE leaves a missing key absent; the result is whatever exec reports.
    return shop.exec(u"UPDATE shop_values SET key_value = ? WHERE key_name = ?"_s, {value, key});
}

bool removeOption(const maintenancetest::TestShop &shop, const QString &key)
{
    return shop.exec(u"DELETE FROM shop_values WHERE key_name = ?"_s, {key});
}

qint64 firstSectionId(const maintenancetest::TestShop &shop)
{
    // On an empty topic table min() yields NULL, which toLongLong() turns into 0.
    return shop.scalar(u"SELECT min(id) FROM topic"_s).toLongLong();
}

QString sectionName(const maintenancetest::TestShop &shop, qint64 id)
{
    return shop.scalar(u"SELECT name FROM topic WHERE id = ?"_s, {id}).toString();
}

} // namespace optionrows
