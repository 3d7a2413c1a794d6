#pragma once

// The supplier's price list and currency file read into two tables: one price
// row per line of the price list, one currency row per line of the currency
// file, each field empty (no value) where the profile has no column for it or
// the line has fewer cells.
//
// The files are read line by line and the tables keep each line's bytes (see
// LineTable.h); a row's values are made from its line when it is asked for, by
// the rules below, so peak memory stays near the file's size. Every line is a
// row and is sent, a blank one too (its cells are empty): the rows keep the
// supplier's line numbers as their ids, and no line of the file is lost unseen.
//
// Lines end at CR LF, CR or LF, a break at the very end adds no row, and cells
// past the 1000th are ignored (the shared tab-separated reader's rules). Texts
// are cut to their field's length; amounts are reduced to two decimals (the
// rate to four), halves to the even neighbour.
//
// A row is refused (shown, marked, never sent) when its goods count is a whole
// number outside 32 bits, and a currency row when its rate reads as 0 (a
// currency code in the rate's column, an empty cell, no cell). A count below 0
// is a count like any other.

#include "core/base/Money.h"
#include "crawl/pricelist/LineTable.h"
#include "crawl/profiles/PriceProfile.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace crawl {

inline constexpr int kCodeLength = 255;
// A line longer than this is refused: no price list has one, and a bound on the
// line keeps every buffer of the reader small.
inline constexpr qsizetype kMaxLineBytes = 1024 * 1024;
inline constexpr int kCurrencyTextLength = 20;
inline constexpr int kCurrencyNameLength = 255;

struct PriceRow
{
    qint32 id = 0; // line number, from 1
    std::optional<QString> code;
    std::optional<qint32> how;
    std::optional<qint16> active;
    std::optional<qint16> status;
    std::optional<core::Money> partProc;
    std::optional<core::Money> provPrice;
    std::optional<QString> provPriceCurr;
    std::optional<core::Money> price;
    std::optional<QString> priceCurr;
    std::optional<core::Money> discPrice;
    std::optional<QString> discPriceCurr;
    std::optional<qint16> inXml;
    RowProblem problem = RowProblem::None;

    friend bool operator==(const PriceRow &, const PriceRow &) = default;
};

struct CurrencyRow
{
    qint32 id = 0;
    std::optional<QString> name;
    std::optional<core::Money> mult;
    RowProblem problem = RowProblem::None;

    friend bool operator==(const CurrencyRow &, const CurrencyRow &) = default;
};

// Why a row is not sent, for the log and the test run's mark.
QString problemText(RowProblem problem);

// The price rows of one parse: the lines and the profile they are read with.
class PriceTable
{
public:
    PriceTable() = default;
    PriceTable(LineTable lines, PriceProfile profile) : m_lines(std::move(lines)), m_profile(std::move(profile)) {}

    std::size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    PriceRow at(std::size_t index) const;
    // Without making the row.
    RowProblem problemAt(std::size_t index) const { return m_lines.at(index).problem; }
    qint32 idAt(std::size_t index) const { return m_lines.at(index).id; }
    std::vector<PriceRow> rows() const;
    // The rows from `from` on that have no problem, until `limit` were taken or
    // the table ends; returns the place after the last row looked at.
    std::size_t sendableRows(std::size_t from, std::size_t limit, std::vector<PriceRow> &out) const;
    // Each refused row's id and problem, in order.
    void forEachProblem(const std::function<void(qint32 id, RowProblem problem)> &visit) const;

private:
    LineTable m_lines;
    PriceProfile m_profile;
};

class CurrencyTable
{
public:
    CurrencyTable() = default;
    CurrencyTable(LineTable lines, PriceProfile profile) : m_lines(std::move(lines)), m_profile(std::move(profile)) {}

    std::size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    CurrencyRow at(std::size_t index) const;
    std::vector<CurrencyRow> rows() const;
    std::vector<CurrencyRow> sendableRows() const;
    void forEachProblem(const std::function<void(qint32 id, RowProblem problem)> &visit) const;

private:
    LineTable m_lines;
    PriceProfile m_profile;
};

struct ParsedLists
{
    // Set when the price list was read; the currency rows only when both were.
    std::optional<PriceTable> prices;
    std::optional<CurrencyTable> currencies;
    // Empty on success; else the one message for the user.
    QString error;
    // The progress callback asked to stop: neither table is set.
    bool aborted = false;
    bool ok() const { return error.isEmpty() && !aborted; }
};

// The functions below tell `progress` the bytes of the price list read of its
// size; false stops the parse (the user aborted or closed the program).

// Reads both files named by the profile. The price list comes first; when it
// fails the currency file is not opened. An empty file counts as unreadable,
// and so does one above the tab-separated reader's size limit.
ParsedLists loadPriceListFiles(const PriceProfile &profile, const platform::Progress &progress = {});

// The same over the files' bytes (for the tests).
ParsedLists parsePriceLists(const QByteArray &priceBytes, const QByteArray &currencyBytes,
                            const PriceProfile &profile, const platform::Progress &progress = {});

// The two failure messages.
QString priceFileError(const QString &path);
QString currencyFileError(const QString &path);

} // namespace crawl
