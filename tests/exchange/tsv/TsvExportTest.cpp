// The tab-separated export on a small shop, compared with golden files, its
// profile read back as written, and an export read back by the import.

#include "exchange/common/TabText.h"
#include "exchange/tsv/TsvColumns.h"
#include "exchange/tsv/TsvExport.h"
#include "exchange/tsv/TsvImport.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "tests/core/shopdb/ShopDbFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace exchange::tsv;

namespace {

// The ASSERT returns from this helper only, so a failing statement is reported together with its
// SQL while the caller carries on.
void runExportSql(const QSqlDatabase &db, const QString &sql)
{
    ASSERT_TRUE(dbtest::exec(db, sql)) << sql.toStdString();
}

// On the default tree (1 «Каталог товаров» with 2 «Раздел 1» and 3 «Раздел 2»):
// 11 «Столы» under 3; 3 has the code «S-3»; 2 has the page code «razdel1».
// Currencies: USD (3) at 30, RUB (2) at 30 dividing.
// - 1 «Стол<TAB>большой» in 2, 3 and 11: 100 USD, supplier 100 RUB, from a
//   supplier whose name holds a TAB, «Красный»;
// - 2 of kind 1 in 2: never written;
// - 3 «Кресло ✓» in 3: waiting (status 2), 10 without currency, on sale at 5;
// - 4 «Лампа» in 11: on order, 7 pieces, page code «lampa», «Синий»;
// - 5 in 3 with the status 7.
void fillExportShop(const QSqlDatabase &db)
{
    runExportSql(db, u"UPDATE currency SET multiplex = 30 WHERE id IN (2, 3)"_s);
    // Section 11 takes position 3; the next statement moves every other section at position 3 or
    // beyond up by one, so no two sections share a position.
    runExportSql(db, u"INSERT INTO topic (id, name, tindex, tlevel, absindex, active, in_xml, istype) "
                     u"VALUES (11, 'Столы', 3, 2, 3, 1, 1, 0)"_s);
    runExportSql(db, u"UPDATE topic SET absindex = absindex + 1 WHERE absindex >= 3 AND id <> 11"_s);
    runExportSql(db, u"UPDATE topic SET seo_psu = 'razdel1' WHERE id = 2"_s);
    runExportSql(db, u"INSERT INTO topic_code (topic_id, code) VALUES (3, 'S-3')"_s);
    // char(9) puts a TAB inside the supplier's name, which the export must keep from splitting a
    // cell.
    runExportSql(db, u"INSERT INTO provider (id, name, pos) VALUES (1, 'Поставщик' || char(9) || 'А', 1)"_s);
    // The values follow the column list. For example, goods 2 has kind 1, goods 4 has in_xml 0 and
    // page code 'lampa', and goods 5 has status 7.
    runExportSql(
        db, u"INSERT INTO store (id, code, name, descr, meas, price, price_curr_id, disc_price, prov_price, "
            u"pprice_curr_id, provider_id, status, how, step_order, min_order, tax, part_proc, active, in_xml, kind, "
            u"seo_psu) VALUES "
            u"(1, 'A-1', 'Стол' || char(9) || 'большой', 'Описание' || char(13) || char(10) || 'в две строки', 'шт', "
            u" 100, 3, 0, 100, 2, 1, 0, 12, 1, 1, 1.5, 2.25, 1, 1, 0, ''), "
            u"(2, 'K-2', 'Только в комплекте', '', '', 50, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, ''), "
            u"(3, 'C-3', 'Кресло ✓', '', '', 10, 0, 5, 0, 0, 0, 2, 0, 1, 1, 0, 0, 1, 1, 0, ''), "
            u"(4, 'L-4', 'Лампа', '', '', 20.5, 0, 0, 0, 0, 0, 3, 7, 2, 3, 0, 0, 1, 0, 0, 'lampa'), "
            u"(5, 'X-5', 'Странный', '', '', 1, 0, 0, 0, 0, 0, 7, 0, 1, 1, 0, 0, 1, 1, 0, '')"_s);
    // Goods 1 stands in three sections, which gives it a row under each of them.
    runExportSql(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES "
                     u"(11, 1, 1), (2, 1, 2), (3, 1, 3), (2, 2, 4), (3, 3, 5), (11, 4, 6), (3, 5, 7)"_s);
    // Info 19 is a folder, and 20 («Цвет») is a characteristic one level below it.
    runExportSql(db, u"INSERT INTO info (id, name, isfolder, tlevel, tindex, absindex) VALUES "
                     u"(19, 'Папка', 1, 0, 0, 0), (20, 'Цвет', 0, 1, 19, 1)"_s);
    runExportSql(db, u"INSERT INTO info_value (info_id, id, name, pos) VALUES (20, 100, 'Красный', 1), "
                     u"(20, 101, 'Синий', 2)"_s);
    runExportSql(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (1, 20, 100), (4, 20, 101)"_s);
}

// The readable form of the file for a diff: Windows-1251 decoded, "⇥" for
// each TAB; every line must end in CR LF.
QString readableExport(const QByteArray &bytes)
{
    // Each CR must be followed by LF and each LF preceded by CR: both counts must equal the number
    // of CR LF pairs.
    QString text = platform::Win1251::decode(bytes);
    EXPECT_TRUE(text.isEmpty() || text.endsWith(u"\r\n"_s));
    EXPECT_EQ(text.count(u'\r'), text.count(u"\r\n"_s));
    EXPECT_EQ(text.count(u'\n'), text.count(u"\r\n"_s));
    text.replace(u"\r\n"_s, u"\n"_s);
    // A visible mark stands for each TAB, so the golden files show column breaks.
    text.replace(u'\t', u'⇥');
    return text;
}

void expectTsvGolden(const QByteArray &bytes, const QString &name)
{
    const QString path = QStringLiteral(VB_TSV_GOLDEN) + u'/' + name;
    const QString actual = readableExport(bytes);
    // With VB_UPDATE_GOLDEN set, the actual text replaces the golden file in UTF-8 and nothing is
    // compared.
    if (qEnvironmentVariableIsSet("VB_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList expected = QString::fromUtf8(in.readAll()).split(u'\n');
    const QStringList lines = actual.split(u'\n');
    // Runs to the longer list; value() gives an empty string past the end, so missing or extra
    // lines show up as mismatches with their line number counted from 1.
    for (qsizetype i = 0; i < std::max(expected.size(), lines.size()); ++i)
        EXPECT_EQ(lines.value(i), expected.value(i)) << name.toStdString() << " line " << i + 1;
}

struct ExportCase
{
    const char *name;
    // May be empty, which leaves the ExportSettings defaults.
    std::function<void(ExportSettings &)> settings;
    // The shop's address for page links; empty means links from the site's root.
    QString address;
};

class TsvExportGolden : public dbtest::ShopDbTest, public testing::WithParamInterface<ExportCase>
{
};

TEST_P(TsvExportGolden, TheFileHoldsTheChosenColumnsOfTheRowsThatPassTheLimits)
{
    const ExportCase &c = GetParam();
    const QSqlDatabase db = openNewShop();
    fillExportShop(db);
    ExportSettings settings;
    if (c.settings)
        c.settings(settings);
    const ExportData data = readExportData(db, settings);
    // Every case exports with the currency name «грн» and is compared with the golden file named
    // after the case.
    expectTsvGolden(exportText({settings, data, u"грн"_s, c.address}), QString::fromLatin1(c.name) + u".txt"_s);
}

// Turns on every column and every status. It asks for two characteristics: 999 does not exist, and
// the caption of 20 holds a TAB.
ExportSettings everyColumn()
{
    ExportSettings s;
    s.topicId = s.topicName = s.topicCode = s.topicLink = true;
    s.goodsId = s.goodsCode = s.goodsName = s.goodsDescr = s.goodsHow = s.goodsMeas = true;
    s.goodsPrice = s.goodsDiscPrice = s.goodsProvPrice = s.goodsStep = s.goodsMinHow = true;
    s.goodsStatus = s.goodsTax = s.goodsPartnerProc = s.goodsLink = s.goodsPsu = s.goodsProvider = true;
    s.goodsInfo = true;
    s.infos = {{20, u"Цвет\tтовара"_s}, {999, u"Нет такой"_s}};
    s.storeStatus = {true, true, true, true};
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TsvExportGolden,
    testing::Values(
        // A new shop's default profile: paths, codes, names, prices in the
        // base currency, statuses and suppliers of goods in stock or on order.
        ExportCase{"default", {}, {}},
        ExportCase{"source-currencies", [](ExportSettings &s) { s.priceMode = PriceMode::Source; }, {}},
        ExportCase{"no-status", [](ExportSettings &s) { s.storeStatus = {}; }, {}},
        ExportCase{"unreadable-bound",
                   [](ExportSettings &s) {
                       s.storeHow = true;
                       s.howMax = u"12 "_s; // unreadable: 0
                   },
                   {}},
        ExportCase{"no-column",
                   [](ExportSettings &s) {
                       s.topicName = s.goodsCode = s.goodsName = s.goodsPrice = s.goodsDiscPrice = false;
                       s.goodsProvPrice = s.goodsStatus = s.goodsProvider = false;
                   },
                   {}},
        ExportCase{"every-column", [](ExportSettings &s) { s = everyColumn(); }, u"http://shop.example"_s},
        ExportCase{"limits",
                   [](ExportSettings &s) {
                       s = everyColumn();
                       s.topicXml = true;
                       s.storeXml = true;
                       s.storeHow = true;
                       // The bounds carry a sign and leading blanks, so the golden file shows how
                       // such bounds are read.
                       s.howMin = u"+5"_s;
                       s.howMax = u"  12"_s;
                   },
                   u"http://shop.example/"_s},
        ExportCase{"sale-and-supplier",
                   [](ExportSettings &s) {
                       s.storeStatus = {true, true, true, true};
                       s.storeNoDiscPrice = false;
                       s.storeProvider = true;
                   },
                   {}},
        ExportCase{"quoted-limit",
                   [](ExportSettings &s) {
                       s.storeStatus = {true, true, true, true};
                       s.infoLimits[1] = {true, u"20"_s, u"Цвет"_s, u"\"Синий\""_s};
                   },
                   {}}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

class TsvExportLinks : public dbtest::ShopDbTest
{
};

// The export's page links are the storefront pages: one slash between the
// shop's address and the page, a link from the site's root when the shop has
// no address; a section or goods with a page code is named by it, the others
// by their ids.
TEST_F(TsvExportLinks, ThePageLinksAreTheStorefrontPagesForEveryFormOfTheAddress)
{
    const QSqlDatabase db = openNewShop();
    fillExportShop(db);
    ExportSettings s;
    s.topicId = s.topicLink = s.goodsId = s.goodsLink = true;
    // The first four cells of each row are the section's id and link and the goods' id and link.
    s.topicName = s.topicCode = s.goodsCode = s.goodsName = s.goodsPrice = s.goodsDiscPrice = false;
    s.goodsProvPrice = s.goodsStatus = s.goodsProvider = false;
    s.storeStatus = {true, true, true, true};
    const ExportData data = readExportData(db, s);
    const struct
    {
        QString address;
        QString linksStart;
    } cases[] = {
        {u"http://shop.example"_s, u"http://shop.example/"_s},
        {u"http://shop.example/"_s, u"http://shop.example/"_s},
        {QString(), u"/"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // The final CR LF leaves an empty last element, which removeAll drops with any other empty
        // line.
        QStringList lines =
            platform::Win1251::decode(exportText({s, data, u"грн"_s, c.address})).split(u"\r\n"_s);
        lines.removeFirst(); // the titles
        lines.removeAll(QString());
        QStringList links; // section, its link, goods, its link
        for (const QString &line : lines)
            links.append(line.split(u'\t').mid(0, 4).join(u'\t'));
        const QString &at = c.linksStart;
        // The page codes fillExportShop gives: «razdel1» to section 2, «lampa» to goods 4.
        const QStringList expected{
            u"2\t"_s + at + u"dir_razdel1.htm\t1\t"_s + at + u"goods.php?id=1"_s,
            u"3\t"_s + at + u"dir.php?id=3\t1\t"_s + at + u"goods.php?id=1"_s,
            u"3\t"_s + at + u"dir.php?id=3\t3\t"_s + at + u"goods.php?id=3"_s,
            u"11\t"_s + at + u"dir.php?id=11\t1\t"_s + at + u"goods.php?id=1"_s,
            u"11\t"_s + at + u"dir.php?id=11\t4\t"_s + at + u"goods_lampa.htm"_s,
        };
        // Compared as std::string, so a mismatch prints both texts in full.
        EXPECT_EQ(links.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

class TsvExportBranch : public dbtest::ShopDbTest
{
};

TEST_F(TsvExportBranch, TheBranchIsTheChosenSectionAfterTheTreeChangedAndAGoneOneStopsTheExport)
{
    const QSqlDatabase db = openNewShop();
    fillExportShop(db);
    ExportSettings settings;
    // The settings name section 3 by id and also hold the position it had when it was chosen.
    settings.onlyTopic = true;
    settings.selTopicId = 3;
    settings.topicAbsIndex = 2;
    settings.storeStatus = {true, true, true, true};
    // «Раздел 2» moves in front of «Раздел 1»: position 2 is «Раздел 1» now.
    runExportSql(db, u"UPDATE topic SET absindex = 1 WHERE id = 3"_s);
    runExportSql(db, u"UPDATE topic SET absindex = 2 WHERE id = 11"_s);
    runExportSql(db, u"UPDATE topic SET absindex = 3 WHERE id = 2"_s);
    const ExportData data = readExportData(db, settings);
    QList<qint64> topics;
    for (const ExportRow &row : data.rows)
        topics.append(row.topicId);
    // The rows come from section 3 and its child 11, although position 2 now holds another
    // section, so the branch is found by id.
    EXPECT_EQ(topics, (QList<qint64>{3, 3, 3, 11, 11}));

    // With section 3 gone, readExportData must throw platform::Failure with the message asking to
    // choose the section again; ADD_FAILURE catches a run that does not throw.
    runExportSql(db, u"DELETE FROM topic WHERE id = 3"_s);
    try {
        readExportData(db, settings);
        ADD_FAILURE() << "a branch that is gone was exported";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.message(), u"Раздел для экспорта не найден. Выберите его заново."_s);
    }
}

TEST(TsvExportCells, StatusesNamesAndTheProfileAsWritten)
{
    EXPECT_EQ(statusCaption(2), u"Ожидается"_s);
    // An unknown status gives its number as text.
    EXPECT_EQ(statusCaption(7), u"7"_s);
    // The name is the date as "_yyyy_MM_dd", with zero-padded month and day.
    EXPECT_EQ(proposedExportName(QDate(2026, 3, 4)), u"_2026_03_04"_s);
    // Only the double quotes are removed; the blank between the words stays.
    EXPECT_EQ(withoutQuotes(u"\"Синий\" \"тёмный\""_s), u"Синий тёмный"_s);

    // Every attribute away from its default reads back as written; a missing
    // one takes its default.
    ExportSettings s = everyColumn();
    s.topicName = false;
    s.goodsCode = false;
    s.infos = {{20, u"Цвет товара"_s}, {21, u"Размер"_s}};
    s.priceMode = PriceMode::Source;
    s.topicActive = false;
    s.topicXml = true;
    s.onlyTopic = true;
    s.selTopicId = 12;
    s.topicAbsIndex = 40;
    s.sectionName = u"Столы"_s;
    s.storeActive = false;
    s.storeXml = true;
    s.storeStatus = {false, true, true, false};
    s.storeHow = true;
    s.howMin = u"2"_s;
    s.howMax = u"9 шт"_s;
    s.storeDiscPrice = false;
    s.storeProvider = true;
    s.storeProviderId = u"4"_s;
    s.infoLimits = {ExportSettings::InfoLimit{true, u"20"_s, u"Цвет"_s, u"Синий"_s},
                    ExportSettings::InfoLimit{false, u"21"_s, u"Размер"_s, u"XL"_s}};
    pugi::xml_document document;
    pugi::xml_node profile = document.append_child("Profile");
    profile.append_attribute("name") = "Мой";
    // Writing keeps the name attribute first and drops any attribute it does not write itself,
    // such as "stale".
    profile.append_attribute("stale") = "1";
    writeExportProfile(profile, s);
    EXPECT_STREQ(profile.first_attribute().name(), "name");
    EXPECT_FALSE(profile.attribute("stale"));
    EXPECT_EQ(readExportProfile(profile), s);
    // A profile node without attributes reads as default settings.
    EXPECT_EQ(readExportProfile(document.append_child("Profile")), ExportSettings{});
}

class TsvRoundTrip : public dbtest::ShopDbTest
{
};

TEST_F(TsvRoundTrip, AnExportInSourceCurrenciesImportedBackChangesNothing)
{
    const QString shop = newShop();
    const QSqlDatabase db = open(shop);
    fillExportShop(db);
    // Every column of a row, so that a change of any value shows.
    const QVariantList before = dbtest::column(
        db, u"SELECT id || '|' || code || '|' || price || '|' || price_curr_id || '|' || how || '|' || status || "
            u"'|' || disc_price || '|' || prov_price || '|' || name FROM store ORDER BY id"_s);

    ExportSettings s;
    // Leaves code, how, price and status among the columns. Prices in source currencies keep each
    // goods' own currency, so importing them back changes neither price nor price_curr_id.
    s.topicName = s.goodsName = s.goodsDiscPrice = s.goodsProvPrice = s.goodsProvider = false;
    s.goodsHow = true;
    s.priceMode = PriceMode::Source;
    s.topicActive = s.storeActive = false;
    s.storeStatus = {true, true, true, true};
    const QByteArray bytes = exportText({s, readExportData(db, s), u"грн"_s, {}});
    const exchange::TabText text = exchange::decodeTabText(bytes);
    ASSERT_TRUE(text.ok());
    // The title line plus at least four rows.
    ASSERT_GT(text.lines.size(), 4);

    exchange::profiles::ImportProfile p;
    // Артикул, Количество, Цена, Статус, as the export writes them.
    p.columns = {{Code, 0, false}, {How, 0, true}, {Price, 0, true}, {Status, 0, true}};
    // The import receives the captions the export writes, so each status caption maps back to the
    // same number.
    p.status = {statusCaption(0), statusCaption(1), statusCaption(2), statusCaption(3)};
    // Row 1 holds the titles and is skipped.
    p.startRow = 2;
    const TsvImportResult result =
        runTsvImport({.db = db, .shopFolder = shop, .lines = exchange::TabLines::fromText(platform::Win1251::decode(bytes)),
                      .settings = p});
    // Each line after the titles updates one goods.
    EXPECT_EQ(result.updatedGoods, int(text.lines.size()) - 1);
    EXPECT_EQ(dbtest::column(db, u"SELECT id || '|' || code || '|' || price || '|' || price_curr_id || '|' || how "
                                 u"|| '|' || status || '|' || disc_price || '|' || prov_price || '|' || name FROM "
                                 u"store ORDER BY id"_s),
              before);
}

} // namespace
