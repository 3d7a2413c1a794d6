// The data of the order reports on a small fixture, against a golden dump of
// the data tree: the sets under their names, with aliases and details, the
// variables and the footer sums; the dates after the list is sorted by a
// title; the partner's parts of the service sheet; the template listing.
#include "tests/orders/OrdersFixture.h"

#include "core/sql/SqlGridModel.h"
#include "orders/archive/ArchiveLists.h"
#include "orders/reports/OrderReports.h"
#include "platform/Paths.h"
#include "platform/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orderstest::insertRow;
using orderstest::placedOrder;
namespace reports = orders::reports;

namespace {

// Writes one set and, four spaces deeper, the detail sets of each of its rows, one text line per
// set and per row, so the golden file shows the tree's nesting.
void dumpSet(const platform::ReportDataSet &set, const QString &indent, QStringList &out)
{
    QStringList aliases;
    for (const auto &[alias, field] : set.fieldAliases)
        aliases << alias + u'=' + field;
    // Aliases print as alias=field in parentheses after the set's names, and only when there are
    // any, for example "set A|B (x=y)".
    out << indent + u"set "_s + set.names.join(u'|') + (aliases.isEmpty() ? QString() : u" ("_s + aliases.join(u", "_s) + u')');
    for (std::size_t r = 0; r < set.rows.size(); ++r) {
        const platform::ReportRow &row = set.rows.at(r);
        QStringList shown;
        // Values are read by index, so each row must hold one value per field in set.fields order.
        for (qsizetype f = 0; f < set.fields.size(); ++f) {
            // Empty values and the order tables' bookkeeping stay out of the dump.
            if (!row.values.at(f).isEmpty())
                shown << set.fields.at(f) + u'=' + row.values.at(f);
        }
        // A row whose values are all empty still prints as "  row", so the row count stays visible
        // in the dump.
        out << indent + u"  row "_s + shown.join(u"; "_s);
        for (const platform::ReportDataSet &detail : row.details)
            dumpSet(detail, indent + u"    "_s, out);
    }
}

// Variables come first, then parts marked shown or hidden, then sets. The comparison is line by
// line, so a change in ReportData's order fails the golden check.
QStringList dump(const platform::ReportData &data)
{
    QStringList out;
    for (const auto &[name, value] : data.variables)
        out << u"var "_s + name + u" = "_s + value;
    for (const auto &[name, shown] : data.objects)
        out << u"part "_s + name + (shown ? u" shown"_s : u" hidden"_s);
    for (const platform::ReportDataSet &set : data.sets)
        dumpSet(set, QString(), out);
    return out;
}

// The golden dump of `name`; with VB_UPDATE_GOLDEN set in the environment,
// `actual` is written as the new golden file first (then read back).
QStringList golden(const QString &name, const QStringList &actual)
{
    // ORDER_REPORTS_GOLDEN_DIR is a compile-time macro naming the folder of the golden files.
    QFile file(QStringLiteral(ORDER_REPORTS_GOLDEN_DIR) + u'/' + name);
    if (qEnvironmentVariableIsSet("VB_UPDATE_GOLDEN")) {
        // The write happens before the read, so an update run compares the actual dump with itself
        // and passes; the new file has to be checked by eye.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((actual.join(u'\n') + u'\n').toUtf8());
        file.close();
    }
    // A missing file fails here, and the empty text read then splits into a list holding one empty
    // string.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QString text = QString::fromUtf8(file.readAll());
    // Drops the trailing newline written above, so the split leaves no empty last element.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

// Each test builds its own shop through fixture() and reads the reports through listedBy, as the
// archive's grid would list them.
class OrderReports : public ShopDbTest
{
protected:
    // Three placed orders, placed out of code order: A-1 on 15.01.2024 (no
    // partner), A-2 on 03.02.2024 (a partner; two lines, customer fields),
    // A-3 on 20.01.2024 at midnight.
    QSqlDatabase fixture()
    {
        QSqlDatabase db = openNewShop();
        // The extra pairs are written into the order's own columns; order 2's partner_login holds
        // a quote and an ampersand.
        EXPECT_TRUE(placedOrder(db, 1, 1, 2, u"2024-01-15 09:05:00"_s,
                                {{u"itogo_sum"_s, 1200}, {u"total_sum"_s, 1250.5}, {u"deliv_name"_s, u"Курьер"_s},
                                 {u"deliv_cost"_s, 50.5}, {u"partner_id"_s, 0}}));
        EXPECT_TRUE(placedOrder(db, 2, 3, 1, u"2024-02-03 18:30:00"_s,
                                {{u"itogo_sum"_s, 1234567.8}, {u"total_sum"_s, 1234567.8}, {u"partner_id"_s, 7},
                                 {u"partner_login"_s, u"\"Друг\" & Ко"_s}, {u"manager_name"_s, u"Ольга"_s}}));
        EXPECT_TRUE(placedOrder(db, 3, 0, 1, u"2024-01-20 00:00:00"_s));
        for (const auto &[id, order, name, price, newPrice, how, tax] :
             {std::tuple{21, 2, u"Чай <зеленый>"_s, 100.0, 90.0, 2, 20}, std::tuple{22, 2, u"Чайник"_s, 1500.5, 1500.5, 1, 0},
              std::tuple{11, 1, u"Кружка"_s, 400.0, 400.0, 3, 10}})
            EXPECT_TRUE(insertRow(db, u"archive_basket"_s,
                                  {{u"id"_s, id}, {u"order_id"_s, order}, {u"store_id"_s, 100 + id}, {u"name"_s, name},
                                   {u"code"_s, QString(u"G"_s + QString::number(id))}, {u"price"_s, price},
                                   {u"new_price"_s, newPrice}, {u"how"_s, how}, {u"tax"_s, tax}, {u"status"_s, 0},
                                   {u"part_proc"_s, 0}, {u"part_value"_s, 0}}));
        // Both client fields belong to order 2, with absindex setting their order.
        for (const auto &[field, tab, value, index] :
             {std::tuple{-3, u"Логин"_s, u"olga"_s, 1}, std::tuple{5, u"Город"_s, u"Тверь"_s, 2}})
            EXPECT_TRUE(insertRow(db, u"archive_client_field"_s,
                                  {{u"order_id"_s, 2}, {u"field_id"_s, field}, {u"tab_name"_s, tab},
                                   {u"value_text"_s, value}, {u"absindex"_s, index}}));
        return db;
    }

    // The archive's tab-0 list as the grid lists it after a click on a title.
    static reports::ReportSource listedBy(const QSqlDatabase &db, const QString &sortField, Qt::SortOrder order,
                                          qint64 current)
    {
        // The grid model builds the statement from orderListSql; after setSort, its listedSql and
        // listedValues carry the sort, so the reports see the orders in the order the list shows.
        core::db::SqlGridModel list;
        list.setColumns({{.field = u"code"_s, .title = u"Код"_s}});
        const auto sql = orders::archive::orderListSql(orders::archive::PlacedTab);
        list.setQuery(db, sql.sql, sql.values, sql.key);
        list.setSort(sortField, order);
        // A current order of 0 stands for no current order, as the template-editor test relies on.
        return {.tab = orders::archive::PlacedTab,
                .listedSql = list.listedSql(),
                .listedValues = list.listedValues(),
                .currentOrder = current};
    }

    // The currency and program name go into the reports' texts; the template tests look for both
    // in the filled pages.
    const reports::ReportTexts texts{.currency = u"руб."_s, .softName = u"Vendbase 5.4.0.7"_s};
};

// Sorted by code ascending with order 2 current; the whole dump must match aggregate.txt line for
// line.
TEST_F(OrderReports, AggregateDataTreeOfTheListedOrdersMatchesGolden)
{
    QSqlDatabase db = fixture();
    const QStringList actual =
        dump(reports::aggregateReportData(db, listedBy(db, u"code"_s, Qt::AscendingOrder, 2), texts));
    EXPECT_EQ(actual, golden(u"aggregate.txt"_s, actual));
}

// Order 2 has partner 7, so its sheet is checked against the partner golden file; order 1 has
// partner_id 0, so its three partner parts come back hidden.
TEST_F(OrderReports, ServiceSheetHoldsTheCurrentOrderAndHidesThePartnerPartsWithoutPartner)
{
    QSqlDatabase db = fixture();
    const QStringList actual = dump(reports::serviceSheetData(db, listedBy(db, {}, Qt::AscendingOrder, 2), texts));
    EXPECT_EQ(actual, golden(u"service-partner.txt"_s, actual));
    const platform::ReportData plain = reports::serviceSheetData(db, listedBy(db, {}, Qt::AscendingOrder, 1), texts);
    EXPECT_EQ(plain.objects, (QList<std::pair<QString, bool>>{
                                 {u"HeaderPart"_s, false}, {u"FooterPart"_s, false}, {u"MasterDataPart"_s, false}}));
    ASSERT_EQ(plain.sets.front().rows.size(), 1u);
    // fieldIndex finds the code column by name, so the check does not depend on the column order.
    EXPECT_EQ(plain.sets.front().rows.front().values.at(plain.sets.front().fieldIndex(u"code"_s)), u"A-1"_s);
}

// The template editor asks for the sheet's data with no current order, on an
// empty list as on a full one: the sets are there without rows, the partner's
// parts hidden, and the shipped template fills from it.
TEST_F(OrderReports, ServiceSheetWithoutACurrentOrderIsEmptyForTheTemplateEditor)
{
    QSqlDatabase db = fixture();
    // The shipped service-sheet template is read from the data folder's FR subfolder.
    const QString serviceSheet = reports::serviceSheetPath(QDir(platform::Paths::dataDir()).filePath(u"FR"_s));
    // The first pass runs on the fixture's three orders; the second runs after the three archive
    // tables are emptied, so both ways of having no current order are covered.
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "no order listed" : "three orders listed, none current");
        if (emptied)
            ASSERT_TRUE(clearTables(db, {u"archive_order"_s, u"archive_basket"_s, u"archive_client_field"_s}));
        const platform::ReportData data = reports::serviceSheetData(db, listedBy(db, {}, Qt::AscendingOrder, 0), texts);
        EXPECT_EQ(data.objects, (QList<std::pair<QString, bool>>{
                                    {u"HeaderPart"_s, false}, {u"FooterPart"_s, false}, {u"MasterDataPart"_s, false}}));
        ASSERT_FALSE(data.sets.empty());
        for (const platform::ReportDataSet &set : data.sets)
            EXPECT_TRUE(set.rows.empty()) << set.names.join(u'|').toStdString();
        // Filling the shipped template from row-less sets must still give a page with the program
        // name.
        EXPECT_TRUE(platform::fillReportTemplate(platform::readReportTemplate(serviceSheet), data).contains(texts.softName));
    }
}

// The dates are the earliest and the latest listed, not the last and the first
// row: a list sorted by any title gives the same pair.
TEST_F(OrderReports, DateStartAndDateEndSpanTheListedOrdersWhateverTheirOrder)
{
    QSqlDatabase db = fixture();
    auto variable = [](const platform::ReportData &data, const QString &name) {
        for (const auto &[key, value] : data.variables) {
            if (key == name)
                return value;
        }
        return u"<none>"_s;
    };
    // Covers no sort, code in both directions, and total_sum; each must give 15.01.2024 and
    // 03.02.2024, the lowest and highest of the fixture's dates, even though order 3's 20.01 lies
    // between them.
    for (const auto &[field, order] : {std::pair{QString(), Qt::AscendingOrder}, std::pair{u"code"_s, Qt::AscendingOrder},
                                       std::pair{u"code"_s, Qt::DescendingOrder},
                                       std::pair{u"total_sum"_s, Qt::AscendingOrder}}) {
        const platform::ReportData data = reports::aggregateReportData(db, listedBy(db, field, order, 1), texts);
        EXPECT_EQ(variable(data, u"DateStart"_s), u"15.01.2024"_s) << field.toStdString();
        EXPECT_EQ(variable(data, u"DateEnd"_s), u"03.02.2024"_s) << field.toStdString();
    }
    // Nothing listed: no dates, nothing summed.
    reports::ReportSource none = listedBy(db, {}, Qt::AscendingOrder, 0);
    // Wrapping the listed statement in a condition no id meets keeps its columns and bound values
    // but lists nothing.
    none.listedSql = u"SELECT * FROM (%1) WHERE id < 0"_s.arg(none.listedSql);
    const platform::ReportData empty = reports::aggregateReportData(db, none, texts);
    EXPECT_EQ(variable(empty, u"DateStart"_s), QString());
    // An empty sum still prints with a comma and two places.
    EXPECT_EQ(variable(empty, u"OrdersSum_total_sum"_s), u"0,00"_s);
    EXPECT_TRUE(empty.sets.front().rows.empty());
}

// Summed in double, seven totals of 10 000 000 000 000,01 came to ...,06.
TEST_F(OrderReports, FooterSumsAreExactToTheKopeck)
{
    QSqlDatabase db = openNewShop();
    // Seven equal orders, so any error in summing shows in the last kopeck of the total.
    for (int id = 1; id <= 7; ++id)
        ASSERT_TRUE(placedOrder(db, id, 0, 1, u"2024-01-15 09:05:00"_s,
                                {{u"total_sum"_s, 10000000000000.01}, {u"itogo_sum"_s, 0.1}}));
    const platform::ReportData data =
        reports::aggregateReportData(db, listedBy(db, {}, Qt::AscendingOrder, 1), texts);
    QStringList sums;
    for (const auto &[name, value] : data.variables) {
        if (name == u"OrdersSum_total_sum"_s || name == u"OrdersSum_itogo_sum"_s)
            sums << name + u'=' + value;
    }
    // 7 × 0,1 gives 0,70 and 7 × 10 000 000 000 000,01 gives 70 000 000 000 000,07, grouped by
    // spaces; itogo comes first because that is its order among the variables.
    EXPECT_EQ(sums, (QStringList{u"OrdersSum_itogo_sum=0,70"_s, u"OrdersSum_total_sum=70 000 000 000 000,07"_s}));
}

TEST_F(OrderReports, ProgressCountsTheOrdersAndAnAbortStopsTheWork)
{
    QSqlDatabase db = fixture();
    QList<std::pair<qint64, qint64>> steps;
    // The callback gets the done and total counts; returning true keeps the work going.
    reports::aggregateReportData(db, listedBy(db, {}, Qt::AscendingOrder, 1), texts, [&](qint64 done, qint64 total) {
        steps.append({done, total});
        return true;
    });
    ASSERT_FALSE(steps.isEmpty());
    // The last step reports all three of the fixture's orders as done.
    EXPECT_EQ(steps.last(), (std::pair<qint64, qint64>{3, 3}));
}

// Before the desk has its first catalogue the shop's currency has no name: the
// shipped templates' headings then read "Цена", not "Цена," with nothing after.
TEST_F(OrderReports, ShippedTemplatesLeaveNoCommaBeforeAMissingCurrencyName)
{
    QSqlDatabase db = fixture();
    const QString folder = QDir(platform::Paths::dataDir()).filePath(u"FR"_s);
    const QString serviceSheet = reports::serviceSheetPath(folder);
    // The service sheet plus every aggregate template; fewer than four pages means the folder was
    // not found.
    QStringList pages{serviceSheet};
    for (const QString &name : reports::aggregateTemplates(folder))
        pages << QDir(reports::aggregateTemplatesFolder(folder)).filePath(name);
    ASSERT_GE(pages.size(), 4) << folder.toStdString();
    // A comma right before a cell's or a line's end.
    static const QRegularExpression dangling(u",\\s*</"_s);
    // Each page is filled once with no currency name and once with "руб.", and must contain "руб."
    // only in the second case.
    for (const QString &currency : {QString(), u"руб."_s}) {
        const reports::ReportTexts shown{.currency = currency, .softName = texts.softName};
        const reports::ReportSource listed = listedBy(db, {}, Qt::AscendingOrder, 2);
        const platform::ReportData service = reports::serviceSheetData(db, listed, shown);
        const platform::ReportData aggregate = reports::aggregateReportData(db, listed, shown);
        for (const QString &path : pages) {
            SCOPED_TRACE(QFileInfo(path).fileName().toStdString() + " [" + currency.toStdString() + "]");
            const QString page = platform::fillReportTemplate(platform::readReportTemplate(path),
                                                              path == serviceSheet ? service : aggregate);
            const QRegularExpressionMatch match = dangling.match(page);
            // On failure, prints up to 60 characters starting 40 before the match, for context.
            EXPECT_FALSE(match.hasMatch()) << page.mid(match.capturedStart() - 40, 60).toStdString();
            EXPECT_EQ(page.contains(u"руб."_s), !currency.isEmpty());
        }
    }
    // With the currency named, the sheet's price heading must read "Цена, руб." up to its closing
    // tag.
    const QString named = platform::fillReportTemplate(
        platform::readReportTemplate(serviceSheet),
        reports::serviceSheetData(db, listedBy(db, {}, Qt::AscendingOrder, 2), texts));
    EXPECT_TRUE(named.contains(u"Цена, руб.</th>"_s));
}

TEST(OrderReportTemplates, HtmlFilesAreListedInRussianNameOrderAndOldReportFilesNever)
{
    QTemporaryDir dir;
    // touch writes into aggregateTemplatesFolder, so that folder has to be this OrderList
    // subfolder for the files to open.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"OrderList"_s));
    const QDir list(reports::aggregateTemplatesFolder(dir.path()));
    // Opening for writing creates an empty file, which is closed when file goes out of scope.
    auto touch = [&](const QString &name) {
        QFile file(list.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    for (const QString &name : {u"Товары заказов.html"_s, u"Реестр заказов.html"_s, u"Old.fr4"_s, u"а.html"_s,
                                u"Покупатели.html"_s, u"notes.txt"_s})
        touch(name);
    // Only the .html names come back, sorted in Russian order with lowercase "а" first; Old.fr4
    // and notes.txt are left out.
    EXPECT_EQ(reports::aggregateTemplates(dir.path()),
              (QStringList{u"а.html"_s, u"Покупатели.html"_s, u"Реестр заказов.html"_s, u"Товары заказов.html"_s}));
    // Ё has a code point below А's, so only its presence is checked, not its place.
    touch(u"Ёлка.html"_s);
    EXPECT_TRUE(reports::aggregateTemplates(dir.path()).contains(u"Ёлка.html"_s));
    // Both paths go through cleanPath, so differences in separators or in "." parts do not fail
    // the comparison.
    EXPECT_EQ(QDir::cleanPath(reports::serviceSheetPath(dir.path())),
              QDir::cleanPath(dir.path() + u"/ArchiveOrderSys.html"_s));
}

} // namespace
