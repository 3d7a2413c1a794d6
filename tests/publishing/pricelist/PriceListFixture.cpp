/*
 * Reads price-list workbooks back into plain cell texts and fills a test shop with known rows for
 * the price list tests to check against. readWorkbookBytes unzips one worksheet and the styles
 * part into a Sheet; readWorkbook and readWorkbookSheets first read the file. Sheet keeps cells by
 * row, then column. row and findRow read that map back as lists. PriceListShopTest::SetUp makes,
 * opens and fills a shop, and TearDown lets go of its database handle before the base class tears
 * down.
 */
#include "tests/publishing/pricelist/PriceListFixture.h"

#include "core/shopdb/ShopFolder.h"
#include "platform/Paths.h"
#include "platform/Xml.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace pricelisttest {

namespace {

// Turns the letters of a cell reference into a zero-based column and stops at the first
// non-letter. For example, "B7" gives 2 − 1 = 1, and "AA3" gives 26·1 + 1 − 1 = 26. Only
// upper-case letters count correctly.
int columnIndex(const QString &ref)
{
    int column = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        column = column * 26 + (ch.unicode() - 'A' + 1);
    }
    return column - 1;
}

} // namespace

Sheet readWorkbookBytes(const QByteArray &xlsx, int number)
{
    Sheet sheet;
    const QByteArray xml = platform::Zip::readEntry(xlsx, u"xl/worksheets/sheet%1.xml"_s.arg(number));
    sheet.styles = QString::fromUtf8(platform::Zip::readEntry(xlsx, u"xl/styles.xml"_s));
    const pugi::xml_document doc = platform::Xml::parse(xml);
    for (pugi::xml_node row : doc.document_element().child("sheetData").children("row")) {
        const int r = row.attribute("r").as_int();
        for (pugi::xml_node c : row.children("c")) {
            const QString ref = QString::fromUtf8(c.attribute("r").value());
            const int column = columnIndex(ref);
            // A cell with no type attribute is a number. Such cells are also listed in numbers as
            // "row:column", so tests can tell numbers from text.
            const std::string_view type = c.attribute("t").value();
            QString text;
            // Inline strings keep their text under is/t. Every other type takes the v text as it
            // stands.
            if (type == "inlineStr")
                text = QString::fromUtf8(c.child("is").child("t").text().get());
            else
                text = QString::fromUtf8(c.child("v").text().get());
            if (type.empty())
                sheet.numbers << QString::number(r) + u':' + QString::number(column);
            sheet.cells[r][column] = text;
        }
    }
    return sheet;
}

Sheet readWorkbook(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty Sheet, not a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readWorkbookBytes(file.readAll());
}

QList<Sheet> readWorkbookSheets(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray xlsx = file.readAll();
    QList<Sheet> sheets;
    // Counts the worksheet entries first, then reads sheet1 to sheetN by number. The result
    // follows sheet numbers, not zip order.
    for (const platform::Zip::Entry &entry : platform::Zip::readAllEntries(xlsx)) {
        if (entry.name.startsWith(u"xl/worksheets/sheet"_s))
            sheets.append(Sheet{});
    }
    for (int n = 1; n <= sheets.size(); ++n)
        sheets[n - 1] = readWorkbookBytes(xlsx, n);
    return sheets;
}

int Sheet::findRow(const QStringList &startsWith) const
{
    // Rows come in ascending order, so the first row whose leading cells equal startsWith wins. An
    // empty list matches the first row. 0 means no row matched, since workbook rows start at 1.
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
        if (row(it.key()).mid(0, startsWith.size()) == startsWith)
            return it.key();
    return 0;
}

QStringList Sheet::row(int r) const
{
    QStringList values;
    // A row with no cells gives an empty list.
    const QMap<int, QString> columns = cells.value(r);
    if (columns.isEmpty())
        return values;
    const int last = columns.lastKey();
    // Fills every column up to the last one used, with gaps as empty strings. Cells at columns 0
    // and 2 give ["a", "", "c"].
    for (int c = 0; c <= last; ++c)
        values << columns.value(c);
    return values;
}

void fillShop(const QSqlDatabase &db, const QString &shopDir)
{
    // The assertion returns from this void function, so a failed copy leaves the database
    // unfilled.
    ASSERT_TRUE(core::copyDirectory(QDir(platform::Paths::dataDir()).filePath(u"XLReport"_s),
                                    QDir(shopDir).filePath(u"XLReport"_s)));
    // Only topic, currency and store are cleared first. The rows include an inactive topic, an
    // inactive good, a topic with istype 1 and a currency with multiplex 0.
    const char *statements[] = {
        "DELETE FROM topic", "DELETE FROM currency", "DELETE FROM store",
        "INSERT INTO topic (id, name, tlevel, absindex, active, istype) VALUES "
        "(1, 'A', 0, 0, 1, 0), (2, 'B', 1, 1, 1, 0), (3, 'Hidden', 0, 2, 0, 0), (4, 'Text', 0, 3, 1, 1)",
        "INSERT INTO currency (id, name, multiplex, division) VALUES "
        "(1, 'руб.', 1, 0), (2, 'USD', 30, 1), (3, 'KZT', 30, 0), (4, 'X', 0, 1)",
        "INSERT INTO store (id, code, name, price, price_curr_id, disc_price, dprice_curr_id, status, how, meas, active)"
        " VALUES (10, 'K-1', 'Kettle', 100, 2, 0, 1, 0, 5, 'шт.', 1),"
        " (11, 'L-1', 'Lamp', 100, 3, 0, 1, 1, 0, 'шт.', 1),"
        " (12, 'M-1', 'Mug', 50, 2, 60, 4, 2, 1, 'шт.', 1),"
        " (13, 'P-1', 'Pen', 1, 1, 0, 1, 0, 1, 'шт.', 0),"
        " (14, 'C-1', 'Cup', 1, 1, 0, 1, 0, 1, 'шт.', 1),"
        " (15, 'B-1', 'Book', 1, 1, 0, 1, 0, 1, 'шт.', 1),"
        " (16, 'S-1', 'Sock', 20, 1, 0, 1, 7, 1, 'пара', 1)",
        "INSERT INTO topic_store (topic_id, store_id, pos) VALUES "
        "(1, 11, 1), (1, 10, 2), (1, 16, 3), (1, 13, 4), (2, 10, 1), (2, 12, 2), (3, 14, 1), (4, 15, 1)",
        "INSERT INTO store_new (store_id, pos) VALUES (11, 1), (12, 2)",
        "INSERT INTO store_hits (store_id, pos) VALUES (12, 1), (16, 2)",
        "INSERT INTO info (id, name, absindex, in_preview, isfolder) VALUES "
        "(1, 'Цвет', 1, 1, 0), (2, 'Вес', 0, 1, 0), (3, 'Скрытая', 2, 0, 0)",
        "INSERT INTO info_value (info_id, id, name, pos) VALUES (1, 1, 'Красный', 1), (2, 2, '1 кг', 1), (3, 3, 'x', 1)",
        "INSERT INTO store_info (store_id, info_id, value_id) VALUES (10, 1, 1), (10, 2, 2), (10, 3, 3)",
        "INSERT INTO param (id, name, absindex, isfolder) VALUES (1, 'Размер S', 1, 0), (2, 'Размер M', 0, 0)",
        "INSERT INTO store_param (store_id, param_id) VALUES (10, 1), (10, 2), (12, 1)",
        "INSERT OR REPLACE INTO shop_values (key_name, key_value) VALUES ('main_base_curr', 'руб.'),"
        " ('attr_base_url', 'https://shop.example/'), ('attr_shop_name', 'Чайники'),"
        " ('attr_shop_phone', '+7 000 000-00-00')",
    };
    // The first statement that fails stops the fill.
    for (const char *sql : statements)
        ASSERT_TRUE(dbtest::exec(db, QString::fromUtf8(sql)));
}

void PriceListShopTest::SetUp()
{
    shopDir = newShop();
    db = open(shopDir);
    fillShop(db, shopDir);
}

void PriceListShopTest::TearDown()
{
    // Drops this fixture's handle, so it holds no connection while the base tear-down runs.
    db = QSqlDatabase();
    ShopDbTest::TearDown();
}

} // namespace pricelisttest
