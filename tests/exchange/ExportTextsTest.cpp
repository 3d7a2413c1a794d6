// Both catalogue exports of texts that are awkward to write: the characters
// markup must escape (in attributes and in texts, which escape differently),
// control characters, characters Windows-1251 cannot hold (a surrogate pair
// among them), empty and missing values, a description with an empty text and
// children of its own kept whole. The files are pinned byte for byte by golden
// files: the exports write as they read, and a writer that escaped or encoded
// one character otherwise would break the other programs that read them.

#include "exchange/kx5/Kx5Export.h"
#include "exchange/kx5/Kx5Reader.h"
#include "exchange/kx5/Kx5Writer.h"
#include "exchange/kx6/Kx6Export.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::readFile;

namespace {

const QDateTime kTextsClock(QDate(2026, 3, 4), QTime(5, 6, 7));
const QString kTextsTitle = u"Korvex Shop v5.4.0.99"_s;

// Every character that either escape touches, the control characters a text
// keeps and those it must reference, and characters outside the code page.
const QString kAwkward = u"<a href=\"x\">O'Brien & Co</a> >\t|\n|\r|\x01|\x1f|\x7f ✓ 😀 中文 €"_s;

void runTexts(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    ASSERT_TRUE(dbtest::exec(db, sql, values)) << sql.toStdString();
}

// The fixture shop and, inside the branch of section 3: section 12 under 11,
// goods 7 and 8 in it with the awkward texts in attributes, in a description's
// text and attributes and in a description's own children; a characteristic
// value and a supplier with such texts.
class ExportTexts : public exchangetest::FixtureShopTest
{
protected:
    void SetUp() override
    {
        exchangetest::FixtureShopTest::SetUp();
        const QSqlDatabase &db = shop.db;
        testsupport::writeFile(shop.folder + u"/Files/store_apendix_big7_1.jpg"_s, "shop picture big7_1");
        runTexts(db, u"UPDATE topic SET absindex = absindex + 1 WHERE absindex >= 4"_s);
        runTexts(db,
                 u"INSERT INTO topic (id, name, tindex, tlevel, absindex, istype, active, in_xml, "
                 u"full_descr, link, title, descr, keywords) "
                 u"VALUES (12, ?, 11, 3, 4, 0, 1, 1, ?, '', ?, NULL, ' ')"_s,
                 {kAwkward, kAwkward, u"\"'"_s});
        runTexts(db, u"INSERT INTO info_value (info_id, id, name, pos) VALUES (3, 4, ?, 2)"_s, {kAwkward});
        runTexts(
            db,
            u"INSERT INTO provider (id, name, manager, email, phone, pos) VALUES (2, ?, '', NULL, ?, 2)"_s,
            {kAwkward, u"\t"_s});
        runTexts(db,
                 u"INSERT INTO store (id, code, name, descr, meas, seo_title, seo_alt, price, active, "
                 u"kind, in_xml) VALUES (7, '', ?, ?, NULL, ?, '&amp;', 0.125, 1, 1, 1), "
                 u"(8, 'T-8', 'Пустое', NULL, '', '', '', NULL, 0, NULL, 0)"_s,
                 {kAwkward, kAwkward, u"\"\"''<<>>&&"_s});
        runTexts(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (12, 7, 1), (12, 8, 2)"_s);
        runTexts(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (7, 3, 4)"_s);
        // Goods 7: attributes with references of every kind, a picture
        // description with a line break, an empty text, and children the
        // format does not know, kept whole (a carriage return among them).
        // Goods 8: the awkward text as the description's text.
        runTexts(
            db, u"INSERT INTO store_apendix (id, xml_data) VALUES (7, ?), (8, ?)"_s,
            QVariantList{
                u"<Appendix title=\"&quot;a&quot; 'b' &lt;c&gt; &amp; d&#9;e&#10;f\" template_type=\"1\" "
                u"note=\"\"><Images><Image type=\"0\" code=\"store_apendix_big7_1\" "
                u"descr=\"две&#10;строки\"/></Images>"
                u"<Description></Description>"
                u"<Extra kind=\"x &amp; y\">жирно <b>✓ 😀</b> &#13; &lt;&gt;&amp;<i/></Extra><Empty/>"
                u"</Appendix>"_s,
                QString(u"<Appendix template_type=\"2\"><Images/><Description>"_s + kAwkward.toHtmlEscaped() +
                        u"</Description></Appendix>"_s)});
    }
};

TEST_F(ExportTexts, Kx5BranchEscapesAndEncodesEveryCharacter)
{
    exchange::kx5::exportBranch({.db = shop.db,
                                 .shopFolder = shop.folder,
                                 .topicId = 3,
                                 .file = out + u"/goods.xml"_s,
                                 .withSources = true,
                                 .versionTitle = kTextsTitle,
                                 .now = kTextsClock});
    const QByteArray written = readFile(out + u"/goods.xml"_s);
    exchangetest::expectGolden(written, u"kx5-texts.xml"_s);
    // The import reads back every text the shop holds.
    const exchange::kx5::Kx5File back = exchange::kx5::readKx5File(out + u"/goods.xml"_s);
    ASSERT_GE(back.goods.size(), 2);
    const exchange::kx5::Goods &awkward = back.goods.at(back.goods.size() - 2);
    EXPECT_EQ(awkward.attributes.text("name"), kAwkward);
    EXPECT_EQ(exchange::kx5::writeKx5(back), written);
}

TEST_F(ExportTexts, Kx6CatalogueEscapesAndEncodesEveryCharacter)
{
    exchange::kx6::exportCatalogue({.db = shop.db,
                                    .shopFolder = shop.folder,
                                    .file = out + u"/catalogue.xml"_s,
                                    .versionTitle = kTextsTitle,
                                    .now = kTextsClock});
    exchangetest::expectGolden(readFile(out + u"/catalogue.xml"_s), u"kx6-texts.xml"_s);
}

} // namespace
