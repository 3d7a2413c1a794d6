#include "orders/archive/ArchiveLists.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace orders::archive {

OrderListSql orderListSql(int tab, const PlacedFilter &filter)
{
    if (tab == PlacedTab) {
        if (filter.isEmpty())
            return {u"SELECT archive_order.*, archive_order.id AS order_id FROM archive_order"
                    " ORDER BY date_time DESC"_s,
                    {},
                    u"id"_s};
        // A narrowing that keeps few orders is cheaper read by a walk of the
        // table and its finds sorted than by a walk of the date index with a
        // look-up of every order's row, which is what SQLite does for "newest
        // first" when it cannot tell how few a condition keeps: the listed
        // condition tells it (see PlacedFilter). The id breaks ties as the
        // walk of the date index does, so the order is the same either way.
        const QString where = filter.listedWhere.isEmpty() ? filter.where : filter.listedWhere;
        return {u"SELECT archive_order.*, archive_order.id AS order_id FROM archive_order WHERE "_s + where +
                    u" ORDER BY date_time DESC, archive_order.id DESC"_s,
                filter.values, u"id"_s};
    }
    return {u"SELECT * FROM draft_order WHERE folder = ? ORDER BY date_time DESC"_s, {tab}, u"id"_s};
}

PlacedGridList placedGridList(const PlacedFilter &filter)
{
    const QString select = u"SELECT archive_order.*, archive_order.id AS order_id FROM archive_order"_s;
    const QString keys = u"SELECT id, date_time FROM archive_order"_s;
    if (filter.isEmpty())
        return {{select, {}, u"id"_s}, {{u"date_time"_s}, keys, true}};
    // The listed condition keeps its marks for the planner here too: the keys
    // of a narrowing that keeps few orders are found by the condition and
    // sorted, not by a walk of the date index (see orderListSql).
    const QString where = u" WHERE "_s + (filter.listedWhere.isEmpty() ? filter.where : filter.listedWhere);
    return {{select + where, filter.values, u"id"_s}, {{u"date_time"_s}, keys + where, true}};
}

QString goodsListSql(int tab)
{
    const QString table = tab == PlacedTab ? u"archive_basket"_s : u"draft_basket"_s;
    return u"SELECT %1.*, new_price*how AS itogo, (price-new_price) AS disc_suma, "
           "(price*how-new_price*how) AS itogo_disc, part_value*how AS part_itogo "
           "FROM %1 WHERE order_id = ? ORDER BY id"_s.arg(table);
}

QString clientListSql(int tab)
{
    // The rows of one order are keyed by the field id.
    const QString table = tab == PlacedTab ? u"archive_client_field"_s : u"draft_client_field"_s;
    return u"SELECT * FROM %1 WHERE order_id = ? ORDER BY absindex"_s.arg(table);
}

const QStringList &archiveActionNames()
{
    static const QStringList names{
        u"BClose"_s,           u"ARefreshData"_s,     u"AArchiveUpdate"_s,      u"ANewOrder"_s,
        u"ACopyOrder"_s,       u"ANewCopyOrder"_s,    u"ASetStatusAccept"_s,    u"ASetStatusDelivery"_s,
        u"ASetStatusExecuted"_s, u"ASetStatusNil"_s,  u"ASetStatusDel"_s,       u"ASetPaymentAccept"_s,
        u"ASetPaymentNil"_s,   u"AReportSelectOrders"_s, u"AReportOrderSys"_s,  u"AInvoiceOrder"_s,
        u"AResetStatus"_s,     u"AResetStatusAll"_s,  u"AExportXML"_s,          u"AOrderDublicate"_s,
        u"AOrderSearch"_s,
    };
    return names;
}

QHash<QString, bool> archiveActionStates(const ListState &state)
{
    QHash<QString, bool> enabled;
    for (const QString &name : archiveActionNames())
        enabled.insert(name, false);
    enabled[u"BClose"_s] = true;
    enabled[u"ARefreshData"_s] = true;
    enabled[u"ANewOrder"_s] = true;
    if (state.empty)
        return enabled;
    for (const char16_t *name : {u"ACopyOrder", u"ANewCopyOrder", u"AReportOrderSys", u"ASetStatusDel"})
        enabled[QString::fromUtf16(name)] = true;
    enabled[u"AArchiveUpdate"_s] = state.tab == PlacedTab || state.tab == SendTab;
    if (state.tab != PlacedTab)
        return enabled;
    for (const char16_t *name : {u"ASetPaymentAccept", u"ASetPaymentNil", u"AReportSelectOrders", u"AInvoiceOrder",
                                 u"AResetStatus", u"AResetStatusAll", u"AExportXML", u"AOrderSearch",
                                 u"AOrderDublicate"})
        enabled[QString::fromUtf16(name)] = true;
    // One order whose confirmed status is done or annulled cannot take a new
    // one; among several, the action skips such orders.
    const bool closedAlone = state.selectedCount == 1 && state.currentStatusWas >= 3;
    for (const char16_t *name : {u"ASetStatusAccept", u"ASetStatusDelivery", u"ASetStatusExecuted", u"ASetStatusNil"})
        enabled[QString::fromUtf16(name)] = !closedAlone;
    return enabled;
}

} // namespace orders::archive
