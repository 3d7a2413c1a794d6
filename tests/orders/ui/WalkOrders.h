#pragma once

// What the order windows' walks share (the order file's, the order desk's
// and the order lists'): the orders they walk over, the actions they walk
// and how they read each step.

#include "tests/orders/OrdersFixture.h"
#include "tests/support/TableRows.h"
#include "tests/support/WindowWalk.h"

#include "orders/archive/ArchiveLists.h"

#include <QAction>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace orderstest {

// The order tables a walk empties and fills.
inline const QStringList kWalkedTables{
    QStringLiteral("archive_order"), QStringLiteral("archive_basket"), QStringLiteral("archive_client_field"),
    QStringLiteral("draft_order"),   QStringLiteral("draft_basket"),   QStringLiteral("draft_client_field")};

// Order tables empty, or one order on every tab: a placed order and a draft
// in each of the three folders, each with a line and a customer's e-mail.
// False when a statement failed (the walk would go on over half the rows).
[[nodiscard]] inline bool seedWalkOrders(const QSqlDatabase &db, bool oneOrder)
{
    if (!dbtest::clearTables(db, kWalkedTables))
        return false;
    if (!oneOrder)
        return true;
    const auto line = [&](const QString &table, qint64 id, qint64 order) {
        return insertRow(db, table,
                         {{QStringLiteral("id"), id},
                          {QStringLiteral("order_id"), order},
                          {QStringLiteral("store_id"), 5},
                          {QStringLiteral("name"), QStringLiteral("Чай")},
                          {QStringLiteral("price"), 50},
                          {QStringLiteral("new_price"), 50},
                          {QStringLiteral("how"), 2}});
    };
    const auto email = [&](const QString &table, qint64 order) {
        return insertRow(db, table,
                         {{QStringLiteral("order_id"), order},
                          {QStringLiteral("field_id"), -2},
                          {QStringLiteral("tab_name"), QStringLiteral("E-mail")},
                          {QStringLiteral("value_text"), QStringLiteral("c@example.ru")},
                          {QStringLiteral("absindex"), 1}});
    };
    if (!placedOrder(db, 1, 1, 1, QStringLiteral("2024-05-10 12:00:00"),
                     {{QStringLiteral("sid"), QStringLiteral("sid1")}, {QStringLiteral("total_sum"), 100}}) ||
        !line(QStringLiteral("archive_basket"), 11, 1) || !email(QStringLiteral("archive_client_field"), 1))
        return false;
    for (const int folder :
         {orders::archive::SendTab, orders::archive::PreliminaryTab, orders::archive::DraftTab}) {
        const qint64 draft = 10 + folder;
        if (!insertRow(db, QStringLiteral("draft_order"),
                       {{QStringLiteral("id"), draft},
                        {QStringLiteral("folder"), folder},
                        {QStringLiteral("order_id"), 0},
                        {QStringLiteral("code"), QStringLiteral("D-%1").arg(folder)},
                        {QStringLiteral("date_time"), QStringLiteral("2024-05-11 12:00:00")}}) ||
            !line(QStringLiteral("draft_basket"), 100 + draft, draft) ||
            !email(QStringLiteral("draft_client_field"), draft))
            return false;
    }
    return true;
}

// The window's commands (testsupport::windowCommands) that are actions, but
// those in `skip` (the commands that end the program): the order walks read
// each step through the action of its name.
inline QStringList actionNames(QWidget &window, const QStringList &skip = {})
{
    QStringList names = testsupport::windowCommands(window, skip);
    names.removeIf([&window](const QString &name) { return !window.findChild<QAction *>(name); });
    return names;
}

// How the order walks read a step: the action of that name, the rows of
// `tables` compared around it, and the database's warnings (a statement on
// a closed connection, a row read off the result).
inline testsupport::WalkOptions orderWalk(std::function<QAction *(const QString &)> actionOf,
                                          std::function<QSqlDatabase()> database,
                                          QStringList tables = kWalkedTables)
{
    return {.actionOf = std::move(actionOf),
            .rows = [database = std::move(database),
                     tables = std::move(tables)] { return testsupport::tablesRows(database(), tables); },
            .warningsAbout = QStringLiteral("QSql")};
}

// Walks `names` on every tab of the order list, first with no order and then
// with one order on each: `db` the orders are seeded into, `showTab` brings
// the window to a tab (and shows it). Stops at the first fatal failure.
inline QList<testsupport::WalkStep> walkEveryTab(QWidget &window, const QStringList &names,
                                                 const testsupport::WalkOptions &walk,
                                                 const std::function<QSqlDatabase()> &db,
                                                 const std::function<void(int)> &showTab)
{
    QList<testsupport::WalkStep> steps;
    for (const bool oneOrder : {false, true}) {
        for (int tab = orders::archive::PlacedTab; tab <= orders::archive::DraftTab; ++tab) {
            steps << testsupport::walkCommands(
                window, QStringLiteral("tab %1, %2").arg(tab).arg(oneOrder ? QStringLiteral("one order") : QStringLiteral("empty")),
                names,
                [&] {
                    ASSERT_TRUE(seedWalkOrders(db(), oneOrder));
                    showTab(tab);
                },
                walk);
            if (!::testing::Test::HasFatalFailure())
                [&] { ASSERT_TRUE(window.isVisible()) << "closed on tab " << tab; }();
            if (::testing::Test::HasFatalFailure())
                return steps;
        }
    }
    return steps;
}

} // namespace orderstest
