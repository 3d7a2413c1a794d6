/*
 * Reads the section table `topic` in `absindex` order and derives two views of that flat list of
 * levelled rows: each row's parent index, left to treeParents(), and one "id=path" line per row.
 * Both depend on the rows staying in the order loadSectionRows returns, because a row's place in
 * the tree follows only from the level of the rows before it.
 */
#include "core/shopdb/SectionTree.h"

#include "core/shopdb/TreeTable.h"
#include "platform/Failure.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace core {

QList<SectionRow> loadSectionRows(QSqlDatabase db)
{
    QSqlQuery q(db);
    // The rows are read once, front to back, so the query need not keep them for scrolling back.
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT id, name, tlevel, absindex, istype, active FROM topic ORDER BY absindex"_s))
        throw platform::Failure(u"Не удается прочитать разделы магазина: "_s + q.lastError().text());
    QList<SectionRow> rows;
    while (q.next()) {
        SectionRow row;
        row.id = q.value(0).toInt();
        row.name = q.value(1).toString();
        row.level = q.value(2).toInt();
        row.absIndex = q.value(3).toInt();
        row.kind = q.value(4).toInt();
        // Any nonzero stored value counts as active.
        row.active = q.value(5).toInt() != 0;
        rows.append(row);
    }
    return rows;
}

QList<int> sectionParents(const QList<SectionRow> &rows)
{
    QList<int> levels;
    levels.reserve(rows.size());
    for (const SectionRow &row : rows)
        levels.append(row.level);
    return treeParents(levels);
}

QStringList sectionPaths(const QList<SectionRow> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    QStringList names;
    int previousLevel = 0;
    for (const SectionRow &row : rows) {
        // A level of 0 or below starts a new path however deep the previous row was.
        if (row.level <= 0) {
            names = QStringList{row.name};
        } else if (row.level > previousLevel) {
            names.append(row.name);
        } else if (row.level == previousLevel) {
            // The guard keeps removeLast() from running on an empty path, which can happen when
            // the first row is at level 1 or deeper.
            if (!names.isEmpty())
                names.removeLast();
            names.append(row.name);
        } else {
            // For example, levels 0 A, 1 B, 2 C, 1 D give the paths A, A|B, A|B|C and then A|D: 2
            // - 1 + 1 = 2 names are dropped. Capping the drop at the path's length keeps resize()
            // from going negative after an unusual jump in levels.
            const qsizetype drop = qMin<qsizetype>(previousLevel - row.level + 1, names.size());
            names.resize(names.size() - drop);
            names.append(row.name);
        }
        previousLevel = row.level;
        lines.append(QString::number(row.id) + u'=' + names.join(u'|'));
    }
    return lines;
}

} // namespace core
