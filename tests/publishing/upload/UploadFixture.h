#pragma once

#include "publishing/upload/ChangeDetection.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace uploadtest {

// A new shop opened with its snapshots attached, and the tables a test uploads.
class UploadTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The definitions of the named shop tables.
    static std::vector<const core::db::TableDef *> tables(std::initializer_list<const char *> names);

    // The packets one run over the tables would send.
    QList<QByteArray> packets(const std::vector<const core::db::TableDef *> &tables,
                              publishing::upload::LoadType loadType, int doRecord = 1125,
                              publishing::upload::DetectionResult *result = nullptr);
    // The storefront carried them out: the snapshots record them.
    void acknowledge(const QList<QByteArray> &packets);

    QString m_shop;
    QSqlDatabase m_db;
};

// "Table:Operation" per instruction of the packets, with ":KeyValues" for an
// update or delete.
QStringList operations(const QList<QByteArray> &packets);

} // namespace uploadtest
