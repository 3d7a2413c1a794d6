#pragma once

// The eight kinds of statistics the agent loads, as one table: the order in
// which they are requested and loaded, each kind's check box, Shop.ini key,
// word in the request, reply elements with their cache tables, and report
// action. And the loading of one reply into the cache.

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <span>

namespace watch {

struct StatPeriod
{
    QLatin1String element; // the reply's child element of this period
    QLatin1String table;   // the cache table it fills
};

struct StatKind
{
    QLatin1String key;      // Shop.ini [Vendwatch] key; also names the controls ("CB" + key, "A" + key)
    QLatin1String word;     // the word of "values", ending with ";"
    const char16_t *report; // the report action's caption
    std::span<const StatPeriod> periods;
    bool orders; // in the group "Экономические отчеты" (else "Отчеты по посещаемости")
};

// The kinds in the order they are requested and loaded.
std::span<const StatKind> statKinds();

// Loads a "GET_SHOP_STAT" answer (the XML document, UTF-8) into the cache for
// the kinds that were requested (`requested`, in table order: the state when
// the request was sent, not when the answer came). Each period element of each
// requested kind replaces its table's rows; a missing element empties its
// table. All of it is one transaction: any failure throws and leaves every
// table as it was: platform::Failure for a reply that cannot be read (XML not
// well-formed), StatCacheFailure for rows the cache refuses.
// Returns the indexes of the kinds loaded, whose reports may now be offered.
QList<int> loadStatReply(QSqlDatabase &db, const QByteArray &xml, const QList<bool> &requested);

} // namespace watch
