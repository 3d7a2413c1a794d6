/*
 * Tests the KX5 goods-file check. readKx5 parses a file built by the kx5 helper, and checkKx5File
 * turns each wrong attribute into a line, in the check's own order of lists and attributes rather
 * than the file's. Picture names the reader refused are reported at the picture that holds them.
 * readKx5 throws Kx5Refused for an earlier format version. The kept lines stop at kKeptFaultLines
 * and a closing line counts the rest, and incomingTree builds a depth-limited tree from rows given
 * in any order.
 */
#include "exchange/kx5/Kx5Check.h"
#include "exchange/kx5/Kx5LinkTrees.h"
#include "exchange/kx5/Kx5Reader.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace exchange::kx5;

namespace {

// Wraps a body in the KX5 envelope with the given version attribute and encodes the body with
// Win1251::encode to match the declared windows-1251. The default 2.1 is read; 2.0 is refused.
QByteArray kx5(const QString &body, const char *version = "2.1")
{
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?><KX5 version=\"" + QByteArray(version) +
           "\"><GoodsList>" + platform::Win1251::encode(body) + "</GoodsList></KX5>";
}

// Joins the lines with newlines, so comparing two strings prints the whole list readably on
// failure.
std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

TEST(Kx5Check, ListsEveryFaultOfTheFileInTheOrderOfTheListsAndAttributes)
{
    const QTemporaryDir dir;
    const QString pictures = dir.filePath(u"files_f.xml"_s);
    // Both picture folders exist but are empty. store7.jpg is not reported, so a plain name is not
    // faulted just because its file is absent.
    QDir().mkpath(pictures + u"/shop_files"_s);
    QDir().mkpath(pictures + u"/base_files"_s);
    // Goods #7 carries a fault of every kind, in an order other than the check's.
    const QString goods7 =
        u"<Goods name=\"\" id=\"x7\"><GoodsSet><Set goods_id=\"1\"/><Set goods_id=\"2\"/><Set how=\"1\"/></GoodsSet>"
        u"<GoodsCatalogue><Place pos=\"1\"/></GoodsCatalogue>"
        u"<GoodsFeature><Trait info_id=\"1\" value_id=\"0\"/></GoodsFeature>"
        u"<Appendix template_type=\"-1\"><Images><Image type=\"0\"><Icon icon_file=\"..\\evil.jpg\"/></Image>"
        u"<Image/></Images></Appendix>"
        u"<Icon icon_file=\"store7.jpg\" base_file=\"../../x.jpg\" border_file=\"../../.bashrc\"/></Goods>"_s;
    // Goods 1 to 6 are valid and only fill places, so that goods7 is the seventh Goods tag. The
    // goods after it repeats id 3 and is reported as Goods #8.
    QString goods;
    for (int i = 1; i <= 6; ++i)
        goods += u"<Goods id=\"%1\" name=\"g\"/>"_s.arg(i);
    goods += goods7 + u"<Goods id=\"3\" name=\"повтор\"/>"_s;
    // Faults in the lists: Value id 1 repeated (#2), a Value without a name whose Icon has no
    // icon_file (#3), Info #2 repeating id 1 with parent_id x, a Topic with id 1.5, a Topic with
    // parent_id -1 and no name, a repeated Currency id, and a Provider without an id.
    const QByteArray bytes = kx5(
        u"<Feature><Info id=\"1\" parent_id=\"0\" name=\"Цвет\"><Value id=\"1\" name=\"a\"/><Value id=\"1\" name=\"b\"/>"
        u"<Value id=\"2\"><Icon/></Value></Info><Info id=\"1\" parent_id=\"x\" name=\"Вес\"/></Feature>"
        u"<Catalogue><Topic id=\"1.5\" parent_id=\"0\" name=\"Чай\"/><Topic id=\"2\" parent_id=\"-1\"/></Catalogue>"
        u"<Currencies><Currency id=\"1\" name=\"RUB\"/><Currency id=\"1\" name=\"USD\"/></Currencies>"
        u"<Providers><Provider name=\"Поставщик\"/></Providers><Store>"_s +
        goods + u"</Store>"_s);
    const Kx5File file = readKx5(bytes, pictures);
    // Goods #7's lines come in the check's order (Icon, id, Appendix, Image, Trait, Place, Set),
    // not the file's. Its first two Sets name existing goods and give no line; the third lacks
    // goods_id.
    EXPECT_EQ(lines(checkKx5File(file).shownLines()), lines({
        u"Wrong value attribute \"id\" for tag <Value> #2 <Info> #1"_s,
        u"Wrong value attribute \"name\" for tag <Value> #3 <Info> #1"_s,
        u"Wrong value attribute \"icon_file\" for tag <Icon> for <Value> #3 <Info> #1"_s,
        u"Wrong value attribute \"id\" for tag <Info> #2"_s,
        u"Wrong value attribute \"parent_id\" for tag <Info> #2"_s,
        u"Wrong value attribute \"id\" for tag <Topic> #1"_s,
        u"Wrong value attribute \"parent_id\" for tag <Topic> #2"_s,
        u"Wrong value attribute \"name\" for tag <Topic> #2"_s,
        u"Wrong value attribute \"id\" for tag <Currency> #2"_s,
        u"Wrong value attribute \"id\" for tag <Provider> #1"_s,
        u"Wrong value attribute \"base_file\" for tag <Icon>, <Goods> #7"_s,
        u"Wrong value attribute \"border_file\" for tag <Icon>, <Goods> #7"_s,
        u"Wrong value attribute \"id\" for tag <Goods> #7"_s,
        u"Wrong value attribute \"template_type\" for tag <Appendix>, <Goods> #7"_s,
        u"Wrong value attribute \"icon_file\" for tag <Icon>, <Image> #1, <Goods> #7"_s,
        u"Wrong value attribute \"type\" for tag <Image> #2, <Goods> #7"_s,
        u"Wrong value attribute \"value_id\" for tag <Trait> #1, <Goods> #7"_s,
        u"Wrong value attribute \"topic_id\" for tag <Place> #1, <Goods> #7"_s,
        u"Wrong value attribute \"goods_id\" for tag <Set> #3, <Goods> #7"_s,
        u"Wrong value attribute \"id\" for tag <Goods> #8"_s,
    }));
}

// A source or frame name the reader refused is named at its own picture, in
// the check's order of the lists, whatever their order in the file.
TEST(Kx5Check, ARefusedSourceOrFrameNameIsNamedAtItsPicture)
{
    // Every Icon shares one valid icon_file, so only the source and frame names differ between
    // them.
    const QString fine = u"icon_file=\"store1.jpg\""_s;
    // The file lists Store, then Catalogue, then Feature. The lines still come Value first, then
    // Topic, then Goods, and the first Image of the goods gives none.
    const Kx5File file = readKx5(kx5(
        u"<Store><Goods id=\"1\" name=\"g\"><Icon "_s + fine +
        u"/><Appendix template_type=\"1\"><Images><Image type=\"0\"><Icon "_s + fine +
        u"/></Image><Image type=\"0\"><Icon "_s + fine +
        u" border_file=\"../frame.png\"/></Image></Images></Appendix></Goods></Store>"
        u"<Catalogue><Topic id=\"1\" parent_id=\"0\" name=\"t\"><Icon "_s +
        fine + u" base_file=\"../x.jpg\"/></Topic></Catalogue>"
        u"<Feature><Info id=\"1\" parent_id=\"0\" name=\"i\"><Value id=\"1\" name=\"v\"/>"
        u"<Value id=\"2\" name=\"w\"><Icon "_s +
        fine + u" base_file=\"x\" border_file=\"a/b.png\"/></Value></Info></Feature>"_s));
    EXPECT_EQ(lines(checkKx5File(file).shownLines()), lines({
        u"Wrong value attribute \"base_file\" for tag <Icon> for <Value> #2 <Info> #1"_s,
        u"Wrong value attribute \"border_file\" for tag <Icon> for <Value> #2 <Info> #1"_s,
        u"Wrong value attribute \"base_file\" for tag <Icon>, <Topic> #1"_s,
        u"Wrong value attribute \"border_file\" for tag <Icon>, <Image> #2, <Goods> #1"_s,
    }));
}

TEST(Kx5Check, AFileOfAnEarlierVersionGivesTheVersionLineAlone)
{
    // Version 2.0 is refused while reading, before any check, so readKx5 must throw; reaching FAIL
    // means the file was read.
    const QByteArray bytes = kx5(u"<Store><Goods/></Store>"_s, "2.0");
    try {
        readKx5(bytes);
        FAIL() << "version 2.0 was read";
    } catch (const Kx5Refused &refused) {
        // Both the reason code and the exact message shown to the user are fixed.
        EXPECT_EQ(refused.reason(), Refusal::WrongVersion);
        EXPECT_EQ(refused.message(), u"Используется ранняя версия формата KX5, данные не могут быть загружены."_s);
    }
}

TEST(Kx5Check, ACleanFileHasNoLines)
{
    // The Set names goods 1 inside goods 1 itself, and this gives no line either.
    const Kx5File file = readKx5(kx5(
        u"<Feature><Info id=\"1\" parent_id=\"0\" name=\"a\"><Value id=\"1\" name=\"v\"/></Info>"
        u"<Info id=\"2\" parent_id=\"0\" name=\"b\"><Value id=\"1\" name=\"v\"/></Info></Feature>"
        u"<Store><Goods id=\"1\" name=\"g\"><GoodsSet><Set goods_id=\"1\"/></GoodsSet></Goods></Store>"_s));
    // Value ids repeat across characteristics: they are unique within their own.
    EXPECT_EQ(checkKx5File(file).shownLines(), QStringList());
}

// A file with faults beyond the kept lines: the first lines in the check's
// order, then one line that counts the rest, its noun agreeing with the count.
TEST(Kx5Check, AFileWithMoreFaultsThanTheKeptLinesShowsTheFirstLinesAndCountsTheRest)
{
    // more is how many faults lie beyond the kept lines. closing is the expected last shown line,
    // whose noun form follows the count: 1 and 21 take one form; 2, 4, 22 and 123 another; 5, 11,
    // 14, 111 and 112 a third.
    const struct
    {
        int more;
        const char16_t *closing; // nullptr: no closing line
    } cases[] = {
        {0, nullptr},
        {1, u"... и ещё 1 замечание"},
        {2, u"... и ещё 2 замечания"},
        {4, u"... и ещё 4 замечания"},
        {5, u"... и ещё 5 замечаний"},
        {11, u"... и ещё 11 замечаний"},
        {14, u"... и ещё 14 замечаний"},
        {21, u"... и ещё 21 замечание"},
        {22, u"... и ещё 22 замечания"},
        {111, u"... и ещё 111 замечаний"},
        {112, u"... и ещё 112 замечаний"},
        {123, u"... и ещё 123 замечания"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.more);
        // A section without its name (one fault), then currencies without a
        // name, one fault each: the kept lines end among the currencies.
        QString body = u"<Currencies>"_s;
        // The nameless Topic gives one fault and each currency one more, so faults total
        // kKeptFaultLines + more. For example, with more = 2 the file holds kKeptFaultLines + 1
        // currencies, the topic's line and kKeptFaultLines - 1 currency lines are kept, and 2 are
        // not.
        const qsizetype currencies = kKeptFaultLines - 1 + c.more;
        for (qsizetype i = 1; i <= currencies; ++i)
            body += u"<Currency id=\"%1\"/>"_s.arg(i);
        // The Catalogue stands after the Currencies in the file, yet its fault is the first line,
        // since the check lists sections before currencies.
        body += u"</Currencies><Catalogue><Topic id=\"1\" parent_id=\"0\"/></Catalogue>"_s;
        const Kx5CheckLog log = checkKx5File(readKx5(kx5(body)));
        ASSERT_EQ(log.lines.size(), kKeptFaultLines);
        EXPECT_EQ(log.notKept, c.more);
        EXPECT_FALSE(log.isEmpty());
        EXPECT_EQ(log.lines.first(), u"Wrong value attribute \"name\" for tag <Topic> #1"_s);
        // The last kept line is currency number kKeptFaultLines - 1, as one kept line went to the
        // topic.
        EXPECT_EQ(log.lines.last(),
                  u"Wrong value attribute \"name\" for tag <Currency> #%1"_s.arg(kKeptFaultLines - 1));
        const QStringList shown = log.shownLines();
        // With more = 0 no closing line is added, and shownLines equals lines.
        if (c.closing) {
            ASSERT_EQ(shown.size(), kKeptFaultLines + 1);
            EXPECT_EQ(shown.last(), QString::fromUtf16(c.closing));
        } else {
            EXPECT_EQ(shown, log.lines);
        }
    }
}

TEST(Kx5Trees, IncomingRowsHangUnderTheirParentsWhereverTheyStandAndOrphansAndCyclesStayOut)
{
    // Row 5 comes before its parent 9, row 4 points at a parent 77 that no row has, and rows 6 and
    // 7 are each other's parents.
    const QList<IncomingRow> rows = {
        {5, 9, u"child of a later row"_s, false}, {1, 0, u"top"_s, true},  {2, 1, u"a"_s, false},
        {9, 0, u"second top"_s, true},           {3, 1, u"b"_s, false},   {4, 77, u"orphan"_s, false},
        {6, 7, u"cycle 6"_s, false},              {7, 6, u"cycle 7"_s, false}, {8, 5, u"grandchild"_s, false},
    };
    // The expected tree lists the top rows in row order, each followed by its subtree. Row 5 hangs
    // under 9 though it came first, and row 8 sits under 5 at depth 2. The orphan 4 and the cycle
    // 6 and 7 are left out.
    const LinkNodes tree = incomingTree(rows, 0, 2);
    const LinkNodes expected = {
        {1, u"top"_s, 0, 0}, {2, u"a"_s, 1, 2}, {3, u"b"_s, 1, 2}, {9, u"second top"_s, 0, 0},
        {5, u"child of a later row"_s, 1, 2}, {8, u"grandchild"_s, 2, 2},
    };
    EXPECT_EQ(tree, expected);
}

} // namespace
