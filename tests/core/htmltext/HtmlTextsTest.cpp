/*
 * Checks the text helpers used by the HTML editor. It covers when editor contents count as empty,
 * and how shop link and page addresses are built from a prefix or shop address. It also covers
 * escaping in style spans and picture tags, decoding of imported files, and the editor control
 * tables for alignment, button status, border, font size and colour. Each test runs a table of
 * cases and prints the failing input with the failure.
 */
#include "core/htmltext/HtmlTexts.h"
#include "core/htmltext/EditorControls.h"
#include "core/htmltext/LinkAddresses.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::htmltext;

// Empty means only line breaks, non-breaking spaces or empty content inside at most one plain
// paragraph or div. Two paragraphs, a paragraph with attributes, mismatched tags, a picture, or a
// bare "&nbsp;" with no wrapper all count as text.
TEST(HtmlTexts, EmptyTextVariants)
{
    struct Case
    {
        QString html;
        bool empty;
    };
    const Case cases[] = {
        {u""_s, true},
        {u"<br>"_s, true},
        {u"<P>&nbsp;</P>"_s, true},
        {u"<p><br></p>"_s, true},
        {u"<div><br></div>\n"_s, true},
        {u"<p>&nbsp;<br>\u00a0</p>"_s, true},
        {u"<p></p>"_s, true},
        {u"<p>&nbsp;</p><p>&nbsp;</p>"_s, false},
        {u"<p class=\"x\">&nbsp;</p>"_s, false},
        {u"<p>&nbsp;</div>"_s, false},
        {u"<p>a</p>"_s, false},
        {u"<img src=\"a.jpg\">"_s, false},
        {u"&nbsp;"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isEmptyText(c.html), c.empty) << c.html.toStdString();
}

TEST(HtmlTexts, LinkAddressForms)
{
    // With false the prefix yields addresses starting with "./". With true it is the shop address,
    // and a trailing slash typed on it is not doubled in any result below.
    const QString rel = linkPrefix(false, u"http://shop.example"_s);
    const QString abs = linkPrefix(true, u"http://shop.example"_s);
    const QString slashed = linkPrefix(true, u"http://shop.example/"_s);
    // goods15 has no pseudo-name, so its links use id queries, and its four strings go into the
    // script call in field order. named carries "tables" and so gets the .htm form.
    const GoodsLinkRow goods15{15, {}, u"10"_s, u"10"_s, u"500"_s, u"400"_s};
    const GoodsLinkRow named{16, u"tables"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
    struct Case
    {
        QString address;
        QString expected;
    };
    // A section row with 3 in its second field maps to the root whatever its name. Description
    // links ignore the prefix: they either call the script (false) or point at descr.php under the
    // shop address (true).
    const Case cases[] = {
        {sectionLink({12, 0, {}}, rel), u"./dir.php?id=12"_s},
        {sectionLink({12, 0, u"tables"_s}, rel), u"./dir_tables.htm"_s},
        {sectionLink({1, 3, u"front"_s}, rel), u"./"_s},
        {goodsLink(goods15, rel), u"./goods.php?id=15"_s},
        {goodsLink(named, rel), u"./goods_tables.htm"_s},
        {goodsDescriptionLink(goods15, false, u"http://shop.example"_s),
         u"javascript: ShowApendix(15, 10, 10, 500, 400)"_s},
        {sectionLink({1, 3, {}}, abs), u"http://shop.example/"_s},
        {sectionLink({12, 0, {}}, abs), u"http://shop.example/dir.php?id=12"_s},
        {goodsLink(goods15, abs), u"http://shop.example/goods.php?id=15"_s},
        {goodsLink(named, abs), u"http://shop.example/goods_tables.htm"_s},
        {goodsDescriptionLink(goods15, true, u"http://shop.example"_s),
         u"http://shop.example/descr.php?id=15"_s},
        // An address typed with its closing "/" keeps one slash.
        {sectionLink({1, 3, {}}, slashed), u"http://shop.example/"_s},
        {sectionLink({12, 0, {}}, slashed), u"http://shop.example/dir.php?id=12"_s},
        {goodsLink(named, slashed), u"http://shop.example/goods_tables.htm"_s},
        {goodsDescriptionLink(goods15, true, u"http://shop.example/"_s),
         u"http://shop.example/descr.php?id=15"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.address, c.expected);
}

// Each page under an address with and without its closing "/": one "/"
// between them, and what follows the address is the same text a caller that
// joins the two itself gets.
TEST(HtmlTexts, ShopPagesTakeOneSlashAfterTheAddress)
{
    struct Case
    {
        QString shop;
        ShopPage page;
        QString seo;
        QString expected;
    };
    const Case cases[] = {
        {u"http://shop.example"_s, ShopPage::Goods, {}, u"http://shop.example/goods.php?id=7"_s},
        {u"http://shop.example/"_s, ShopPage::Goods, {}, u"http://shop.example/goods.php?id=7"_s},
        {u"http://shop.example/"_s, ShopPage::Goods, u"kettle"_s, u"http://shop.example/goods_kettle.htm"_s},
        {u"http://shop.example/shop/"_s, ShopPage::Section, {}, u"http://shop.example/shop/dir.php?id=7"_s},
        {u"http://shop.example/shop"_s, ShopPage::Section, u"teapots"_s,
         u"http://shop.example/shop/dir_teapots.htm"_s},
        // The description window has no pseudo-name.
        {u"http://shop.example/"_s, ShopPage::Description, u"kettle"_s,
         u"http://shop.example/descr.php?id=7"_s},
        {u"http://shop.example"_s, ShopPage::Description, {}, u"http://shop.example/descr.php?id=7"_s},
        {QString(), ShopPage::Goods, {}, u"/goods.php?id=7"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(shopPageAddress(c.shop, c.page, 7, c.seo), c.expected);
        // The shop address joined with shopPageTail must equal shopPageAddress. The tail therefore
        // starts with "/" only when the address lacks one, as the empty-address row shows.
        EXPECT_EQ(c.shop + shopPageTail(c.shop, c.page, 7, c.seo), c.expected);
    }
}

// The leading dot is dropped, and quotes and angle brackets become entities in both the class and
// the picture src. classSelectors keeps only selectors starting with a dot, in input order.
TEST(HtmlTexts, StyleSpanDropsTheDotAndEscapesTheClass)
{
    EXPECT_EQ(styleSpan(u".title"_s, u"<b>x</b>"_s), u"<span class=\"title\"><b>x</b></span>"_s);
    EXPECT_EQ(styleSpan(u".a\"><script>"_s, u"x"_s), u"<span class=\"a&quot;&gt;&lt;script&gt;\">x</span>"_s);
    EXPECT_EQ(pictureTag(u"file:///s/a\".jpg"_s), u"<img border=0 src=\"file:///s/a&quot;.jpg\">"_s);
    EXPECT_EQ(classSelectors({u".title"_s, u"P.note"_s, u"td"_s, u".red"_s}),
              (QStringList{u".title"_s, u".red"_s}));
}

// One Cyrillic paragraph is encoded four ways. UTF-16 with a byte-order mark, UTF-8 with and
// without its mark, and Windows-1251 without any mark must all decode to the same text.
TEST(HtmlTexts, ImportDecodings)
{
    const QString text = u"<p>Цена: 100 руб.</p>"_s;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder win1251("windows-1251");
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"byte-order mark", QByteArray(utf16(text))},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"Windows-1251", QByteArray(win1251(text))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeImportedFile(c.bytes), text) << c.name;
}

// Matching is case-insensitive ("LEFT" is 1, "AbsMiddle" 6). Empty and "justify" both give entry
// 0, whose keyword is empty, while entry 6 gives the lower-case keyword.
TEST(EditorControls, AlignTable)
{
    ASSERT_EQ(alignEntries().size(), 10u);
    EXPECT_EQ(QString::fromUtf16(alignEntries()[6].caption), u"Точно посредине"_s);
    struct Case
    {
        QString value;
        int index;
    };
    const Case cases[] = {
        {u"AbsMiddle"_s, 6}, {u"justify"_s, 0}, {u""_s, 0}, {u"LEFT"_s, 1}, {u"texttop"_s, 9}};
    for (const Case &c : cases)
        EXPECT_EQ(alignIndex(c.value), c.index) << c.value.toStdString();
    EXPECT_EQ(alignKeyword(alignIndex(u"justify"_s)), QString());
    EXPECT_EQ(alignKeyword(6), u"absmiddle"_s);
}

// Statuses 0 and 1 disable the button, 3 and 11 enable it, and of these only 7 also shows it
// pressed.
TEST(EditorControls, ButtonStates)
{
    struct Case
    {
        int status;
        bool enabled;
        bool pressed;
    };
    const Case cases[] = {
        {0, false, false}, {1, false, false}, {3, true, false}, {7, true, true}, {11, true, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(isCommandEnabled(c.status), c.enabled) << c.status;
        EXPECT_EQ(isCommandPressed(c.status), c.pressed) << c.status;
    }
}

// borderValue accepts only a bare integer. fontSizeEntry maps "5" to entry 4 and falls back to 2
// for empty or "9". colorRef puts red in the low byte and blue in the high byte, so 0x12,0x34,0x56
// becomes 0x563412.
TEST(EditorControls, NumbersFromTheDocument)
{
    EXPECT_EQ(borderValue(u"2"_s), 2);
    EXPECT_EQ(borderValue(u""_s), 0);
    EXPECT_EQ(borderValue(u"2px"_s), 0);
    EXPECT_EQ(fontSizeEntry(u"5"_s), 4);
    EXPECT_EQ(fontSizeEntry(u""_s), 2);
    EXPECT_EQ(fontSizeEntry(u"9"_s), 2);
    EXPECT_EQ(colorRef(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(colorFromRef(0x563412u), QColor(0x12, 0x34, 0x56));
}
