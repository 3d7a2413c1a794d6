#pragma once

// The affiliate programme's window over a fresh shop, talking to the stand-in
// storefront, whose store holds the storefront's partners and their log.
#include "tests/core/channel/ui/ChannelFixture.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"

#include "content/ui/partners/UnitPartner.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/DesktopOpener.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

#include <memory>

namespace partnertest {

// The stand-in's store rows: columns and rows of texts (an invalid QVariant is NULL).
struct StoreRows
{
    QStringList columns;
    QList<QVariantList> rows;
};

class PartnerShops : public dbtest::ShopDbTest
{
public:
    using ShopDbTest::newShop;
    using ShopDbTest::open;
    void finish() { TearDown(); }
    void TestBody() override {}
};

class PartnerWindowTest : public channeltest::StandInFixture<>
{
protected:
    void SetUp() override
    {
        StandInFixture::SetUp();
        if (HasFatalFailure())
            return;
        shop.folder = shops.newShop();
        shop.database = shops.open(shop.folder);
        db = shop.database;
        for (const char *table : {"partner", "partner_account", "partner_stat", "partner_stat_common",
                                  "partner_stat_top", "partner_stat_days", "partner_stat_month"})
            ASSERT_TRUE(dbtest::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Журнал"));
        platform::setDesktopOpener([this](const QUrl &url) {
            opened.append(url.toString(QUrl::FullyEncoded));
            return true;
        });
    }
    void TearDown() override
    {
        window.reset();
        platform::setDesktopOpener({});
        menu.reset();
        db = QSqlDatabase();
        shop.database = QSqlDatabase();
        shops.finish();
        StandInFixture::TearDown();
    }

    void openWindow()
    {
        window = std::make_unique<TFPartner>(nullptr, view.get(), menu.get());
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

    void seed(const QMap<QString, StoreRows> &tables)
    {
        QJsonObject all;
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            QJsonArray rows;
            for (const QVariantList &row : it->rows) {
                QJsonArray values;
                for (const QVariant &value : row)
                    values.append(value.isValid() ? QJsonValue(value.toString()) : QJsonValue());
                rows.append(values);
            }
            all.insert(it.key(), QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(it->columns)},
                                             {QStringLiteral("rows"), rows}});
        }
        standIn().control("POST", "store/seed", QJsonDocument(QJsonObject{{QStringLiteral("tables"), all}}).toJson());
    }
    // The store's rows of a table as "a|b|c" lines (NULL as empty), in key order.
    QStringList storeRows(const QString &table, const QStringList &columns)
    {
        const QJsonObject tables = QJsonDocument::fromJson(standIn().control("GET", "store/tables")).object();
        const QJsonObject t = tables.value(table).toObject();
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
    void setCut(int rows) { standIn().control("POST", "partner/cut", QByteArray::number(rows)); }
    // The requests to the partner script, as commands.
    QStringList commands()
    {
        QStringList result;
        for (const auto &r : standIn().requests())
            if (const auto *part = r.part("command"))
                result.append(QString::fromLatin1(part->content));
        return result;
    }

    PartnerShops shops;
    core::OpenShop shop;
    QSqlDatabase db;
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<TFPartner> window;
    QStringList opened;
};

} // namespace partnertest
