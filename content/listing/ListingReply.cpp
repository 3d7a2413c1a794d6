/*
 * Parses a storefront listing reply and loads one section's rows into a local table. parseAnswer
 * and findSection turn bad input into Failure messages, and countsOf reads the `total` and
 * `transfer` attributes. Inside one transaction, loadListingReply then empties the table, prunes
 * rows already held, or leaves it as it is. It counts the remaining rows, hands them to
 * core::LoadXmlRowsToTable, and commits only if that call succeeds.
 */
#include "content/listing/ListingReply.h"

#include "core/sql/RecordXml.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QSet>

#include <algorithm>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace content::listing {

namespace {

pugi::xml_document parseAnswer(const QByteArray &answer)
{
    try {
        return platform::Xml::parse(answer);
    } catch (const platform::Failure &failure) {
        // The parser's message is kept but prefixed, so the user sees that it was the server's
        // reply that could not be read.
        throw platform::Failure(u"Ответ сервера не удалось прочитать как XML-документ: %1"_s.arg(failure.message()));
    }
}

pugi::xml_node findSection(const pugi::xml_document &document, QStringView section)
{
    const QByteArray name = section.toUtf8();
    const pugi::xml_node root = document.document_element();
    // Only the document element's direct children are searched, by their exact name.
    const pugi::xml_node found = root.child(name.constData());
    if (!found)
        throw platform::Failure(u"В ответе сервера нет раздела %1."_s.arg(section));
    return found;
}

std::optional<qint64> countOf(const pugi::xml_node &section, const char *name)
{
    const pugi::xml_attribute attribute = section.attribute(name);
    if (!attribute)
        return std::nullopt;
    bool ok = false;
    // Spaces around the number are accepted; text that is not an integer counts as missing, just
    // like an absent attribute.
    const qint64 value = QString::fromUtf8(attribute.value()).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

ListingCounts countsOf(const pugi::xml_node &section)
{
    return {countOf(section, "total"), countOf(section, "transfer")};
}

// Drops the rows whose id the table holds, or an earlier row of the reply.
void dropHeldRows(pugi::xml_node section, const QSqlDatabase &db, const core::db::TableDef &def)
{
    QList<qint64> ids;
    for (const pugi::xml_node row : section.children())
        ids.append(QString::fromUtf8(row.attribute("id").value()).toLongLong());
    if (ids.isEmpty())
        return;
    const auto [low, high] = std::minmax_element(ids.cbegin(), ids.cend());
    QSet<qint64> held;
    // One statement for the whole range the reply covers; the table's name is
    // one of the shop's, never a text from the reply.
    QSqlQuery query = core::db::runSql(
        db, u"SELECT id FROM %1 WHERE id BETWEEN ? AND ?"_s.arg(def.name), {*low, *high});
    while (query.next())
        held.insert(query.value(0).toLongLong());
    // Each kept id is added to `held`, so a later row of the reply with the same id is dropped as
    // well. The next sibling is taken before the current row may be removed.
    for (pugi::xml_node row = section.first_child(); row;) {
        const pugi::xml_node next = row.next_sibling();
        const qint64 id = QString::fromUtf8(row.attribute("id").value()).toLongLong();
        if (held.contains(id))
            section.remove_child(row);
        else
            held.insert(id);
        row = next;
    }
}

} // namespace

ListingCounts readListingCounts(const QByteArray &answer, QStringView section)
{
    const pugi::xml_document document = parseAnswer(answer);
    return countsOf(findSection(document, section));
}

ListingLoad loadListingReply(const QByteArray &answer, QStringView section, const QSqlDatabase &db,
                             const core::db::TableDef &def, LoadMode mode, const platform::Progress &progress)
{
    pugi::xml_document document = parseAnswer(answer);
    pugi::xml_node rows = findSection(document, section);
    ListingLoad result;
    result.counts = countsOf(rows);

    QSqlDatabase connection = db;
    core::db::Transaction transaction(connection);
    // The delete runs inside the transaction, so if loading then throws before commit, the old
    // rows are not lost.
    if (mode == LoadMode::Replace)
        core::db::runSql(connection, u"DELETE FROM %1"_s.arg(def.name));
    else if (mode == LoadMode::AppendNew)
        dropHeldRows(rows, connection, def);
    // rowsAdded counts the rows that are left after pruning, before any of them is stored.
    for (auto it = rows.begin(); it != rows.end(); ++it)
        ++result.rowsAdded;
    try {
        core::LoadXmlRowsToTable(rows, connection, def, progress);
    } catch (const platform::Failure &failure) {
        // The message can say the old data is kept because commit below is never reached after a
        // throw.
        throw platform::Failure(u"Ответ сервера не загружен, прежние данные сохранены: %1"_s.arg(failure.message()));
    }
    transaction.commit();
    return result;
}

} // namespace content::listing
