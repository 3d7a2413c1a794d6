#pragma once

// One update run of Vendcrawl: both supplier files parsed, the price rows sent
// to the storefront in parts ("UPDATE_PRICELIST" on "/admin/spider.php"), the
// currency rows with the first part, each part tried at most twice, the
// accepted rows dropped, and the outcome that decides the next run.
//
// The run has no windows: it sends through the program's request channel,
// writes its operation-log lines and reports to its progress, whose false
// answer is the one way to stop it. The parse reports its own progress; after
// the parse and before every request the run tells the parse's last figure
// again (the bar shows the parse, not the parts), so an Abort given at any
// point stops the run there and nothing goes out once it was given.
//
// One part's document is in memory at a time; accepted rows are dropped by
// moving the table's start, not by moving the rows that remain. Rows the parse
// refused (PriceList.h) are named in the log and never sent, and a run that
// left any out ends as RowsLeftOut, never as a complete update; characters that
// XML 1.0 does not allow (control characters other than TAB, CR and LF) are
// left out of the documents, and the log names each line that lost some.

#include "core/channel/RequestChannel.h"
#include "core/channel/SendRequest.h"
#include "crawl/pricelist/PriceList.h"
#include "crawl/profiles/PriceProfile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace crawl {

inline constexpr QStringView kSpiderScript = u"/admin/spider.php";
inline constexpr QStringView kUpdatePriceList = u"UPDATE_PRICELIST";

// The two tables of the last parse, as the run and the editor show them.
struct PriceTables
{
    PriceTable prices;
    std::size_t head = 0; // rows before it were accepted by the storefront (or refused)
    CurrencyTable currencies;

    std::size_t remaining() const { return prices.size() - head; }
};

// A part's request document, Windows-1251 without a declaration, written by
// the program's XML writer: "KORVEXSHOP" (Version), "CURRENCY" with the
// currency rows (none in a later part), "PRICELIST" with the flags of the
// values the rows carry and one "ROW" of all thirteen fields per price row.
struct PartDocument
{
    QByteArray bytes;
    // The ids of the rows whose texts lost characters XML does not allow.
    std::vector<qint32> cleanedPrices;
    std::vector<qint32> cleanedCurrencies;
};
PartDocument partDocument(const PriceProfile &profile, std::span<const CurrencyRow> currencies,
                          std::span<const PriceRow> rows, const QString &version);

// The rows of one part: instr_how, at least one.
std::size_t partSize(const PriceProfile &profile);

// The request of one part.
core::channel::Request partRequest(const QByteArray &document);

struct RunHooks
{
    // Sends one request (through the program's channel).
    core::channel::SendRequest send;
    // A request of the run is going out (true) or came back (false).
    std::function<void(bool)> sending;
    // One line of the operation log, without its date.
    std::function<void(const QString &)> log;
    // The parse's progress, asked again before each request; false stops the run.
    platform::Progress progress;
    // Reads the files; the tests give bytes of their own.
    std::function<ParsedLists(const PriceProfile &, const platform::Progress &)> load = loadPriceListFiles;
};

enum class RunEnd {
    Postponed,   // as_file_time and neither file changed: nothing parsed or sent
    ParseFailed, // a file could not be read: nothing sent
    Aborted,     // the user aborted: the rest waits for the next run
    PartFailed,  // a part failed twice
    RowsLeftOut, // every row that could go was accepted; the parse refused others
    Complete,    // every row accepted
};

struct RunResult
{
    RunEnd end = RunEnd::Complete;
    QString message; // the postponement or the parse failure
    // The result word of the last request this run made, when it made one.
    std::optional<QString> lastError;
    // With as_file_time on, the stamps a run that sent everything it could
    // stores in the profile. A run that left rows out stores them too: the same
    // files would be refused the same way, so only a changed file is worth a
    // new run.
    std::optional<qint32> fileStamp;
    std::optional<qint32> currStamp;
    int requests = 0;
    // Rows of both files the parse refused (named in the log).
    int leftOut = 0;
};

// The run for a profile over the program's tables (filled anew unless the run
// is postponed).
RunResult runPriceUpdate(const PriceProfile &profile, PriceTables &tables, const RunHooks &hooks,
                         const QString &version);

// Seconds until the next run after one that was not aborted: 60 after a failed
// request (the last one the program made), else the period.
int secondsToNextRun(const PriceProfile &profile, const QString &lastErrorCode);

// The log's lines for a refused row and for a row that lost characters.
QString refusedPriceMessage(qint32 id, RowProblem problem);
QString refusedCurrencyMessage(qint32 id, RowProblem problem);
QString cleanedPriceMessage(qint32 id);
QString cleanedCurrencyMessage(qint32 id);
// After this many refused rows the log says only how many more there are.
inline constexpr int kMaxRefusedLines = 100;

// Why no request can go to the profile's shop address, as the run's one
// message: none yet (a new profile), or one without an http or https scheme
// (an older store kept an address typed without one), shown without a user
// name and password typed into it. Empty when requests can go there.
QString unsendableAddressMessage(const QString &address, const QString &profileName);

QString postponedMessage();
QString partLoadedMessage();
QString completeMessage();
// The end of a run that sent what it could but left `rows` out.
QString leftOutMessage(int rows);

} // namespace crawl
