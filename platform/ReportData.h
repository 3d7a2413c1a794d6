#pragma once

// The data a report template is filled from: plain values computed by the
// program (texts already written as the windows show them), so that a
// template only places them and never computes, queries or runs anything.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace platform {

struct ReportDataSet;

// One row of a data set: a value per field of its set, in the set's field
// order, and the row's own detail sets (an order's goods lines, ...).
struct ReportRow
{
    QStringList values;
    std::vector<ReportDataSet> details;
};

// A named list of rows. A template loops over it as a section of one of its
// names ({{#ArchRepOrders}}...{{/ArchRepOrders}}); inside, the row's fields,
// their aliases and its detail sets are found by name, and then the names of
// the sets and rows around it.
struct ReportDataSet
{
    QStringList names;  // the set's name, then the other names it answers to
    QStringList fields; // column names
    // Further names of some fields (alias, field), for templates that write
    // them another way ("Tax" for "tax").
    QList<std::pair<QString, QString>> fieldAliases;
    std::vector<ReportRow> rows;

    // The position of a field in `fields`, -1 when absent.
    int fieldIndex(const QString &field) const { return int(fields.indexOf(field)); }
};

struct ReportData
{
    // Plain values by name ({{Curr}}), escaped where the template places them.
    // {{#Curr}}...{{/Curr}} shows its text only when the value is not empty.
    QList<std::pair<QString, QString>> variables;
    std::vector<ReportDataSet> sets;
    // Named parts of a template ({{#HeaderPart}}...{{/HeaderPart}}): false
    // leaves the part out of the filled page.
    QList<std::pair<QString, bool>> objects;
};

} // namespace platform
