/*
 * Turns the clock's UTC offset into whole hours, parses the stored zone and builds the question
 * asked when the zone has changed.
 */
#include "core/shell/TimeZone.h"

using namespace Qt::StringLiterals;

namespace core {

int zoneHours(int seconds)
{
    // Round half away from zero in integers: -2:30 is as far from -2 as from -3.
    const int half = seconds >= 0 ? 1800 : -1800;
    // Division truncates toward zero, so adding the signed half hour rounds: 19800 gives
    // 21600/3600 = 6, and -9000 gives -3.
    return (seconds + half) / 3600;
}

int currentZoneHours()
{
    return zoneHours(QDateTime::currentDateTime().offsetFromUtc());
}

std::optional<int> parseZone(const QString &stored)
{
    bool ok = false;
    const int value = stored.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString zoneChangeQuestion(int storedZone, int currentZone)
{
    return u"Внимание! \rОбнаружен перевод часов! Предыдущая GMT зона \"%1\", текущая - \"%2\"\r\r"
           u"Открыть настройки сервера для корректировки часового пояса?"_s
        .arg(storedZone)
        .arg(currentZone);
}

} // namespace core
