#include "exchange/kx5/Kx5Reader.h"
#include "exchange/kx5/Kx5Writer.h"
#include "platform/Win1251.h"
#include "platform/Xml.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sstream>

using namespace Qt::StringLiterals;
using namespace exchange::kx5;
using exchange::Attributes;

namespace {

QByteArray fileWithIcon(const QString &attributes)
{
    return platform::Win1251::encode(
        u"<?xml version=\"1.0\" encoding=\"windows-1251\"?><KX5 version=\"2.1\"><GoodsList><Store>"
        u"<Goods id=\"1\" name=\"Стол\"><Icon "_s +
        attributes + u"/></Goods></Store></GoodsList></KX5>"_s);
}

// The pictures of the model that had a name refused, wherever they sit.
qsizetype picturesWithRefusedNames(const Kx5File &file)
{
    qsizetype count = 0;
    const auto look = [&](const Held<Icon> &icon) { count += icon && icon->refused ? 1 : 0; };
    for (const Info &info : file.infos) {
        for (const Value &value : info.values)
            look(value.icon);
    }
    for (const Topic &topic : file.topics)
        look(topic.icon);
    for (const Goods &goods : file.goods) {
        look(goods.icon);
        if (goods.appendix()) {
            for (const Image &image : goods.appendix()->images())
                look(image.icon);
        }
    }
    return count;
}

Refusal refusalOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const Kx5Refused &refused) {
        EXPECT_FALSE(refused.message().isEmpty());
        return refused.reason();
    }
    ADD_FAILURE() << "the file was not refused";
    return Refusal::Unreadable;
}

TEST(Kx5Reader, RefusesPictureNamesThatLeaveTheirFolder)
{
    // A picture folder with one ordinary picture, and links that lead out of it.
    const QString dir = testsupport::freshDir(u"kx5names"_s);
    const QString folder = dir + u"/files_goods.xml"_s;
    testsupport::writeFile(folder + u"/shop_files/store1.jpg"_s, "picture");
    testsupport::writeFile(folder + u"/base_files/frame 1.png"_s, "frame");
    testsupport::writeFile(dir + u"/outside.jpg"_s, "secret");
    ASSERT_TRUE(QFile::link(dir + u"/outside.jpg"_s, folder + u"/shop_files/store2.jpg"_s));
    ASSERT_TRUE(QFile::link(dir + u"/outside.jpg"_s, folder + u"/base_files/frame.png"_s));

    const struct
    {
        QString name;
        bool accepted;
    } names[] = {
        {u"store1.jpg"_s, true},  {u"../x.jpg"_s, false}, {u"a/b.jpg"_s, false},   {u"a\\b.jpg"_s, false},
        {u"C:x.jpg"_s, false},    {u".."_s, false},       {u"x&#1;.jpg"_s, false}, {u"/etc/passwd"_s, false},
        {u"store2.jpg"_s, false}, {u""_s, false},
    };
    for (const auto &n : names) {
        const Kx5File file = readKx5(fileWithIcon(u"icon_file=\""_s + n.name + u'"'), folder);
        const Icon &icon = *file.goods.at(0).icon;
        EXPECT_EQ(icon.attributes.has("icon_file"), n.accepted) << n.name.toStdString();
        EXPECT_EQ(icon.refused, n.accepted ? RefusedNames() : RefusedNames(RefusedName::IconFile))
            << n.name.toStdString();
    }
    // A frame keeps its own name, so any plain name is fine, but a link out is not.
    const Kx5File frames = readKx5(
        fileWithIcon(u"icon_file=\"store1.jpg\" base_file=\"../store1.jpg\" border_file=\"frame 1.png\""_s),
        folder);
    const Icon &framed = *frames.goods.at(0).icon;
    EXPECT_EQ(framed.attributes.text("border_file"), u"frame 1.png"_s);
    EXPECT_EQ(framed.attributes.text("icon_file"), u"store1.jpg"_s);
    EXPECT_FALSE(framed.attributes.has("base_file"));
    EXPECT_EQ(framed.refused, RefusedNames(RefusedName::BaseFile));
    const Kx5File linked =
        readKx5(fileWithIcon(u"icon_file=\"store1.jpg\" border_file=\"frame.png\""_s), folder);
    EXPECT_FALSE(linked.goods.at(0).icon->attributes.has("border_file"));
    EXPECT_EQ(linked.goods.at(0).icon->refused, RefusedNames(RefusedName::BorderFile));
}

TEST(Kx5Reader, RefusesFilesThatAreNotKx5Text)
{
    const QByteArray body = "<KX5 version=\"2.1\"><GoodsList/></KX5>";
    const QString dir = testsupport::freshDir(u"kx5files"_s);
    const QString big = dir + u"/big.xml"_s;
    testsupport::writeFile(big, body);

    const struct
    {
        const char *what;
        QByteArray bytes;
        Refusal reason;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + body, Refusal::UnicodeText},
        {"UTF-16", QByteArray("\xFF\xFE<\0K\0X\0", 8), Refusal::UnicodeText},
        {"NUL bytes", QByteArray("<KX5 version=\"2.1\">\0</KX5>", 25), Refusal::NulBytes},
        {"malformed", "<KX5 version=\"2.1\"><GoodsList></KX5>", Refusal::MalformedXml},
        {"empty", "", Refusal::MalformedXml},
        {"2.10", "<KX5 version=\"2.10\"/>", Refusal::WrongVersion},
        {"2.2", "<KX5 version=\"2.2\"/>", Refusal::WrongVersion},
        {"2.1 with blanks", "<KX5 version=\" 2.1\"/>", Refusal::WrongVersion},
        {"no version", "<KX5/>", Refusal::WrongVersion},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusalOf([&] { readKx5(c.bytes); }), c.reason) << c.what;
    // The size is checked before anything is read.
    EXPECT_EQ(refusalOf([&] { readKx5File(big, body.size() - 1); }), Refusal::TooLarge);
    EXPECT_NO_THROW(readKx5File(big, body.size()));
    EXPECT_EQ(refusalOf([&] { readKx5File(dir + u"/missing.xml"_s); }), Refusal::Unreadable);
}

TEST(Kx5Reader, ReadsTheCodePageWhateverTheDeclarationSaysAndExpandsNoEntities)
{
    const QByteArray bytes = platform::Win1251::encode(
        u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        u"<!DOCTYPE KX5 [<!ENTITY boom \"BOOM\"><!ENTITY ext SYSTEM \"file:///etc/hostname\">]>"
        u"<KX5 version=\"2.1\"><GoodsList><Catalogue>"
        u"<Topic id=\"1\" parent_id=\"0\" name=\"Раздел &boom;&ext; &#8364;&#10003; &amp;\"/>"
        u"</Catalogue></GoodsList></KX5>"_s);
    const Kx5File file = readKx5(bytes);
    ASSERT_EQ(file.topics.size(), 1);
    EXPECT_EQ(file.topics.at(0).attributes.text("name"), u"Раздел &boom;&ext; €✓ &"_s);
}

TEST(Kx5Reader, AnIndentedFileReadsTheSame)
{
    const QByteArray compact = platform::Win1251::encode(
        u"<KX5 version=\"2.1\"><GoodsList with_base_file=\"False\"><Feature><Info id=\"1\" parent_id=\"0\" "
        u"name=\"Цвет\"><Value id=\"2\" name=\"Красный\"><Icon icon_file=\"info_value2.jpg\"/></Value></Info>"
        u"</Feature><Store><Goods id=\"5\" name=\"Стол\"><Appendix template_type=\"1\"><Images>"
        u"<Image type=\"0\"><Icon icon_file=\"p_1.jpg\"/></Image></Images><Description>текст</Description>"
        u"</Appendix><GoodsFeature><Trait info_id=\"1\" value_id=\"2\"/></GoodsFeature><GoodsCatalogue>"
        u"<Place topic_id=\"3\"/></GoodsCatalogue></Goods></Store><Currencies><Currency id=\"1\" name=\"р\"/>"
        u"</Currencies></GoodsList></KX5>"_s);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(compact.constData(), compact.size(), pugi::parse_default,
                                     pugi::encoding_latin1));
    std::ostringstream indented;
    document.save(indented, "    ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_latin1);
    // Another tool's layout: indentation, line breaks, a comment among the goods.
    QByteArray other = QByteArray::fromStdString(indented.str());
    other.replace("<Goods ", "<!-- goods -->\r\n<Goods ");
    ASSERT_NE(other, compact);

    const Kx5File a = readKx5(compact);
    EXPECT_EQ(readKx5(other), a);
    ASSERT_EQ(a.goods.size(), 1);
    EXPECT_EQ(a.goods.at(0).appendix()->images().size(), 1);
    EXPECT_EQ(a.goods.at(0).traits().size(), 1);
    EXPECT_EQ(a.infos.at(0).values.at(0).icon->attributes.text("icon_file"), u"info_value2.jpg"_s);
}

TEST(Kx5Reader, MarkupAroundAndBetweenTheListsIsChecked)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"an element left open in a goods", "<KX5 version=\"2.1\"><GoodsList><Store><Goods id=\"1\"></Store>"
                                            "</GoodsList></KX5>"},
        {"a list closed by another name",
         "<KX5 version=\"2.1\"><GoodsList><Store></Goods></GoodsList></KX5>"},
        {"the root closed by another name", "<KX5 version=\"2.1\"><GoodsList/></GoodsList>"},
        {"text after the root", "<KX5 version=\"2.1\"/>text"},
        {"two roots", "<KX5 version=\"2.1\"/><KX5 version=\"2.1\"/>"},
        {"the file ends in a list", "<KX5 version=\"2.1\"><GoodsList><Store><Goods id=\"1\"/>"},
        {"the file ends in a tag", "<KX5 version=\"2.1\"><GoodsList><Store><Goods id=\"1"},
        {"a broken start tag of a list",
         "<KX5 version=\"2.1\"><GoodsList><Store a=1></Store></GoodsList></KX5>"},
        {"malformed with a wrong version", "<KX5 version=\"2.2\"><GoodsList>"},
        {"a list not read is still checked",
         "<KX5 version=\"2.1\"><GoodsList><Other><a></b></Other></GoodsList></KX5>"},
        {"a characteristic closed by its list", "<KX5 version=\"2.1\"><GoodsList><Feature><Info id=\"1\">"
                                                "</Feature></GoodsList></KX5>"},
        {"a value left open", "<KX5 version=\"2.1\"><GoodsList><Feature><Info id=\"1\"><Value id=\"2\">"
                              "</Info></Feature></GoodsList></KX5>"},
        {"a broken start tag of a characteristic", "<KX5 version=\"2.1\"><GoodsList><Feature><Info id=1/>"
                                                   "</Feature></GoodsList></KX5>"},
        {"a declaration among the characteristics", "<KX5 version=\"2.1\"><GoodsList><Feature><!DOCTYPE x>"
                                                    "</Feature></GoodsList></KX5>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(refusalOf([&] { readKx5(c.bytes); }), Refusal::MalformedXml) << c.what;
}

TEST(Kx5Reader, OnlyTheFirstListOfEachNameIsReadAndMarkupInsideValuesIsText)
{
    const Kx5File file = readKx5(platform::Win1251::encode(
        u"<KX5 version=\"2.1\"><Other><Store><Goods id=\"9\" name=\"x\"/></Store></Other>"
        u"<GoodsList date_time=\"1\"><Store><!-- <Goods id=\"8\"> --><Goods id=\"1\" name=\"a > b\"/>"
        u"<![CDATA[<Goods id=\"7\"/>]]><?pi <Goods?><Goods id=\"2\" name='\"<'/></Store>"
        u"<Store><Goods id=\"3\" name=\"c\"/></Store></GoodsList>"
        u"<GoodsList date_time=\"2\"><Store><Goods id=\"4\" name=\"d\"/></Store></GoodsList></KX5>"_s));
    EXPECT_EQ(file.goodsList.text("date_time"), u"1"_s);
    ASSERT_EQ(file.goods.size(), 2);
    EXPECT_EQ(file.goods.at(0).attributes.text("name"), u"a > b"_s);
    EXPECT_EQ(file.goods.at(1).attributes.text("id"), u"2"_s);
}

TEST(Kx5Reader, AListLargerThanOnePieceReadsWhole)
{
    // Some megabytes of goods, each with a picture name refused: the elements
    // go to the parser a piece at a time, and each goods keeps its own.
    constexpr int kGoods = 20000;
    QByteArray bytes = "<?xml version=\"1.0\"?>\r\n<KX5 version=\"2.1\">\r\n  <GoodsList>\r\n    <Store>";
    for (int n = 1; n <= kGoods; ++n) {
        bytes += "\r\n      <Goods id=\"" + QByteArray::number(n) + "\" name=\"\xD2\xEE\xE2\xE0\xF0 " +
                 QByteArray::number(n) + "\"><Icon icon_file=\"../" + QByteArray::number(n) +
                 ".jpg\"/><GoodsFeature><Trait info_id=\"1\" value_id=\"" + QByteArray::number(n) +
                 "\"/></GoodsFeature>" + QByteArray(60, ' ') + "</Goods>";
    }
    bytes += "\r\n    </Store>\r\n  </GoodsList>\r\n</KX5>\r\n";
    ASSERT_GT(bytes.size(), 3 << 20);
    const Kx5File file = readKx5(bytes);
    ASSERT_EQ(file.goods.size(), kGoods);
    ASSERT_EQ(picturesWithRefusedNames(file), kGoods);
    for (const int n : {1, kGoods / 2, kGoods}) {
        const Goods &goods = file.goods.at(n - 1);
        EXPECT_EQ(goods.attributes.text("name"), u"Товар "_s + QString::number(n));
        EXPECT_FALSE(goods.icon->attributes.has("icon_file"));
        EXPECT_EQ(goods.icon->refused, RefusedNames(RefusedName::IconFile));
        EXPECT_EQ(goods.traits().at(0).text("value_id"), QString::number(n));
    }
}

TEST(Kx5Reader, ACharacteristicLargerThanOnePieceReadsWhole)
{
    // One characteristic of some megabytes of values, each with a picture
    // name refused, between others with text, comments and no values: the
    // values come a piece at a time and keep their pictures; a second list of
    // characteristics is not read.
    constexpr int kValues = 60000;
    QByteArray bytes =
        "<KX5 version=\"2.1\"><GoodsList><Feature>text<Info id=\"1\" name=\"\xD6\xE2\xE5\xF2\"/>"
        "<!-- <Info id=\"9\"/> --><Info id=\"2\">";
    for (int k = 1; k <= kValues; ++k) {
        bytes += "<Value id=\"" + QByteArray::number(k) + "\"><Icon icon_file=\"../" + QByteArray::number(k) +
                 ".jpg\"/></Value>\r\n";
    }
    bytes += "</Info>\r\n<Info id=\"3\"><Value id=\"1\"/></Info></Feature><Feature><Info id=\"4\"/></Feature>"
             "</GoodsList></KX5>";
    ASSERT_GT(bytes.size(), 3 << 20);
    const Kx5File file = readKx5(bytes);
    ASSERT_EQ(file.infos.size(), 3);
    EXPECT_EQ(file.infos.at(0).attributes.text("name"), u"Цвет"_s);
    EXPECT_TRUE(file.infos.at(0).values.isEmpty());
    const Info &big = file.infos.at(1);
    ASSERT_EQ(big.values.size(), kValues);
    ASSERT_EQ(picturesWithRefusedNames(file), kValues);
    for (const int k : {1, kValues / 2, kValues}) {
        EXPECT_EQ(big.values.at(k - 1).attributes.text("id"), QString::number(k));
        ASSERT_TRUE(big.values.at(k - 1).icon);
        EXPECT_FALSE(big.values.at(k - 1).icon->attributes.has("icon_file"));
        EXPECT_EQ(big.values.at(k - 1).icon->refused, RefusedNames(RefusedName::IconFile));
    }
    EXPECT_EQ(file.infos.at(2).attributes.text("id"), u"3"_s);
    ASSERT_EQ(file.infos.at(2).values.size(), 1);
    EXPECT_FALSE(file.infos.at(2).values.at(0).icon);
}

TEST(Kx5Reader, AGoodsLargerThanOnePieceReadsAsASmallOneDoes)
{
    // One goods of some megabytes: its picture, description and rows are
    // what a small goods of the same children gives, the rows read a piece
    // at a time; the second list of traits and other children are not read.
    constexpr int kTraits = 40000;
    QByteArray traits;
    for (int k = 1; k <= kTraits; ++k)
        traits += "<Trait info_id=\"1\" value_id=\"" + QByteArray::number(k) + "\"/>\r\n";
    const QByteArray goods =
        "<Goods id=\"1\" name=\"\xD1\xF2\xEE\xEB\">text<Other><Trait value_id=\"0\"/></Other>"
        "<GoodsFeature><!-- <Trait/> -->" +
        traits +
        "</GoodsFeature><GoodsSet><Set goods_id=\"2\"/></GoodsSet>"
        "<Appendix template_type=\"1\"><Images><Image type=\"0\"><Icon icon_file=\"../a.jpg\"/></Image>"
        "</Images><Extra a='1'>\r\n<b>x</b>tail &amp; more<!-- c "
        "--><![CDATA[<d>]]></Extra><Images><Image/></Images>"
        "<Description>\xF2\xE5\xEA\xF1\xF2<i/>second</Description><Description>third</Description></Appendix>"
        "<Icon icon_file=\"../b.jpg\"/><Icon icon_file=\"c.jpg\"/><GoodsFeature><Trait value_id=\"9\"/>"
        "</GoodsFeature></Goods>";
    const QByteArray head = "<KX5 version=\"2.1\"><GoodsList><Store><Goods id=\"0\"/>";
    const QByteArray tail = "<Goods id=\"2\"/></Store></GoodsList></KX5>";
    ASSERT_GT(goods.size(), 1 << 20);
    const Kx5File file = readKx5(head + goods + tail);
    ASSERT_EQ(file.goods.size(), 3);
    const Goods &large = file.goods.at(1);
    EXPECT_EQ(large.attributes.text("name"), u"Стол"_s);
    ASSERT_EQ(large.traits().size(), kTraits);
    for (const int k : {1, kTraits / 2, kTraits})
        EXPECT_EQ(large.traits().at(k - 1).text("value_id"), QString::number(k));
    EXPECT_TRUE(large.places().isEmpty());
    ASSERT_EQ(large.sets().size(), 1);
    ASSERT_TRUE(large.appendix());
    EXPECT_EQ(large.appendix()->description(), u"текст"_s);
    EXPECT_EQ(large.appendix()->otherChildren().toList(),
              (QStringList{u"<Extra a=\"1\"><b>x</b>tail &amp; more<![CDATA[<d>]]></Extra>"_s,
                           u"<Images><Image/></Images>"_s, u"<Description>third</Description>"_s}));
    ASSERT_TRUE(large.icon);
    EXPECT_FALSE(large.icon->attributes.has("icon_file"));
    EXPECT_EQ(large.icon->refused, RefusedNames(RefusedName::IconFile));
    ASSERT_TRUE(large.appendix()->images().at(0).icon);
    EXPECT_EQ(large.appendix()->images().at(0).icon->refused, RefusedNames(RefusedName::IconFile));
    EXPECT_EQ(file.goods.at(2).attributes.text("id"), u"2"_s);

    // The same goods with a few traits is read whole, as one piece: both
    // give the same goods and refuse the same names.
    QByteArray small = goods;
    small.replace(traits, "<Trait info_id=\"1\" value_id=\"1\"/>");
    const Kx5File few = readKx5(head + small + tail);
    ASSERT_EQ(few.goods.size(), 3);
    EXPECT_EQ(few.goods.at(1).attributes, large.attributes);
    EXPECT_EQ(few.goods.at(1).icon, large.icon);
    EXPECT_EQ(few.goods.at(1).appendix(), large.appendix());
    EXPECT_EQ(few.goods.at(1).sets(), large.sets());
    EXPECT_EQ(few.goods.at(1).traits().at(0), large.traits().at(0));
    EXPECT_EQ(picturesWithRefusedNames(few), 2);
    EXPECT_EQ(picturesWithRefusedNames(file), 2);

    // Markup broken deep inside the large goods still refuses the file.
    QByteArray broken = goods;
    broken.replace("<Trait info_id=\"1\" value_id=\"20000\"/>", "<Trait info_id=\"1\" value_id=\"20000\">");
    EXPECT_EQ(refusalOf([&] { readKx5(head + broken + tail); }), Refusal::MalformedXml);
}

TEST(Kx5Reader, ALargeDescriptionReadsWhole)
{
    // A description of some megabytes: its pictures come a piece at a time
    // and keep their own refused names; its text, longer than a piece and full of
    // references, and a long other child come whole.
    constexpr int kImages = 30000;
    QByteArray images;
    for (int k = 1; k <= kImages; ++k)
        images += "<Image type=\"" + QByteArray::number(k) + "\"><Icon icon_file=\"../" +
                  QByteArray::number(k) + ".jpg\"/></Image>\r\n";
    const QByteArray line = "\xF1\xF2\xEE\xEB &lt;b&gt; &amp; &#1078; ";
    const QByteArray text = line.repeated(20000);
    QByteArray rows;
    for (int k = 1; k <= 20000; ++k)
        rows += "<r n=\"" + QByteArray::number(k) + "\">" + QByteArray::number(k) + "</r>";
    const QByteArray bytes =
        "<KX5 version=\"2.1\"><GoodsList><Store><Goods id=\"1\"><Icon icon_file=\"../g.jpg\"/>"
        "<Appendix template_type=\"2\"><Images>" +
        images + "</Images><Description>" + text + "</Description><Table>" + rows +
        "</Table></Appendix></Goods><Goods id=\"2\"/></Store></GoodsList></KX5>";
    ASSERT_GT(images.size(), 1 << 20);
    ASSERT_GT(text.size(), 256 << 10);
    const Kx5File file = readKx5(bytes);
    ASSERT_EQ(file.goods.size(), 2);
    const Goods &goods = file.goods.at(0);
    ASSERT_TRUE(goods.appendix());
    const Appendix &appendix = *goods.appendix();
    EXPECT_EQ(appendix.attributes.text("template_type"), u"2"_s);
    ASSERT_EQ(appendix.images().size(), kImages);
    // The goods' own picture and every picture of the description.
    ASSERT_EQ(picturesWithRefusedNames(file), kImages + 1);
    EXPECT_EQ(goods.icon->refused, RefusedNames(RefusedName::IconFile));
    for (const int k : {1, kImages / 2, kImages}) {
        EXPECT_EQ(appendix.images().at(k - 1).attributes.text("type"), QString::number(k));
        ASSERT_TRUE(appendix.images().at(k - 1).icon);
        EXPECT_EQ(appendix.images().at(k - 1).icon->refused, RefusedNames(RefusedName::IconFile));
    }
    EXPECT_TRUE(appendix.hasDescription());
    EXPECT_EQ(appendix.description(), u"стол <b> & ж "_s.repeated(20000));
    ASSERT_EQ(appendix.otherChildren().size(), 1);
    EXPECT_EQ(appendix.otherChildren().toList().at(0), QString::fromLatin1("<Table>" + rows + "</Table>"));
    EXPECT_TRUE(goods.traits().isEmpty());
    EXPECT_EQ(file.goods.at(1).attributes.text("id"), u"2"_s);
}

TEST(Kx5Reader, ALongDescriptionTextReadsAsTheParserReadsItWhole)
{
    // A text longer than a piece is read a run at a time: wherever a run
    // ends (shifted here through every place of the repeated part), a
    // reference, a line end or a letter is never cut in two, and a text of
    // blanks before the section is none. The goods is made large by its
    // traits; the same goods without them is read whole, as a tree.
    const struct
    {
        const char *what;
        char pad;
        QByteArray part;
        QString partText;
        QByteArray after;
    } cases[] = {
        {"references, line ends and letters", 'y', "a&amp;b\r\n\xE6&#1078;&#x436;&lt;", u"a&b\nжжж<"_s, ""},
        {"references the parser keeps as they stand", 'y', "a & b &foo; &#;", u"a & b &foo; &#;"_s, ""},
        {"blanks before a section", ' ', "\r\n \t", QString(), "<![CDATA[x &amp;]]>"},
    };
    QByteArray traits;
    for (int k = 1; k <= 8000; ++k)
        traits += "<Trait info_id=\"1\" value_id=\"" + QByteArray::number(k) + "\"/>";
    for (const auto &c : cases) {
        const qsizetype repeats = (100 << 10) / c.part.size();
        for (qsizetype shift = 0; shift <= c.part.size(); ++shift) {
            SCOPED_TRACE(std::string(c.what) + ", shifted by " + std::to_string(shift));
            const QByteArray text = QByteArray(shift, c.pad) + c.part.repeated(repeats) + c.after;
            const QByteArray head = "<KX5 version=\"2.1\"><GoodsList><Store><Goods id=\"1\"><Appendix>"
                                    "<Description>" +
                                    text + "</Description></Appendix>";
            const QByteArray tail = "</Goods></Store></GoodsList></KX5>";
            const QString expected =
                c.after.isEmpty() ? QString(shift, QChar::fromLatin1(c.pad)) + c.partText.repeated(repeats)
                                  : u"x &amp;"_s;
            const Kx5File large = readKx5(head + "<GoodsFeature>" + traits + "</GoodsFeature>" + tail);
            const Kx5File small = readKx5(head + tail);
            ASSERT_EQ(large.goods.size(), 1);
            ASSERT_EQ(small.goods.size(), 1);
            ASSERT_TRUE(large.goods.at(0).appendix());
            ASSERT_TRUE(small.goods.at(0).appendix());
            EXPECT_EQ(large.goods.at(0).appendix()->description(), expected);
            EXPECT_EQ(small.goods.at(0).appendix()->description(), expected);
            EXPECT_EQ(large.goods.at(0).traits().size(), 8000);
        }
    }
}

// An element of about `bytes` that nests thousands of levels deep, of every
// kind of node: elements empty in each way the parser sees one, texts (some
// of blanks only, with references and line ends), comments, instructions,
// CDATA. The same every time.
QByteArray deepElement(qsizetype bytes)
{
    static const char *const kNodes[] = {
        "<e/>",
        "<e></e>",
        "<e> \r\n</e>",
        "<e><!-- c --></e>",
        "<e a=\"1 &amp;\r\n2\">x</e>",
        "text &amp; &#1078;&lt;\r\n",
        " \r\n\t",
        "<![CDATA[<c> & ]]>",
        "<!-- <a> -->",
        "<?pi x?>",
    };
    quint32 seed = 12345;
    const auto next = [&seed](quint32 range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    QByteArray element = "<w k=\"v\">";
    int depth = 0;
    while (element.size() < bytes) {
        const quint32 pick = next(20);
        if (pick < 8) {
            element += "<a n=\"" + QByteArray::number(depth++) + "\">";
        } else if (pick < 13 && depth > 0) {
            element += "</a>";
            --depth;
        } else {
            element += kNodes[next(std::size(kNodes))];
        }
    }
    return element + QByteArray("</a>").repeated(depth) + "</w>";
}

TEST(Kx5Reader, AnElementNestedThousandsDeepReadsAsTheParserReadsItWhole)
{
    // Larger than a piece and nesting deeper than any file of the format:
    // read a run at a time, kept as the parser writes it whole where the
    // model keeps it, checked as the parser checks it whole elsewhere. The
    // chain leaves its innermost element empty where one run ends.
    const QByteArray random = deepElement(600 << 10);
    const QByteArray chain =
        "<w>" + QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000) + "</w>";
    const QByteArray head = "<KX5 version=\"2.1\"><GoodsList>";
    const QByteArray tail = "<Currencies><Currency id=\"9\"/></Currencies></GoodsList></KX5>";
    const struct
    {
        const char *what;
        QByteArray before, after;
    } places[] = {
        {"a description's other child", "<Store><Goods id=\"1\"><Appendix><Description>d</Description>",
         "</Appendix></Goods></Store>"},
        {"in a list not read", "<Other>", "</Other>"},
        {"a child of a goods", "<Store><Goods id=\"1\">",
         "<GoodsSet><Set goods_id=\"7\"/></GoodsSet></Goods></Store>"},
        {"in a description's text", "<Store><Goods id=\"1\"><Appendix><Description>d",
         "e</Description></Appendix></Goods></Store>"},
    };
    // Faults deep inside the element, past its middle.
    const struct
    {
        const char *what;
        std::function<void(QByteArray &, qsizetype)> make;
    } faults[] = {
        {"an end tag that does not match",
         [](QByteArray &bytes, qsizetype middle) {
             bytes.replace(bytes.indexOf("</a>", middle), 4, "</b>");
         }},
        {"an attribute without quotes",
         [](QByteArray &bytes, qsizetype middle) {
             const qsizetype tag = bytes.indexOf("<a n=\"", middle);
             bytes.remove(bytes.indexOf("\">", tag), 1);
             bytes.remove(tag + 5, 1);
         }},
        {"a reference to no character",
         [](QByteArray &bytes, qsizetype middle) {
             bytes.insert(bytes.indexOf("text &amp;", middle), "&#0;");
         }},
        {"a document type",
         [](QByteArray &bytes, qsizetype middle) {
             bytes.insert(bytes.indexOf("<e/>", middle), "<!DOCTYPE x>");
         }},
        {"the element left open", [](QByteArray &bytes, qsizetype) { bytes.chop(4); }},
    };
    for (const auto &[what, before, after] : places) {
        SCOPED_TRACE(what);
        for (const QByteArray &element : {random, chain}) {
            ASSERT_GT(element.size(), 256 << 10);
            const Kx5File file = readKx5(head + before + element + after + tail);
            // What follows the element is read.
            ASSERT_EQ(file.currencies.size(), 1);
            EXPECT_EQ(file.currencies.at(0).text("id"), u"9"_s);
            ASSERT_EQ(file.goods.size(), before.startsWith("<Store>") ? 1 : 0);
            if (file.goods.isEmpty())
                continue;
            const Goods &goods = file.goods.at(0);
            if (before.contains("<Appendix>")) {
                ASSERT_TRUE(goods.appendix());
                EXPECT_EQ(goods.appendix()->description(), u"d"_s);
            }
            if (QByteArrayView(what) == "a description's other child") {
                const QByteArray whole =
                    platform::Xml::toBytes(platform::Xml::parse(element, platform::Xml::Encoding::Utf8));
                ASSERT_EQ(goods.appendix()->otherChildren().size(), 1);
                EXPECT_TRUE(goods.appendix()->otherChildren().toList().at(0) == QString::fromUtf8(whole));
            }
            if (QByteArrayView(what) == "a child of a goods") {
                EXPECT_EQ(goods.sets().size(), 1);
            }
        }
        for (const auto &fault : faults) {
            SCOPED_TRACE(fault.what);
            QByteArray element = random;
            fault.make(element, element.size() / 2);
            EXPECT_EQ(refusalOf([&] { readKx5(head + before + element + after + tail); }),
                      Refusal::MalformedXml);
        }
    }
}

TEST(Kx5Reader, ABareDescriptionIsKeptAndEqualsAnEmptyOne)
{
    // A description with no children is still a description: the goods has
    // one, and writing it gives the element back.
    const Kx5File file = readKx5("<KX5 version=\"2.1\"><GoodsList><Store><Goods id=\"1\"><Appendix/></Goods>"
                                 "<Goods id=\"2\"><Appendix template_type=\"1\"></Appendix></Goods>"
                                 "<Goods id=\"3\"/></Store></GoodsList></KX5>");
    ASSERT_EQ(file.goods.size(), 3);
    ASSERT_TRUE(file.goods.at(0).appendix());
    EXPECT_EQ(*file.goods.at(0).appendix(), Appendix());
    ASSERT_TRUE(file.goods.at(1).appendix());
    EXPECT_EQ(file.goods.at(1).appendix()->attributes.text("template_type"), u"1"_s);
    EXPECT_FALSE(file.goods.at(1).appendix()->hasDescription());
    EXPECT_FALSE(file.goods.at(2).appendix());
    EXPECT_EQ(readKx5(writeKx5(file)), file);
}

TEST(Kx5Reader, AttributesKeepTheirOrderThroughChanges)
{
    Attributes a{{"id", u"1"_s}, {"name", u"Стол"_s}, {"code", u""_s}, {"name", u"второе"_s}};
    EXPECT_EQ(a.find("code"), std::optional<QString>(QString()));
    EXPECT_EQ(a.find("price"), std::nullopt);
    a.set("id", u"12345"_s);
    a.set("price", u"1.5"_s);
    a.remove("name");
    EXPECT_EQ(a, (Attributes{{"id", u"12345"_s}, {"code", u""_s}, {"price", u"1.5"_s}}));
    QStringList seen;
    a.forEach([&](const char *name, QByteArrayView value) {
        seen.append(QString::fromLatin1(name) + u'=' + QString::fromUtf8(value));
    });
    EXPECT_EQ(seen, (QStringList{u"id=12345"_s, u"code="_s, u"price=1.5"_s}));
    // A long value takes more than one byte of length.
    a.set("code", QString(300, u'ж'));
    EXPECT_EQ(a.text("code"), QString(300, u'ж'));
    EXPECT_EQ(a.text("price"), u"1.5"_s);
    // A copy is its own: changing it leaves the original as it was.
    Attributes copy = a;
    copy.set("id", u"7"_s);
    EXPECT_EQ(a.text("id"), u"12345"_s);
    EXPECT_EQ(copy.text("id"), u"7"_s);
    copy = a;
    EXPECT_EQ(copy, a);
    // With every attribute removed, the element is the same as a bare one.
    for (const char *name : {"id", "code", "price"})
        copy.remove(name);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy, Attributes());
    EXPECT_NE(copy, a);
    copy.append("id", u""_s);
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_NE(copy, Attributes());
}

} // namespace
