#pragma once

// The card's assignment trees: a whole tree table (characteristics,
// parameters, later discounts) with, on each node, whether the goods on the
// card holds it. One query per tree; the goods' rows are found by the goods
// id through the assignment table's key.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

struct AssignmentNode
{
    qint64 id = 0;
    QString name;
    bool folder = false;
    int parent = -1;       // index of the parent node in the list, -1 at the top
    bool assigned = false; // the goods holds it (never for a folder)
    QString valueName;     // characteristics: the held value's name (the first by position)

    // The node's caption: "name: value" for a held characteristic, else the name.
    QString caption() const { return assigned && !valueName.isNull() ? name + u": " + valueName : name; }
};

// The characteristics tree (`info`) with the goods' values (`store_info`).
QList<AssignmentNode> characteristicTree(const QSqlDatabase &db, qint64 goodsId);
// The parameters tree (`param`) with the goods' parameters (`store_param`).
QList<AssignmentNode> parameterTree(const QSqlDatabase &db, qint64 goodsId);

} // namespace catalog
