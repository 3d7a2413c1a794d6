#pragma once

// The supplier's price list and currency file read into two tables of rows:
// one price row per line of the price list, one currency row per line of the
// currency file, each field empty (no value) where the profile has no column
// for it or the line has fewer cells. A pure function of the files' bytes and
// the profile; the caller reads the files (readPriceListFiles).
//
// Lines end at CR LF, CR or LF, a break at the very end adds no row, and cells
// past the 1000th are ignored (the shared tab-separated reader). Texts are cut
// to their field's length; amounts are reduced to two decimals (the rate to
// four), halves to the even neighbour.

#include "core/base/Money.h"
#include "crawl/profiles/PriceProfile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace crawl {

inline constexpr int kCodeLength = 255;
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

    friend bool operator==(const PriceRow &, const PriceRow &) = default;
};

struct CurrencyRow
{
    qint32 id = 0;
    std::optional<QString> name;
    std::optional<core::Money> mult;

    friend bool operator==(const CurrencyRow &, const CurrencyRow &) = default;
};

// A file as read: its bytes, or why it could not be read.
struct FileBytes
{
    std::optional<QByteArray> bytes;
    QString problem; // the reason when there are no bytes, may be empty
};
FileBytes readFileBytes(const QString &path);

struct ParsedLists
{
    // Set when the price list was read; the currency rows only when both were.
    std::optional<std::vector<PriceRow>> prices;
    std::optional<std::vector<CurrencyRow>> currencies;
    // Empty on success; else the one message for the user.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Progress: rows done of all rows, told every few hundred rows and at the end.
using ParseProgress = std::function<void(qint64 done, qint64 total)>;

// The parse of both files. The price list comes first; when it fails the
// currency file is not looked at. An empty file counts as unreadable.
ParsedLists parsePriceLists(const FileBytes &priceFile, const FileBytes &currencyFile, const PriceProfile &profile,
                            const ParseProgress &progress = {});

// Reads both files named by the profile and parses them. The currency file is
// read only when the price list was parsed.
ParsedLists loadPriceListFiles(const PriceProfile &profile, const ParseProgress &progress = {});

// The whole signed decimal number of a count cell (blanks in front allowed),
// 0 for anything else or a number outside 32 bits.
qint32 countOf(QStringView cell);

// The two failure messages.
QString priceFileError(const QString &path);
QString currencyFileError(const QString &path);

} // namespace crawl
