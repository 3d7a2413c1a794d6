#include "platform/Xml.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <gtest/gtest.h>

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
        body.toUtf8(),                  // no declaration: UTF-8
        "\xEF\xBB\xBF" + body.toUtf8(), // byte-order mark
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
    EXPECT_EQ(Xml::attributeText(Xml::parse(utf8).child("row"), "name"), name);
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
    EXPECT_THROW(Xml::parse("<goods>", Xml::Encoding::Windows1251), platform::Failure);
}
