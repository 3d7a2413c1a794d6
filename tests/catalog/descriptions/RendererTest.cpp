// The description renderer against golden pages, one table of cases over a
// small layout of our own, compared line by line.

#include "LayoutFixture.h"

#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/DescrPage.h"
#include "catalog/descriptions/DescrRenderer.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <ostream>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace catalog::descriptions;
using descrtest::writeLayout;

namespace {

QString image(int type, const QString &code, const QString &descr = {})
{
    return u"<Image type=\"%1\" code=\"%2\" descr=\"%3\"/>"_s.arg(type).arg(code, descr);
}

QString document(const QString &attributes, const QString &images, const QString &text = u"Текст"_s)
{
    return u"<Appendix title=\"Чай &amp; кофе\" %1><Images>%2</Images><Description>%3</Description></Appendix>"_s
        .arg(attributes, images, text);
}

struct RenderCase
{
    const char *name;  // also the golden file's name
    QString xml;
    const char *error; // part of the failure's message; null when a page is expected
};

// Test listings and failures name the case, not its bytes.
void PrintTo(const RenderCase &c, std::ostream *os)
{
    *os << c.name;
}

class Renderer : public ::testing::TestWithParam<RenderCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        shop = m_dir.path();
        const QString templates = shop + u"/Templates"_s;
        for (int n : {1, 3})
            writeLayout(templates + u"/Template"_s + QString::number(n), u"Макет "_s + QString::number(n));
        writeLayout(templates + u"/Gallery"_s, u"Галерея"_s);
        writeLayout(templates + u"/NoLabel"_s, u"Без метки"_s, false);
        // An own layout that is a link to a folder outside "Templates".
        writeLayout(shop + u"/Outside"_s, u"Снаружи"_s);
        QFile::link(shop + u"/Outside"_s, templates + u"/Outward"_s);
        QDir().mkpath(shop + u"/Files"_s);
        QImage(800, 600, QImage::Format_RGB32).save(shop + u"/Files/store_apendix_large7_1.jpg"_s, "JPEG");
        QFile bad(shop + u"/Files/store_apendix_large7_2.jpg"_s);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
    }

    QTemporaryDir m_dir;
    QString shop;
};

QStringList lines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(u'\n');
}

TEST_P(Renderer, GoldenPage)
{
    const RenderCase &c = GetParam();
    DescrRenderer renderer(shop);
    if (c.error) {
        try {
            renderer.renderText(c.xml);
            FAIL() << "rendered although a failure was expected";
        } catch (const platform::Failure &f) {
            EXPECT_TRUE(f.message().contains(QString::fromUtf8(c.error))) << f.message().toStdString();
        }
        return;
    }
    const QByteArray actual = pageBytes(renderer.renderText(c.xml));
    const QString goldenPath = QStringLiteral(DESCR_GOLDEN_DIR "/") + QString::fromLatin1(c.name) + u".htm"_s;
    QFile golden(goldenPath);
    if (!golden.exists() && qEnvironmentVariableIsSet("DESCR_WRITE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(actual);
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenPath.toStdString();
    const QByteArray expected = golden.readAll();
    const QStringList a = lines(actual), e = lines(expected);
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i)
        ASSERT_EQ(e.value(i).toStdString(), a.value(i).toStdString()) << "line " << i + 1;
    EXPECT_EQ(expected, actual) << "same lines, different bytes";
}

// Pages are UTF-8 without a byte-order mark, and every line ends in CR LF.
TEST_F(Renderer, PageBytesAreUtf8WithCrLfOnEveryLine)
{
    EXPECT_EQ(pageBytes(u"a\nб\r\nc\rd"_s), QByteArray("a\r\n\xD0\xB1\r\nc\r\nd\r\n"));
    EXPECT_EQ(pageBytes(u"x\r\n"_s), QByteArray("x\r\n"));
    EXPECT_EQ(pageBytes(QString()), QByteArray());
    const QString path = shop + u"/Files/apendix5.htm"_s;
    writePage(path, u"старое"_s);
    writeGoodsPage(shop, 5, u"новое\nвторое"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), u"новое\r\nвторое\r\n"_s.toUtf8());
}

const QString attrs3 = u"template_type=\"3\" template=\"Gallery\" col_big=\"2\" col_small=\"3\""_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, Renderer,
    ::testing::Values(
        // Five big pictures in two columns: breaks after the second and fourth.
        RenderCase{"five_big_two_columns",
                   document(u"template_type=\"1\" col_big=\"2\""_s,
                            image(0, u"b1"_s, u"Один"_s) + image(0, u"b2"_s) + image(0, u"b3"_s) +
                                image(0, u"b4"_s) + image(0, u"b5"_s)),
                   nullptr},
        // Four big pictures in two columns: a break after the second only;
        // small pictures in one column: a break after every one but the last.
        RenderCase{"four_big_two_columns_small_one",
                   document(u"template_type=\"1\" col_big=\"2\" col_small=\"1\""_s,
                            image(0, u"b1"_s) + image(1, u"s1"_s) + image(0, u"b2"_s) + image(0, u"b3"_s) +
                                image(1, u"s2"_s) + image(0, u"b4"_s) + image(1, u"s3"_s)),
                   nullptr},
        // Links: 800x600 gives 850,650; an unreadable file 550,450; a small
        // picture gets its link too; a big picture followed by a small one gets
        // none; the last picture, a big one, is compared with itself.
        RenderCase{"enlarged_links",
                   document(u"template_type=\"1\""_s,
                            image(0, u"b1"_s) + image(2, u"store_apendix_large7_1"_s) + image(0, u"b2"_s) +
                                image(1, u"s1"_s) + image(2, u"store_apendix_large7_2"_s) + image(0, u"b3"_s) +
                                image(2, u"missing9_1"_s) + image(7, u"odd"_s) + image(0, u"b4"_s)),
                   nullptr},
        // template_type 3 uses Template3 whatever "template" says; 5 and 7 the own folder.
        RenderCase{"layout_3_ignores_template", document(attrs3, image(0, u"b1"_s)), nullptr},
        RenderCase{"layout_5_own_folder",
                   document(u"template_type=\"5\" template=\"Gallery\""_s, image(1, u"s1"_s)), nullptr},
        RenderCase{"layout_7_own_folder",
                   document(u"template_type=\"7\" template=\"Gallery\" col_big=\"abc\""_s, {}), nullptr},
        // "{TITLE}" in the text becomes the title; "{INFO}" stays for the storefront;
        // a title outside Windows-1251 stays as it is; defaults for absent values.
        RenderCase{"placeholders_in_text_and_defaults",
                   u"<Appendix title=\"€ &lt;b&gt; 日本\" template_type=\"1\"><Images/>"
                   u"<Description>&lt;p&gt;{TITLE} — {INFO}&lt;/p&gt;</Description></Appendix>"_s,
                   nullptr},
        // An unreadable template_type counts as 1.
        RenderCase{"unreadable_layout_number", document(u"template_type=\"x\""_s, {}, {}), nullptr},
        // Hostile picture codes get no cell and lend no link.
        RenderCase{"hostile_codes",
                   document(u"template_type=\"1\""_s,
                            image(0, u"a&quot;onclick=&quot;x"_s) + image(0, u"../../etc/passwd"_s) +
                                image(0, u"b1"_s) + image(2, u"x'),alert(1"_s)),
                   nullptr},
        RenderCase{"missing_fragment", document(u"template_type=\"5\" template=\"NoLabel\""_s, {}),
                   "LinkLabel.htm"},
        RenderCase{"missing_layout_folder", document(u"template_type=\"2\""_s, {}), "Template2"},
        RenderCase{"outward_template", document(u"template_type=\"5\" template=\"../Outside\""_s, {}),
                   "../Outside"},
        RenderCase{"separator_template", document(u"template_type=\"5\" template=\"a/b\""_s, {}), "a/b"},
        RenderCase{"symlink_template", document(u"template_type=\"5\" template=\"Outward\""_s, {}), "Outward"},
        RenderCase{"dot_template", document(u"template_type=\"5\" template=\"..\""_s, {}), "\"..\""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The size comes from the frame header, whatever markers stand before it.
TEST(JpegSize, ReadFromTheFrameHeader)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(u"plain.jpg"_s), progressive = dir.filePath(u"progressive.jpg"_s);
    QImage(803, 601, QImage::Format_RGB32).save(plain, "JPEG");
    QImageWriter writer(progressive, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setText(u"Comment"_s, u"long comment before the frame"_s);
    ASSERT_TRUE(writer.write(QImage(17, 1200, QImage::Format_Grayscale8)));
    EXPECT_EQ(jpegSize(plain), QSize(803, 601));
    EXPECT_EQ(jpegSize(progressive), QSize(17, 1200));
    EXPECT_FALSE(jpegSize(dir.filePath(u"missing.jpg"_s)).isValid());
    QFile png(dir.filePath(u"png.jpg"_s));
    QImage(5, 5, QImage::Format_RGB32).save(&png, "PNG");
    EXPECT_FALSE(jpegSize(png.fileName()).isValid());
}

} // namespace
