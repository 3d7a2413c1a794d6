#pragma once

// Every action of an order window run as a user would on a list that is empty
// and on one that holds one order, each question declined, each file dialog
// and modal window cancelled (the test responder's defaults): what each step
// showed, for the walk's checks and its failure output. Shared by the order
// file's walk and the order desk's.

#include "tests/orders/OrdersFixture.h"
#include "tests/support/QtWarnings.h"
#include "tests/support/ScriptedResponder.h"

#include "orders/archive/ArchiveLists.h"

#include <QAction>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace orderstest {

// The order tables a walk empties and fills.
inline const QStringList kWalkedTables{
    QStringLiteral("archive_order"), QStringLiteral("archive_basket"), QStringLiteral("archive_client_field"),
    QStringLiteral("draft_order"),   QStringLiteral("draft_basket"),   QStringLiteral("draft_client_field")};

// Order tables empty, or one order on every tab: a placed order and a draft
// in each of the three folders, each with a line and a customer's e-mail.
inline void seedWalkOrders(const QSqlDatabase &db, bool oneOrder)
{
    ASSERT_TRUE(dbtest::clearTables(db, kWalkedTables));
    if (!oneOrder)
        return;
    ASSERT_TRUE(
        placedOrder(db, 1, 1, 1, QStringLiteral("2024-05-10 12:00:00"),
                    {{QStringLiteral("sid"), QStringLiteral("sid1")}, {QStringLiteral("total_sum"), 100}}));
    auto line = [&](const QString &table, qint64 id, qint64 order) {
        ASSERT_TRUE(insertRow(db, table,
                              {{QStringLiteral("id"), id},
                               {QStringLiteral("order_id"), order},
                               {QStringLiteral("store_id"), 5},
                               {QStringLiteral("name"), QStringLiteral("Чай")},
                               {QStringLiteral("price"), 50},
                               {QStringLiteral("new_price"), 50},
                               {QStringLiteral("how"), 2}}));
    };
    auto email = [&](const QString &table, qint64 order) {
        ASSERT_TRUE(insertRow(db, table,
                              {{QStringLiteral("order_id"), order},
                               {QStringLiteral("field_id"), -2},
                               {QStringLiteral("tab_name"), QStringLiteral("E-mail")},
                               {QStringLiteral("value_text"), QStringLiteral("c@example.ru")},
                               {QStringLiteral("absindex"), 1}}));
    };
    line(QStringLiteral("archive_basket"), 11, 1);
    email(QStringLiteral("archive_client_field"), 1);
    for (const int folder :
         {orders::archive::SendTab, orders::archive::PreliminaryTab, orders::archive::DraftTab}) {
        const qint64 draft = 10 + folder;
        ASSERT_TRUE(insertRow(db, QStringLiteral("draft_order"),
                              {{QStringLiteral("id"), draft},
                               {QStringLiteral("folder"), folder},
                               {QStringLiteral("order_id"), 0},
                               {QStringLiteral("code"), QStringLiteral("D-%1").arg(folder)},
                               {QStringLiteral("date_time"), QStringLiteral("2024-05-11 12:00:00")}}));
        line(QStringLiteral("draft_basket"), 100 + draft, draft);
        email(QStringLiteral("draft_client_field"), draft);
    }
}

// The rows of `tables` as texts, table by table.
inline QStringList walkedRows(const QSqlDatabase &db, const QStringList &tables)
{
    QStringList rows;
    for (const QString &table : tables) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)))
            return {QStringLiteral("unreadable: ") + query.lastError().text()};
        while (query.next()) {
            QStringList values;
            for (int c = 0; c < query.record().count(); ++c)
                values << query.value(c).toString();
            rows << table + QLatin1Char(':') + values.join(QLatin1Char(';'));
        }
    }
    return rows;
}

// What one action did.
struct WalkStep
{
    QString where; // "tab 2, one order"
    QString action;
    bool enabled = false;
    QStringList shown;    // messages, file dialogs and modal windows, in no fixed order between kinds
    QStringList warnings; // Qt's database warnings while it ran (a statement on a closed connection, a row
                          // read off the result)
    bool changedRows = false; // the walked tables differ afterwards
};

inline std::string describe(const QList<WalkStep> &steps)
{
    QString out;
    for (const WalkStep &step : steps) {
        out += step.where + QStringLiteral(": ") + step.action;
        if (!step.enabled)
            out += QStringLiteral(" (off)");
        if (step.changedRows)
            out += QStringLiteral(" (changed rows)");
        out += QStringLiteral(" -> ") + step.shown.join(QStringLiteral(" | "));
        if (!step.warnings.isEmpty())
            out += QStringLiteral(" WARNINGS: ") + step.warnings.join(QStringLiteral(" | "));
        out += QLatin1Char('\n');
    }
    return out.toStdString();
}

// Runs each enabled action of `names` once: `prepare` puts the window back in
// the state the step starts from (rows and tab), then the action is triggered
// and every window it left open besides `main` is closed. `tables` are those
// whose rows a cancelled action must leave as they were.
inline QList<WalkStep> walkActions(QWidget &main, const QString &where, const QStringList &names,
                                   const std::function<QAction *(const QString &)> &actionOf,
                                   const std::function<void()> &prepare,
                                   const std::function<QSqlDatabase()> &database,
                                   const QStringList &tables = kWalkedTables)
{
    QList<WalkStep> steps;
    for (const QString &name : names) {
        prepare();
        testsupport::responder().reset();
        WalkStep step{where, name};
        QAction *action = actionOf(name);
        step.enabled = action && action->isEnabled();
        if (step.enabled) {
            const QStringList before = walkedRows(database(), tables);
            {
                testsupport::QtWarnings warnings;
                action->trigger();
                step.warnings = warnings.containing(QStringLiteral("QSql"));
            }
            step.changedRows = walkedRows(database(), tables) != before;
        }
        for (const testsupport::RecordedMessage &message : testsupport::responder().messages())
            step.shown << QStringLiteral("[%1] %2").arg(QLatin1String(testsupport::kindName(message.kind)),
                                                        message.text);
        for (const testsupport::RecordedFileDialog &dialog : testsupport::responder().fileDialogs())
            step.shown << QStringLiteral("file dialog \"%1\"").arg(dialog.request.caption);
        for (const testsupport::RecordedModal &modal : testsupport::responder().modals())
            step.shown << QStringLiteral("modal %1 \"%2\"").arg(modal.className, modal.caption);
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != &main && window->isVisible() && window->isWindow())
                window->close();
        }
        steps.append(step);
    }
    return steps;
}

// The walk's common checks: each message says something, no action misused
// the database, and only the actions in `changing` (those that change orders
// without asking first) left the order tables other than they were.
inline void expectEveryFailureShown(const QList<WalkStep> &steps, const QStringList &changing)
{
    for (const WalkStep &step : steps) {
        const std::string where = QString(step.where + QStringLiteral(": ") + step.action).toStdString();
        if (!changing.contains(step.action))
            EXPECT_FALSE(step.changedRows) << where << " changed rows though everything was cancelled";
        for (const QString &shown : step.shown)
            EXPECT_FALSE(shown.endsWith(QStringLiteral("] "))) << where << ": an empty message";
        EXPECT_EQ(step.warnings, QStringList{}) << where;
    }
    if (::testing::Test::HasFailure())
        ADD_FAILURE() << "The walk:\n" << describe(steps);
}

} // namespace orderstest
