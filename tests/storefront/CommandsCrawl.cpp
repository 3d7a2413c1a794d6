// "/admin/spider.php", the price-list updater's script: "UPDATE_PRICELIST"
// takes a part of the supplier's price list as the storefront reads it and
// keeps what it carried.
//
// The document ("SomeData.xml") is read strictly: Windows-1251 without a
// declaration or byte-order mark, well-formed XML 1.0 (a control character
// other than TAB, CR and LF, raw or as a reference, refuses the whole part, as
// the storefront's XML parser does), the root "KORVEXSHOP" with its "Version",
// then "CURRENCY" and "PRICELIST" in that order and nothing else, each
// currency "ROW" with id, name and mult, each price "ROW" with its thirteen
// attributes in their order. Anything else is answered "PHP_ERROR" and keeps
// nothing. Currency rows are kept by name, price rows by code (a later part
// replaces a row of the same code); the answer is "QUERY_EXECUTE". The store
// takes the part too: the rates of its currencies of those names, and the
// flagged values of its goods and personal parameter values of those codes.
//
// Control requests:
//   GET  /control/crawl/rows  {"calls": n, "parts": [rows per accepted part],
//                              "currency": [{id, name, mult}],
//                              "prices": {code: {attribute: value}},
//                              "flags": {the PRICELIST attributes of the last part}}
//   POST /control/crawl/fail  body "2,3": the second and third "UPDATE_PRICELIST"
//                             calls (counted from 1 since the reset) are
//                             answered "SQL_ERROR Part refused" and keep nothing
#include "Commands.h"
#include "StoreModel.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <pugixml.hpp>
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace standin {

struct CrawlState
{
    int calls = 0;
    std::set<int> failing;
    std::vector<int> parts;
    std::map<std::string, std::map<std::string, std::string>> currencies; // by name
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> prices; // by code
    std::vector<std::pair<std::string, std::string>> flags;
};

namespace {

const char *const kPriceAttributes[] = {"id",         "code",  "how",        "active",          "status",
                                        "part_proc",  "prov_price", "prov_price_curr", "price",
                                        "price_curr", "disc_price", "disc_price_curr", "in_xml"};
const char *const kCurrencyAttributes[] = {"id", "name", "mult"};

CrawlState &crawlState(State &state)
{
    if (!state.crawl)
        state.crawl = std::make_shared<CrawlState>();
    return *state.crawl;
}

Reply refused(const std::string &why)
{
    return {"PHP_ERROR " + why};
}

// The attributes of a row, exactly these names in this order.
bool hasAttributesInOrder(const pugi::xml_node &row, const char *const *names, std::size_t count)
{
    std::size_t i = 0;
    for (const pugi::xml_attribute &a : row.attributes()) {
        if (i >= count || std::strcmp(a.name(), names[i]) != 0)
            return false;
        ++i;
    }
    return i == count;
}

using PriceRow = std::vector<std::pair<std::string, std::string>>;

std::string valueOf(const PriceRow &row, const std::string &name)
{
    for (const auto &[key, value] : row) {
        if (key == name)
            return value;
    }
    return {};
}

// What the storefront does with an accepted part: the currencies' rates by
// name, and for the goods (and personal parameter values) of each code the
// values the PRICELIST's flags name, a price with the currency its name gives.
void applyToStore(sqlite3 *db, const std::map<std::string, std::map<std::string, std::string>> &currencies,
                  const std::vector<std::pair<std::string, PriceRow>> &prices, const pugi::xml_node &pricelist)
{
    auto run = [db](const std::string &sql, const std::vector<std::string> &values) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return;
        for (std::size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(statement, int(i + 1), values[i].c_str(), int(values[i].size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    };
    auto flag = [&](const char *name) { return std::strcmp(pricelist.attribute(name).value(), "True") == 0; };
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto &[name, row] : currencies)
        run("UPDATE currency SET multiplex = ? WHERE name = ?", {row.at("mult"), name});
    struct Column
    {
        const char *flag;
        const char *column;
        const char *currency; // the id column its currency name sets, or none
        bool inAdd;           // also a column of the personal parameter values
    };
    static const Column kColumns[] = {
        {"how", "how", nullptr, true},           {"active", "active", nullptr, false},
        {"status", "status", nullptr, true},     {"part_proc", "part_proc", nullptr, false},
        {"prov_price", "prov_price", "pprice_curr_id", false}, {"price", "price", "price_curr_id", true},
        {"disc_price", "disc_price", "dprice_curr_id", false}, {"in_xml", "in_xml", nullptr, false},
    };
    for (const auto &[code, row] : prices) {
        for (const Column &c : kColumns) {
            if (!flag(c.flag))
                continue;
            const std::string value = valueOf(row, c.column);
            for (const char *table : {"store", "store_add"}) {
                if (std::strcmp(table, "store_add") == 0 && !c.inAdd)
                    continue;
                run(std::string("UPDATE ") + table + " SET " + c.column + " = NULLIF(?, '') WHERE code = ?",
                    {value, code});
                const std::string currency = c.currency ? valueOf(row, std::string(c.column) + "_curr") : std::string();
                if (!currency.empty())
                    run(std::string("UPDATE ") + table + " SET " + (std::strcmp(table, "store_add") == 0 ? "price_curr_id" : c.currency) +
                            " = (SELECT id FROM currency WHERE name = ?) WHERE code = ? AND "
                            "EXISTS (SELECT 1 FROM currency WHERE name = ?)",
                        {currency, code, currency});
            }
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

Reply updatePriceList(const Call &call, State &state)
{
    CrawlState &crawl = crawlState(state);
    const int number = ++crawl.calls;
    if (call.script != "/admin/spider.php")
        return refused("UPDATE_PRICELIST belongs to /admin/spider.php");
    if (crawl.failing.count(number))
        return {"SQL_ERROR Part refused"};
    if (!call.hasSomeData)
        return refused("no SomeData.xml");
    const QByteArray bytes = QByteArray::fromStdString(call.someData);
    if (bytes.startsWith("<?xml") || bytes.startsWith("\xEF\xBB\xBF"))
        return refused("the document must have no declaration");
    QStringDecoder decoder("windows-1251");
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0xFFFD)))
        return refused("the document is not Windows-1251 text");
    QXmlStreamReader strict(text);
    while (!strict.atEnd())
        strict.readNext();
    if (strict.hasError())
        return refused("the document is not well-formed XML: " + strict.errorString().toStdString());
    pugi::xml_document document;
    const QByteArray utf8 = text.toUtf8();
    if (!document.load_buffer(utf8.constData(), std::size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8))
        return refused("the document is not XML");
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "KORVEXSHOP") != 0 || !root.attribute("Version"))
        return refused("the root must be KORVEXSHOP with its Version");
    const pugi::xml_node currency = root.first_child();
    const pugi::xml_node pricelist = currency.next_sibling();
    if (std::strcmp(currency.name(), "CURRENCY") != 0 || std::strcmp(pricelist.name(), "PRICELIST") != 0 ||
        pricelist.next_sibling())
        return refused("CURRENCY and PRICELIST, in that order, are expected");

    std::map<std::string, std::map<std::string, std::string>> currencies;
    for (const pugi::xml_node &row : currency.children()) {
        if (std::strcmp(row.name(), "ROW") != 0 || !hasAttributesInOrder(row, kCurrencyAttributes, 3))
            return refused("a currency ROW must have id, name and mult");
        auto &kept = currencies[row.attribute("name").value()];
        for (const pugi::xml_attribute &a : row.attributes())
            kept[a.name()] = a.value();
    }
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> prices;
    for (const pugi::xml_node &row : pricelist.children()) {
        if (std::strcmp(row.name(), "ROW") != 0 || !hasAttributesInOrder(row, kPriceAttributes, 13))
            return refused("a price ROW must have its thirteen attributes in order");
        std::vector<std::pair<std::string, std::string>> values;
        for (const pugi::xml_attribute &a : row.attributes())
            values.emplace_back(a.name(), a.value());
        prices.emplace_back(row.attribute("code").value(), std::move(values));
    }
    applyToStore(storeState(state).store.database(), currencies, prices, pricelist);
    for (auto &[name, row] : currencies)
        crawl.currencies[name] = std::move(row);
    for (auto &[code, row] : prices)
        crawl.prices[code] = std::move(row);
    crawl.flags.clear();
    for (const pugi::xml_attribute &a : pricelist.attributes())
        crawl.flags.emplace_back(a.name(), a.value());
    crawl.parts.push_back(int(prices.size()));
    return {"QUERY_EXECUTE"};
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string dumpRows(const CrawlState &crawl)
{
    QJsonObject out;
    out[QStringLiteral("calls")] = crawl.calls;
    QJsonArray parts;
    for (int rows : crawl.parts)
        parts.append(rows);
    out[QStringLiteral("parts")] = parts;
    QJsonArray currency;
    for (const auto &[name, row] : crawl.currencies) {
        QJsonObject object;
        for (const auto &[key, value] : row)
            object[fromUtf8(key)] = fromUtf8(value);
        currency.append(object);
    }
    out[QStringLiteral("currency")] = currency;
    QJsonObject prices;
    for (const auto &[code, row] : crawl.prices) {
        QJsonObject object;
        for (const auto &[key, value] : row)
            object[fromUtf8(key)] = fromUtf8(value);
        prices[fromUtf8(code)] = object;
    }
    out[QStringLiteral("prices")] = prices;
    QJsonObject flags;
    for (const auto &[key, value] : crawl.flags)
        flags[fromUtf8(key)] = fromUtf8(value);
    out[QStringLiteral("flags")] = flags;
    return QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

void registerCrawlCommands(Commands &commands)
{
    commands.add("UPDATE_PRICELIST", updatePriceList);
}

bool handleCrawlControl(const std::string &what, const std::string &method, const std::string &body,
                        std::string &answer, State &state)
{
    CrawlState &crawl = crawlState(state);
    if (what == "rows" && method == "GET") {
        answer = dumpRows(crawl);
        return true;
    }
    if (what == "fail" && method == "POST") {
        crawl.failing.clear();
        for (const QByteArray &n : QByteArray::fromStdString(body).split(',')) {
            bool ok = false;
            const int call = n.trimmed().toInt(&ok);
            if (ok)
                crawl.failing.insert(call);
        }
        answer = "OK";
        return true;
    }
    return false;
}

} // namespace standin
