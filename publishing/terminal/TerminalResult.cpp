/*
 * Turns a terminal query's XML reply into a table and shows it through a Qt item model.
 * readTerminalReply takes the column names from FIELDS and counts the element rows of TABLE. It
 * checks the cell count against kMaxTerminalCells, then fills a flat row-major cell array from
 * each row's attributes, reporting progress as it goes. TerminalResultModel holds one result at a
 * time, and setResult swaps it inside a model reset so attached views drop their old indexes.
 */
#include "publishing/terminal/TerminalResult.h"

#include "platform/Failure.h"
#include "platform/Xml.h"

#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace publishing::terminal {

namespace {

bool isElement(const pugi::xml_node &node)
{
    return node.type() == pugi::node_element;
}

} // namespace

std::optional<TerminalResult> readTerminalReply(const QByteArray &reply, const platform::Progress &progress)
{
    const pugi::xml_document doc = platform::Xml::parse(reply);
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node fields = root.child("FIELDS");
    const pugi::xml_node table = root.child("TABLE");
    // A reply with no FIELDS, or with a FIELDS that has no element children, returns nothing
    // instead of throwing.
    if (!fields)
        return std::nullopt;

    TerminalResult result;
    std::vector<std::string> names;
    std::unordered_map<std::string, std::vector<int>> columnsOfName;
    for (const pugi::xml_node field : fields.children()) {
        if (!isElement(field))
            continue;
        const char *name = field.attribute("name").value();
        // Duplicate names stay separate columns, and the map lists every column index of a name in
        // order: fields "id","id" give {0,1}.
        columnsOfName[name].push_back(int(names.size()));
        names.emplace_back(name);
        result.columns.append(QString::fromUtf8(name));
    }
    if (names.empty())
        return std::nullopt;

    qsizetype total = 0;
    // A missing TABLE is a null node with no children, so total is 0 and the result has columns
    // but no rows.
    for (const pugi::xml_node row : table.children())
        total += isElement(row) ? 1 : 0;
    const std::size_t width = names.size();
    // A few kilobytes of reply can name millions of empty cells; each one
    // costs memory whether it holds text or not.
    if (total > 0 && qsizetype(width) > kMaxTerminalCells / total)
        throw platform::Failure(u"Результат запроса слишком велик для показа: %1 строк по %2 столбцов, "
                                "больше %3 ячеек. Ограничьте выборку (например, LIMIT)."_s
                                    .arg(total)
                                    .arg(width)
                                    .arg(kMaxTerminalCells));
    result.rows = total;
    // Cells start as null QStrings, so a column that a row does not name reads as empty.
    result.cells.resize(total * qsizetype(width));

    // Which columns of the row are filled, so that a second attribute of a
    // repeated name goes into the next column of that name.
    std::vector<char> filled(width);
    qsizetype done = 0;
    for (const pugi::xml_node row : table.children()) {
        if (!isElement(row))
            continue;
        // Cleared for every row, so repeats of a name are matched afresh in each row.
        std::fill(filled.begin(), filled.end(), 0);
        const qsizetype base = done * qsizetype(width);
        std::size_t position = 0;
        for (const pugi::xml_attribute attribute : row.attributes()) {
            const char *name = attribute.name();
            int column = -1;
            // Rows usually name their columns in the columns' order.
            if (position < width && !filled[position] && std::strcmp(names[position].c_str(), name) == 0) {
                column = int(position);
            } else if (const auto it = columnsOfName.find(name); it != columnsOfName.end()) {
                for (const int candidate : it->second) {
                    if (!filled[candidate]) {
                        column = candidate;
                        break;
                    }
                }
            }
            ++position;
            if (column < 0)
                continue;
            filled[column] = 1;
            result.cells[base + column] = QString::fromUtf8(attribute.value());
        }
        ++done;
        // Progress is reported every 4096 rows and once at the last row, not after each row.
        if (done % 4096 == 0 || done == total)
            platform::report(progress, done, total);
    }
    return result;
}

void TerminalResultModel::setResult(TerminalResult result)
{
    // The begin/end pair brackets the swap so views never read the new result through indexes from
    // the old one.
    beginResetModel();
    m_result = std::move(result);
    endResetModel();
}

void TerminalResultModel::clear()
{
    setResult({});
}

int TerminalResultModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_result.rows);
}

int TerminalResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_result.columns.size());
}

QVariant TerminalResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // Other roles get an invalid QVariant, so views fall back to their defaults for alignment,
    // colour and the like.
    return m_result.cell(index.row(), index.column());
}

QVariant TerminalResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers carry the column names; row headers get no text from the model.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_result.columns.size())
        return {};
    return m_result.columns.at(section);
}

} // namespace publishing::terminal
