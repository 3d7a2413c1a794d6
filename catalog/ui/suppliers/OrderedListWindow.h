#pragma once

// The frame that the currencies and the suppliers windows share: a label, a
// tool bar (and the grid's pop-up menu) with add, edit, delete, up and down, a
// multi-selection grid over an ordered list (`pos`), "&Закрыть", the list
// editor's keys (Insert, Enter, Delete, Ctrl+Up/Down, double click), Esc to
// close, and the enabling rule: with an empty list only adding, otherwise
// editing and deleting, up off the first row and down off the last.
// The window's size and the grid's layout are stored with the shop.

#include "core/shopdb/OpenShop.h"
#include "core/sql/SqlGridModel.h"

#include <QDialog>

class QAction;
class QHBoxLayout;
class QPushButton;
class QToolBar;
class QVBoxLayout;

namespace core {
class DataGrid;
}

class OrderedListWindow : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        QString window; // object name, and the layout's section
        QString caption;
        QString label;    // "Управление валютами"
        QString table;    // the ordered list's table
        QString listSql;  // the grid's statement, key `id`
        QString gridName; // "DBCurrency"
        QList<core::db::GridColumn> columns;
        QString addCaption, editCaption, deleteCaption;
        core::db::SqlGridModel *model = nullptr; // a model of the window's own; a plain one when none
    };

    OrderedListWindow(Setup setup, QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop);

public Q_SLOTS:
    void UpdateButtons();

public:
    void done(int result) override;

protected:
    virtual void addRow() = 0;
    virtual void editRow(qint64 id) = 0;
    virtual void deleteRows() = 0;

    // Reopens the list; then the row of `key` (or the last row) is current.
    void reopen(qint64 key = 0, bool lastRow = false);
    // The area under the grid, for a window's own controls.
    QVBoxLayout *body() const { return m_body; }
    QHBoxLayout *buttonRow() const { return m_buttons; }
    const QSqlDatabase &database() const { return m_shop.database; }
    core::db::SqlGridModel *model() const { return m_model; }
    // The keys of the rows selected in the grid.
    QList<qint64> selectedKeys() const;

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolBar *TBTools = nullptr;
    core::DataGrid *Grid = nullptr;
    QPushButton *BClose = nullptr;
    QAction *AAdd = nullptr;
    QAction *AEdit = nullptr;
    QAction *ADelete = nullptr;
    QAction *AUp = nullptr;
    QAction *ADown = nullptr;

    void move(bool up);

    Setup m_setup;
    core::OpenShop m_shop;
    core::db::SqlGridModel *m_model = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};
