#pragma once

// What the storefront answers to a statement of the database terminal: a
// document whose "FIELDS" names the result's columns (one child each, attribute
// "name") and whose "TABLE" holds one child per row, its attributes named by
// the columns.
//
// The result is kept in memory, never in a local table: the server's column
// names are whatever the statement made of them ("a; DROP TABLE goods", the
// same name twice) and must not become SQL here. Names and values are shown as
// the server sent them, whatever their length.

#include "platform/Progress.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace publishing::terminal {

// The most cells (rows times columns) a result may have to be shown.
inline constexpr qsizetype kMaxTerminalCells = 4'000'000;

struct TerminalResult
{
    QStringList columns;
    qsizetype rows = 0;
    QList<QString> cells; // row by row, columns.size() per row

    const QString &cell(qsizetype row, qsizetype column) const
    {
        return cells.at(row * columns.size() + column);
    }
};

// Reads a reply document. Its encoding is the declaration's; without one the
// bytes are Windows-1251, as the storefront writes its texts. A row's
// attribute goes into the column of its name; when several columns share the
// name, the row's attributes of that name fill them in order. Attributes
// naming no column are left out, columns a row does not name stay empty.
//
// Nothing (and no error) when the document has no "FIELDS" or its "FIELDS"
// has no column: the caller keeps what it shows. "FIELDS" without "TABLE" is a
// result of no rows. Throws platform::Failure when the bytes are no XML
// document, or when the result has more than kMaxTerminalCells cells.
// `progress` is told the rows read of all rows every 4096 rows and at the end;
// the reading runs to its end.
std::optional<TerminalResult> readTerminalReply(const QByteArray &reply,
                                                const platform::Progress &progress = {});

// The result as a read-only table model: a column per result column titled
// with its name, a row per result row.
class TerminalResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResult(TerminalResult result);
    void clear();
    const TerminalResult &result() const { return m_result; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TerminalResult m_result;
};

} // namespace publishing::terminal
