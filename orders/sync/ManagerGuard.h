#pragma once

// The order desk's ownership rule: an order a manager has accepted belongs to
// that manager, and another manager's desk may not change its status, its
// payment or make an edit copy of it. The desk learns its own manager's id
// from the storefront and keeps it in its INI file ([Main] ManagerID).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

namespace orders::sync {

inline constexpr QStringView kOrderOfOtherManager = u"Операцию выполнить нельзя! Заказ уже принят другим менеджером!";

// [Main] ManagerID of the INI file, read from the file at every call (the
// catalogue mirror may have rewritten it); "0" when it is absent.
QString deskManagerId(const QString &iniFile);

// Whether some of the listed placed orders belongs to another manager: its
// `manager_id` is above 0 (an empty value counts as 0) and the decimal text of
// that number differs from `managerId`, compared exactly (nothing trimmed).
// Ids not found among the placed orders belong to nobody. One statement,
// whatever the number of ids.
bool holdsOtherManagersOrders(const QSqlDatabase &db, const QList<qint64> &ids, const QString &managerId);

// The desk's guard (OrdersPolicy::mayChangeOrders): the refusal the user sees
// when one of the orders belongs to another manager, else an empty text. Every
// listed order is judged, so one foreign order among many refuses the whole
// action and nothing changes.
QString deskOwnershipRefusal(const QSqlDatabase &db, const QList<qint64> &ids, const QString &iniFile);

} // namespace orders::sync
