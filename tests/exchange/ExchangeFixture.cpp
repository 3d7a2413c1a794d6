/*
 * Builds the small shop the exchange tests export from, and checks exported bytes against golden
 * files. fillFixtureShop first writes the picture files the rows will name: shop pictures under
 * Files, plus one source picture and two frame pictures in a fresh folder. It then inserts rows
 * into the new shop through run, where a statement that fails to execute fails the test.
 * FixtureShopTest::SetUp opens a new shop, fills it and makes a fresh output folder. expectGolden
 * compares the bytes exactly and builds a line diff through linesOf only when they differ.
 */
#include "tests/exchange/ExchangeFixture.h"

#include "platform/Win1251.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace exchangetest {
namespace {

// The ASSERT_TRUE leaves only this helper, so fillFixtureShop goes on with its next statements
// after a failed one; the test is still marked failed.
void run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    ASSERT_TRUE(dbtest::exec(db, sql, values)) << sql.toStdString();
}

// Builds a store_apendix xml_data document with fixed Appendix attributes. The image elements are
// added unchanged, and `text` is pasted as-is, so callers pass it already escaped (as with the
// &lt;p&gt; of description 1).
QString description(const QStringList &images, const QString &text)
{
    QString xml = u"<Appendix title=\"Описание\" template_type=\"1\" template=\"t.htm\" col_big=\"1\" "
                  u"col_small=\"2\" font_title=\"Arial\" font_img=\"Arial\" size_title=\"3\" "
                  u"size_img=\"2\"><Images>"_s;
    for (const QString &image : images)
        xml += image;
    return xml + u"</Images><Description>"_s + text + u"</Description></Appendix>"_s;
}

} // namespace

QString fixturesDir()
{
    // VB_EXCHANGE_FIXTURES has to be a string literal macro for QStringLiteral to accept it.
    return QStringLiteral(VB_EXCHANGE_FIXTURES);
}

FixtureShop fillFixtureShop(const QString &folder, const QSqlDatabase &db)
{
    FixtureShop shop{folder, testsupport::freshDir(u"sources"_s), db};
    const QString files = folder + u"/Files/"_s;
    // Each code gets its own file under Files, with content that differs by code. Codes used later
    // without a file here, such as store_apendix_small1_2, stand for pictures with no shop file.
    for (const QString &code :
         {u"info_value1"_s, u"topic3"_s, u"store1"_s, u"store2"_s, u"store3"_s, u"store4"_s, u"store6"_s,
          u"store_apendix_big1_1"_s, u"store_apendix_big2_1"_s, u"store_apendix_big2_2"_s})
        testsupport::writeFile(files + code + u".jpg"_s, "shop picture " + code.toLatin1());
    const QString shared = shop.sources + u"/shared.png"_s;
    testsupport::writeFile(shared, "the shared source");
    // The two frames share the file name frame.png but sit in different folders and hold different
    // bytes.
    testsupport::writeFile(shop.sources + u"/one/frame.png"_s, "frame one");
    testsupport::writeFile(shop.sources + u"/two/frame.png"_s, "frame two");

    // A section below "Раздел 2", so the branch of 3 has a sub-section.
    run(db, u"UPDATE topic SET absindex = absindex + 1 WHERE absindex >= 3"_s);
    // The title holds a raw '&', so every export has to escape it.
    run(db, u"INSERT INTO topic (id, name, tindex, tlevel, absindex, istype, active, in_xml, template_name, "
            u"templates_goods, main_goods_col, step_goods, title, seo_psu) "
            u"VALUES (11, 'Столы', 3, 2, 3, 0, 1, 1, 'main.htm', 'dir', 2, 20, 'Столы & стулья', 'stoly')"_s);

    // Row 1 is a folder. Its descr and key_name are NULL, while row 3 holds empty strings there,
    // so the exports meet both a missing and an empty value.
    run(db,
        u"INSERT INTO info (id, name, tindex, tlevel, absindex, isfolder, in_main, in_preview, in_family, "
        u"descr, key_name) VALUES (1, 'Общие', 0, 0, 0, 1, 0, 1, 0, NULL, NULL),"
        u"(2, 'Цвет', 1, 1, 1, 0, 1, 1, 0, 'Цвет корпуса', 'color'),"
        u"(3, 'Материал', 0, 0, 2, 0, 0, 0, 1, '', '')"_s);
    // The pos order (Синий 1 before Красный 2) runs against the id order.
    run(db,
        u"INSERT INTO info_value (info_id, id, name, pos) VALUES (2, 1, 'Красный ✓', 2), (2, 2, 'Синий', 1), "
        u"(3, 3, 'Дуб €', 1)"_s);

    run(db, u"INSERT INTO provider (id, name, manager, email, phone, pos) VALUES "
            u"(1, 'Мебель-Опт', 'Иван', 'opt@example.com', '+7 000', 1)"_s);
    // Goods 1 fills every column, so each attribute the exports write has a value; seo_title and
    // seo_link hold the {NAME} placeholder.
    run(db, u"INSERT INTO store (id, code, name, descr, price, price_curr_id, disc_price, dprice_curr_id, "
            u"prov_price, "
            u"pprice_curr_id, provider_id, meas, status, active, part_proc, step_order, min_order, tax, how, "
            u"kind, "
            u"seo_title, seo_descr, seo_keywords, seo_link, seo_alt, seo_psu, in_xml, apendix_type, xpos, "
            u"ypos, w, h) "
            u"VALUES (1, 'T-1', 'Стол «Ёлка» ✓', 'Кратко <b>жирно</b>', 1250, 3, 99.9, 3, 12.5, 1, 1, 'шт', "
            u"2, 1, "
            u"0.5, 1, 2, 20, 7, 1, '{NAME}', '', 'стол', '{NAME}', 'alt', 'stol', 1, 1, 10, 20, 640, 480)"_s);
    // Goods 3 has a NULL code and kind and is inactive; goods 2 has in_xml 0.
    run(db,
        u"INSERT INTO store (id, code, name, price, active, kind, in_xml) VALUES "
        u"(2, 'C-2', 'Стул', 300.05, 1, 2, 0), (3, NULL, 'Табурет', 0, 0, NULL, 1), "
        u"(4, 'L-4', 'Лампа', 10, 1, 1, 1), (5, 'G-5', 'Призрак', 1, 1, 1, 1), (6, 'P-6', 'Полка', 45, 1, 1, 1)"_s);
    run(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (2, 1, 5), (3, 1, 1), (11, 1, 9), "
            u"(11, 2, 1), (3, 3, 2), (2, 4, 1), (11, 6, 2)"_s);
    run(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (1, 2, 1), (1, 3, 3), (2, 2, 2), "
            u"(4, 2, 1)"_s);
    run(db, u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES (1, 4, 2, 1)"_s);

    // The six '?' are bound in order: store1 gets shared and frame one, store3 gets shared, store6
    // gets shared and frame two, and store_apendix_big1_1 gets shared. The border of store3 is
    // NULL and that of big1_1 is empty. info_value1 points at a source that does not exist.
    run(db,
        u"INSERT INTO icons (code, name_table, elem_id, base_url, base_x, base_y, base_w, base_h, icon_x, "
        u"icon_y, icon_w, icon_h, pos_center, border_url, color_trans, color_back, border_width) VALUES "
        u"('store1', 'store', 1, ?, 1, 2, 300, 200, 0, 0, 100, 80, 1, ?, 0, 16777215, 3),"
        u"('store3', 'store', 3, ?, 0, 0, 10, 10, 0, 0, 10, 10, 0, NULL, 0, 255, 0),"
        u"('store6', 'store', 6, ?, 0, 0, 10, 10, 0, 0, 10, 10, 0, ?, 0, 255, 0),"
        u"('store_apendix_big1_1', 'store_apendix_big', 1, ?, 0, 0, 5, 5, 0, 0, 5, 5, 0, '', 0, 0, 0),"
        u"('info_value1', 'info_value', 1, '/no/such/source.png', 0, 0, 5, 5, 0, 0, 5, 5, 0, '', 0, 0, 0)"_s,
        QVariantList{shared, QString(shop.sources + u"/one/frame.png"_s), shared, shared,
                     QString(shop.sources + u"/two/frame.png"_s), shared});

    // Description 3 stops after its opening tags and is not well-formed XML.
    run(db, u"INSERT INTO store_apendix (id, xml_data) VALUES (1, ?), (2, ?), (3, ?)"_s,
        QVariantList{
            description(QStringList{u"<Image type=\"0\" code=\"store_apendix_big1_1\" descr=\"Вид\"/>"_s,
                                    u"<Image type=\"1\" code=\"store_apendix_small1_2\" descr=\"\"/>"_s},
                        u"&lt;p&gt;Стол ✓&lt;/p&gt;"_s),
            description(QStringList{u"<Image type=\"0\" code=\"store_apendix_big2_1\" descr=\"\"/>"_s,
                                    u"<Image type=\"0\" code=\"store_apendix_big2_2\" descr=\"\"/>"_s},
                        u"Стул"_s),
            u"<Appendix><Images>"_s});
    return shop;
}

void FixtureShopTest::SetUp()
{
    const QString folder = newShop();
    shop = fillFixtureShop(folder, open(folder));
    // `out` is created only after the shop is filled.
    out = testsupport::freshDir(u"export-out"_s);
}

void FixtureShopTest::TearDown()
{
    shop = {}; // lets go of the connection before the fixture closes it
    dbtest::ShopDbTest::TearDown();
}

// A newline after every '>' puts each tag on its own line. For example, "<a><b/>x</a>" becomes
// "<a>", "<b/>", "x</a>" and an empty last line.
QString linesOf(const QByteArray &windows1251Xml)
{
    QString text = platform::Win1251::decode(windows1251Xml);
    text.replace(u">"_s, u">\n"_s);
    return text;
}

void expectGolden(const QByteArray &actual, const QString &name)
{
    const QString path = fixturesDir() + u"/golden/"_s + name;
    // Only the value 1 rewrites the file; any other value compares.
    if (qEnvironmentVariableIntValue("VB_UPDATE_GOLDEN") == 1) {
        testsupport::writeFile(path, actual);
        return;
    }
    const QByteArray expected = testsupport::readFile(path);
    // The bytes must match exactly. The diff below compares decoded lines, so bytes that decode to
    // the same text would fail with an empty diff.
    if (expected == actual)
        return;
    const QStringList want = linesOf(expected).split(u'\n');
    const QStringList got = linesOf(actual).split(u'\n');
    QString diff;
    // The loop runs to the longer list, and value(i) gives an empty string past the end, so
    // surplus lines show against an empty side.
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = want.value(i), g = got.value(i);
        if (w != g)
            diff += u"line %1:\n  - %2\n  + %3\n"_s.arg(i + 1).arg(w, g);
    }
    ADD_FAILURE() << name.toStdString() << " differs from its golden file (VB_UPDATE_GOLDEN=1 rewrites it):\n"
                  << diff.toStdString();
}

} // namespace exchangetest
