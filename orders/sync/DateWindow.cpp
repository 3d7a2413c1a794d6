/*
 * Reads and writes the refresh's date window settings in the INI file's [ArchiveOrders] section,
 * turns them into the window of one refresh, and deletes the placed orders dated outside a window.
 * readDateWindow feeds dateWindowAt, whose window goes to removeOrdersOutside. Settings are read
 * from the file again at every call; nothing is kept between calls.
 */
#include "orders/sync/DateWindow.h"

#include "core/sql/Sql.h"
#include "platform/Failure.h"
#include "platform/IniFile.h"
#include "core/sql/Transaction.h"

using namespace Qt::StringLiterals;

namespace orders::sync {
namespace {

const QString kSection = u"ArchiveOrders"_s;
const QString kDateForm = u"dd.MM.yyyy"_s;

// An empty file name stands for no open shop: the fallback is returned and no file is opened.
QString readSetting(const QString &iniFile, const QString &key, const QString &fallback = {})
{
    if (iniFile.isEmpty())
        return fallback;
    return platform::IniFile(iniFile, platform::IniFile::Access::Private).read(kSection, key, fallback);
}

// Any text that is not a valid dd.MM.yyyy date yields the fallback, including a missing key, which
// reads as empty text. Surrounding spaces are trimmed first.
QDate readDate(const QString &iniFile, const QString &key, const QDate &fallback)
{
    const QDate date = QDate::fromString(readSetting(iniFile, key).trimmed(), kDateForm);
    return date.isValid() ? date : fallback;
}

// A missing key defaults to "True", so an absent flag reads as on. Any other text reads as off,
// even "true", because the comparison is case-sensitive.
bool readFlag(const QString &iniFile, const QString &key)
{
    return readSetting(iniFile, key, u"True"_s) == u"True"_s;
}

// The text is fixed-width, so comparing two such strings as text gives the same order as comparing
// the moments.
QString timeText(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

} // namespace

DateWindowSettings readDateWindow(const QString &iniFile, const QDate &today)
{
    DateWindowSettings settings;
    settings.from = readDate(iniFile, u"GetOrderFrom"_s, today.addMonths(-3));
    settings.to = readDate(iniFile, u"GetOrderTo"_s, today);
    settings.autoFrom = readFlag(iniFile, u"GetOrderAutoFrom"_s);
    settings.autoTo = readFlag(iniFile, u"GetOrderAutoTo"_s);
    settings.autoClear = readFlag(iniFile, u"GetOrderAutoClear"_s);
    return settings;
}

void writeDateWindow(const QString &iniFile, const DateWindowSettings &settings)
{
    // A setting of no shop must not land in a file outside every shop folder.
    if (iniFile.isEmpty())
        throw platform::Failure(u"Магазин не открыт"_s);
    const platform::IniFile ini(iniFile, platform::IniFile::Access::Private);
    auto flag = [](bool on) { return on ? u"True"_s : u"False"_s; };
    ini.write(kSection, u"GetOrderFrom"_s, settings.from.toString(kDateForm));
    ini.write(kSection, u"GetOrderTo"_s, settings.to.toString(kDateForm));
    ini.write(kSection, u"GetOrderAutoFrom"_s, flag(settings.autoFrom));
    ini.write(kSection, u"GetOrderAutoTo"_s, flag(settings.autoTo));
    ini.write(kSection, u"GetOrderAutoClear"_s, flag(settings.autoClear));
}

DateWindow dateWindowAt(const DateWindowSettings &settings, const QDateTime &now)
{
    DateWindow window;
    // QDate::addMonths clamps the day to the length of the month it lands in.
    window.start = settings.autoFrom ? QDateTime(now.date().addMonths(-3), now.time())
                                     : QDateTime(settings.from, QTime(0, 0, 0));
    window.end = settings.autoTo ? now : QDateTime(settings.to, QTime(23, 59, 59));
    return window;
}

// The line and field rows go first because their subqueries find orders through archive_order;
// deleting the orders first would leave those rows behind. The count returned is that of the last
// statement, so it counts orders only. The commit is reached only after all three statements have
// run.
int removeOrdersOutside(QSqlDatabase db, const DateWindow &window)
{
    const QVariantList bounds{timeText(window.start), timeText(window.end)};
    const QString outside = u"date_time < ? OR date_time > ?"_s;
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DELETE FROM archive_basket WHERE order_id IN (SELECT id FROM archive_order WHERE "_s +
                             outside + u')',
                     bounds);
    core::db::runSql(db,
                     u"DELETE FROM archive_client_field WHERE order_id IN (SELECT id FROM archive_order WHERE "_s +
                         outside + u')',
                     bounds);
    const int removed =
        core::db::runSql(db, u"DELETE FROM archive_order WHERE "_s + outside, bounds).numRowsAffected();
    transaction.commit();
    return removed;
}

} // namespace orders::sync
