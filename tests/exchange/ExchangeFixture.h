#pragma once

// A small shop that shows the exports' edge cases, and golden-file checks with
// a readable line diff.

#include "tests/core/shopdb/ShopDbFixture.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace exchangetest {

// The fixture shop (on top of the default rows of a new shop):
// - sections: the default tree, plus "Столы" (11) under "Раздел 2" (3);
// - characteristics: folder "Общие" (1) with "Цвет" (2: "Красный ✓" 1,
//   "Синий" 2), and "Материал" (3: "Дуб €" 3); value 1 has a picture;
// - goods 1 "Стол «Ёлка» ✓" in sections 2, 3 and 11, a kit of goods 4;
//   goods 3 in 3, goods 6 in 11: their pictures were all made from one
//   source picture, and 1 and 6 have frames of the same file name from two
//   folders; goods 1's description has a picture made from that source too
//   and one without a shop file;
// - goods 2 "Стул" in 11: a picture without a record, and a description with
//   two pictures that have shop files but no source;
// - goods 3's description cannot be read;
// - goods 4 "Лампа" only in 2 (outside the branch of 3); goods 5 in no section;
// - section 3 has a picture without a record.
struct FixtureShop
{
    QString folder;
    QString sources; // the folder of the source and frame pictures
    QSqlDatabase db;
};

// Fills the shop in `folder` (a new shop opened as `db`).
FixtureShop fillFixtureShop(const QString &folder, const QSqlDatabase &db);

// A test over a new fixture shop, with a fresh folder `out` for what it writes.
class FixtureShopTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    FixtureShop shop;
    QString out;
};

// The line form of an exchange file for a diff: decoded from Windows-1251,
// one line per element.
QString linesOf(const QByteArray &windows1251Xml);

// Compares `actual` with the golden file tests/exchange/golden/<name>; with
// VB_UPDATE_GOLDEN=1 in the environment it writes the file instead. On a
// difference the test fails with the differing lines.
void expectGolden(const QByteArray &actual, const QString &name);

// The folder of this suite's fixtures in the source tree.
QString fixturesDir();

} // namespace exchangetest
