// Vendwatch's two polls at the size of a busy shop, each beside its raw cost
// measured in the same run:
//   - a statistics reply of 100,000 rows over all kinds loaded into the cache,
//     against the same bytes decoded from Windows-1251 (the storefront's code
//     page, which a reply without a declaration is read in) and parsed by
//     pugixml, plus a bare prepared insert of the same rows (target: at most 2x);
//   - a day of 20,000 visits shown by the real window (offscreen) from the
//     stand-in (started with --no-record): the whole under 5 s, and the last
//     1,000 rows at most 1.5x the first 1,000 (a flat cost per row). A poll of
//     the day before goes first, untimed, so the first 1,000 do not carry
//     what only the first poll costs (the connection, the first tree rows).
//     The first and the last 1,000 are each the median of three polls of
//     1,000 rows: one poll of 40 ms swings by half with the machine's load.
//
//   bench_watch
#include "bench/BareInsert.h"
#include "bench/BenchHelpers.h"
#include "bench/PlainDecoder.h"
#include "core/base/ProgramIni.h"
#include "core/shopdb/ShopRegistry.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/TrayService.h"
#include "tests/storefront/client/StandIn.h"
#include "watch/StatCache.h"
#include "watch/stats/StatKinds.h"
#include "watch/log/VisitorLog.h"
#include "watch/ui/UnitMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>

using namespace Qt::StringLiterals;

bool benchReportClick(const QString &folder); // BenchReports.cpp

namespace {

double watchSeconds(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

bool report(const char *what, double s, double raw, double ratioTarget)
{
    const double ratio = s / std::max(raw, 1e-6);
    std::printf("%-46s %8.3f s  raw %8.3f s  ratio %5.2f  target %4.1f  %s\n", what, s, raw, ratio, ratioTarget,
                ratio <= ratioTarget ? "ok" : "OVER");
    return ratio <= ratioTarget;
}

// Rows per table: 100,000 over the 22 tables; dates differ row by row (the
// visitor tables allow one row per date).
// The bare insert binds one fixed date to every row, which the one-row-per-date
// key of the visitor tables refuses: their copies for the bare run keep the key
// on the period column but bind it as the row number (an integer key instead
// of a date text: the same index upkeep, a few bytes less per row).
std::deque<std::vector<core::db::ColumnDef>> g_bareColumns;
std::deque<core::db::TableDef> g_bareTables;

const core::db::TableDef *bareTableOf(const core::db::TableDef *def)
{
    if (def->primaryKey.empty())
        return def;
    std::vector<core::db::ColumnDef> &columns = g_bareColumns.emplace_back(def->columns.begin(), def->columns.end());
    columns.front().kind = core::db::ColumnKind::Integer;
    return &g_bareTables.emplace_back(core::db::TableDef{def->name, columns, def->primaryKey, {}});
}

QByteArray statReply(std::vector<bench::TableFill> &fills)
{
    const auto tables = watch::statTables();
    const qint64 perTable = 100000 / qint64(tables.size()) + 1;
    QByteArray xml = "<STAT>";
    const QDate base(2000, 1, 1);
    for (const watch::StatKind &kind : watch::statKinds()) {
        for (const watch::StatPeriod &period : kind.periods) {
            const core::db::TableDef *def = watch::statTable(QString(period.table));
            bench::TableFill fill{bareTableOf(def), {}, perTable, 0};
            for (int c = 0; c < int(def->columns.size()); ++c)
                fill.columns.push_back(c);
            fills.push_back(fill);
            xml += '<' + QByteArray(period.element.data(), period.element.size()) + '>';
            for (qint64 i = 0; i < perTable; ++i) {
                xml += "<r";
                for (const core::db::ColumnDef &column : def->columns) {
                    const QByteArray name(column.name.data(), column.name.size());
                    QByteArray value;
                    switch (column.kind) {
                    case core::db::ColumnKind::Date: value = base.addDays(i).toString(u"yyyy-MM-dd"_s).toLatin1(); break;
                    case core::db::ColumnKind::Integer: value = QByteArray::number(i % 977); break;
                    case core::db::ColumnKind::Decimal2: value = QByteArray::number(double(i % 5000) + 0.25, 'f', 2); break;
                    default: value = "www.example-" + QByteArray::number(i % 311) + ".ru"; break;
                    }
                    xml += ' ' + name + "=\"" + value + '"';
                }
                xml += "/>";
            }
            xml += "</" + QByteArray(period.element.data(), period.element.size()) + '>';
        }
    }
    xml += "</STAT>";
    return xml;
}

bool benchStatistics(const QString &folder)
{
    std::vector<bench::TableFill> fills;
    const QByteArray xml = statReply(fills);
    watch::StatCache cache;
    cache.recreate(folder + u"/shop"_s);
    QSqlDatabase db = cache.database();

    QElapsedTimer clock;
    clock.start();
    watch::loadStatReply(db, xml, QList<bool>(8, true));
    const double load = watchSeconds(clock);

    const bench::PlainDecoder decode;
    clock.restart();
    const std::string utf8 = decode(xml);
    pugi::xml_document doc;
    doc.load_buffer(utf8.data(), utf8.size());
    const double parse = watchSeconds(clock);
    const bench::BareRun bare = bench::bareInsert(folder + u"/bare.db"_s, fills);
    qint64 rows = 0;
    for (const bench::TableFill &fill : fills)
        rows += fill.rows;
    std::printf("statistics reply: %lld rows, %.1f MB; decode and parse %.3f s, bare insert %.3f s\n", rows,
                double(xml.size()) / 1048576.0, parse, bare.total);
    return report("statistics reply loaded into the cache", load, parse + bare.total, 2.0);
}

QByteArray visitRows(int from, int count, const QByteArray &date = "05.03.2024", const QByteArray &dateId = "5")
{
    QByteArray rows;
    for (int i = from; i < from + count; ++i) {
        const QByteArray n = QByteArray::number(i);
        rows += "<v date=\"" + date + "\" time=\"10:00:00\" date_id=\"" + dateId + "\" sid=\"s" + dateId + '-' + n
                + "\" ip=\"10.0." + QByteArray::number(i % 250)
                + ".1\" from_type=\"alien\" from_page=\"http://search.example/?q=" + n
                + "\" user_agent=\"Mozilla/5.0 (X11; Linux x86_64)\" to_type=\"goods\" to_page=\"Стол обеденный " + n + "\"/>";
    }
    return rows;
}

// The floor under the log's flatness: the same rows' lines written into a bare
// text edit with the log's settings (read-only, no undo, lines wrapped, one
// edit per 100 rows, each line a block of its visitor's colour), with the
// first and the last 1,000 of the day timed as the window's are. Each line
// costs a few look-ups in the document's block and fragment trees, which grow
// with the day and leave the processor's caches.
std::pair<double, double> documentAloneFirstAndLast()
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.setUndoRedoEnabled(false);
    watch::VisitorBook book;
    const watch::LogFlags flags{false, true, true, true};
    const auto write = [&](int from, int count) {
        const watch::LogReply reply =
            watch::parseLogReply("<R><VISITS DiffSeconds=\"-6\">" + visitRows(from, count) + "</VISITS></R>");
        QElapsedTimer clock;
        clock.start();
        QTextCursor cursor;
        for (size_t i = 0; i < reply.rows.size(); ++i) {
            if (i % 100 == 0) {
                if (!cursor.isNull())
                    cursor.endEditBlock();
                cursor = QTextCursor(edit.document());
                cursor.beginEditBlock();
                cursor.movePosition(QTextCursor::End);
            }
            const watch::RowEffect effect = book.show(reply.rows[i], flags);
            for (const watch::LogLine &line : effect.lines) {
                const watch::LogColour colour = watch::visitorColour(line.number);
                QTextCharFormat format;
                format.setForeground(QColor(colour.red, colour.green, colour.blue));
                cursor.insertText(edit.document()->isEmpty() ? line.text : QChar(QChar::ParagraphSeparator) + line.text,
                                  format);
            }
        }
        cursor.endEditBlock();
        return watchSeconds(clock);
    };
    const auto threeWrites = [&](int from) {
        std::array<double, 3> times{};
        for (int i = 0; i < 3; ++i)
            times[size_t(i)] = write(from + i * 1000, 1000);
        std::sort(times.begin(), times.end());
        return times[1];
    };
    write(0, 1000); // as the day before
    const double first = threeWrites(0);
    write(3000, 14000);
    return {first, threeWrites(17000)};
}

bool benchVisitorLog(const QString &folder)
{
    testsupport::StandInOptions options;
    options.record = false;
    testsupport::StandIn standIn(options);
    if (!standIn.isRunning()) {
        std::printf("stand-in: %s\n", qPrintable(standIn.startError()));
        return false;
    }
    const QString shopDir = folder + u"/logshop"_s;
    QDir().mkpath(shopDir);
    int id = 0;
    {
        core::ShopRegistry registry(core::ShopRegistry::defaultFile());
        id = registry.add({0, u"Мебель"_s, shopDir, true});
    }
    core::WriteShopIni(shopDir, u"Connect"_s, standIn.baseUrl(), u"ShopUrl"_s);
    platform::secretStore().write(u"5.4.0/Shop"_s + QString::number(id) + u"/Password"_s, u"secret"_s);

    auto *tray = new platform::RecordingTrayService(true);
    auto *sound = new platform::RecordingSoundService;
    watch::TFMain main(tray, sound);
    main.findChild<QTimer *>(u"TMainTimer"_s)->stop();
    main.show();
    const QDateTime now(QDate(2024, 3, 5), QTime(23, 0, 0));
    main.setClock([now] { return now; });
    main.findChild<QComboBox *>(u"CBShop"_s)->setCurrentIndex(0);
    main.CBShopChange();

    const auto poll = [&](const QByteArray &rows) {
        standIn.queue(testsupport::ScriptedReply::zipResult(
            "d41d8cd98f00b204e9800998ecf8427e", "<R><VISITS DiffSeconds=\"-6\">" + rows + "</VISITS></R>"));
        QElapsedTimer clock;
        clock.start();
        main.TTimeLogTimer();
        return watchSeconds(clock);
    };
    poll(visitRows(0, 1000, "04.03.2024", "4")); // the day before: the first poll's own costs
    // Three polls of 1,000 rows from `from` on, the median time and the sum.
    const auto threePolls = [&](int from) {
        std::array<double, 3> times{};
        for (int i = 0; i < 3; ++i)
            times[size_t(i)] = poll(visitRows(from + i * 1000, 1000));
        const double sum = times[0] + times[1] + times[2];
        std::sort(times.begin(), times.end());
        return std::pair{times[1], sum};
    };
    const auto [first, firstSum] = threePolls(0);
    const double middle = poll(visitRows(3000, 14000));
    const auto [last, lastSum] = threePolls(17000);
    const int shown = main.findChild<QTreeWidget *>(u"TVLog"_s)->topLevelItem(0)->childCount();
    std::printf("visitor log: %d visitors shown; first 3,000 %.3f s, next 14,000 %.3f s, last 3,000 %.3f s\n", shown,
                firstSum, middle, lastSum);
    const double total = firstSum + middle + lastSum;
    std::printf("%-46s %8.3f s  target 5.0 s  %s\n", "a day of 20,000 visits shown", total, total <= 5.0 ? "ok" : "OVER");
    const bool flat = report("last 1,000 visits against the first 1,000 (medians)", last, first, 1.5);
    const auto [documentFirst, documentLast] = documentAloneFirstAndLast();
    std::printf("%-46s %8.3f s  first %8.3f s  ratio %5.2f  (the floor: a bare text edit)\n",
                "  the same lines alone, last 1,000 / first", documentLast, documentFirst,
                documentLast / std::max(documentFirst, 1e-6));
    return total <= 5.0 && flat && shown == 20000;
}

} // namespace

int main(int argc, char **argv)
{
    // Nothing of the user's: a home, registry and secrets of the run's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/.local/share"_s).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());

    bool ok = benchStatistics(home.path());
    ok = benchVisitorLog(home.path()) && ok;
    ok = benchReportClick(home.path()) && ok;
    platform::setSecretStore(nullptr);
    return ok ? 0 : 1;
}
