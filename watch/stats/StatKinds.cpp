/*
 * Holds the eight statistics kinds as one constant table, each with its reply elements and the
 * cache tables they fill, and loads a server reply into that cache. statKinds() exposes the table;
 * an index into it is the kind number used by the reports code and by the requested flags.
 * loadStatReply parses the XML, then, inside inStatCache and one transaction, writes every period
 * of each requested kind through LoadXmlRowsToStatTable, committing only after the last one.
 */
#include "watch/stats/StatKinds.h"

#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Xml.h"
#include "watch/StatCache.h"

#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace watch {
namespace {

using L = QLatin1String;

// Each period pairs the reply's child element with the cache table it fills. The table's _day,
// _week or _month ending is what the reports code reads to name the period and pick its date
// column.
constexpr StatPeriod kVisitorPeriods[] = {{L("VISITOR_DAY"), L("ss_visitor_day")},
                                          {L("VISITOR_WEEK"), L("ss_visitor_week")},
                                          {L("VISITOR_MONTH"), L("ss_visitor_month")}};
constexpr StatPeriod kVisitorDomenPeriods[] = {{L("VISITOR_DOMEN_DAY"), L("ss_visitor_domen_day")},
                                               {L("VISITOR_DOMEN_WEEK"), L("ss_visitor_domen_week")},
                                               {L("VISITOR_DOMEN_MONTH"), L("ss_visitor_domen_month")}};
constexpr StatPeriod kVisitorKeywordPeriods[] = {{L("VISITOR_KEYWORD_DAY"), L("ss_visitor_keyword_day")},
                                                 {L("VISITOR_KEYWORD_WEEK"), L("ss_visitor_keyword_week")},
                                                 {L("VISITOR_KEYWORD_MONTH"), L("ss_visitor_keyword_month")}};
constexpr StatPeriod kTopTopicPeriods[] = {{L("TOP_TOPIC_DAY"), L("ss_top_topic_day")},
                                           {L("TOP_TOPIC_WEEK"), L("ss_top_topic_week")},
                                           {L("TOP_TOPIC_MONTH"), L("ss_top_topic_month")}};
// The storefront says "goods", the cache keeps them as "store".
constexpr StatPeriod kTopGoodsPeriods[] = {{L("TOP_GOODS_DAY"), L("ss_top_store_day")},
                                           {L("TOP_GOODS_WEEK"), L("ss_top_store_week")},
                                           {L("TOP_GOODS_MONTH"), L("ss_top_store_month")}};
constexpr StatPeriod kShopSearchPeriods[] = {{L("SHOP_SEARCH_DAY"), L("ss_shop_search_day")},
                                             {L("SHOP_SEARCH_WEEK"), L("ss_shop_search_week")},
                                             {L("SHOP_SEARCH_MONTH"), L("ss_shop_search_month")}};
// Orders are counted by week and month only.
constexpr StatPeriod kOrderDomenPeriods[] = {{L("ORDER_DOMEN_WEEK"), L("ss_order_domen_week")},
                                             {L("ORDER_DOMEN_MONTH"), L("ss_order_domen_month")}};
constexpr StatPeriod kOrderKeywordPeriods[] = {{L("ORDER_KEYWORD_WEEK"), L("ss_order_keyword_week")},
                                               {L("ORDER_KEYWORD_MONTH"), L("ss_order_keyword_month")}};

// Indexes here are the kind numbers shared with the requested flags and the report statements, so
// adding or moving a kind must be done in step with those.
constexpr StatKind kKinds[] = {
    {L("Visitor"), L("visitor;"), u"Общая посещаемость", kVisitorPeriods, false},
    {L("VisitorDomen"), L("visitor_domen;"), u"Переходы с доменов", kVisitorDomenPeriods, false},
    {L("VisitorKeyword"), L("visitor_keyword;"), u"Переходы по поисковым фразам", kVisitorKeywordPeriods, false},
    {L("TopTopic"), L("top_topic;"), u"Посещаемость разделов", kTopTopicPeriods, false},
    {L("TopGoods"), L("top_goods;"), u"Посещаемость товаров", kTopGoodsPeriods, false},
    {L("ShopSearch"), L("shop_search;"), u"Поисковые запросы в магазине", kShopSearchPeriods, false},
    {L("OrderDomen"), L("order_domen;"), u"Заказы с доменов", kOrderDomenPeriods, true},
    {L("OrderKeyword"), L("order_keyword;"), u"Заказы по поисковым фразам", kOrderKeywordPeriods, true},
};

} // namespace

std::span<const StatKind> statKinds()
{
    return kKinds;
}

QList<int> loadStatReply(QSqlDatabase &db, const QByteArray &xml, const QList<bool> &requested)
{
    const pugi::xml_document doc = platform::Xml::parse(xml);
    const pugi::xml_node root = doc.document_element();
    // A reply that parses but has no root element is refused before any table is touched.
    if (!root)
        throw platform::Failure(u"В ответе сервера нет данных статистики."_s);

    QList<int> loaded;
    inStatCache([&] {
        core::db::Transaction transaction(db);
        // Flags past the eighth are ignored, and kinds past the end of a shorter list are not
        // loaded.
        for (int i = 0; i < int(std::size(kKinds)) && i < requested.size(); ++i) {
            if (!requested.at(i))
                continue;
            for (const StatPeriod &period : kKinds[i].periods) {
                // Copied into a QByteArray so constData() gives the nul-terminated name pugixml's
                // child() expects; a QLatin1String view need not end in one.
                const QByteArray name(period.element.data(), period.element.size());
                // A period the reply leaves out is an empty one: its table is emptied.
                LoadXmlRowsToStatTable(db, root.child(name.constData()), QString(period.table));
            }
            // Recorded only after all its periods are loaded; if any later step throws, the
            // exception leaves the function and the list is never returned.
            loaded.append(i);
        }
        // The single commit covers every requested kind, so a throw before it commits none of
        // them.
        transaction.commit();
    });
    return loaded;
}

} // namespace watch
