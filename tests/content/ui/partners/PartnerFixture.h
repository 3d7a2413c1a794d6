#pragma once

// The affiliate programme's window over a fresh shop, talking to the stand-in
// storefront, whose store holds the storefront's partners and their log.
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"

#include "content/ui/partners/UnitPartner.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>

namespace partnertest {

using channeltest::StoreRows;

class PartnerWindowTest : public channeltest::ShopWindowFixture<content::TFPartner>
{
protected:
    void SetUp() override
    {
        ShopWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *table : {"partner", "partner_account", "partner_stat", "partner_stat_common",
                                  "partner_stat_top", "partner_stat_days", "partner_stat_month"})
            ASSERT_TRUE(dbtest::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    }

    void openWindow()
    {
        window =
            std::make_unique<content::TFPartner>(nullptr, kept, core::ListWindowHost{}, services(menu.get()));
        window->setShop(shop);
        window->show();
    }
    void trigger(const QString &name)
    {
        QAction *action = window->action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }
    core::DataGrid *grid(const char *name) { return testsupport::child<core::DataGrid>(window.get(), name); }

    // The store's rows of a table as "a|b|c" lines (NULL as empty), in key order.
    QStringList storeRows(const QString &table, const QStringList &columns)
    {
        const QJsonObject t = storeTable(table);
        const QJsonArray names = t.value(QStringLiteral("columns")).toArray();
        QStringList lines;
        for (const QJsonValue &row : t.value(QStringLiteral("rows")).toArray()) {
            QStringList cells;
            for (const QString &column : columns) {
                for (int i = 0; i < names.size(); ++i)
                    if (names[i].toString() == column)
                        cells.append(row.toArray()[i].toString());
            }
            lines.append(cells.join(u'|'));
        }
        return lines;
    }
    QList<qint64> integers(const QString &sql)
    {
        QList<qint64> result;
        for (const QVariant &v : dbtest::column(db, sql))
            result.append(v.toLongLong());
        return result;
    }
    QStringList texts(const QString &sql)
    {
        QStringList result;
        for (const QVariant &v : dbtest::column(db, sql))
            result.append(v.toString());
        return result;
    }
    QVariant value(const QString &sql) { return dbtest::scalar(db, sql); }

    // The local account log: the ids of its records, their amounts,
    // "partner:amount:notice" of each, and emptying it.
    QList<qint64> accountIds()
    {
        return integers(QStringLiteral("SELECT id FROM partner_account ORDER BY id"));
    }
    QStringList accountAmounts()
    {
        return texts(QStringLiteral("SELECT suma FROM partner_account ORDER BY id"));
    }
    QStringList accountEntries()
    {
        return texts(QStringLiteral(
            "SELECT partner_id || ':' || suma || ':' || notice FROM partner_account ORDER BY id"));
    }
    bool clearAccountLog() { return dbtest::exec(db, QStringLiteral("DELETE FROM partner_account")); }
    void setCut(int rows) { standIn().control("POST", "partner/cut", QByteArray::number(rows)); }

    // Plays the main window, whose kept windows (the calculator) the window's dialogs use.
    QWidget mainWindow;
    platform::KeptWindows kept{&mainWindow};
};

} // namespace partnertest
