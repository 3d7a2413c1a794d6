#include "crawl/upload/PriceUpload.h"

#include "platform/Win1251.h"

using namespace Qt::StringLiterals;

namespace crawl {

namespace {

void appendEscaped(QString &out, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\t': out += u"&#9;"; break;
        case u'\n': out += u"&#10;"; break;
        case u'\r': out += u"&#13;"; break;
        default: out += c;
        }
    }
}

void text(QString &out, const char *name, const std::optional<QString> &value)
{
    out += u' ' + QLatin1StringView(name) + u"=\"";
    if (value)
        appendEscaped(out, *value);
    out += u'"';
}

template <class Integer>
void integer(QString &out, const char *name, const std::optional<Integer> &value)
{
    out += u' ' + QLatin1StringView(name) + u"=\"";
    if (value)
        out += QString::number(*value);
    out += u'"';
}

// An empty amount is written as "0", as the record mapping writes decimals.
void amount(QString &out, const char *name, const std::optional<core::Money> &value)
{
    out += u' ' + QLatin1StringView(name) + u"=\"" + (value ? value->toXmlText() : u"0"_s) + u'"';
}

void flag(QString &out, const char *name, bool on)
{
    if (on)
        out += u' ' + QLatin1StringView(name) + u"=\"True\"";
}

} // namespace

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

QByteArray partDocument(const PriceProfile &p, std::span<const CurrencyRow> currencies,
                        std::span<const PriceRow> rows, const QString &version)
{
    QString out;
    out.reserve(qsizetype(rows.size()) * 200 + qsizetype(currencies.size()) * 60 + 256);
    out += u"<KORVEXSHOP Version=\""_s;
    appendEscaped(out, version);
    out += u"\"><CURRENCY>"_s;
    for (const CurrencyRow &c : currencies) {
        out += u"<ROW"_s;
        integer(out, "id", std::optional<qint32>(c.id));
        text(out, "name", c.name);
        out += u" mult=\""_s + (c.mult ? c.mult->toXmlText() : u"0"_s) + u"\"/>"_s;
    }
    out += u"</CURRENCY><PRICELIST"_s;
    flag(out, "how", p.how > 0);
    flag(out, "active", p.active > 0 || p.activeHowNotNull || p.noActiveHowNull);
    flag(out, "status", p.status > 0 || p.status0HowNotNull || p.status1HowNull);
    flag(out, "part_proc", p.partProc > 0);
    flag(out, "prov_price", p.provPrice > 0);
    flag(out, "price", p.price > 0);
    flag(out, "disc_price", p.discPrice > 0);
    out += u" in_xml=\""_s + (p.xmlAsHow ? u"True"_s : u"False"_s) + u"\">"_s;
    for (const PriceRow &r : rows) {
        out += u"<ROW"_s;
        integer(out, "id", std::optional<qint32>(r.id));
        text(out, "code", r.code);
        integer(out, "how", r.how);
        integer(out, "active", r.active);
        integer(out, "status", r.status);
        amount(out, "part_proc", r.partProc);
        amount(out, "prov_price", r.provPrice);
        text(out, "prov_price_curr", r.provPriceCurr);
        amount(out, "price", r.price);
        text(out, "price_curr", r.priceCurr);
        amount(out, "disc_price", r.discPrice);
        text(out, "disc_price_curr", r.discPriceCurr);
        integer(out, "in_xml", r.inXml);
        out += u"/>"_s;
    }
    out += u"</PRICELIST></KORVEXSHOP>"_s;
    // A character the code page lacks goes as a character reference.
    return platform::Win1251::encode(out);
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
    const auto aborted = [&] { return hooks.aborted && hooks.aborted(); };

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

    ParsedLists parsed = hooks.load(profile, hooks.progress);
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

    const std::size_t size = partSize(profile);
    bool first = true;
    while (tables.remaining() > 0) {
        if (aborted()) {
            result.end = RunEnd::Aborted;
            return result;
        }
        const std::span<const PriceRow> rows = tables.pending().first(std::min(size, tables.remaining()));
        const QByteArray document =
            partDocument(profile, first ? std::span<const CurrencyRow>(tables.currencies)
                                        : std::span<const CurrencyRow>(),
                         rows, version);
        const core::channel::Request request = partRequest(document);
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
        tables.head += rows.size();
        first = false;
    }
    if (aborted()) {
        result.end = RunEnd::Aborted;
        return result;
    }
    result.end = RunEnd::Complete;
    if (profile.asFileTime) {
        result.fileStamp = fileStamp;
        result.currStamp = currStamp;
    }
    return result;
}

} // namespace crawl
