#include "crawl/upload/PriceUpload.h"

#include "core/channel/ConnectionSettings.h"

#include "platform/Xml.h"

#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

// XML 1.0 allows TAB, LF, CR, everything from the blank up to U+D7FF, U+E000 to
// U+FFFD and the planes above; a strict reader refuses a document that holds
// any other character, even written as a reference ("&#11;").
bool isForbidden(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

// A row's texts and amounts as the NUL-terminated UTF-8 the XML tree takes,
// written into buffers kept from value to value (a part has thousands).
class ValueText
{
public:
    // The text without the characters XML forbids (half a surrogate pair alone
    // is one of them); `cleaned` is set when any was dropped.
    const char *text(const QString &value, bool &cleaned)
    {
        const char16_t *data = reinterpret_cast<const char16_t *>(value.constData());
        const qsizetype size = value.size();
        const auto bad = [&](qsizetype i) {
            const char16_t c = data[i];
            if (QChar::isHighSurrogate(c))
                return i + 1 >= size || !QChar::isLowSurrogate(data[i + 1]);
            if (QChar::isLowSurrogate(c))
                return i == 0 || !QChar::isHighSurrogate(data[i - 1]);
            return isForbidden(c);
        };
        m_kept.clear();
        QStringView kept(value);
        for (qsizetype i = 0; i < size; ++i) {
            if (!bad(i))
                continue;
            cleaned = true;
            for (qsizetype k = 0; k < size; ++k) {
                if (!bad(k))
                    m_kept.append(QChar(data[k]));
            }
            kept = m_kept;
            break;
        }
        m_utf8.resize(kept.size() * 3 + 1);
        char *end = m_encoder.appendToBuffer(m_utf8.data(), kept);
        *end = '\0';
        return m_utf8.constData();
    }

    // "1234.5", "100"; "0" for an empty amount, as the record mapping writes decimals.
    const char *amount(const std::optional<core::Money> &value)
    {
        if (!value)
            return "0";
        const QString text = value->toXmlText();
        m_utf8.resize(text.size() + 1);
        for (qsizetype i = 0; i < text.size(); ++i)
            m_utf8[i] = char(text[i].unicode());
        m_utf8[text.size()] = '\0';
        return m_utf8.constData();
    }

private:
    QString m_kept;
    QByteArray m_utf8;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

void text(pugi::xml_node row, const char *name, const std::optional<QString> &value, ValueText &values,
          bool &cleaned)
{
    pugi::xml_attribute attribute = row.append_attribute(name);
    if (value)
        attribute.set_value(values.text(*value, cleaned));
}

template <class Integer>
void integer(pugi::xml_node row, const char *name, const std::optional<Integer> &value)
{
    pugi::xml_attribute attribute = row.append_attribute(name);
    if (value)
        attribute.set_value(static_cast<int>(*value));
}

void amount(pugi::xml_node row, const char *name, const std::optional<core::Money> &value, ValueText &values)
{
    row.append_attribute(name).set_value(values.amount(value));
}

void flag(pugi::xml_node list, const char *name, bool on)
{
    if (on)
        list.append_attribute(name).set_value("True");
}

QString countedMessage(int more)
{
    return u"Ещё строк не отправлено: %1."_s.arg(more);
}

// Names the refused rows of both tables, the first kMaxRefusedLines of them;
// returns how many there are.
int logRefusedRows(const PriceTables &tables, const std::function<void(const QString &)> &log)
{
    int named = 0;
    int more = 0;
    const auto note = [&](const QString &line) {
        if (named < kMaxRefusedLines) {
            log(line);
            ++named;
        } else {
            ++more;
        }
    };
    tables.currencies.forEachProblem(
        [&](qint32 id, RowProblem problem) { note(refusedCurrencyMessage(id, problem)); });
    tables.prices.forEachProblem([&](qint32 id, RowProblem problem) { note(refusedPriceMessage(id, problem)); });
    if (more > 0)
        log(countedMessage(more));
    return named + more;
}

} // namespace

QString refusedPriceMessage(qint32 id, RowProblem problem)
{
    return u"Строка %1 прайс-листа не отправлена: %2."_s.arg(id).arg(problemText(problem));
}

QString refusedCurrencyMessage(qint32 id, RowProblem problem)
{
    return u"Строка %1 файла курсов валют не отправлена: %2."_s.arg(id).arg(problemText(problem));
}

QString cleanedPriceMessage(qint32 id)
{
    return u"Строка %1 прайс-листа: удалены управляющие символы, недопустимые в XML."_s.arg(id);
}

QString cleanedCurrencyMessage(qint32 id)
{
    return u"Строка %1 файла курсов валют: удалены управляющие символы, недопустимые в XML."_s.arg(id);
}

QString unsendableAddressMessage(const QString &address, const QString &profileName)
{
    if (core::channel::requestUrl(address, kSpiderScript.toString()))
        return {};
    const QString what = address.isEmpty()
                             ? u"не указан адрес интернет-магазина"_s
                             : u"неверный адрес интернет-магазина \"%1\""_s.arg(
                                   core::channel::addressWithoutCredentials(address));
    return u"Обновление не запущено: %1 в профайле \"%2\". Адрес задается кнопкой \"Редактировать\"."_s.arg(
        what, profileName);
}

QString postponedMessage()
{
    return u"Файл прайс-листа не менялся, обновление отложено."_s;
}

QString partLoadedMessage()
{
    return u"Часть прайс-листа загружена успешно."_s;
}

QString completeMessage()
{
    return u"Прайс-лист был успешно полностью обновлен."_s;
}

QString leftOutMessage(int rows)
{
    return u"Прайс-лист обновлен не полностью: строк не отправлено: %1. Причины указаны в журнале операций."_s.arg(
        rows);
}

PartDocument partDocument(const PriceProfile &p, std::span<const CurrencyRow> currencies,
                          std::span<const PriceRow> rows, const QString &version)
{
    PartDocument result;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("KORVEXSHOP");
    ValueText values;
    bool cleaned = false;
    root.append_attribute("Version").set_value(values.text(version, cleaned));
    pugi::xml_node currency = root.append_child("CURRENCY");
    for (const CurrencyRow &c : currencies) {
        pugi::xml_node row = currency.append_child("ROW");
        cleaned = false;
        row.append_attribute("id").set_value(c.id);
        text(row, "name", c.name, values, cleaned);
        amount(row, "mult", c.mult, values);
        if (cleaned)
            result.cleanedCurrencies.push_back(c.id);
    }
    pugi::xml_node list = root.append_child("PRICELIST");
    flag(list, "how", p.how > 0);
    flag(list, "active", p.active > 0 || p.activeHowNotNull || p.noActiveHowNull);
    flag(list, "status", p.status > 0 || p.status0HowNotNull || p.status1HowNull);
    flag(list, "part_proc", p.partProc > 0);
    flag(list, "prov_price", p.provPrice > 0);
    flag(list, "price", p.price > 0);
    flag(list, "disc_price", p.discPrice > 0);
    list.append_attribute("in_xml").set_value(p.xmlAsHow ? "True" : "False");
    for (const PriceRow &r : rows) {
        pugi::xml_node row = list.append_child("ROW");
        cleaned = false;
        row.append_attribute("id").set_value(r.id);
        text(row, "code", r.code, values, cleaned);
        integer(row, "how", r.how);
        integer(row, "active", r.active);
        integer(row, "status", r.status);
        amount(row, "part_proc", r.partProc, values);
        amount(row, "prov_price", r.provPrice, values);
        text(row, "prov_price_curr", r.provPriceCurr, values, cleaned);
        amount(row, "price", r.price, values);
        text(row, "price_curr", r.priceCurr, values, cleaned);
        amount(row, "disc_price", r.discPrice, values);
        text(row, "disc_price_curr", r.discPriceCurr, values, cleaned);
        integer(row, "in_xml", r.inXml);
        if (cleaned)
            result.cleanedPrices.push_back(r.id);
    }
    // A character the code page lacks goes as a character reference.
    result.bytes = platform::Xml::toBytes(document, platform::Xml::Encoding::Windows1251);
    return result;
}

std::size_t partSize(const PriceProfile &profile)
{
    return profile.instrHow > 0 ? std::size_t(profile.instrHow) : 1;
}

core::channel::Request partRequest(const QByteArray &document)
{
    core::channel::Request request;
    request.scriptPath = kSpiderScript.toString();
    request.fields.command = kUpdatePriceList.toString();
    request.fields.dataFileType = u"application/msword"_s;
    request.fields.stringBytes = document;
    return request;
}

int secondsToNextRun(const PriceProfile &profile, const QString &lastErrorCode)
{
    return lastErrorCode.isEmpty() ? profile.uptime * 60 : 60;
}

RunResult runPriceUpdate(const PriceProfile &profile, PriceTables &tables, const RunHooks &hooks,
                         const QString &version)
{
    RunResult result;
    // The parse's last figure, told again at each check between the parse and
    // the requests: the bar stays where the parse left it.
    qint64 shownDone = 0;
    qint64 shownTotal = 0;
    platform::Progress parseProgress;
    if (hooks.progress)
        parseProgress = [&](qint64 done, qint64 total) {
            shownDone = done;
            shownTotal = total;
            return hooks.progress(done, total);
        };
    const auto aborted = [&] { return !platform::report(hooks.progress, shownDone, shownTotal); };

    // Only when neither file changed is there nothing to do: a new currency
    // file alone is reason enough to send.
    std::optional<qint32> fileStamp;
    std::optional<qint32> currStamp;
    if (profile.asFileTime) {
        fileStamp = dosStamp(profile.updateFile);
        currStamp = dosStamp(profile.updateCurrency);
        if (fileStamp && currStamp && *fileStamp == profile.fileUptime && *currStamp == profile.currUptime) {
            result.end = RunEnd::Postponed;
            result.message = postponedMessage();
            return result;
        }
    }

    ParsedLists parsed = hooks.load(profile, parseProgress);
    if (parsed.aborted) {
        result.end = RunEnd::Aborted;
        return result;
    }
    // The tables keep their rows for what could not be read.
    if (parsed.prices) {
        tables.prices = std::move(*parsed.prices);
        tables.head = 0;
    }
    if (parsed.currencies)
        tables.currencies = std::move(*parsed.currencies);
    if (!parsed.ok()) {
        result.end = RunEnd::ParseFailed;
        result.message = parsed.error;
        return result;
    }
    result.leftOut = logRefusedRows(tables, hooks.log);

    const std::size_t size = partSize(profile);
    const std::vector<CurrencyRow> currencies = tables.currencies.sendableRows();
    bool first = true;
    std::vector<PriceRow> rows;
    while (tables.remaining() > 0) {
        if (aborted()) {
            result.end = RunEnd::Aborted;
            return result;
        }
        rows.clear();
        const std::size_t next = tables.prices.sendableRows(tables.head, size, rows);
        if (rows.empty()) {
            // Only refused rows were left.
            tables.head = next;
            break;
        }
        const PartDocument document =
            partDocument(profile, first ? std::span<const CurrencyRow>(currencies) : std::span<const CurrencyRow>(),
                         rows, version);
        for (const qint32 id : document.cleanedCurrencies)
            hooks.log(cleanedCurrencyMessage(id));
        for (const qint32 id : document.cleanedPrices)
            hooks.log(cleanedPriceMessage(id));
        const core::channel::Request request = partRequest(document.bytes);
        bool accepted = false;
        for (int attempt = 0; attempt < 2 && !accepted; ++attempt) {
            if (aborted()) {
                result.end = RunEnd::Aborted;
                return result;
            }
            if (hooks.sending)
                hooks.sending(true);
            const core::channel::Reply reply = hooks.send(request);
            if (hooks.sending)
                hooks.sending(false);
            ++result.requests;
            result.lastError = reply.errorCode;
            accepted = reply.ok();
            // A refused password is not tried again: the channel has just
            // forgotten it, so a second try would go out without it; the
            // next run asks for it first. The same for the site's and the
            // proxy's. Nor is a request that went nowhere for want of a
            // password or for an address that reads two ways: a second try
            // would only raise the same box again the moment the first was
            // answered.
            if (core::channel::waitsForTheUser(reply.errorCode))
                break;
        }
        if (!accepted) {
            result.end = RunEnd::PartFailed;
            return result;
        }
        // An abort given while the part was on its way ends the run here: its
        // rows stay for the next run, which starts from the first line anyway.
        if (aborted()) {
            result.end = RunEnd::Aborted;
            return result;
        }
        hooks.log(partLoadedMessage());
        tables.head = next;
        first = false;
    }
    if (aborted()) {
        result.end = RunEnd::Aborted;
        return result;
    }
    result.end = result.leftOut > 0 ? RunEnd::RowsLeftOut : RunEnd::Complete;
    if (profile.asFileTime) {
        result.fileStamp = fileStamp;
        result.currStamp = currStamp;
    }
    return result;
}

} // namespace crawl
