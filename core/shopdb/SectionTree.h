#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace core {

// One row of the section table `topic` as the section tree shows it.
struct SectionRow
{
    int id = 0;
    QString name;
    int level = 0;    // `tlevel`
    int absIndex = 0; // `absindex`
    int kind = 0;     // `istype`: 0 goods section, 1 text page, 2 link, 3 first page
    bool active = true;
};

// Every row of `topic` in `absindex` order. Throws platform::Failure on an SQL error.
QList<SectionRow> loadSectionRows(QSqlDatabase db);

// The parent of each row in the nested tree, as an index into `rows` (-1 for a
// top-level node): treeParents() of the rows' levels, the one loader of every
// tree table.
QList<int> sectionParents(const QList<SectionRow> &rows);

// The section paths: one "id=path" line per row in order, the path being the
// names from the top of the tree down to the section joined by "|". Each path
// derives from the previous row's: one level deeper appends, the same level
// replaces the last name, a higher level drops (previous - this + 1) names,
// level 0 starts afresh.
QStringList sectionPaths(const QList<SectionRow> &rows);

} // namespace core
