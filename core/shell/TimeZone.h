#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace core {

// The time-zone check of the start-up: the shop remembers the zone of the last
// start in Shop.ini [System] "ZoneGMT"; a change means the clocks were moved and
// the storefront's time zone may need adjusting.

// A zone offset in seconds east of UTC as whole hours, rounded to the nearest
// hour, halves away from zero (UTC+5:30 gives 6, UTC-5 gives -5, UTC-2:30 gives -3).
int zoneHours(int secondsEastOfUtc);

// The zone of this computer's clock now, in whole hours as above.
int currentZoneHours();

// The stored value as an integer; nullopt when it is not a decimal integer.
std::optional<int> parseZone(const QString &stored);

// The question asked when the stored zone differs from the current one.
QString zoneChangeQuestion(int storedZone, int currentZone);

} // namespace core
