#include "platform/Xml.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
namespace Xml = platform::Xml;
using platform::Win1251::encode;

TEST(Xml, ReadsWindows1251AndUtf8Documents)
{
    const QString body =
        u"<goods name=\"Чай «Ёлка»\" price=\"12.5\"><text>Состав &amp; вкус</text></goods>"_s;
    const QByteArray documents[] = {
        encode(u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>"_s + body),
        encode(u"<?xml version='1.0' encoding = 'Windows-1251' standalone='yes'?>\r\n"_s + body),
        (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s + body).toUtf8(),
        encode(body),                   // no declaration: the storefront's code page
        "\r\n" + encode(body),          // a script's stray line break before it
        "\r\n<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body.toUtf8(),
        "\xEF\xBB\xBF" + body.toUtf8(), // byte-order mark
        QByteArray("\xFF\xFE") +
            QByteArray(reinterpret_cast<const char *>(body.utf16()), body.size() * 2), // UTF-16 with its mark
    };
    for (const QByteArray &bytes : documents) {
        const pugi::xml_document doc = Xml::parse(bytes);
        const pugi::xml_node goods = doc.child("goods");
        EXPECT_EQ(Xml::attributeText(goods, "name"), u"Чай «Ёлка»"_s) << bytes.constData();
        EXPECT_EQ(Xml::attributeText(goods, "price"_L1), u"12.5"_s);
        EXPECT_EQ(Xml::attributeText(goods, "missing"), QString());
        EXPECT_EQ(Xml::text(goods.child("text")), u"Состав & вкус"_s);
    }
}

TEST(Xml, WritesRawWithoutDeclaration)
{
    const pugi::xml_document doc = Xml::parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <row "
                                              "id=\"1\"/>\n  <row id=\"2\">x</row>\n</root>\n");
    EXPECT_EQ(Xml::toBytes(doc), QByteArray("<root><row id=\"1\"/><row id=\"2\">x</row></root>"));
    EXPECT_EQ(Xml::toBytes(doc.child("root").last_child(), Xml::Encoding::Windows1251),
              QByteArray("<row id=\"2\">x</row>"));
}

TEST(Xml, Windows1251RoundTripKeepsCharactersOutsideTheCodePage)
{
    pugi::xml_document doc;
    pugi::xml_node row = doc.append_child("row");
    // "✓" and "中" have no Windows-1251 byte; "€" and "№" have one. The literal
    // "&amp;" and "&#8364;" are texts the user typed and must come back as typed.
    const QString name = u"Товар ✓ 中 € № AT&amp;T &#8364; <b>"_s;
    Xml::setAttribute(row, "name", name);
    Xml::setAttribute(row, QString(u"code"_s), u"A-1"_s);
    Xml::setText(row, u"Цена \"5\" ✓ & 7 > 6"_s);

    const QByteArray bytes = Xml::toBytes(doc, Xml::Encoding::Windows1251);
    const QByteArray expected = "<row name=\"" + encode(u"Товар"_s) +
                                " &#10003; &#20013; \x88 \xB9 AT&amp;amp;T &amp;#8364; &lt;b>\""
                                " code=\"A-1\">" +
                                encode(u"Цена"_s) + " \"5\" &#10003; &amp; 7 &gt; 6</row>";
    EXPECT_EQ(bytes, expected) << bytes.constData() << "\n" << expected.constData();

    const pugi::xml_document back = Xml::parse("<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + bytes);
    EXPECT_EQ(Xml::attributeText(back.child("row"), "name"), name);
    EXPECT_EQ(Xml::text(back.child("row")), u"Цена \"5\" ✓ & 7 > 6"_s);

    // The UTF-8 form holds every character as it is.
    const QByteArray utf8 = Xml::toBytes(doc);
    EXPECT_TRUE(utf8.contains(u"✓ 中 €"_s.toUtf8()));
    EXPECT_EQ(Xml::attributeText(Xml::parse(utf8, Xml::Encoding::Utf8).child("row"), "name"), name);
}

TEST(Xml, SetAttributeReplacesInPlace)
{
    pugi::xml_document doc = Xml::parse("<r a=\"1\" b=\"2\"/>");
    pugi::xml_node r = doc.child("r");
    Xml::setAttribute(r, "a", u"один"_s);
    Xml::setAttribute(r, "c"_L1, u"3"_s);
    EXPECT_EQ(Xml::toBytes(doc), u"<r a=\"один\" b=\"2\" c=\"3\"/>"_s.toUtf8());
}

TEST(Xml, MalformedDocumentsAreFailures)
{
    const QByteArray bad[] = {
        "<root><a></root>",
        "",
        "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>",
        "<a>unclosed",
    };
    for (const QByteArray &bytes : bad)
        EXPECT_THROW(Xml::parse(bytes), platform::Failure) << bytes.constData();

    try {
        Xml::parse("<root><a></root>");
        FAIL() << "no failure";
    } catch (const platform::Failure &failure) {
        // The parser's place of the error (the "</root>" that closes "<a>") is in the message.
        EXPECT_TRUE(failure.message().contains(u"11"_s)) << failure.what();
        EXPECT_TRUE(failure.message().contains(u"mismatch"_s, Qt::CaseInsensitive)) << failure.what();
    }
}

TEST(Xml, ForcedEncodingOverridesTheDeclaration)
{
    // A format that fixes its code page reads the same bytes whatever the
    // declaration claims: "Чай" in Windows-1251 is not valid UTF-8, and a
    // declaration naming UTF-8 (or another code page) must not change that.
    const QByteArray body = encode(u"<goods name=\"Чай €\"/>"_s);
    const QByteArray documents[] = {
        body,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body,
        "<?xml version=\"1.0\" encoding=\"koi8-r\"?>" + body,
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + body,
    };
    for (const QByteArray &bytes : documents) {
        const pugi::xml_document doc = Xml::parse(bytes, Xml::Encoding::Windows1251);
        EXPECT_EQ(Xml::attributeText(doc.child("goods"), "name"), u"Чай €"_s) << bytes.constData();
    }
    // Forced UTF-8 ignores a declaration naming the code page.
    const pugi::xml_document utf8 = Xml::parse(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><goods name=\"" + u"Чай"_s.toUtf8() + "\"/>",
        Xml::Encoding::Utf8);
    EXPECT_EQ(Xml::attributeText(utf8.child("goods"), "name"), u"Чай"_s);
    // The program's own undeclared text stays UTF-8 when read as its own.
    EXPECT_EQ(Xml::attributeText(Xml::parse(u"<goods name=\"Чай\"/>"_s.toUtf8(), Xml::Encoding::Utf8).child("goods"),
                                 "name"),
              u"Чай"_s);
    EXPECT_THROW(Xml::parse("<goods>", Xml::Encoding::Windows1251), platform::Failure);
}

// A reply of the storefront's scripts carries no declaration and is Windows-1251:
// read as UTF-8 it used to hand the code page's bytes on as text.
TEST(Xml, UndeclaredDocumentIsTheStorefrontsCodePage)
{
    const pugi::xml_document doc = Xml::parse(encode(u"<ORDER deliv_name=\"Иванов Пётр\" note=\"№ 5 — €\"/>"_s));
    const pugi::xml_node order = doc.child("ORDER");
    EXPECT_EQ(Xml::attributeText(order, "deliv_name"), u"Иванов Пётр"_s);
    EXPECT_EQ(Xml::attributeText(order, "note"), u"№ 5 — €"_s);
    EXPECT_TRUE(QByteArrayView(order.attribute("deliv_name").value()).isValidUtf8());
}

// Bytes that do not match the encoding they are read in are refused, never
// handed on as text; the message says which encoding was expected.
TEST(Xml, BytesThatDoNotMatchTheirEncodingAreRefused)
{
    const QByteArray cp1251 = encode(u"<a n=\"Чай\"/>"_s); // 0xD7 0xE0 0xE9: no UTF-8
    const QByteArray lone = QByteArray("<a n=\"\xED\xA0\x80\"/>");                 // a surrogate
    const QByteArray overlong = QByteArray("<a n=\"\xC0\xAF\"/>");
    const struct
    {
        QByteArray bytes;
        bool forcedUtf8;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + cp1251, false},
        {"<?xml version=\"1.0\" encoding=\"utf8\"?>" + lone, false},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + overlong, false},
        {"\xEF\xBB\xBF" + cp1251, false},
        {cp1251, true},
    };
    for (const auto &c : cases) {
        try {
            (void)(c.forcedUtf8 ? Xml::parse(c.bytes, Xml::Encoding::Utf8) : Xml::parse(c.bytes));
            ADD_FAILURE() << "accepted: " << c.bytes.toHex().constData();
        } catch (const platform::Failure &failure) {
            EXPECT_TRUE(failure.message().startsWith(u"XML-документ не соответствует своей кодировке"_s))
                << failure.what();
        }
    }
}

// A numeric reference ends as its character in UTF-8, in a Windows-1251
// reply as in any other; one that no UTF-8 text can hold (which pugixml would
// write as bytes that are no UTF-8, or as a NUL that cuts the text) refuses
// the document, except as plain text of a CDATA section or comment.
TEST(Xml, NumericReferencesBecomeValidUtf8Characters)
{
    const pugi::xml_document doc =
        Xml::parse(encode(u"<a n=\"Готово &#10003; &#x1F600; &#233;\">Ж&#x2116;</a>"_s));
    EXPECT_EQ(Xml::attributeText(doc.child("a"), "n"), u"Готово ✓ 😀 é"_s);
    EXPECT_EQ(Xml::text(doc.child("a")), u"Ж№"_s);
    // A control character is a character: what reads the text decides about it.
    EXPECT_EQ(Xml::attributeText(Xml::parse("<a n=\"x&#1;y\"/>").child("a"), "n"), u"x\u0001y"_s);
    EXPECT_EQ(Xml::attributeText(Xml::parse("<a n=\"&#9;&#xD7FF;&#xE000;&#x10FFFF;&#amp;&#;\"/>").child("a"), "n"),
              QString(u"\t\uD7FF\uE000"_s) + QString::fromUcs4(U"\U0010FFFF", 1) + u"&#amp;&#;"_s);

    for (const char *bad : {"&#0;", "&#x0;", "&#xD800;", "&#57343;", "&#x110000;", "&#99999999999999999999;",
                            "&#x100000000D;"}) {
        const QByteArray bytes = QByteArray("<a n=\"x") + bad + "\"/>";
        try {
            (void)Xml::parse(bytes);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const platform::Failure &failure) {
            EXPECT_TRUE(failure.message().contains(QString::fromLatin1(bad))) << failure.what();
        }
        EXPECT_THROW(Xml::parse(bytes, Xml::Encoding::Windows1251), platform::Failure) << bad;
    }
    const pugi::xml_document verbatim = Xml::parse("<a><![CDATA[&#0;]]><!-- &#xD800; --></a>");
    EXPECT_EQ(Xml::text(verbatim.child("a")), u"&#0;"_s);
    EXPECT_THROW(Xml::parse("<a><![CDATA[x]]>&#0;</a>"), platform::Failure);
}

// Every parse hands back a document that owns what it read: the caller's
// bytes may be overwritten or let go of at once (the KX5 reader parses each
// start tag from a text made for it and keeps the document).
TEST(Xml, DocumentOwnsItsTextOnceParsed)
{
    const struct {
        const char *what;
        std::function<pugi::xml_document(const QByteArray &)> parse;
    } parsers[] = {
        {"parse", [](const QByteArray &bytes) { return Xml::parse(bytes); }},
        {"parse with a fixed encoding",
         [](const QByteArray &bytes) { return Xml::parse(bytes, Xml::Encoding::Utf8); }},
        {"parseDecoded", [](const QByteArray &bytes) { return Xml::parseDecoded(bytes); }},
    };
    for (const auto &parser : parsers) {
        QByteArray bytes =
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><goods name=\"Чай\" code=\"A-1\">состав</goods>"_s.toUtf8();
        const pugi::xml_document doc = parser.parse(bytes);
        bytes.fill('x');
        bytes = QByteArray(4096, 'y');
        const pugi::xml_node goods = doc.child("goods");
        EXPECT_EQ(Xml::attributeText(goods, "name"), u"Чай"_s) << parser.what;
        EXPECT_EQ(Xml::attributeText(goods, "code"), u"A-1"_s) << parser.what;
        EXPECT_EQ(Xml::text(goods), u"состав"_s) << parser.what;
    }
}

// A fragment ending in text keeps its last character (pugixml's own copy ends
// with the terminator the text lacks).
TEST(Xml, DecodedFragmentKeepsItsLastCharacter)
{
    const pugi::xml_document doc =
        Xml::parseDecoded("<a x=\"1\"/>хвост", pugi::parse_default | pugi::parse_fragment);
    EXPECT_EQ(Xml::attributeText(doc.child("a"), "x"), u"1"_s);
    EXPECT_EQ(QString::fromUtf8(doc.last_child().value()), u"хвост"_s);
}
