// Vendwatch's two polls at the size of a busy shop, each beside its raw cost
// measured in the same run:
//   - a statistics reply of 100,000 rows over all kinds loaded into the cache,
//     against the same bytes decoded from Windows-1251 (the storefront's code
//     page, which a reply without a declaration is read in) and parsed by
//     pugixml, plus a bare prepared insert of the same rows (target: at most
//     2x). Both sides run warm and alternate, each keeping its best of three.
//   - a day of 20,000 visits shown by the real window (offscreen) from the
//     stand-in (started with --no-record): the whole under 5 s, and the last
//     1,000 rows at most 1.5x the first 1,000 (a flat cost per row).
//     The flatness is one figure of one kind: the window's processor time
//     (this process's: the machine's other jobs add none of theirs, though
//     they slow ours through the caches and clock they share) for 1,000
//     rows. Each of a day's last five polls is paired with a poll of the
//     first 1,000 rows of a day run just before or after it by a second
//     window (its log emptied by "Очистить"), so that both of a pair meet the
//     machine as it is at that moment; over five days each begun afresh, the
//     figure is the median of the 25 pairs' ratios. A poll of the day before
//     opens each day, untimed, so the first polls do not carry what only a
//     first poll costs (the connection, the first tree rows).
//
// Every line with a target ends in OK or MISS; a miss makes the exit status 1.
//
//   bench_watch
#include "bench/BareInsert.h"
#include "bench/BenchHelpers.h"
#include "bench/PeakMemory.h"
#include "bench/PlainDecoder.h"
#include "bench/Verdict.h"
#include "core/base/ProgramIni.h"
#include "core/frame/Program.h"
#include "core/shopdb/ShopRegistry.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/TrayService.h"
#include "tests/storefront/client/StandIn.h"
#include "watch/StatCache.h"
#include "watch/WatchSettings.h"
#include "watch/log/VisitorLog.h"
#include "watch/stats/StatKinds.h"
#include "watch/ui/LogPage.h"
#include "watch/ui/UnitMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <string>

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
    const bool met = ratio <= ratioTarget;
    std::printf("%-46s %8.3f s  raw %8.3f s  ratio %5.2f  target %4.1f  %s\n", what, s, raw, ratio,
                ratioTarget, bench::verdict(met));
    return met;
}

template <size_t N> double median(std::array<double, N> values)
{
    std::sort(values.begin(), values.end());
    return values[N / 2];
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
    std::vector<core::db::ColumnDef> &columns =
        g_bareColumns.emplace_back(def->columns.begin(), def->columns.end());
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
                    case core::db::ColumnKind::Date:
                        value = base.addDays(i).toString(u"yyyy-MM-dd"_s).toLatin1();
                        break;
                    case core::db::ColumnKind::Integer:
                        value = QByteArray::number(i % 977);
                        break;
                    case core::db::ColumnKind::Decimal2:
                        value = QByteArray::number(double(i % 5000) + 0.25, 'f', 2);
                        break;
                    default:
                        value = "www.example-" + QByteArray::number(i % 311) + ".ru";
                        break;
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
    // The load's own peak, not generating the reply.
    bench::restartPeakMemory();
    // Each round loads into a cache of its own and inserts into a bare file of
    // its own: neither side finds the other's (or its own earlier) pages.
    const auto ours = [&](int round) {
        watch::StatCache cache;
        cache.recreate(folder + u"/shop"_s + QString::number(round));
        QSqlDatabase db = cache.database();
        QElapsedTimer clock;
        clock.start();
        watch::loadStatReply(db, xml, QList<bool>(8, true));
        return watchSeconds(clock);
    };
    const bench::PlainDecoder decode;
    const auto raw = [&](int round) {
        QElapsedTimer clock;
        clock.start();
        const std::string utf8 = decode(xml);
        pugi::xml_document doc;
        doc.load_buffer(utf8.data(), utf8.size());
        const double parse = watchSeconds(clock);
        return std::pair{
            parse, bench::bareInsert(folder + u"/bare"_s + QString::number(round) + u".db"_s, fills).total};
    };
    ours(0);
    raw(0);
    double load = 1e9, parse = 1e9;
    bench::BareRun bare;
    bare.total = 1e9;
    for (int round = 1; round <= 3; ++round) {
        load = std::min(load, ours(round));
        const auto [p, b] = raw(round);
        if (p + b < parse + bare.total)
            parse = p, bare.total = b;
    }
    qint64 rows = 0;
    for (const bench::TableFill &fill : fills)
        rows += fill.rows;
    std::printf("statistics reply: %lld rows, %.1f MB; decode and parse %.3f s, bare insert %.3f s\n", rows,
                double(xml.size()) / 1048576.0, parse, bare.total);
    return report("statistics reply loaded into the cache", load, parse + bare.total, 2.0);
}

QByteArray visitRows(int from, int count, const QByteArray &date = "05.03.2024",
                     const QByteArray &dateId = "5")
{
    QByteArray rows;
    for (int i = from; i < from + count; ++i) {
        const QByteArray n = QByteArray::number(i);
        rows +=
            "<v date=\"" + date + "\" time=\"10:00:00\" date_id=\"" + dateId + "\" sid=\"s" + dateId + '-' +
            n + "\" ip=\"10.0." + QByteArray::number(i % 250) +
            ".1\" from_type=\"alien\" from_page=\"http://search.example/?q=" + n +
            "\" user_agent=\"Mozilla/5.0 (X11; Linux x86_64)\" to_type=\"goods\" to_page=\"Стол обеденный " +
            n + "\"/>";
    }
    return rows;
}

// The flatness is judged on pairs of polls of 1,000 rows run one right after
// the other: one into a young log (the first 1,000 visits of a day, the log
// emptied and a poll of the day before shown first, untimed) and one of the
// last 1,000s of a day of 20,000 visits. Whatever slows the machine for a
// while (other jobs sharing its caches, its clock speed) weighs on both of a
// pair alike, where a day's first polls and its last lie a second or more
// apart; each pair gives a ratio, and the figure is the median of all of them.
constexpr int kDays = 5;
constexpr int kPollsEachEnd = 5;
constexpr size_t kPairs = size_t(kDays * kPollsEachEnd);

struct Pair
{
    double young = 0, old = 0;
};

// One day's figures: the whole day's wall and processor seconds (the young
// polls beside it not counted) and its pairs.
struct Day
{
    double wall = 0, cpu = 0;
    int shown = 0;
    std::array<Pair, kPollsEachEnd> pairs{};
};

// Runs one day through `show(from, count, date, dateId)`, which shows that many
// rows and returns its cost; beside each of the day's last polls of 1,000
// (just before it or just after, in turn), `young()` gives the processor
// seconds of the first 1,000 rows of a fresh day in a log of its own.
template <class Show, class Young> Day runDay(Show &&show, Young &&young)
{
    show(0, 1000, "04.03.2024", "4"); // the day before: a first poll's own costs
    Day day;
    const auto add = [&](const bench::Cost &cost) {
        day.wall += cost.wall;
        day.cpu += cost.cpu;
    };
    for (int i = 0; i < kPollsEachEnd; ++i)
        add(show(i * 1000, 1000, "05.03.2024", "5"));
    const int middle = 20000 - 2 * kPollsEachEnd * 1000;
    add(show(kPollsEachEnd * 1000, middle, "05.03.2024", "5"));
    for (int i = 0; i < kPollsEachEnd; ++i) {
        // Each goes first in every other pair: neither always finds the
        // processor's caches holding the other's data.
        Pair &pair = day.pairs[size_t(i)];
        if (i % 2 == 0)
            pair.young = young();
        const bench::Cost cost = show(kPollsEachEnd * 1000 + middle + i * 1000, 1000, "05.03.2024", "5");
        pair.old = cost.cpu;
        add(cost);
        if (i % 2 == 1)
            pair.young = young();
    }
    return day;
}

// The median day by wall and by processor time, and the median of all pairs.
struct Days
{
    double ratio = 0, wall = 0, cpu = 0;
    std::array<double, kDays> dayRatios{}; // the median pair of each day
};
Days summarise(const std::array<Day, kDays> &days)
{
    Days d;
    std::array<double, kDays> wall{}, cpu{};
    std::array<double, kPairs> all{};
    for (size_t i = 0; i < kDays; ++i) {
        std::array<double, kPollsEachEnd> ratios{};
        for (size_t j = 0; j < kPollsEachEnd; ++j) {
            const Pair &pair = days[i].pairs[j];
            ratios[j] = pair.old / std::max(pair.young, 1e-6);
            all[i * kPollsEachEnd + j] = ratios[j];
        }
        d.dayRatios[i] = median(ratios);
        wall[i] = days[i].wall;
        cpu[i] = days[i].cpu;
    }
    d.ratio = median(all);
    d.wall = median(wall);
    d.cpu = median(cpu);
    return d;
}

std::string ratiosText(const Days &days)
{
    std::string text;
    for (const double ratio : days.dayRatios)
        text += (text.empty() ? "" : " ") + QByteArray::number(ratio, 'f', 2).toStdString();
    return text;
}

// The floor under the log's flatness: the same rows' lines written into a bare
// text edit with the log's settings (read-only, no undo, lines wrapped, one
// edit per 100 rows, each line a block of its visitor's colour), over days
// measured as the window's are, the young log a second bare edit. Each line
// costs a few look-ups in the document's block and fragment trees, which grow
// with the day and leave the processor's caches.
class BareLog
{
public:
    BareLog()
    {
        m_edit.setReadOnly(true);
        m_edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_edit.setUndoRedoEnabled(false);
    }
    void clear()
    {
        m_edit.clear();
        m_book.reset();
    }
    bench::Cost show(int from, int count, const QByteArray &date, const QByteArray &dateId)
    {
        const watch::LogReply reply = watch::parseLogReply(
            "<R><VISITS DiffSeconds=\"-6\">" + visitRows(from, count, date, dateId) + "</VISITS></R>");
        const watch::LogFlags flags{false, true, true, true};
        return bench::measure([&] {
            QTextCursor cursor;
            for (size_t i = 0; i < reply.rows.size(); ++i) {
                if (i % 100 == 0) {
                    if (!cursor.isNull())
                        cursor.endEditBlock();
                    cursor = QTextCursor(m_edit.document());
                    cursor.beginEditBlock();
                    cursor.movePosition(QTextCursor::End);
                }
                const watch::RowEffect effect = m_book.show(reply.rows[i], flags);
                for (const watch::LogLine &line : effect.lines) {
                    const watch::LogColour colour = watch::visitorColour(line.number);
                    QTextCharFormat format;
                    format.setForeground(QColor(colour.red, colour.green, colour.blue));
                    cursor.insertText(m_edit.document()->isEmpty() ? line.text
                                                                   : QChar(QChar::ParagraphSeparator) + line.text,
                                      format);
                }
            }
            cursor.endEditBlock();
        });
    }

private:
    QPlainTextEdit m_edit;
    watch::VisitorBook m_book;
};

Days documentAlone()
{
    BareLog young;
    std::array<Day, kDays> days;
    for (Day &day : days) {
        BareLog log;
        day = runDay([&](int from, int count, const QByteArray &date,
                         const QByteArray &dateId) { return log.show(from, count, date, dateId); },
                     [&] {
                         young.clear();
                         young.show(0, 1000, "04.03.2024", "4");
                         return young.show(0, 1000, "05.03.2024", "5").cpu;
                     });
    }
    return summarise(days);
}

// A shop of the registry whose storefront is the stand-in; its polls come
// only when the benchmark calls them.
int registerShop(const QString &folder, const QString &name, const QString &url)
{
    QDir().mkpath(folder);
    int id = 0;
    {
        core::ShopRegistry registry(core::ShopRegistry::defaultFile());
        id = registry.add({0, name, folder, true});
    }
    core::WriteShopIni(folder, u"Connect"_s, url, u"ShopUrl"_s);
    watch::ShopWatchSettings settings;
    settings.statInterval = 86400;
    settings.logInterval = 86400;
    settings.save(folder);
    platform::secretStore().write(u"5.4.0/Shop"_s + QString::number(id) + u"/Password"_s, u"secret"_s);
    return id;
}

// A Vendwatch main window over a program object of its own, watching the
// shop at `index` of the registry, its timers stopped: each poll is the
// benchmark's call.
struct Agent
{
    explicit Agent(int index)
        : program(watch::programOptions()),
          main(program, new platform::RecordingTrayService(true), new platform::RecordingSoundService)
    {
        main.findChild<QTimer *>(u"TMainTimer"_s)->stop();
        main.show();
        const QDateTime now(QDate(2024, 3, 5), QTime(23, 0, 0));
        main.setClock([now] { return now; });
        main.findChild<QComboBox *>(u"CBShop"_s)->setCurrentIndex(index);
        main.CBShopChange();
        for (const char *name : {"TTimeStat", "TTimeLog"})
            main.findChild<QTimer *>(QString::fromLatin1(name))->stop();
    }
    core::Program program;
    watch::TFMain main;
};

bool benchVisitorLog(const QString &folder)
{
    testsupport::StandInOptions options;
    options.record = false;
    testsupport::StandIn standIn(options);
    if (!standIn.isRunning()) {
        std::printf("stand-in: %s\n", qPrintable(standIn.startError()));
        return false;
    }
    registerShop(folder + u"/logshop"_s, u"Мебель"_s, standIn.baseUrl());
    registerShop(folder + u"/youngshop"_s, u"Посуда"_s, standIn.baseUrl());

    Agent day(0);
    Agent young(1);
    const auto poll = [&](watch::TFMain &main, int from, int count, const QByteArray &date,
                          const QByteArray &dateId) {
        standIn.queue(testsupport::ScriptedReply::zipResult(
            "d41d8cd98f00b204e9800998ecf8427e",
            "<R><VISITS DiffSeconds=\"-6\">" + visitRows(from, count, date, dateId) + "</VISITS></R>"));
        return bench::measure([&] { main.TTimeLogTimer(); });
    };
    const auto youngPoll = [&] {
        young.main.logPage().BLogClearClick();
        poll(young.main, 0, 1000, "04.03.2024", "4");
        return poll(young.main, 0, 1000, "05.03.2024", "5").cpu;
    };

    // Both lines report the same days: their peak is read once after them, before the floor's reference.
    bench::restartPeakMemory();
    std::array<Day, kDays> days;
    for (Day &d : days) {
        day.main.logPage().BLogClearClick(); // a fresh log and tree: the day starts as the first did
        d = runDay([&](int from, int count, const QByteArray &date,
                       const QByteArray &dateId) { return poll(day.main, from, count, date, dateId); },
                   youngPoll);
        const QTreeWidget *tree = day.main.findChild<QTreeWidget *>(u"TVLog"_s);
        d.shown = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0)->childCount() : 0;
    }
    const double logPeakMb = bench::peakMemoryMb();
    const Days d = summarise(days);
    bool allShown = true;
    for (size_t i = 0; i < kDays; ++i) {
        std::array<double, kPollsEachEnd> first{}, last{};
        for (size_t j = 0; j < kPollsEachEnd; ++j) {
            first[j] = days[i].pairs[j].young;
            last[j] = days[i].pairs[j].old;
        }
        std::printf(
            "visitor log, day %zu: %d visitors shown in %.3f s (processor %.3f s); 1,000 rows first %.4f s, "
            "last %.4f s of processor time (medians), pairs' median ratio %.2f\n",
            i + 1, days[i].shown, days[i].wall, days[i].cpu, median(first), median(last), d.dayRatios[i]);
        allShown = allShown && days[i].shown == 20000;
    }
    const bool dayMet = d.wall <= 5.0 && allShown;
    std::printf("%-46s %8.3f s  processor %8.3f s  target 5.0 s  %s\n",
                "a day of 20,000 visits shown (median day)", d.wall, d.cpu,
                bench::verdict(dayMet, logPeakMb));
    const bool flatMet = d.ratio <= 1.5;
    std::printf("%-46s ratio %5.2f (days %s)  target 1.5  %s\n",
                "last 1,000 visits / first 1,000 (processor)", d.ratio, ratiosText(d).c_str(),
                bench::verdict(flatMet, logPeakMb));
    const Days floor = documentAlone();
    std::printf("%-46s ratio %5.2f (days %s)  no target: the floor, a bare text edit\n",
                "  the same lines alone, last 1,000 / first", floor.ratio, ratiosText(floor).c_str());
    return dayMet && flatMet;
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

    benchStatistics(home.path());
    benchVisitorLog(home.path());
    benchReportClick(home.path());
    platform::setSecretStore(nullptr);
    // Every target's verdict was counted as it was printed.
    return bench::finishWithVerdicts();
}
