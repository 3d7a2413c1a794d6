#pragma once

// The generator's description option: gives goods of a generated shop an
// extended description (2 to 6 pictures, some of them enlarged with a small
// JPEG file, and 1 to 3 KB of text), the shop the four shipped layouts, and
// places them in one section of their own, so a run can be limited to them.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace bench {

struct SeededDescriptions
{
    QList<qint64> goods; // the goods described, in id order
    qint64 sectionId = 0; // the section holding them (and only them)
};

// Describes the first `count` goods (fewer when the shop has fewer). The
// layouts come from `dataDir` + "/Templates".
SeededDescriptions seedDescriptions(const QSqlDatabase &db, const QString &shopDir, const QString &dataDir,
                                    int count);

} // namespace bench
