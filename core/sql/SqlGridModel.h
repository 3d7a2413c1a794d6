#pragma once

// The model behind every list grid: one SQL statement with bound values, its
// columns declared once, rows read on demand.
//
// A statement with an ORDER BY of its own is run once at opening, narrowed to
// its key column: from then on the row count and every row's key are known
// (for the scroll bar, End, select all and find by key) without reading the
// other columns. A statement given with a GridOrder instead opens by counting
// its rows and reads its keys by window when a view reaches them, so a long
// list opens on any of its rows (findKey: the rows before it in the order,
// counted) without reading every key; what needs every key (select all, a
// jump far from the rows read) reads them once. Cells are read in blocks of
// rows when a view asks for them, by the keys of the block, through the same
// statement (a block costs the same anywhere in a long list). Order and filter
// are SQL (ORDER BY, WHERE with bound values), so no proxy model sits between
// the grid and the data. Keys are integers (the ids of the shop's tables) and
// unique within the statement's rows.
//
// The model is read-only; check-box columns show a check state the user cannot
// change. A view reads the column declarations for titles, widths and default
// visibility, and the roles below for the rest.
//
// Row colours and fonts are plain values here (CellStyle): this layer has no
// Qt Gui. The widgets layer turns them into the colour and font roles
// (setStyleRoles; core::DataGrid does it for the model it shows).

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace core::db {

class RawStatement;

struct GridColumn
{
    enum class Kind : unsigned char {
        Text,     // the stored value as text
        Money,    // "###,###,###,##0.00" in the Russian form: "1 234 567,89"
        Lookup,   // key -> caption; a key without caption shows as stored
        CheckBox, // a read-only check box, ticked for a non-zero value
        Picture,  // a picture chosen by the stored value (the grid holds the pictures)
        DateTime, // "yyyy-MM-dd hh:mm:ss" shown as "dd.MM.yyyy hh:mm" (sorted as stored)
    };
    // What the footer cell under the column shows.
    enum class Footer : unsigned char {
        None,
        Count,   // the number of rows listed
        Sum,     // the column's sum over the rows listed (one statement for all sums)
        Current, // a value of the current row (footerField, or the column's own)
    };

    QString field;       // the statement's result column
    QString title;       // "Group|Sub" gives a two-level title
    int width = 80;      // pixels
    bool hidden = false; // hidden by default (the user may show it)
    bool fixed = false;  // cannot be hidden ("tag 1")
    QString hint;
    Kind kind = Kind::Text;
    QHash<qint64, QString> lookup;
    Footer footer = Footer::None;
    QString footerText;     // "###" stands for the value; empty: the value alone
    QString footerField;    // Footer::Current: the field read from the current row
    bool filterable = true; // the filter row offers a box for it (never for pictures)

    // "Sub" of "Group|Sub" (the whole title without a group), and "Group"
    // (empty without one).
    QString subTitle() const;
    QString groupTitle() const;
};

// A colour of a cell style: red, green and blue, or none (the grid's own).
// Made from three components, or from any colour value that answers
// isValid(), red(), green() and blue() (a QColor where Qt Gui is at hand), so
// the styles can be written with the colours the rest of the program uses
// while this layer stays without Gui.
struct CellColour
{
    constexpr CellColour() = default;
    constexpr CellColour(int red, int green, int blue)
        : red(quint8(red)), green(quint8(green)), blue(quint8(blue)), valid(true)
    {
    }
    template <typename Colour>
    requires requires(const Colour &c)
    {
        c.isValid();
        c.red();
        c.green();
        c.blue();
    }
    CellColour(const Colour &colour)
        : CellColour(colour.isValid() ? CellColour(colour.red(), colour.green(), colour.blue())
                                      : CellColour())
    {
    }

    constexpr bool isValid() const { return valid; }
    friend constexpr bool operator==(const CellColour &, const CellColour &) = default;

    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    bool valid = false;
};

// What a cell-style callback may change in one cell; colours without a value
// keep the grid's own.
struct CellStyle
{
    CellColour foreground;
    CellColour background;
    bool italic = false;
    bool strikeOut = false;
    bool bold = false;

    friend constexpr bool operator==(const CellStyle &, const CellStyle &) = default;
};

// How the rows of a statement without an ORDER BY of its own are listed: by
// `fields` (result columns of the statement and of keysSql), ascending (or
// all descending, the key too: "newest first" as a walk back along an index
// of the fields lists it), the key breaking ties. `keysSql` lists the key and those fields of the same rows
// over the same bound values, without what only feeds the columns shown (the
// joins to names and prices), so that counting rows and reading keys stay in
// an index; a row it lists that the statement lacks reads empty, as a row
// deleted meanwhile does.
struct GridOrder
{
    QStringList fields;
    QString keysSql;
    bool descending = false;
};

class SqlGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // the row's key (any column)
        GroupTitleRole,             // header: the group part of a two-level title
        WidthRole,                  // header: the declared width
        FieldRole,                  // header: the column's field
    };

    // The cell style of (row, column); may read values through value().
    using CellStyler = std::function<CellStyle(const SqlGridModel &, int row, int column)>;
    // A cell style as the value of Qt::ForegroundRole, Qt::BackgroundRole or
    // Qt::FontRole (an invalid QVariant keeps the view's own).
    using StyleRoles = std::function<QVariant(const CellStyle &style, int role)>;
    // The picture of a Kind::Picture cell (Qt::DecorationRole) for its stored
    // value; supplied by the widgets layer.
    using PictureRole = std::function<QVariant(const GridColumn &column, const QVariant &value)>;

    explicit SqlGridModel(QObject *parent = nullptr);
    ~SqlGridModel() override;

    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const; // -1 when not declared

    // Runs `sql` with `values` bound in order to its parameters and reads the
    // keys from its result column `keyField`. Throws platform::Failure on an
    // SQL error (the model is then empty).
    void setQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                  const QString &keyField);
    // The same for a statement listed in a declared order (see GridOrder): the
    // model counts the rows and reads keys by window.
    void setQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                  const QString &keyField, GridOrder order);
    // Runs the same statement again (rows changed in the table).
    void reload();

    // The order of the rows: by a result column (the key breaking ties), or the
    // statement's own order when the field is empty. Reloads an active model.
    void setSort(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Keeps the rows whose `field` contains `text` (letter case ignored); an
    // empty text drops the column's filter. Reloads an active model.
    void setFilter(const QString &field, const QString &text);
    QString filterText(const QString &field) const;
    void clearFilters();
    // The statement as it lists the rows (filters and order applied), and its
    // bound values: what an export of "the rows listed" runs again.
    QString listedSql() const;
    QVariantList listedValues() const;
    // The sum of a result column over the rows listed. The sums of every
    // column whose footer is Footer::Sum are read together, by one statement,
    // on the first call after a (re)load.
    double columnSum(const QString &field) const;
    // No statement, no rows, no connection held.
    void clear();
    bool isActive() const { return m_active; }

    void setCellStyler(CellStyler styler);
    // How styles become colour and font roles; without it the model answers
    // none of them. Supplied by the widgets layer (core::DataGrid).
    void setStyleRoles(StyleRoles roles);
    void setPictureRole(PictureRole pictures);

    qint64 key(int row) const;
    // Every key in row order (a model opened by window reads them all now).
    const QList<qint64> &keys() const;
    // The row of the key, -1 when the statement has no such row. A model
    // opened by window counts the rows before it and reads the keys around it.
    int findKey(qint64 key) const;
    // A result column's stored value (any result column of the statement, not
    // only declared ones). Reads the row's block when it is not at hand.
    QVariant value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // How many blocks of rows were read since the statement ran (tests and
    // benchmarks see that cells are read on demand).
    int blocksRead() const { return m_blocksRead; }
    // Whether every key has been read (always, for a statement with its own order).
    bool allKeysRead() const { return m_allKeys; }

private:
    // One term of the order the rows are listed in.
    struct OrderTerm
    {
        QString field;
        bool collate = false; // a text sorted with NOCASE_RU
        bool descending = false;
    };

    const QVariantList &row(int row) const;
    void readBlock(int block) const;
    QString displayText(const GridColumn &column, const QVariant &value) const;
    void findKeyColumn();
    void runKeys();

    // Reading by window (a statement given with a GridOrder).
    bool byWindow() const { return !m_order.fields.isEmpty(); }
    QList<OrderTerm> orderTerms() const;
    QString orderBySql(bool reversed) const;
    QString filteredSql() const;
    // "SELECT what FROM (listing) tail", prepared with the listing's values
    // and then `extra` bound. The listing is the rows as the key statements
    // read them: keysSql, unless a filter or a sort by a column needs the
    // statement's other columns.
    RawStatement listingStatement(const QString &what, const QString &tail, const QVariantList &extra) const;
    void countRows();
    // The order values of the row with `key` (the key last); empty when not listed.
    QVariantList anchorOf(qint64 key) const;
    // One condition of the rows listed after (or before) the anchor row.
    struct BeyondPart
    {
        QString condition;
        QVariantList values;
    };
    // The rows listed after (or before) the anchor row, as conditions in the
    // order those rows are listed going away from the anchor.
    QList<BeyondPart> beyondParts(const QVariantList &anchor, bool after) const;
    // The order term `i` as a condition names it.
    QString termSql(const QList<OrderTerm> &terms, qsizetype i) const;
    // Up to `count` keys from `row` on (or back from it, when backward),
    // following the anchor (none: from the start, or the end).
    void readKeysInto(int row, int count, bool backward, const QVariantList &anchor) const;
    void markKeysRead(int firstRow, int endRow) const;
    bool keyBlockRead(int block) const;
    void readKeyBlock(int block) const;
    void readAllKeys() const;
    int locateKey(qint64 key) const;
    // The rows listed before the anchor's row: counted in disjoint parts
    // (equal on the terms before one, beyond on that one, its NULLs apart),
    // each a plain range an index walks, never one condition joined by OR.
    int countBefore(const QVariantList &anchor) const;

    void readSums() const;

    QList<GridColumn> m_columns;
    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_values;
    QString m_keyField;
    QString m_keyColumnName; // m_keyField as the statement spells it
    bool m_active = false;
    GridOrder m_order;
    int m_rowCount = 0;
    // Every key once m_allKeys; before that, the blocks marked in m_keyBlocks
    // (the rest zero).
    mutable QList<qint64> m_keys;
    mutable bool m_allKeys = false;
    mutable QList<bool> m_keyBlocks;
    mutable int m_keyWindows = 0;          // windows read since the statement ran
    mutable QHash<qint64, int> m_rowOfKey; // built on the first findKey()
    mutable QHash<int, QList<QVariantList>> m_blocks;
    mutable QHash<QString, int> m_resultColumns; // field -> index in a cached row
    mutable int m_blocksRead = 0;
    CellStyler m_styler;
    StyleRoles m_styleRoles;
    PictureRole m_pictureRole;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QList<std::pair<QString, QString>> m_filters; // field, text; in the order set
    mutable QHash<QString, double> m_sums;        // field (lower case) -> sum
    mutable bool m_sumsRead = false;
    bool m_sortCollation = true; // texts sorted with NOCASE_RU while the connection has it
};

} // namespace core::db
