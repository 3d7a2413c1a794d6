#include "orders/sync/DateWindow.h"

#include "core/base/ProgramIni.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

using namespace Qt::StringLiterals;

namespace orders::sync {
namespace {

const QString kSection = u"ArchiveOrders"_s;
const QString kDateForm = u"dd.MM.yyyy"_s;

QDate readDate(const QString &shopDir, const QString &key, const QDate &fallback)
{
    const QDate date = QDate::fromString(core::ReadShopIni(shopDir, kSection, key).trimmed(), kDateForm);
    return date.isValid() ? date : fallback;
}

bool readFlag(const QString &shopDir, const QString &key)
{
    return core::ReadShopIni(shopDir, kSection, key, u"True"_s) == u"True"_s;
}

QString timeText(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

} // namespace

DateWindowSettings readDateWindow(const QString &shopDir, const QDate &today)
{
    DateWindowSettings settings;
    settings.from = readDate(shopDir, u"GetOrderFrom"_s, today.addMonths(-3));
    settings.to = readDate(shopDir, u"GetOrderTo"_s, today);
    settings.autoFrom = readFlag(shopDir, u"GetOrderAutoFrom"_s);
    settings.autoTo = readFlag(shopDir, u"GetOrderAutoTo"_s);
    settings.autoClear = readFlag(shopDir, u"GetOrderAutoClear"_s);
    return settings;
}

void writeDateWindow(const QString &shopDir, const DateWindowSettings &settings)
{
    auto flag = [](bool on) { return on ? u"True"_s : u"False"_s; };
    core::WriteShopIni(shopDir, kSection, settings.from.toString(kDateForm), u"GetOrderFrom"_s);
    core::WriteShopIni(shopDir, kSection, settings.to.toString(kDateForm), u"GetOrderTo"_s);
    core::WriteShopIni(shopDir, kSection, flag(settings.autoFrom), u"GetOrderAutoFrom"_s);
    core::WriteShopIni(shopDir, kSection, flag(settings.autoTo), u"GetOrderAutoTo"_s);
    core::WriteShopIni(shopDir, kSection, flag(settings.autoClear), u"GetOrderAutoClear"_s);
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
