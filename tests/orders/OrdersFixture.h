#pragma once

// Small order-file fixtures: rows put straight into the shop's order tables.

#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/OpenShop.h"
#include "core/shopdb/ShopFolder.h"
#include "platform/Paths.h"

#include <QStringList>
#include <QVariantMap>

#include "tests/core/channel/QtPrinters.h"

// Readable failure output.
inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << (value.isNull() ? std::string("NULL") : value.toString().toStdString());
}

namespace orderstest {

// Inserts one row into `table` with the given columns.
inline bool insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values)
{
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        bound << it.value();
    }
    return dbtest::exec(db,
                        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        bound);
}

// A placed order with a status and payment as confirmed, placed at `when`.
inline bool placedOrder(const QSqlDatabase &db, qint64 id, int status, int payment,
                        const QString &when = QStringLiteral("2024-05-10 12:00:00"), QVariantMap more = {})
{
    // `more` wins over these.
    const QVariantMap defaults{{QStringLiteral("id"), id},
                               {QStringLiteral("code"), QStringLiteral("A-%1").arg(id)},
                               {QStringLiteral("status"), status},
                               {QStringLiteral("status_was"), status},
                               {QStringLiteral("get_payment"), payment},
                               {QStringLiteral("payment_was"), payment},
                               {QStringLiteral("date_time"), when},
                               {QStringLiteral("send_email"), 1}};
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!more.contains(it.key()))
            more.insert(it.key(), it.value());
    }
    return insertRow(db, QStringLiteral("archive_order"), more);
}

// The handle of the shop in `folder` as the order file's reports see it, its
// "FR" as opening the shop makes it (the shipped templates copied in); the
// caller opens its database.
inline core::OpenShop shopWithReportTemplates(const QString &folder)
{
    core::prepareShopFolder(folder, platform::Paths::dataDir());
    core::OpenShop shop;
    shop.folder = folder;
    shop.baseCurrencyName = QStringLiteral("руб.");
    return shop;
}

} // namespace orderstest
