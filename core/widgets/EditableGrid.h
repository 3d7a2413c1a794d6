#pragma once

// A grid whose cells the user edits, beside the read-only DataGrid: a model of
// rows held in memory (loaded by the caller from its logic) whose edits are
// held back until the caller saves them all at once, in one transaction of its
// own, or drops them; and a view whose editable cells edit through a
// drop-down list of values that the caller gives per row, refilled whenever
// the current row changes.

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>

#include <functional>

namespace core {

struct EditableColumn
{
    QString field;
    QString title;
    int width = 100;
    bool editable = false;
};

class EditableRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Row
    {
        qint64 key = 0;
        QVariantList values; // one per column, in column order
        bool bold = false;
    };
    // One edit held back: the row's key, the column's field, the new value.
    struct Edit
    {
        qint64 key = 0;
        QString field;
        QVariant value;
    };

    explicit EditableRowsModel(QObject *parent = nullptr);

    void setColumns(QList<EditableColumn> columns);
    const QList<EditableColumn> &columns() const { return m_columns; }
    // New rows; the edits held for the rows before are dropped.
    void setRows(QList<Row> rows);
    void clear() { setRows({}); }

    qint64 key(int row) const;
    int rowOfKey(qint64 key) const; // -1 when absent
    // The value shown: the held edit where there is one.
    QVariant value(int row, const QString &field) const;

    // The held edits in row order, then column order.
    QList<Edit> heldEdits() const;
    bool hasEdits() const { return !m_edits.isEmpty(); }
    // Back to the values loaded.
    void dropEdits();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int columnOf(const QString &field) const;

    QList<EditableColumn> m_columns;
    QList<Row> m_rows;
    QHash<QPair<int, int>, QVariant> m_edits; // (row, column) -> value
};

class EditableGrid : public QTableView
{
    Q_OBJECT
public:
    explicit EditableGrid(QWidget *parent = nullptr);

    // The grid takes the model (a child of the grid when it has no parent).
    void setRowsModel(EditableRowsModel *model);
    EditableRowsModel *rowsModel() const { return m_model; }

    // The values an editable cell of a row offers; asked when the current row changes.
    void setChoicesSource(std::function<QStringList(int row)> source);
    // The drop-down list of the current row.
    const QStringList &currentChoices() const { return m_choices; }

    int currentRow() const;
    void setCurrentRow(int row);
    // The editor open in a cell, if any, written into the model.
    void commitOpenEdit();
    // The drop-down editor of the cell being edited; null when none is open.
    QComboBox *openEditor() const { return state() == EditingState ? m_editor.data() : nullptr; }

signals:
    void currentRowChanged(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void refillChoices();

    EditableRowsModel *m_model = nullptr;
    std::function<QStringList(int)> m_source;
    QStringList m_choices;
    int m_choicesRow = -2;
    QPointer<QComboBox> m_editor;
    friend class ChoiceListDelegate;
};

// The editor of an editable cell: an editable combo box over the grid's
// current list of values.
class ChoiceListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ChoiceListDelegate(EditableGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    EditableGrid *m_grid;
};

} // namespace core
