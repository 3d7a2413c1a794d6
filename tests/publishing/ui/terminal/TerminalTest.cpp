// The database terminal against the stand-in storefront, which runs each
// statement on its own database.
#include "tests/publishing/ui/ServerWindowFixture.h"
#include "tests/support/FindChild.h"

#include "core/widgets/DataGrid.h"
#include "publishing/terminal/TerminalResult.h"
#include "publishing/ui/terminal/UnitTerminal.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <iostream>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::ScriptedReply;

namespace {

// Ten rows of three columns, on several lines as a user types it.
const QString kTenRows = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)\n"
                         "SELECT i AS id, 'g' || i AS name,\n"
                         "       i * 2 AS price FROM n"_s;

// Fixture that builds and shows a new terminal for each test, and helpers to run a statement and
// read the counts and the column titles.
class Terminal : public publishingtest::ServerWindowFixture
{
protected:
    void SetUp() override
    {
        ServerWindowFixture::SetUp();
        // Cleared after the base setup so each test's message checks start from zero.
        responder().reset();
        terminal = std::make_unique<publishing::TFTerminal>(nullptr, services(menu.get()));
        terminal->show();
    }

    void TearDown() override
    {
        terminal.reset();
        ServerWindowFixture::TearDown();
    }

    // The whole text goes in as typed, line breaks included. The checks right after each call read
    // the result with no wait, so the reply is handled by the time the click returns.
    void run(const QString &statement)
    {
        child<QPlainTextEdit>(terminal.get(), "MSQL")->setPlainText(statement);
        child<QPushButton>(terminal.get(), "BRun")->click();
    }

    // Records, fields and cells, in that order. Cells are records times fields.
    QStringList counts() const
    {
        return {child<QLabel>(terminal.get(), "LRecords")->text(),
                child<QLabel>(terminal.get(), "LFields")->text(),
                child<QLabel>(terminal.get(), "LCells")->text()};
    }

    // Collects the grid's horizontal header text for each model column, in column order.
    QStringList titles() const
    {
        QStringList names;
        for (int i = 0; i < child<core::DataGrid>(terminal.get(), "DBGrid")->model()->columnCount(); ++i)
            names.append(child<core::DataGrid>(terminal.get(), "DBGrid")
                             ->model()
                             ->headerData(i, Qt::Horizontal)
                             .toString());
        return names;
    }

    std::unique_ptr<publishing::TFTerminal> terminal;
};

TEST_F(Terminal, ASelectFillsTheGridAndTheCounts)
{
    run(kTenRows);
    // Ten rows of three columns give 10 × 3 = 30 cells.
    EXPECT_EQ(counts(), (QStringList{u"Записей: 10"_s, u"Полей: 3"_s, u"Ячеек: 30"_s}));
    EXPECT_EQ(titles(), (QStringList{u"id"_s, u"name"_s, u"price"_s}));
    // Row 9 holds i = 10, so its name column is "g10".
    EXPECT_EQ(child<core::DataGrid>(terminal.get(), "DBGrid")->model()->index(9, 1).data().toString(),
              u"g10"_s);
    // Each column starts 80 pixels wide.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(child<core::DataGrid>(terminal.get(), "DBGrid")->columnWidth(column), 80);
    EXPECT_FALSE(child<QProgressBar>(terminal.get(), "PBLoad")->isVisible());
    EXPECT_TRUE(child<QPushButton>(terminal.get(), "BRun")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(terminal.get(), "BClose")->isEnabled());
    EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();

    // The statement went whole, line breaks as typed, as the command alone.
    const auto requests = standIn().requests();
    // Exactly one request was sent, to terminal.php, with only the code and command parts.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].script, u"/admin/terminal.php"_s);
    EXPECT_EQ(requests[0].part("command")->content, kTenRows.toUtf8());
    EXPECT_EQ(requests[0].partNames(), (QList<QByteArray>{"code", "command"}));

    // No rows still gives one field, and 0 × 1 = 0 cells.
    run(u"SELECT 1 AS a WHERE 0"_s);
    EXPECT_EQ(counts(), (QStringList{u"Записей: 0"_s, u"Полей: 1"_s, u"Ячеек: 0"_s}));
    EXPECT_EQ(titles(), QStringList{u"a"_s});
}

// Column names are the statement's: repeated ones and ones that would be
// hostile SQL here reach the titles as they are, and nothing breaks.
TEST_F(Terminal, RepeatedAndHostileNamesShowAsTheyAre)
{
    // A 400-character value checks that nothing shortens cell text.
    const QString longValue(400, u'ж');
    run(u"SELECT 1 AS x, 2 AS x, 'v' AS \"Цена--\", 4 AS \"goods.id\", '%1' AS \"order\""_s.arg(longValue));
    EXPECT_EQ(titles(), (QStringList{u"x"_s, u"x"_s, u"Цена--"_s, u"goods.id"_s, u"order"_s}));
    const QAbstractItemModel *model = child<core::DataGrid>(terminal.get(), "DBGrid")->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), u"1"_s);
    EXPECT_EQ(model->index(0, 1).data().toString(), u"2"_s);
    EXPECT_EQ(model->index(0, 2).data().toString(), u"v"_s);
    EXPECT_EQ(model->index(0, 4).data().toString(), longValue) << "a long value is not cut";
    // One row of five columns gives five cells.
    EXPECT_EQ(counts(), (QStringList{u"Записей: 1"_s, u"Полей: 5"_s, u"Ячеек: 5"_s}));
}

// A statement without a result, an error and a reply without a result all
// leave the last result shown; only the first says anything on success.
TEST_F(Terminal, OtherRepliesKeepThePreviousResult)
{
    run(kTenRows);
    ASSERT_EQ(counts().first(), u"Записей: 10"_s);

    // A statement with no result set gives one information message and keeps the ten-row result.
    run(u"CREATE TABLE IF NOT EXISTS terminal_note (a TEXT)"_s);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(responder().messages()[0].text, u"Запрос был успешно выполнен"_s);
    EXPECT_EQ(responder().messages()[0].caption, u"Терминал базы данных"_s);
    EXPECT_EQ(counts().first(), u"Записей: 10"_s);

    run(u"SELECT * FROM no_such_table"_s);
    ASSERT_EQ(responder().messages().size(), 2);
    EXPECT_TRUE(responder().messages()[1].text.contains(u"no such table"_s))
        << responder().messages()[1].text.toStdString();
    EXPECT_TRUE(child<QPushButton>(terminal.get(), "BRun")->isEnabled());
    EXPECT_EQ(counts().first(), u"Записей: 10"_s);

    // This reply has rows but no fields or table, so it counts as no result and shows nothing.
    standIn().queue(ScriptedReply::raw("RETURN_VALUE\n<RESULT><ROWS/></RESULT>"));
    run(u"SHOW NOTHING"_s);
    EXPECT_EQ(responder().messages().size(), 2) << "no message for a reply without a result";
    EXPECT_EQ(counts().first(), u"Записей: 10"_s);
    EXPECT_EQ(child<core::DataGrid>(terminal.get(), "DBGrid")->model()->rowCount(), 10);

    // Shown again, the window starts without a result.
    terminal->reject();
    terminal->show();
    EXPECT_EQ(child<core::DataGrid>(terminal.get(), "DBGrid")->model()->rowCount(), 0);
    EXPECT_EQ(counts(), (QStringList{u"Записей:"_s, u"Полей:"_s, u"Ячеек:"_s}));
}

TEST_F(Terminal, AHundredThousandRowsAreShownWhole)
{
    // Builds a reply of 10 fields and 100000 rows. Cell (r, c) holds "value " followed by r × 10 +
    // c, so the last cell, r = 99999 and c = 9, holds "value 999999".
    QByteArray doc = "<RESULT><FIELDS>";
    for (int c = 0; c < 10; ++c)
        doc += "<FIELD name=\"col" + QByteArray::number(c) + "\"/>";
    doc += "</FIELDS><TABLE>";
    // Reserving the space up front stops the loop from growing the array over and over.
    doc.reserve(20 * 1024 * 1024);
    for (int r = 0; r < 100000; ++r) {
        doc += "<ROW";
        for (int c = 0; c < 10; ++c)
            doc += " col" + QByteArray::number(c) + "=\"value " + QByteArray::number(r * 10 + c) + "\"";
        doc += "/>";
    }
    doc += "</TABLE></RESULT>";
    standIn().queue(ScriptedReply::zipResult("terminal_result_0000000000000000", doc));

    // The time is a printed figure, not a check: tests share the machine with
    // other work, and a loaded machine would fail a wall-clock limit at random.
    QElapsedTimer timer;
    timer.start();
    run(u"SELECT * FROM big"_s);
    // A forced repaint puts the drawing of the visible rows inside the timed span.
    child<core::DataGrid>(terminal.get(), "DBGrid")->viewport()->repaint();
    std::cout << "[ figure ] 100000 x 10 reply (" << doc.size() / 1024 << " KiB) requested and shown in "
              << timer.elapsed() << " ms (limit 3000 ms)\n";
    // 100000 × 10 gives 1000000 cells.
    EXPECT_EQ(counts(), (QStringList{u"Записей: 100000"_s, u"Полей: 10"_s, u"Ячеек: 1000000"_s}));
    EXPECT_EQ(child<core::DataGrid>(terminal.get(), "DBGrid")->model()->index(99999, 9).data().toString(),
              u"value 999999"_s);
}

} // namespace
