// The description document: written and read back, the editor's reading with
// its silent stop, and the text conversions of the bulk modification.

#include "catalog/descriptions/BulkDescriptions.h"
#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/HtmlPlainText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace catalog::descriptions;

namespace {

DescrDocument sample()
{
    DescrDocument d;
    d.title = u"Чай \"Зелёный\" & <кофе>"_s;
    d.templateType = 5;
    d.templateName = u"Галерея"_s;
    d.colBig = 2;
    d.colSmall = 3;
    d.fontTitle = u"Verdana"_s;
    d.fontImg = u"Tahoma"_s;
    d.sizeTitle = u"5"_s;
    d.sizeImg = u"1"_s;
    d.images = {{0, u"store_apendix_big15_8"_s, u"Фото & <b>"_s},
                {2, u"store_apendix_large15_1"_s, u"Фото товара"_s},
                {0, u"store_apendix_big15_9"_s, u"'одинарные'"_s}};
    d.description = u"<p class=\"note\">Текст &amp; <b>жирный</b></p>"_s;
    return d;
}

TEST(DescrDocument, WrittenInOrderAndReadBackUnchanged)
{
    const QString text = writeDocument(sample());
    EXPECT_FALSE(text.startsWith(u"<?xml"_s)) << "stored without a declaration";
    // Attributes come out in one fixed order, title first and size_img last, with no XML
    // declaration in front.
    EXPECT_TRUE(text.startsWith(u"<Appendix title=\"Чай &quot;Зелёный&quot; &amp; &lt;кофе>\" template_type=\"5\" "
                                u"template=\"Галерея\" col_big=\"2\" col_small=\"3\" font_title=\"Verdana\" "
                                u"font_img=\"Tahoma\" size_title=\"5\" size_img=\"1\"><Images><Image type=\"0\" "
                                u"code=\"store_apendix_big15_8\""_s))
        << text.toStdString();
    EXPECT_LT(text.indexOf(u"type=\"2\""_s), text.indexOf(u"store_apendix_big15_9"_s)) << "0-2-0 order kept";
    // Empty defaults are enough here, because every field is present and readable, so nothing
    // falls back to them.
    EXPECT_EQ(readForEditor(text, {}), sample());

    // An older text with a declaration naming another code page is read as the
    // Unicode text it now is.
    const QString declared = u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>"_s + text;
    // The declaration is ignored: the string is already Unicode, so naming windows-1251 changes
    // none of the values.
    EXPECT_EQ(readForEditor(declared, {}), sample());
}

TEST(DescrDocument, EmptyPartsStayEmptyElements)
{
    DescrDocument d;
    // A default document still writes both child elements, self-closing, as the last part of the
    // root.
    EXPECT_TRUE(writeDocument(d).endsWith(u"<Images/><Description/></Appendix>"_s)) << writeDocument(d).toStdString();
}

TEST(DescrDocument, EditorStopsAtTheFirstValueItCannotConvert)
{
    DescrDocument defaults;
    defaults.title = u"Имя товара"_s;
    defaults.colSmall = 4;
    defaults.fontImg = u"Georgia"_s;
    defaults.sizeImg = u"6"_s;

    // Without col_small: pictures, text, title, layout and col_big are applied,
    // the rest keeps the defaults.
    const QString noColSmall =
        u"<Appendix title=\"Заголовок\" template_type=\"2\" template=\"Own\" col_big=\"3\" font_title=\"Verdana\" "
        u"font_img=\"Tahoma\" size_title=\"5\" size_img=\"1\"><Images><Image type=\"1\" code=\"c1\" descr=\"к\"/>"
        u"<Image type=\"9\" code=\"odd\" descr=\"\"/></Images><Description>текст</Description></Appendix>"_s;
    // Attributes are read in their written order and reading stops silently at the first one that
    // is missing or unreadable. Images and the description are still applied when that happens.
    const DescrDocument d = readForEditor(noColSmall, defaults);
    // Only known image types are kept, so the type-9 entry is dropped rather than ending the read.
    EXPECT_EQ(d.images, (QList<DescrImage>{{1, u"c1"_s, u"к"_s}})) << "type 9 skipped";
    EXPECT_EQ(d.description, u"текст"_s);
    EXPECT_EQ(d.title, u"Заголовок"_s);
    EXPECT_EQ(d.templateType, 2);
    EXPECT_EQ(d.templateName, u"Own"_s);
    EXPECT_EQ(d.colBig, 3);
    // col_small is absent, so its default of 4 stays. Every attribute after it keeps its default
    // too, even though the text gives values for them.
    EXPECT_EQ(d.colSmall, 4);
    // The defaults set no font title, so "Arial" is the struct's own default, which survives
    // because reading stopped earlier.
    EXPECT_EQ(d.fontTitle, u"Arial"_s);
    EXPECT_EQ(d.fontImg, u"Georgia"_s);
    EXPECT_EQ(d.sizeImg, u"6"_s);

    // A missing "template" does not stop it; a number that is none does.
    const DescrDocument t = readForEditor(
        u"<Appendix title=\"T\" template_type=\"1\" col_big=\"x\" col_small=\"2\"><Images/></Appendix>"_s, defaults);
    EXPECT_EQ(t.templateName, QString());
    EXPECT_EQ(t.colSmall, 4);
    EXPECT_EQ(t.colBig, 1);

    // Text that does not parse returns the defaults untouched.
    EXPECT_EQ(readForEditor(u"<Appendix"_s, defaults), defaults) << "text that does not parse";
}

TEST(DescrDocument, PictureCodesAreLettersDigitsAndUnderscore)
{
    for (const QString &code : {u"store_apendix_big15_8"_s, u"Abc_09"_s})
        EXPECT_TRUE(isSafePictureCode(code)) << code.toStdString();
    // Empty, Cyrillic, dot, slash, quote and space all fail; only ASCII letters, digits and
    // underscore pass.
    for (const QString &code : {QString(), u"../x"_s, u"a\"b"_s, u"a/b"_s, u"a.b"_s, u"фото"_s, u"a b"_s})
        EXPECT_FALSE(isSafePictureCode(code)) << code.toStdString();
    EXPECT_EQ(pictureCode(pictureKind(0), 15, 8), u"store_apendix_big15_8"_s);
}

TEST(ShortDescription, PlainTextHasCrLfAtBlockEndsAndNoMarkup)
{
    BulkDescriptionOptions o;
    o.convertHtml = true;
    const QString html = u"<p>Первый&nbsp;абзац &amp; <b>жирный</b></p><div>второй<br>строка</div>"
                         u"<script>alert(1)</script><img src=\"http://example.invalid/x.png\">конец &lt;b&gt;"_s;
    // Tags and script content are dropped. The ends of p and div, and each br, become CR LF, with
    // none added after the last text. Entities are decoded after tags are removed, so "&lt;b&gt;"
    // survives as a literal "<b>".
    EXPECT_EQ(shortDescription(html, o), u"Первый абзац & жирный\r\nвторой\r\nстрока\r\nконец <b>"_s);

    o.saveLines = true;
    EXPECT_EQ(shortDescription(u"a<br>b"_s, o), u"a<br>\nb"_s) << "CR becomes <br>, the LF stays";
}

TEST(ShortDescription, ShortenedOnlyWhenLonger)
{
    BulkDescriptionOptions o;
    o.convertHtml = true;
    o.maxText = true;
    o.maxTextLength = 500;
    const QString exact(500, u'ж');
    EXPECT_EQ(shortDescription(exact, o), exact);
    // Exactly 500 characters are kept whole; 501 characters become the first 500 plus "...".
    EXPECT_EQ(shortDescription(exact + u'я', o), exact + u"..."_s);
}

TEST(ShortDescription, WithoutConversionOnlyDescrPicturesChange)
{
    BulkDescriptionOptions o;
    const QString html = u"<p class=x>Текст <IMG border=0 src=\"descr_img12.jpg\"> <img src='other.jpg'>"
                         u" <img alt=\"descr_img1\" src=logo.png> descr_img5.jpg</p>"_s;
    // Only an img src naming a descr_img file, whatever the tag's case, gains the "files/" prefix.
    // The same name in alt or in plain text is left alone.
    EXPECT_EQ(shortDescription(html, o),
              u"<p class=x>Текст <IMG border=0 src=\"files/descr_img12.jpg\"> <img src='other.jpg'>"
              u" <img alt=\"descr_img1\" src=logo.png> descr_img5.jpg</p>"_s);
}

} // namespace
