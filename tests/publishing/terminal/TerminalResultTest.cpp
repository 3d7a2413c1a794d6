// Reading the terminal's reply document into the in-memory result.
#include "publishing/terminal/TerminalResult.h"

#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace publishing::terminal;

namespace {

QByteArray win1251(const QString &text)
{
    return platform::Win1251::encode(text);
}

TEST(TerminalReply, ColumnsAndRowsInOrder)
{
    QByteArray doc = "<R><FIELDS><F name=\"id\"/><F name=\"name\"/><F name=\"price\"/></FIELDS><TABLE>";
    for (int i = 1; i <= 10; ++i)
        doc += "<ROW id=\"" + QByteArray::number(i) + "\" name=\"g" + QByteArray::number(i) +
               "\" price=\"1.5\"/>";
    doc += "</TABLE></R>";
    const auto result = readTerminalReply(doc);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->columns, (QStringList{u"id"_s, u"name"_s, u"price"_s}));
    EXPECT_EQ(result->rows, 10);
    EXPECT_EQ(result->cell(9, 0), u"10"_s);
    EXPECT_EQ(result->cell(9, 1), u"g10"_s);
    EXPECT_EQ(result->cell(0, 2), u"1.5"_s);

    TerminalResultModel model;
    model.setResult(*result);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"name"_s);
    EXPECT_EQ(model.index(4, 1).data().toString(), u"g5"_s);
}

// Attributes are matched by name, not position; a repeated name fills its
// columns in order; a name no column has is left out; a missing one stays empty.
TEST(TerminalReply, AttributesFindTheirColumnsByName)
{
    const auto result = readTerminalReply(
        "<R><FIELDS><F name=\"a\"/><F name=\"x\"/><F name=\"x\"/><F name=\"b\"/></FIELDS><TABLE>"
        "<ROW b=\"B\" x=\"1\" stray=\"?\" x=\"2\" a=\"A\"/>"
        "<ROW x=\"only\"/>"
        "</TABLE></R>");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->columns, (QStringList{u"a"_s, u"x"_s, u"x"_s, u"b"_s}));
    EXPECT_EQ(result->cells, (QList<QString>{u"A"_s, u"1"_s, u"2"_s, u"B"_s, {}, u"only"_s, {}, {}}));
}

// The server names columns as the statement made them; names that are no
// SQL identifier (or are hostile SQL) and long values are shown as sent.
TEST(TerminalReply, NamesAndValuesStayAsSent)
{
    const QString hostile = u"x\"; DROP TABLE goods; --"_s;
    const QString longValue(5000, u'я');
    QByteArray doc = "<R><FIELDS><F name=\"x&quot;; DROP TABLE goods; --\"/><F name=\"Цена\"/></FIELDS>"
                     "<TABLE><ROW Цена=\"" +
                     win1251(longValue) + "\"/></TABLE></R>";
    doc.replace("Цена", win1251(u"Цена"_s));
    const auto result = readTerminalReply(doc);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->columns, (QStringList{hostile, u"Цена"_s}));
    EXPECT_EQ(result->cell(0, 1), longValue) << "Windows-1251 without a declaration, nothing cut";

    const auto declared =
        readTerminalReply("<?xml version=\"1.0\" encoding=\"utf-8\"?><R><FIELDS><F name=\"n\"/></FIELDS>"
                          "<TABLE><ROW n=\"" +
                          u"ёж"_s.toUtf8() + "\"/></TABLE></R>");
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->cell(0, 0), u"ёж"_s);
}

TEST(TerminalReply, RepliesWithoutAResult)
{
    struct Case
    {
        const char *reply;
        bool result;
        int rows;
    };
    const Case cases[] = {
        {"<R><FIELDS><F name=\"a\"/></FIELDS><TABLE/></R>", true, 0}, // columns, no rows
        {"<R><FIELDS/><TABLE><ROW a=\"1\"/></TABLE></R>", false, 0},
        {"<R><TABLE><ROW a=\"1\"/></TABLE></R>", false, 0},
        // Columns without a table: a result of no rows, which replaces the one shown.
        {"<R><FIELDS><F name=\"a\"/></FIELDS></R>", true, 0},
        {"<R/>", false, 0},
    };
    for (const Case &c : cases) {
        const auto result = readTerminalReply(c.reply);
        EXPECT_EQ(bool(result), c.result) << c.reply;
        if (result) {
            EXPECT_EQ(result->rows, c.rows) << c.reply;
        }
    }
    EXPECT_THROW(readTerminalReply("<R><FIELDS>"), platform::Failure);
    EXPECT_THROW(readTerminalReply("not a document"), platform::Failure);
}

// A small reply that names more cells than can be shown is refused with a
// clear message instead of taking the memory of them all.
TEST(TerminalReply, ResultsPastTheCellCapAreRefused)
{
    QByteArray fields = "<R><FIELDS>";
    for (int c = 0; c < 2000; ++c)
        fields += "<F name=\"c" + QByteArray::number(c) + "\"/>";
    fields += "</FIELDS><TABLE>";
    const QByteArray rows = QByteArray("<W/>").repeated(2001);
    try {
        readTerminalReply(fields + rows + "</TABLE></R>");
        ADD_FAILURE() << "accepted";
    } catch (const platform::Failure &failure) {
        EXPECT_TRUE(failure.message().startsWith(u"Результат запроса слишком велик"_s)) << failure.message().toStdString();
    }
    // Well under the cap is shown.
    const auto result = readTerminalReply(fields + QByteArray("<W/>").repeated(500) + "</TABLE></R>");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rows, 500);
}

TEST(TerminalReply, ReportsProgressUpToTheLastRow)
{
    QByteArray doc = "<R><FIELDS><F name=\"a\"/></FIELDS><TABLE>";
    for (int i = 0; i < 5000; ++i)
        doc += "<ROW a=\"1\"/>";
    doc += "</TABLE></R>";
    QList<qint64> seen;
    const auto result = readTerminalReply(doc, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 5000);
        seen.append(done);
        return true;
    });
    ASSERT_TRUE(result);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), 5000);
}

} // namespace
