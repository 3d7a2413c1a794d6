#pragma once

// Taking back the prices, stock, goods states and currency rates that were
// changed on the storefront itself ("GET_PRICE_LIST" of "/admin/update.php"),
// so that the next upload does not overwrite them.
//
// The storefront answers each request with an XML document whose root holds an
// element "TABLE" ("total": rows the server has, "trans": rows in this reply)
// with one child element per row and one attribute per requested column.
//
// Each reply is read and checked whole before anything is written, and each
// page is written in one transaction: a page is applied completely or not at
// all, and the pages before a failure keep their values. A reply that is not
// XML, a "total", "trans", id or value that is not a number, or a "trans" of 0
// while rows remain ends the update with platform::Failure (never a loop). An
// attribute missing from a row leaves its field as it is: one incomplete reply
// must not zero every price.

#include "platform/Progress.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace publishing::prices {

// The nine options, Shop.ini [PriceUpdate], each "True" or "False" (default "True").
struct PriceUpdateOptions
{
    bool how = true;       // "How":       store.how, store_add.how
    bool status = true;    // "Status":    store.status, store_add.status
    bool active = true;    // "Active":    store.active
    bool xml = true;       // "XML":       store.in_xml
    bool provPrice = true; // "ProvPrice": store.prov_price, pprice_curr_id
    bool price = true;     // "Price":     store.price, price_curr_id; store_add.price, price_curr_id
    bool discPrice = true; // "DiscPrice": store.disc_price, dprice_curr_id
    bool partProc = true;  // "PartProc":  store.part_proc
    bool currency = true;  // "Currency":  currency.multiplex

    static PriceUpdateOptions load(const QString &shopDir);
    void save(const QString &shopDir) const;

    // The option's field by its Shop.ini key, in the window's order; for the
    // window and the tests that walk all nine.
    static constexpr const char16_t *kKeys[9] = {u"How",   u"Status",    u"Active",   u"XML",     u"ProvPrice",
                                                  u"Price", u"DiscPrice", u"PartProc", u"Currency"};
    bool &byIndex(int index);
    bool byIndex(int index) const { return const_cast<PriceUpdateOptions *>(this)->byIndex(index); }
};

// The "values" of the three requests.
QString currencyRequestValues();
QString goodsRequestValues(int firstRow);
QString paramValueRequestValues(int firstRow);

inline constexpr int kPageSize = 500;

// One page of a reply, checked: every value needed is a number or absent.
struct ReplyPage
{
    int total = 0;
    int trans = 0;
    int rows = 0; // row elements in the reply
};

class PriceUpdate
{
public:
    // Sends one "GET_PRICE_LIST" request with these values. The reply's bytes
    // (Windows-1251 or as the declaration says) on success; nothing when the
    // request failed (the channel has told the user already).
    using Fetch = std::function<std::optional<QByteArray>(const QString &values)>;
    PriceUpdate(QSqlDatabase db, PriceUpdateOptions options, Fetch fetch);
    // Told the table's rows written of its rows (at least 1, so an empty table
    // shows an empty bar, not a running one) after every row; the update runs
    // to its end.
    void setProgress(platform::Progress progress) { m_progress = std::move(progress); }

    // The whole update: currencies (when chosen), goods pages, parameter-value
    // pages. False when a request failed; throws platform::Failure for a reply
    // that cannot be taken, or a database error.
    bool run();

    // The single steps, for the tests.
    bool updateCurrencies();
    bool updateGoods();
    bool updateParamValues();

private:
    enum class Table { Goods, ParamValues };
    bool pagedLoop(Table table);

    QSqlDatabase m_db;
    PriceUpdateOptions m_options;
    Fetch m_fetch;
    platform::Progress m_progress;
};

} // namespace publishing::prices
