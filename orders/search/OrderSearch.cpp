#include "orders/search/OrderSearch.h"

#include "core/sql/Sql.h"
#include "core/sql/UnicodeSql.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace orders::search {
namespace {

// How likely SQLite is told a condition that keeps few orders holds: below
// the share at which it sorts the orders found instead of walking the date
// index (and looking up every order's row) for the list's order.
constexpr const char16_t *kFewOrders = u"0.01";

// The conditions on the orders, each as the search file states it and as the
// list runs it (the same placeholders in the same places).
struct SearchConditions
{
    QStringList parts;
    QStringList listedParts;
    QVariantList values;

    void add(const QString &condition, QVariantList bound = {})
    {
        parts.append(condition);
        listedParts.append(condition);
        values.append(bound);
    }
    // A condition that keeps few of the orders (a code, a sum, a customer, a
    // goods line, a field's value), marked so for SQLite's planner.
    void addNarrow(const QString &condition, QVariantList bound = {})
    {
        parts.append(condition);
        listedParts.append(u"likelihood(%1, %2)"_s.arg(condition, QString::fromUtf16(kFewOrders)));
        values.append(bound);
    }
    // The same, run by the list in another form with the same bound values.
    void addNarrow(const QString &condition, const QString &listed, QVariantList bound)
    {
        parts.append(condition);
        listedParts.append(u"likelihood(%1, %2)"_s.arg(listed, QString::fromUtf16(kFewOrders)));
        values.append(bound);
    }
};

QList<LookupItem> lookupItems(const QSqlDatabase &db, const QString &sql)
{
    QList<LookupItem> items;
    QSqlQuery query = core::db::runSql(db, sql);
    while (query.next())
        items.append({query.value(0).toLongLong(), query.value(1).toString()});
    return items;
}

} // namespace

QString searchText(const QString &typed)
{
    QString text = typed;
    text.replace(u'"', u'`');
    return text;
}

archive::PlacedFilter orderSearchFilter(const QSqlDatabase &db, const OrderSearchCriteria &criteria)
{
    SearchConditions order;
    if (criteria.orderCode)
        order.addNarrow(u"archive_order.code LIKE ? ESCAPE '\\'"_s,
                        {core::db::likeContaining(searchText(*criteria.orderCode))});
    if (criteria.sum) {
        // Stored sums are rounded to the cent, so are the bounds: both ends included.
        order.addNarrow(u"archive_order.total_sum >= ? AND archive_order.total_sum <= ?"_s,
                        {(criteria.sum->sum - criteria.sum->delta).toStorage(2),
                         (criteria.sum->sum + criteria.sum->delta).toStorage(2)});
    }
    // Placed at "yyyy-MM-dd hh:mm:ss" (or the day alone at midnight): the day's
    // text sorts before every moment of that day, midnight included.
    if (criteria.dateStart)
        order.add(u"archive_order.date_time >= ?"_s, {criteria.dateStart->toString(u"yyyy-MM-dd"_s)});
    if (criteria.dateEnd)
        order.add(u"archive_order.date_time < ?"_s, {criteria.dateEnd->addDays(1).toString(u"yyyy-MM-dd"_s)});
    if (criteria.clientId)
        order.addNarrow(u"archive_order.client_id = ?"_s, {*criteria.clientId});
    if (criteria.partnerId)
        order.addNarrow(u"archive_order.partner_id = ?"_s, {*criteria.partnerId});
    if (criteria.managerId)
        order.addNarrow(u"archive_order.manager_id = ?"_s, {*criteria.managerId});
    if (!criteria.unpaid)
        order.add(u"archive_order.get_payment <> 1"_s);
    if (!criteria.paid)
        order.add(u"archive_order.get_payment <> 2"_s);
    for (int status = 0; status < int(criteria.statuses.size()); ++status) {
        if (!criteria.statuses.at(size_t(status)))
            order.add(u"archive_order.status <> %1"_s.arg(status));
    }

    SearchConditions lines;
    // A goods text of the lines: the search states the shop's LIKE on its
    // column; the list finds the same lines through the column's index, its
    // pattern bound at the head of the lines' subquery (in the same order as
    // the LIKEs bind theirs) and read from there.
    QStringList typedTexts;
    const auto addText = [&](BasketText which, const QString &column, const QString &typed) {
        const QString text = searchText(typed);
        const QString typedName = u"goods_"_s + column;
        lines.parts.append(u"basket.%1 LIKE ? ESCAPE '\\'"_s.arg(column));
        lines.listedParts.append(core::db::containingCondition(
            db, basketSearchIndex(which), text, u"basket"_s, u"(SELECT %1 FROM typed)"_s.arg(typedName)));
        lines.values.append(core::db::likeContaining(text));
        typedTexts.append(typedName);
    };
    if (criteria.goodsCode)
        addText(BasketText::Code, u"code"_s, *criteria.goodsCode);
    if (criteria.goodsName)
        addText(BasketText::Name, u"name"_s, *criteria.goodsName);
    if (criteria.providerId)
        lines.add(u"basket.provider_id = ?"_s, {*criteria.providerId});
    // The orders that have one line meeting every line condition. The lines
    // have no index by order, so they are read once, not once per order: the
    // ids found are then looked up by the orders' own key.
    if (!lines.parts.isEmpty()) {
        const QString inLines = u"archive_order.id IN ("_s;
        const QString fromLines = u"SELECT basket.order_id FROM archive_basket basket WHERE "_s;
        QString typed;
        if (!typedTexts.isEmpty()) {
            typed = u"WITH typed(%1) AS (SELECT %2) "_s.arg(
                typedTexts.join(u", "_s), QStringList(typedTexts.size(), u"?"_s).join(u", "_s));
        }
        // With a registration field too, the field's orders are the ones
        // looked up, and the lines' orders only a list they are checked
        // against: SQLite would else look up every order the lines find and
        // then read every field value, two passes over large tables that
        // evict each other's pages.
        const QString listedIn = criteria.clientField ? u'+' + inLines : inLines;
        order.addNarrow(inLines + fromLines + lines.parts.join(u" AND "_s) + u')',
                        listedIn + typed + fromLines + lines.listedParts.join(u" AND "_s) + u')',
                        lines.values);
    }

    if (criteria.clientField) {
        // instr() keeps the letter case and takes the text literally.
        order.addNarrow(u"archive_order.id IN (SELECT client.order_id FROM archive_client_field client "
                        "WHERE client.field_id = ? AND instr(client.value_text, ?) > 0)"_s,
                        {criteria.clientField->fieldId, searchText(criteria.clientField->value)});
    }

    archive::PlacedFilter filter;
    if (!order.parts.isEmpty()) {
        filter.where = u'(' + order.parts.join(u") AND ("_s) + u')';
        filter.listedWhere = u'(' + order.listedParts.join(u") AND ("_s) + u')';
    }
    filter.values = order.values;
    return filter;
}

const core::db::TextSearchIndex &basketSearchIndex(BasketText text)
{
    // The lines have no integer key of their own (theirs is the line, the
    // order and the goods together): the index knows them by their rowid.
    static const core::db::TextSearchIndex names{
        u"archive_basket"_s, u"rowid"_s, {u"name"_s}, u"archive_basket_name_search"_s};
    static const core::db::TextSearchIndex codes{
        u"archive_basket"_s, u"rowid"_s, {u"code"_s}, u"archive_basket_code_search"_s};
    return text == BasketText::Name ? names : codes;
}

QString orderSearchStatement(const archive::PlacedFilter &filter)
{
    // Every "?" of the where-part is a placeholder: the filter's own text has
    // no other, and the values typed by the user are among the bound values.
    QString where;
    where.reserve(filter.where.size() + 32);
    qsizetype next = 0;
    for (const QChar c : filter.where) {
        if (c != u'?') {
            where.append(c);
            continue;
        }
        const QVariant value = filter.values.value(next++);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            // The shortest form with "." (QVariant's text of a number is locale-free).
            where.append(value.toString());
            break;
        default:
            where.append(u'\'' + value.toString().replace(u'\'', u"''"_s) + u'\'');
        }
    }
    QString statement = u"SELECT archive_order.id FROM archive_order WHERE archive_order.id > 0"_s;
    if (!where.isEmpty())
        statement += u" AND "_s + where;
    statement += u" GROUP BY archive_order.id"_s;
    // One line, whatever a typed text holds.
    statement.replace(u"\r"_s, u"' || char(13) || '"_s).replace(u"\n"_s, u"' || char(10) || '"_s);
    return statement;
}

void writeOrderSearchView(const QString &shopFolder, const archive::PlacedFilter &filter)
{
    const QString path = QDir(shopFolder).filePath(u"Tables/order_search.sql"_s);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(orderSearchStatement(filter).toUtf8()) < 0 ||
        !platform::commitSaveFile(file))
        throw platform::Failure(
            u"Не удалось записать файл \"%1\": %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
}

core::Money sumTolerance(core::Money sum, int percent)
{
    return core::Money::fromUnits(percent).percentOf(sum);
}

const QList<int> &tolerancePercents()
{
    static const QList<int> percents{5, 10, 20, 30};
    return percents;
}

QList<LookupItem> searchProviders(const QSqlDatabase &db)
{
    return lookupItems(db, u"SELECT id, name FROM provider ORDER BY pos"_s);
}

QList<LookupItem> searchClientFields(const QSqlDatabase &db)
{
    return lookupItems(
        db, u"SELECT id, name FROM client_field WHERE COALESCE(isfolder, 0) = 0 ORDER BY absindex"_s);
}

QList<LookupItem> searchManagers(const QSqlDatabase &db)
{
    return lookupItems(db, u"SELECT id, name FROM manager ORDER BY pos"_s);
}

} // namespace orders::search
