#include "crawl/pricelist/PriceList.h"

#include "exchange/common/Numbers.h"
#include "exchange/common/TabLineReader.h"
#include "exchange/common/TabText.h"
#include "platform/Win1251.h"

#include <QBuffer>
#include <QFile>

#include <array>

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

constexpr qsizetype kProgressLines = 1024;
constexpr qint64 kProgressBytes = 1024 * 1024;

// One line decoded and split into its cells, reusing its buffers. Each byte of
// the code page is one character, so a cell has the same place in the bytes
// and in the text.
class LineCells
{
public:
    void read(QByteArrayView line)
    {
        m_line = line;
        // The buffer is kept from line to line.
        m_text.resize(0);
        exchange::appendDecoded(m_text, line);
        // The shared reader's rule: at most kTabTextMaxCells cells, the last
        // one ending at the next TAB.
        m_ends.clear();
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == '\t') {
                m_ends.push_back(i);
                if (m_ends.size() == std::size_t(exchange::kTabTextMaxCells))
                    return;
            }
        }
        m_ends.push_back(line.size());
    }

    // The cell of a column for this line, when the column takes part.
    std::optional<QStringView> cell(int column) const
    {
        const auto range = rangeOf(column);
        if (!range)
            return std::nullopt;
        return QStringView(m_text).sliced(range->first, range->second - range->first);
    }

    std::optional<QByteArrayView> bytes(int column) const
    {
        const auto range = rangeOf(column);
        if (!range)
            return std::nullopt;
        return m_line.sliced(range->first, range->second - range->first);
    }

private:
    std::optional<std::pair<qsizetype, qsizetype>> rangeOf(int column) const
    {
        if (column <= 0 || std::size_t(column) > m_ends.size())
            return std::nullopt;
        const qsizetype begin = column == 1 ? 0 : m_ends[std::size_t(column) - 2] + 1;
        return std::pair(begin, m_ends[std::size_t(column) - 1]);
    }

    QByteArrayView m_line;
    QString m_text;
    std::vector<qsizetype> m_ends;
};

// The cell of a column in the bytes of a line, without decoding the line.
std::optional<QByteArrayView> rawCell(QByteArrayView line, int column)
{
    if (column <= 0)
        return std::nullopt;
    qsizetype begin = 0;
    for (int c = 1; c < column; ++c) {
        if (c >= exchange::kTabTextMaxCells)
            return std::nullopt;
        const qsizetype tab = line.indexOf('\t', begin);
        if (tab < 0)
            return std::nullopt;
        begin = tab + 1;
    }
    const qsizetype tab = line.indexOf('\t', begin);
    return line.sliced(begin, (tab < 0 ? line.size() : tab) - begin);
}

struct Count
{
    qint32 value = 0;
    RowProblem problem = RowProblem::None;
};

// A count cell: a whole signed decimal number (blanks in front allowed) is the
// count, below 0 too (the storefront keeps what the supplier wrote, and the
// count rules treat it as "not 0"); anything else is 0. A number outside
// 32 bits refuses the row: read as 0 it would hide goods that are in stock.
Count countOf(QByteArrayView cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == ' ')
        ++i;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+'))
        negative = cell[i++] == '-';
    if (i == cell.size())
        return {};
    qint64 value = 0;
    bool tooLarge = false;
    for (; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c < '0' || c > '9')
            return {};
        if (!tooLarge) {
            value = value * 10 + (c - '0');
            tooLarge = value > qint64(1) << 32;
        }
    }
    if (negative)
        value = -value;
    if (tooLarge || value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return {0, RowProblem::CountOutOfRange};
    return {qint32(value), RowProblem::None};
}

QString cut(QStringView text, int length)
{
    return text.left(length).toString();
}

void readPrice(const std::optional<QStringView> &cell, std::optional<core::Money> &amount,
               std::optional<QString> &currency)
{
    if (!cell)
        return;
    exchange::PriceText price = exchange::ParsePriceWithCurrency(*cell);
    amount = price.value.roundedTo(2);
    price.currency.truncate(kCurrencyTextLength);
    currency = std::move(price.currency);
}

PriceRow priceRow(const StoredLine &line, const LineCells &cells, const PriceProfile &p)
{
    PriceRow row;
    row.id = line.id;
    row.problem = line.problem;
    if (const auto cell = cells.cell(p.code))
        row.code = cut(*cell, kCodeLength);
    if (const auto cell = cells.bytes(p.how)) {
        const Count count = countOf(*cell);
        if (count.problem != RowProblem::CountOutOfRange)
            row.how = count.value;
    }
    if (const auto cell = cells.cell(p.active))
        row.active = *cell == p.active0 ? 0 : 1;
    if (const auto cell = cells.cell(p.status))
        row.status = *cell == p.status3 ? 3 : *cell == p.status2 ? 2 : *cell == p.status1 ? 1 : 0;
    if (const auto cell = cells.cell(p.partProc))
        row.partProc = exchange::ParseNumber(*cell).roundedTo(2);
    readPrice(cells.cell(p.provPrice), row.provPrice, row.provPriceCurr);
    readPrice(cells.cell(p.price), row.price, row.priceCurr);
    readPrice(cells.cell(p.discPrice), row.discPrice, row.discPriceCurr);

    // The count rules override what the columns gave.
    const qint32 count = row.how.value_or(0);
    if (p.activeHowNotNull && count > 0)
        row.active = 1;
    if (p.noActiveHowNull && count == 0)
        row.active = 0;
    if (p.xmlAsHow)
        row.inXml = count != 0 ? 1 : 0;
    if (p.status0HowNotNull && count > 0)
        row.status = 0;
    if (p.status1HowNull && count == 0)
        row.status = 1;
    return row;
}

std::optional<core::Money> rateOf(const LineCells &cells, const PriceProfile &profile)
{
    if (const auto cell = cells.cell(profile.currMult))
        return exchange::ParseNumber(*cell).roundedTo(4);
    return std::nullopt;
}

CurrencyRow currencyRow(const StoredLine &line, const LineCells &cells, const PriceProfile &profile)
{
    CurrencyRow row;
    row.id = line.id;
    row.problem = line.problem;
    if (const auto cell = cells.cell(profile.currName))
        row.name = cut(*cell, kCurrencyNameLength);
    row.mult = rateOf(cells, profile);
    return row;
}

QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + u'\n' + reason;
}

// Blocks of about an eighth of the file: a small file does not take a
// megabyte, a large one is not cut into thousands of blocks.
std::size_t blockBytesFor(qint64 fileSize)
{
    return std::size_t(std::clamp<qint64>(fileSize / 8, 4096, qint64(LineTable::kDefaultBlockBytes)));
}

// Why a file cannot be read before its lines are, or nothing.
QString sizeProblem(qint64 size)
{
    if (size <= 0)
        return u"Файл пуст."_s;
    if (size > exchange::kTabTextMaxBytes)
        return u"Файл больше %1 МБ."_s.arg(exchange::kTabTextMaxBytes / (1024 * 1024));
    return {};
}

// Reads the lines of a file into a table; `check` tells each line's problem.
// Nothing when the file is refused (with the reason) or the progress stopped.
template <class Check>
std::optional<LineTable> readLines(QIODevice &device, QString &reason, bool &stopped,
                                   const platform::Progress &progress, Check check)
{
    reason = sizeProblem(device.size());
    if (!reason.isEmpty())
        return std::nullopt;
    const qint64 total = device.size();
    LineTable table(blockBytesFor(total));
    exchange::TabLineReader lines(device, kMaxLineBytes);
    QByteArrayView line;
    qint32 number = 0;
    qint64 reported = 0;
    while (lines.next(line)) {
        ++number;
        // Told every thousand lines or every megabyte, whichever comes first.
        if (progress && (number % kProgressLines == 0 || lines.position() - reported >= kProgressBytes)) {
            reported = lines.position();
            if (!progress(reported, total)) {
                stopped = true;
                return std::nullopt;
            }
        }
        table.append(number, check(line), line);
    }
    if (!lines.error().isEmpty()) {
        reason = lines.error();
        return std::nullopt;
    }
    if (progress && !progress(total, total)) {
        stopped = true;
        return std::nullopt;
    }
    return table;
}

// `refused`: why the file could not be opened (empty when no file is named).
bool parsePrices(QIODevice &device, const std::optional<QString> &refused, const PriceProfile &profile,
                 const platform::Progress &progress, ParsedLists &result)
{
    QString reason = refused.value_or(QString());
    std::optional<LineTable> table;
    if (!refused) {
        table = readLines(device, reason, result.aborted, progress, [&](QByteArrayView line) {
            const std::optional<QByteArrayView> cell = rawCell(line, profile.how);
            return cell ? countOf(*cell).problem : RowProblem::None;
        });
    }
    if (result.aborted)
        return false;
    if (!table) {
        result.error = withReason(priceFileError(profile.updateFile), reason);
        return false;
    }
    result.prices = PriceTable(std::move(*table), profile);
    return true;
}

void parseCurrencies(QIODevice &device, const std::optional<QString> &refused, const PriceProfile &profile,
                     ParsedLists &result)
{
    QString reason = refused.value_or(QString());
    std::optional<LineTable> table;
    LineCells cells;
    if (!refused) {
        table = readLines(device, reason, result.aborted, {}, [&](QByteArrayView line) {
            cells.read(line);
            const std::optional<core::Money> rate = rateOf(cells, profile);
            return rate && *rate > core::Money() ? RowProblem::None : RowProblem::RateNotPositive;
        });
    }
    if (!table) {
        result.error = withReason(currencyFileError(profile.updateCurrency), reason);
        return;
    }
    result.currencies = CurrencyTable(std::move(*table), profile);
}

// Opens the file named by a profile attribute; otherwise why not (nothing to
// add when no file is named).
std::optional<QString> openFile(QFile &file, const QString &path)
{
    if (path.isEmpty())
        return QString();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return std::nullopt;
}

} // namespace

QString problemText(RowProblem problem)
{
    switch (problem) {
    case RowProblem::None: return {};
    case RowProblem::CountOutOfRange: return u"количество вне допустимых пределов"_s;
    case RowProblem::RateNotPositive: return u"курс валюты не больше нуля"_s;
    }
    return {};
}

QString priceFileError(const QString &path)
{
    return u"Ошибка при загрузки данных из файла: \"%1\" для обновления прайс-листа!"_s.arg(path);
}

QString currencyFileError(const QString &path)
{
    return u"Ошибка при загрузки данных из файла: \"%1\" для обновления курса валют!"_s.arg(path);
}

PriceRow PriceTable::at(std::size_t index) const
{
    const StoredLine line = m_lines.at(index);
    LineCells cells;
    cells.read(line.bytes);
    return priceRow(line, cells, m_profile);
}

std::vector<PriceRow> PriceTable::rows() const
{
    std::vector<PriceRow> result;
    result.reserve(size());
    LineCells cells;
    m_lines.walk(0, [&](std::size_t, const StoredLine &line) {
        cells.read(line.bytes);
        result.push_back(priceRow(line, cells, m_profile));
        return true;
    });
    return result;
}

std::size_t PriceTable::sendableRows(std::size_t from, std::size_t limit, std::vector<PriceRow> &out) const
{
    std::size_t next = std::max(from, size());
    std::size_t taken = 0;
    LineCells cells;
    m_lines.walk(from, [&](std::size_t index, const StoredLine &line) {
        if (taken == limit) {
            next = index;
            return false;
        }
        if (line.problem == RowProblem::None) {
            cells.read(line.bytes);
            out.push_back(priceRow(line, cells, m_profile));
            ++taken;
        }
        return true;
    });
    return next;
}

void PriceTable::forEachProblem(const std::function<void(qint32, RowProblem)> &visit) const
{
    m_lines.walk(0, [&](std::size_t, const StoredLine &line) {
        if (line.problem != RowProblem::None)
            visit(line.id, line.problem);
        return true;
    });
}

CurrencyRow CurrencyTable::at(std::size_t index) const
{
    const StoredLine line = m_lines.at(index);
    LineCells cells;
    cells.read(line.bytes);
    return currencyRow(line, cells, m_profile);
}

std::vector<CurrencyRow> CurrencyTable::rows() const
{
    std::vector<CurrencyRow> result;
    LineCells cells;
    m_lines.walk(0, [&](std::size_t, const StoredLine &line) {
        cells.read(line.bytes);
        result.push_back(currencyRow(line, cells, m_profile));
        return true;
    });
    return result;
}

std::vector<CurrencyRow> CurrencyTable::sendableRows() const
{
    std::vector<CurrencyRow> result = rows();
    std::erase_if(result, [](const CurrencyRow &row) { return row.problem != RowProblem::None; });
    return result;
}

void CurrencyTable::forEachProblem(const std::function<void(qint32, RowProblem)> &visit) const
{
    m_lines.walk(0, [&](std::size_t, const StoredLine &line) {
        if (line.problem != RowProblem::None)
            visit(line.id, line.problem);
        return true;
    });
}

ParsedLists loadPriceListFiles(const PriceProfile &profile, const platform::Progress &progress)
{
    ParsedLists result;
    QFile priceFile;
    const std::optional<QString> priceProblem = openFile(priceFile, profile.updateFile);
    // The currency file is opened only once the price list is known good.
    if (parsePrices(priceFile, priceProblem, profile, progress, result)) {
        priceFile.close();
        QFile currencyFile;
        const std::optional<QString> currencyProblem = openFile(currencyFile, profile.updateCurrency);
        parseCurrencies(currencyFile, currencyProblem, profile, result);
    }
    return result;
}

ParsedLists parsePriceLists(const QByteArray &priceBytes, const QByteArray &currencyBytes,
                            const PriceProfile &profile, const platform::Progress &progress)
{
    ParsedLists result;
    QBuffer priceBuffer;
    priceBuffer.setData(priceBytes);
    priceBuffer.open(QIODevice::ReadOnly);
    if (parsePrices(priceBuffer, std::nullopt, profile, progress, result)) {
        QBuffer currencyBuffer;
        currencyBuffer.setData(currencyBytes);
        currencyBuffer.open(QIODevice::ReadOnly);
        parseCurrencies(currencyBuffer, std::nullopt, profile, result);
    }
    return result;
}

} // namespace crawl
