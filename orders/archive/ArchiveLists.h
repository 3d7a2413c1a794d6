#pragma once

// What the order file lists on each of its tabs, and which of its actions a
// state of the list allows. Plain values for the archive window and for the
// order desk, which shows the same lists.

#include "core/sql/SqlGridModel.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orders::archive {

// The four tabs: placed orders, then the three draft folders (1 to send,
// 2 preliminary, 3 draft), each folder shown on the tab of its number.
enum Tab : int { PlacedTab = 0, SendTab = 1, PreliminaryTab = 2, DraftTab = 3 };

// The order list of a tab: its statement (one bound value for a draft tab,
// the folder) and its key column. Listed newest first.
struct OrderListSql
{
    QString sql;
    QVariantList values;
    QString key;
};
// A narrowing of the placed orders' list (the order search's): a condition on
// `archive_order`, its columns named with the table, with its bound values.
// Empty: every placed order. `listedWhere`, when given, is the same condition
// as the list runs it (the same values in the same places), its conditions
// that keep few orders marked so for SQLite's planner (see orderListSql).
struct PlacedFilter
{
    QString where;
    QVariantList values;
    QString listedWhere;

    bool isEmpty() const { return where.isEmpty(); }
};
// The draft tabs take no filter.
OrderListSql orderListSql(int tab, const PlacedFilter &filter = {});
// The placed orders' list as the archive's grid opens it: the statement of
// orderListSql without its ORDER BY, and that order declared (newest first,
// the later id first among orders of the same moment, as a walk back along
// the date index lists them). The grid then counts the orders and reads the
// keys it shows by window through the date index, and the sums and a filter
// scan the table, where the statement's own ORDER BY kept under them makes
// SQLite look every order up in date order.
struct PlacedGridList
{
    OrderListSql list;
    core::db::GridOrder order;
};
PlacedGridList placedGridList(const PlacedFilter &filter = {});
// The lines and the customer fields of one order of the tab (bound value: the order id).
QString goodsListSql(int tab);
QString clientListSql(int tab);

// Every action the archive enables and disables by its rules, by name.
const QStringList &archiveActionNames();

// The state of the list that the rules read.
struct ListState
{
    int tab = PlacedTab;
    bool empty = true;
    int selectedCount = 0;
    int currentStatusWas = 0; // the current order's confirmed status (an empty value counts as 0)
};

// Which actions are enabled ("BClose" stands for "Закрыть"), by name; every
// name of archiveActionNames() has a value.
QHash<QString, bool> archiveActionStates(const ListState &state);

} // namespace orders::archive
