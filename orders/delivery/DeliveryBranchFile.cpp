/*
 * Moves a delivery branch between the database, an XML document and a file. readDeliveryBranch
 * takes captions, depths and types from the loaded tree and fills descriptions, cost terms and
 * rows with three id-list queries; deliveryBranchXml and parseDeliveryBranch turn that value into
 * bytes and back; loadDeliveryBranch places each node with placeDeliveryBranch and adds it through
 * the tree, in one transaction, then reads the tree again. A NULL column travels as an empty
 * optional and an empty attribute in both directions, so it stays distinct from 0.
 */
#include "orders/delivery/DeliveryBranchFile.h"

#include "core/shopdb/TreeTable.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "orders/conditions/CheckoutAmounts.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"
#include "platform/Xml.h"

#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>

#include <sstream>

using namespace Qt::StringLiterals;

namespace orders {

namespace {

std::optional<core::Money> storedOrNone(const QVariant &value, int scale)
{
    // NULL gives nullopt, which keeps an unset amount apart from a stored 0.
    if (value.isNull())
        return std::nullopt;
    return core::Money::fromStorage(value.toDouble(), scale);
}

QVariant storageOf(const std::optional<core::Money> &value, int scale)
{
    // nullopt binds a null QVariant, so the column is stored as NULL rather than 0.
    return value ? QVariant(value->toStorage(scale)) : QVariant();
}

QString fileText(const std::optional<core::Money> &value)
{
    // An unset amount becomes an empty attribute, which fileAmount reads back as nullopt.
    return value ? value->toShortLocaleText() : QString();
}

void setAttr(pugi::xml_node node, const char *name, const QString &value)
{
    platform::Xml::setAttribute(node, name, value);
}

// A number of the file: the Russian form, or "." decimals as some files hold
// them; empty for an empty or missing attribute.
std::optional<core::Money> fileAmount(const pugi::xml_node &node, const char *name, int index)
{
    // Trimming makes an attribute of blanks only count as empty.
    const QString text = platform::Xml::attributeText(node, name).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The Russian form ("12,5") is tried first, then the "." form ("12.5"); a text that neither
    // reads throws.
    if (std::optional<core::Money> value = core::Money::parseLocale(text))
        return value;
    if (std::optional<core::Money> value = core::Money::parseXml(text))
        return value;
    // Variants are numbered from 1 in messages, so index 0 is reported as №1.
    throw platform::Failure(u"вариант №%1: значение %2=\"%3\" не является числом"_s.arg(index + 1).arg(
        QString::fromLatin1(name), text));
}

} // namespace

DeliveryBranch readDeliveryBranch(const QSqlDatabase &db, const core::TreeTable &tree, qint64 topId)
{
    DeliveryBranch branch;
    const int top = tree.indexOf(topId);
    // A node missing from the loaded tree yields an empty branch and runs no query.
    if (top < 0)
        return branch;
    const QList<qint64> ids = tree.branchIds(topId);
    const QString idList = idJsonArray(ids);
    // Levels are counted from the top node's depth, so the top node gets level 0 and its children
    // 1.
    const int topDepth = tree.nodes().at(top).depth;
    // Maps each id to its position in `branch`, so the unordered rows of the three queries land on
    // their nodes.
    QHash<qint64, int> at;
    for (const qint64 id : ids) {
        const core::TreeNode *node = tree.node(id);
        BranchNode out;
        out.name = node->name;
        out.level = node->depth - topDepth;
        // A folder is type 0 and anything else type 2, the values the file format uses.
        out.type = node->folder ? 0 : 2;
        at.insert(id, int(branch.size()));
        branch.append(out);
    }
    QSqlQuery rows = core::db::runSql(
        db,
        u"SELECT id, descr, free_from, proc, suma FROM delivery WHERE id IN (SELECT value FROM json_each(?))"_s,
        {idList});
    while (rows.next()) {
        // Every id returned is in `at`, since the statement filters by the same id list.
        BranchNode &node = branch[at.value(rows.value(0).toLongLong())];
        node.descr = rows.value(1).toString();
        node.freeFrom = storedOrNone(rows.value(2), 2);
        node.proc = storedOrNone(rows.value(3), 2);
        node.suma = storedOrNone(rows.value(4), 2);
    }
    QSqlQuery rates = core::db::runSql(
        db,
        u"SELECT delivery_id, tax_from, multiplex FROM delivery_multiplex "
        u"WHERE delivery_id IN (SELECT value FROM json_each(?)) ORDER BY delivery_id, tax_from, id"_s,
        {idList});
    // Sorting by delivery_id, tax_from and id appends each node's rates in ascending threshold,
    // the order the file lists them in; the multiplier keeps four decimals.
    while (rates.next())
        branch[at.value(rates.value(0).toLongLong())].rates.append(
            {storedOrNone(rates.value(1), 2), storedOrNone(rates.value(2), 4)});
    QSqlQuery costs = core::db::runSql(
        db,
        u"SELECT delivery_id, sum_from, cost, cost_curr_id FROM delivery_cost "
        u"WHERE delivery_id IN (SELECT value FROM json_each(?)) ORDER BY delivery_id, sum_from, id"_s,
        {idList});
    while (costs.next())
        branch[at.value(costs.value(0).toLongLong())].costs.append(
            {storedOrNone(costs.value(1), 2), storedOrNone(costs.value(2), 2),
             costs.value(3).isNull() ? std::nullopt : std::optional<qint64>(costs.value(3).toLongLong())});
    return branch;
}

QByteArray deliveryBranchXml(const DeliveryBranch &branch)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    // The root is `DeliveryData` with a single `DeliveryTree`, the element parseDeliveryBranch
    // looks for.
    pugi::xml_node tree = document.append_child("DeliveryData").append_child("DeliveryTree");
    for (const BranchNode &node : branch) {
        pugi::xml_node element = tree.append_child("Delivery");
        // Every attribute is written even when empty, so an unset value reads back as nullopt and
        // not as a missing Level.
        setAttr(element, "Name", node.name);
        setAttr(element, "Level", QString::number(node.level));
        setAttr(element, "Type", QString::number(node.type));
        setAttr(element, "Descr", node.descr);
        setAttr(element, "FreeFrom", fileText(node.freeFrom));
        setAttr(element, "Proc", fileText(node.proc));
        setAttr(element, "Suma", fileText(node.suma));
        for (const BranchRate &rate : node.rates) {
            pugi::xml_node row = element.append_child("Multiplex");
            setAttr(row, "TaxFrom", fileText(rate.taxFrom));
            setAttr(row, "Multiplex", fileText(rate.multiplex));
        }
        for (const BranchCost &cost : node.costs) {
            pugi::xml_node row = element.append_child("Cost");
            setAttr(row, "SumFrom", fileText(cost.sumFrom));
            setAttr(row, "Cost", fileText(cost.cost));
            setAttr(row, "CostCurrID", cost.costCurrId ? QString::number(*cost.costCurrId) : QString());
        }
    }
    std::ostringstream out;
    // Two-space indentation, and UTF-8 output matching the declaration written above.
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

void writeDeliveryBranchFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The conditions short-circuit in order: a failed open skips the write, and a short write
    // counts as a failure just like a failed commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !platform::commitSaveFile(file))
        throw platform::Failure(u"Не удается записать файл "_s + path + u": "_s + file.errorString());
}

DeliveryBranch parseDeliveryBranch(const QByteArray &bytes)
{
    const pugi::xml_document document = platform::Xml::parse(bytes);
    // The root element's name is not checked; only its `DeliveryTree` child matters.
    const pugi::xml_node tree = document.document_element().child("DeliveryTree");
    if (!tree)
        throw platform::Failure(u"в файле нет набора доставок (элемента DeliveryTree)"_s);
    DeliveryBranch branch;
    QList<int> levels;
    for (pugi::xml_node element = tree.first_child(); element; element = element.next_sibling()) {
        // Comments, text and other non-element children are skipped and take no variant number.
        if (element.type() != pugi::node_element)
            continue;
        // The node's position before it is appended serves as its number in messages.
        const int index = int(branch.size());
        BranchNode node;
        node.name = platform::Xml::attributeText(element, "Name");
        const QString level = platform::Xml::attributeText(element, "Level").trimmed();
        bool ok = false;
        node.level = level.toInt(&ok);
        // An empty Level and one that is not a whole number get different messages.
        if (!ok)
            throw platform::Failure(level.isEmpty()
                                        ? u"вариант №%1: нет уровня (Level)"_s.arg(index + 1)
                                        : u"вариант №%1: неверный уровень Level=\"%2\""_s.arg(index + 1).arg(level));
        // Only "2" makes a variant; a missing, empty or other Type, for instance "1", makes a
        // folder.
        node.type = platform::Xml::attributeText(element, "Type").trimmed().toInt() == 2 ? 2 : 0;
        node.descr = platform::Xml::attributeText(element, "Descr");
        node.freeFrom = fileAmount(element, "FreeFrom", index);
        node.proc = fileAmount(element, "Proc", index);
        node.suma = fileAmount(element, "Suma", index);
        for (pugi::xml_node row = element.first_child(); row; row = row.next_sibling()) {
            if (row.type() != pugi::node_element)
                continue;
            const std::string_view name = row.name();
            if (name == "Multiplex") {
                node.rates.append({fileAmount(row, "TaxFrom", index), fileAmount(row, "Multiplex", index)});
            } else if (name == "Cost") {
                BranchCost cost{fileAmount(row, "SumFrom", index), fileAmount(row, "Cost", index), std::nullopt};
                const QString currency = platform::Xml::attributeText(row, "CostCurrID").trimmed();
                // An empty CostCurrID leaves the currency unset rather than 0.
                if (!currency.isEmpty()) {
                    const qint64 id = currency.toLongLong(&ok);
                    if (!ok)
                        throw platform::Failure(u"вариант №%1: значение CostCurrID=\"%2\" не является числом"_s
                                                    .arg(index + 1)
                                                    .arg(currency));
                    cost.costCurrId = id;
                }
                node.costs.append(cost);
            }
        }
        levels.append(node.level);
        branch.append(node);
    }
    // Called only to check the levels, so a file whose levels cannot be placed fails here, before
    // anything is written; the places themselves are discarded, and loadDeliveryBranch computes
    // them again.
    placeDeliveryBranch(levels);
    return branch;
}

QList<BranchPlace> placeDeliveryBranch(const QList<int> &levels)
{
    // The nodes placed so far: their depth and parent (an index, -1 for the
    // tree's first top-level node, -2 for none). The tree's first top-level
    // node stands before the first one, at depth 0.
    QList<int> depth;
    QList<int> parent;
    // Index -1 stands for the tree's first top-level node at depth 0; its parent -2 ends every
    // walk up the ancestors.
    const auto depthOf = [&](int node) { return node >= 0 ? depth.at(node) : 0; };
    const auto parentOf = [&](int node) { return node >= 0 ? parent.at(node) : -2; };
    QList<BranchPlace> places;
    int previous = -1;
    int previousLevel = 0;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const int level = levels.at(i);
        BranchPlace place;
        // Levels 0, 1, 1, 0 give {-1, sibling}, {0, child}, {1, sibling} and {0, sibling}: the
        // last one walks up from node 2 to node 0, whose depth is 0.
        if (level == previousLevel) {
            place = {previous, false};
        } else if (level > previousLevel) {
            // However much deeper the level is, the node becomes a direct child and its depth is
            // recorded as the anchor's plus one, so for levels 0, 2, 1 node 1 sits at depth 1 and
            // node 2 finds no ancestor at depth 1.
            place = {previous, true};
        } else {
            // Walks up from the previous node until it reaches the depth of the new level;
            // reaching -2 means no such ancestor exists, which is also the outcome for a negative
            // level at the start.
            int ancestor = parentOf(previous);
            while (ancestor != -2 && depthOf(ancestor) != level)
                ancestor = parentOf(ancestor);
            if (ancestor == -2)
                throw platform::Failure(
                    u"вариант №%1: уровень %2 не может следовать за уровнем %3"_s.arg(i + 1).arg(level).arg(
                        previousLevel));
            place = {ancestor, false};
        }
        places.append(place);
        // A child sits one deeper than its anchor and shares the anchor as its parent; a sibling
        // takes over the anchor's depth and parent.
        depth.append(place.child ? depthOf(place.anchor) + 1 : depthOf(place.anchor));
        parent.append(place.child ? place.anchor : parentOf(place.anchor));
        previous = int(i);
        previousLevel = level;
    }
    return places;
}

QList<qint64> loadDeliveryBranch(const QSqlDatabase &db, core::TreeTable &tree, const DeliveryBranch &branch)
{
    QList<int> levels;
    for (const BranchNode &node : branch)
        levels.append(node.level);
    // The places are computed before the transaction opens, so levels that cannot be placed throw
    // before any row is added.
    const QList<BranchPlace> places = placeDeliveryBranch(levels);
    QList<qint64> ids;
    try {
        core::db::Transaction transaction(db);
        // Anchoring an empty tree on id 0 leaves the top node to the tree's add for that case.
        const qint64 firstTop = tree.isEmpty() ? 0 : tree.nodes().first().id;
        // Both inserts are prepared once and reused for every row of every node.
        QSqlQuery rate = core::db::prepare(
            db, u"INSERT INTO delivery_multiplex (delivery_id, tax_from, multiplex) VALUES (?, ?, ?)"_s);
        QSqlQuery cost = core::db::prepare(
            db, u"INSERT INTO delivery_cost (delivery_id, sum_from, cost, cost_curr_id) VALUES (?, ?, ?, ?)"_s);
        for (qsizetype i = 0; i < branch.size(); ++i) {
            const BranchNode &node = branch.at(i);
            const BranchPlace &place = places.at(i);
            // An anchor is always an earlier node, whose new id is already in `ids`; -1 puts the
            // top node after the tree's first top-level node.
            const qint64 anchor = place.anchor >= 0 ? ids.at(place.anchor) : firstTop;
            // The node is added with an empty caption; its name and the other columns follow in
            // writeFields.
            const qint64 id = tree.add(anchor, place.child ? core::TreeAdd::Child : core::TreeAdd::Sibling, QString());
            // The name is cut to 255 characters, and type 2 stores isfolder 0, anything else 1.
            tree.writeFields(id, {{u"name"_s, node.name.left(255)},
                                  {u"descr"_s, node.descr},
                                  {u"free_from"_s, storageOf(node.freeFrom, 2)},
                                  {u"proc"_s, storageOf(node.proc, 2)},
                                  {u"suma"_s, storageOf(node.suma, 2)},
                                  {u"isfolder"_s, node.type == 2 ? 0 : 1}});
            for (const BranchRate &r : node.rates) {
                rate.bindValue(0, id);
                rate.bindValue(1, storageOf(r.taxFrom, 2));
                rate.bindValue(2, storageOf(r.multiplex, 4));
                core::db::execPrepared(rate);
            }
            for (const BranchCost &c : node.costs) {
                cost.bindValue(0, id);
                cost.bindValue(1, storageOf(c.sumFrom, 2));
                cost.bindValue(2, storageOf(c.cost, 2));
                cost.bindValue(3, c.costCurrId ? QVariant(*c.costCurrId) : QVariant());
                core::db::execPrepared(cost);
            }
            // The id is appended only after the node's rows, keeping `ids` indexed like `branch`
            // for later anchors.
            ids.append(id);
        }
        // Saves the positions of the whole tree before the commit, so they are part of the same
        // transaction.
        tree.save();
        transaction.commit();
    } catch (...) {
        // The rows added are gone again; the tree in memory follows the table.
        tree.load();
        throw;
    }
    // The captions were written past the tree in memory.
    tree.load();
    return ids;
}

} // namespace orders
