#pragma once

// A small shop for the price list: sections active, inactive and a text page,
// goods in one and in two sections, currencies with and without division, the
// new-goods and best-seller lists, characteristics and parameters. And the
// workbook read back from its sheet XML.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace pricelisttest {

// The sheet's cells by row (1-based) and column (0-based), as text; numbers
// as the sheet stores them ("3.33"), listed in `numbers` as "row:column".
struct Sheet
{
    QMap<int, QMap<int, QString>> cells;
    QStringList numbers;
    QString styles; // xl/styles.xml

    // The row whose cells (from column 0) are exactly these, 0 when none.
    int findRow(const QStringList &startsWith) const;
    QStringList row(int r) const;
    bool isNumber(int r, int c) const { return numbers.contains(QString::number(r) + u':' + QString::number(c)); }
};

// The first sheet of a workbook (or sheet `number`, from 1), or every sheet in order.
Sheet readWorkbook(const QString &path);
Sheet readWorkbookBytes(const QByteArray &xlsx, int number = 1);
QList<Sheet> readWorkbookSheets(const QString &path);

// Fills a new shop (its database open as `db`) with the small catalogue and
// copies the data folder's layouts into its "XLReport".
void fillShop(const QSqlDatabase &db, const QString &shopDir);

class PriceListShopTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString shopDir;
    QSqlDatabase db;
};

} // namespace pricelisttest
