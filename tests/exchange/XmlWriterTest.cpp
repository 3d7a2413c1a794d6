// The streaming XML writer against pugixml: the same tree, written by each,
// gives the same bytes in both encodings, for values holding every character
// the escapes treat apart; and a large document reaches its sink in bounded
// pieces.

#include "exchange/XmlWriter.h"

#include <QList>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;
using exchange::XmlWriter;
using platform::Xml::Encoding;

namespace {

// A tree built the same way through both writers.
struct Element
{
    const char *name;
    std::vector<std::pair<const char *, QByteArray>> attributes;
    std::optional<QByteArray> text; // before the children
    std::vector<Element> children;
};

void build(pugi::xml_node parent, const Element &element)
{
    pugi::xml_node node = parent.append_child(element.name);
    for (const auto &[name, value] : element.attributes)
        node.append_attribute(name).set_value(value.constData(), size_t(value.size()));
    if (element.text)
        node.text().set(element.text->constData(), size_t(element.text->size()));
    for (const Element &child : element.children)
        build(node, child);
}

void write(XmlWriter &xml, const Element &element)
{
    xml.open(element.name);
    for (const auto &[name, value] : element.attributes)
        xml.attribute(name, value);
    if (element.text)
        xml.text(*element.text);
    for (const Element &child : element.children)
        write(xml, child);
    xml.close();
}

struct Written
{
    QByteArray bytes;
    QList<qsizetype> pieces;
};

Written streamed(const Element &root, Encoding encoding)
{
    Written written;
    XmlWriter xml(
        [&](QByteArrayView piece) {
            written.bytes.append(piece);
            written.pieces.append(piece.size());
        },
        encoding);
    write(xml, root);
    xml.finish();
    return written;
}

QByteArray printed(const Element &root, Encoding encoding)
{
    pugi::xml_document document;
    build(document, root);
    return platform::Xml::toBytes(document, encoding);
}

// Every ASCII byte but NUL, Cyrillic, and characters outside Windows-1251
// (one of them outside the basic plane).
QByteArray everyCharacter()
{
    QByteArray all;
    for (int c = 1; c < 128; ++c)
        all.append(char(c));
    return all + u"Ёлка № € ✓ 😀 中"_s.toUtf8();
}

struct Case
{
    const char *what;
    Element root;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.what;
}

class XmlWriterCase : public ::testing::TestWithParam<std::tuple<Case, Encoding>>
{
};

TEST_P(XmlWriterCase, WritesWhatPugixmlPrints)
{
    const auto &[c, encoding] = GetParam();
    EXPECT_EQ(streamed(c.root, encoding).bytes, printed(c.root, encoding)) << c.what;
}

const Case kCases[] = {
    {"every character in an attribute", {"a", {{"v", everyCharacter()}}, {}, {}}},
    {"every character in a text", {"a", {}, everyCharacter(), {}}},
    {"empty values, an empty element and an empty text",
     {"root", {{"empty", ""}, {"x", "1"}}, {}, {{"bare", {}, {}, {}}, {"t", {}, QByteArray(""), {}}}}},
    {"a value ends at its NUL",
     {"a", {{"v", QByteArray("left\0right", 10)}}, QByteArray("text\0gone", 9), {}}},
    {"nested elements after a text",
     {"root",
      {{"q", "\"'<>&"}},
      QByteArray("a & b > c"),
      {{"child", {{"n", "1"}}, {}, {{"leaf", {}, {}, {}}}}, {"child", {{"n", "2"}}, QByteArray("✓"), {}}}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, XmlWriterCase,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Encoding::Utf8, Encoding::Windows1251)));

// A document of some megabytes goes out in pieces that stay small, each
// encoded on its own, and the whole is still what pugixml prints.
TEST(XmlWriter, ALargeDocumentGoesOutInBoundedPieces)
{
    Element root{"Store", {}, {}, {}};
    for (int i = 0; i < 20000; ++i) {
        root.children.push_back(
            {"Goods",
             {{"id", QByteArray::number(i)}, {"name", u"Стол «Ёлка» ✓ & 😀 "_s.toUtf8().repeated(1 + i % 7)}},
             u"описание < ✓"_s.toUtf8(),
             {}});
    }
    const Written written = streamed(root, Encoding::Windows1251);
    EXPECT_EQ(written.bytes, printed(root, Encoding::Windows1251));
    ASSERT_GT(written.pieces.size(), 20);
    for (const qsizetype piece : written.pieces)
        EXPECT_LT(piece, 128 * 1024);
}

} // namespace
