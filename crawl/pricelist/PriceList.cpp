#include "crawl/pricelist/PriceList.h"

#include "exchange/common/Numbers.h"
#include "exchange/common/TabText.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

constexpr qsizetype kProgressLines = 512;

// The cell of a column for this line, when the column takes part.
std::optional<QStringView> cellOf(const QList<QStringView> &cells, int column)
{
    if (column <= 0 || column > cells.size())
        return std::nullopt;
    return cells.at(column - 1);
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

PriceRow priceRow(qint32 id, QStringView line, const PriceProfile &p)
{
    const QList<QStringView> cells = exchange::splitTabCells(line);
    PriceRow row;
    row.id = id;
    if (const auto cell = cellOf(cells, p.code))
        row.code = cut(*cell, kCodeLength);
    if (const auto cell = cellOf(cells, p.how))
        row.how = countOf(*cell);
    if (const auto cell = cellOf(cells, p.active))
        row.active = *cell == p.active0 ? 0 : 1;
    if (const auto cell = cellOf(cells, p.status)) {
        row.status = *cell == p.status3 ? 3 : *cell == p.status2 ? 2 : *cell == p.status1 ? 1 : 0;
    }
    if (const auto cell = cellOf(cells, p.partProc))
        row.partProc = exchange::ParseNumber(*cell).roundedTo(2);
    readPrice(cellOf(cells, p.provPrice), row.provPrice, row.provPriceCurr);
    readPrice(cellOf(cells, p.price), row.price, row.priceCurr);
    readPrice(cellOf(cells, p.discPrice), row.discPrice, row.discPriceCurr);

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

// The lines of a file, or nothing when it is unreadable (with the reason).
std::optional<QStringList> linesOf(const FileBytes &file, QString &reason)
{
    if (!file.bytes) {
        reason = file.problem;
        return std::nullopt;
    }
    if (file.bytes->isEmpty()) {
        reason = u"Файл пуст."_s;
        return std::nullopt;
    }
    exchange::TabText text = exchange::decodeTabText(*file.bytes);
    if (!text.ok()) {
        reason = text.error;
        return std::nullopt;
    }
    return std::move(text.lines);
}

QString withReason(const QString &message, const QString &reason)
{
    return reason.isEmpty() ? message : message + u'\n' + reason;
}

} // namespace

QString priceFileError(const QString &path)
{
    return u"Ошибка при загрузки данных из файла: \"%1\" для обновления прайс-листа!"_s.arg(path);
}

QString currencyFileError(const QString &path)
{
    return u"Ошибка при загрузки данных из файла: \"%1\" для обновления курса валют!"_s.arg(path);
}

qint32 countOf(QStringView cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == u' ')
        ++i;
    const QStringView number = cell.mid(i);
    qsizetype digitsFrom = 0;
    if (!number.isEmpty() && (number[0] == u'-' || number[0] == u'+'))
        digitsFrom = 1;
    if (number.size() == digitsFrom)
        return 0;
    for (qsizetype k = digitsFrom; k < number.size(); ++k) {
        if (number[k] < u'0' || number[k] > u'9')
            return 0;
    }
    bool ok = false;
    const qint32 value = number.toInt(&ok);
    return ok ? value : 0;
}

FileBytes readFileBytes(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    if (file.size() > exchange::kTabTextMaxBytes)
        return {std::nullopt, u"Файл больше %1 МБ."_s.arg(exchange::kTabTextMaxBytes / (1024 * 1024))};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    return {std::move(bytes), {}};
}

namespace {

bool parsePrices(const FileBytes &file, const PriceProfile &profile, const ParseProgress &progress,
                 ParsedLists &result)
{
    QString reason;
    const std::optional<QStringList> lines = linesOf(file, reason);
    if (!lines) {
        result.error = withReason(priceFileError(profile.updateFile), reason);
        return false;
    }
    std::vector<PriceRow> prices;
    prices.reserve(lines->size());
    const qint64 total = lines->size();
    for (qsizetype i = 0; i < lines->size(); ++i) {
        prices.push_back(priceRow(qint32(i + 1), lines->at(i), profile));
        // Asked every few hundred lines: the caller shows progress by time,
        // and even reading the clock on every line would cost more than the line.
        if (progress && ((i + 1) % kProgressLines == 0 || i + 1 == total))
            progress(i + 1, total);
    }
    result.prices = std::move(prices);
    return true;
}

void parseCurrencies(const FileBytes &file, const PriceProfile &profile, ParsedLists &result)
{
    QString reason;
    const std::optional<QStringList> lines = linesOf(file, reason);
    if (!lines) {
        result.error = withReason(currencyFileError(profile.updateCurrency), reason);
        return;
    }
    std::vector<CurrencyRow> currencies;
    currencies.reserve(lines->size());
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QList<QStringView> cells = exchange::splitTabCells(lines->at(i));
        CurrencyRow row;
        row.id = qint32(i + 1);
        if (const auto cell = cellOf(cells, profile.currName))
            row.name = cut(*cell, kCurrencyNameLength);
        if (const auto cell = cellOf(cells, profile.currMult))
            row.mult = exchange::ParseNumber(*cell).roundedTo(4);
        currencies.push_back(std::move(row));
    }
    result.currencies = std::move(currencies);
}

} // namespace

ParsedLists parsePriceLists(const FileBytes &priceFile, const FileBytes &currencyFile, const PriceProfile &profile,
                            const ParseProgress &progress)
{
    ParsedLists result;
    if (parsePrices(priceFile, profile, progress, result))
        parseCurrencies(currencyFile, profile, result);
    return result;
}

ParsedLists loadPriceListFiles(const PriceProfile &profile, const ParseProgress &progress)
{
    ParsedLists result;
    // The currency file is read only once the price list is known good.
    if (parsePrices(readFileBytes(profile.updateFile), profile, progress, result))
        parseCurrencies(readFileBytes(profile.updateCurrency), profile, result);
    return result;
}

} // namespace crawl
