#pragma once

// A shop window's test against the stand-in storefront: a fresh shop with its
// database open, the request log pointed at the stand-in, a server menu with
// "Журнал" as the main window passes it, and a desktop opener that records
// what it was asked to open instead of starting a browser or a mail program.
#include "tests/core/channel/ui/ChannelFixture.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/OpenShop.h"
#include "platform/ui/DesktopOpener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMenu>
#include <QSqlDatabase>
#include <QUrl>

#include <memory>

namespace channeltest {

// Rows for the stand-in's store: the columns, and each row's values as texts
// (an invalid QVariant stands for NULL).
struct StoreRows
{
    QStringList columns;
    QList<QVariantList> rows;
};

// `Window` is the window under test; it is closed before the menu and the
// shop it was given go away.
template <typename Window>
class ShopWindowFixture : public StandInFixture<>
{
protected:
    void SetUp() override
    {
        StandInFixture::SetUp();
        if (HasFatalFailure())
            return;
        shopDir = m_shops.newShop();
        shop.folder = shopDir;
        shop.baseCurrencyName = QStringLiteral("руб.");
        shop.database = m_shops.open(shopDir);
        db = shop.database;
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
        m_shops.finish();
        StandInFixture::TearDown();
    }

    // Replaces the stand-in's store with these tables.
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
        ASSERT_EQ(standIn().control("POST", "store/seed",
                                    QJsonDocument(QJsonObject{{QStringLiteral("tables"), all}}).toJson()),
                  "OK");
    }

    // One table of the stand-in's store as it stands now: "columns" and "rows".
    QJsonObject storeTable(const QString &table)
    {
        const QJsonObject tables = QJsonDocument::fromJson(standIn().control("GET", "store/tables")).object();
        return tables.value(table).toObject();
    }

    QString shopDir;
    core::OpenShop shop;
    QSqlDatabase db;
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<Window> window;
    // The addresses handed to the desktop, fully encoded.
    QStringList opened;

private:
    // The shop database test's helpers, used from a fixture whose base is the
    // stand-in's (a suite has one base class).
    class Shops : public dbtest::ShopDbTest
    {
    public:
        using ShopDbTest::newShop;
        using ShopDbTest::open;
        void finish() { TearDown(); }
        void TestBody() override {}
    };
    Shops m_shops;
};

} // namespace channeltest
