#pragma once

// The frame of every window that edits one list of the shop in a grid
// (currencies, suppliers, site filters, feedback topics, managers, discount
// rules): an optional label, a tool bar (and the grid's pop-up menu) with add,
// edit, delete and, for a list ordered by `pos`, up and down; a multi-selection
// grid, "&Закрыть", the list editor's keys (Insert, Enter, Delete,
// Ctrl+Up/Down, double click), Esc to clear the grid's selection or else
// close, and the enabling rule: adding always, editing and deleting with rows,
// up off the first row and down off the last. The window's size and the
// grid's layout are stored with the shop. A window gives its rows' work
// (addRow, editRow, deleteRows) and may add controls under the grid and
// buttons before "&Закрыть".

#include "core/shopdb/OpenShop.h"
#include "core/sql/SqlGridModel.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <optional>

class QAction;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace core {

class DataGrid;

class OrderedListWindow : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        QString window; // object name, and the layout's section
        QString caption;
        QString label; // shown over the tool bar ("Управление валютами"); none when empty
        QStringList tables;   // taken when shown (list-window convention)
        QString orderedTable; // the table ordered by `pos` that up and down move in; none: no moves
        QString listSql;      // the grid's statement, key `id`
        QString gridName;     // "DBCurrency"
        QList<db::GridColumn> columns;
        // The action names (add, edit, delete, up, down) and captions (add, edit, delete).
        QStringList actionNames = {QStringLiteral("AAdd"), QStringLiteral("AEdit"), QStringLiteral("ADelete"),
                                   QStringLiteral("AUp"), QStringLiteral("ADown")};
        QStringList actionCaptions;
        QSize iconSize{16, 16};            // the tool bar's pictures; an invalid size keeps the style's
        bool captionsBesideIcons = false;  // the tool bar shows the actions' captions
        bool fitToWidth = true;            // the grid's columns share its width
        db::SqlGridModel *model = nullptr; // a model of the window's own; a plain one when none
        // The list-window host of the program that makes the window (the
        // binder's, or its maker's); a test's own or an empty one takes no
        // tables.
        ListWindowHost host;
    };

    explicit OrderedListWindow(Setup setup, QWidget *parent = nullptr);
    void setShop(const OpenShop &shop) { m_shop = shop; }

public Q_SLOTS:
    void UpdateButtons();

public:
    void done(int result) override;

protected:
    virtual void addRow() = 0;
    virtual void editRow(qint64 id) = 0;
    virtual void deleteRows() = 0;
    // Called at each showing before the grid is filled.
    virtual void beforeOpen() {}

    // The delete of the content lists: the selected rows, or the current row
    // when none is selected, after the question; an empty list asks nothing.
    // The list is reopened afterwards, also when the delete failed.
    void removeRows(const QString &question, const std::function<void(const QList<qint64> &)> &remove);
    // Reopens the list; then the row of `key` (or the last row) is current.
    void reopen(qint64 key = 0, bool lastRow = false);
    // The area under the grid, for a window's own controls, and the button row
    // (a stretch, then "&Закрыть").
    QVBoxLayout *body() const { return m_body; }
    QHBoxLayout *buttonRow() const { return m_buttons; }
    DataGrid *grid() const { return m_grid; }
    db::SqlGridModel *model() const { return m_model; }
    const OpenShop &shop() const { return m_shop; }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void move(bool up);

    Setup m_setup;
    OpenShop m_shop;
    db::SqlGridModel *m_model = nullptr;
    DataGrid *m_grid = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QPushButton *m_close = nullptr;
    QAction *m_add = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_up = nullptr;
    QAction *m_down = nullptr;
};

} // namespace core
