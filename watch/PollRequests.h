#pragma once

// The two requests the agent sends to the storefront's agent script.

#include "core/channel/RequestChannel.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace watch {

inline constexpr QLatin1String kAgentScript{"/admin/agent.php"};
inline constexpr QLatin1String kGetShopStat{"GET_SHOP_STAT"};
inline constexpr QLatin1String kGetShopLog{"GET_SHOP_LOG"};

// "values" of "GET_SHOP_STAT": the words of the ticked kinds (in the order of
// statKindKeys()) run together, each ending with ";"; empty when none is ticked.
QString statRequestValues(const QList<bool> &ticked);

// The text data of "GET_SHOP_LOG": the start, "I" and the end, each as
// "yyyy-MM-dd hh:mm:ss" and each shifted by the clock correction less five seconds.
QString logRequestText(const QDateTime &from, const QDateTime &to, int timePlus);

// The requests themselves, to the agent script; their file parts (the log's
// zipped moments) carry "application/msword", as every request of the programs.
// `silent`: a failure is not reported (SilentWork).
core::channel::Request statRequest(const QList<bool> &ticked, bool silent);
core::channel::Request logRequest(const QDateTime &from, const QDateTime &to, int timePlus, bool silent);

} // namespace watch
