#pragma once

// The frame of the site content's ordered lists (filters, feedback topics): a
// tool bar and the grid's pop-up menu with add, edit, delete, up and down, a
// multi-selection grid over a list ordered by `pos`, "&Закрыть", the list
// editor's keys (Insert, Enter, Delete, Ctrl+Up/Down, double click), Esc to
// clear the grid's selection or else close, and the enabling rule: adding
// always, editing and deleting with rows, up off the first row and down off
// the last. The window's size and the grid's layout are stored with the shop.

#include "core/shopdb/OpenShop.h"
#include "core/sql/SqlGridModel.h"

#include <QDialog>

#include <functional>

class QAction;
class QHBoxLayout;
class QPushButton;
class QToolBar;

namespace core {
class DataGrid;
}

namespace content {

class ContentListWindow : public QDialog
{
    Q_OBJECT
public:
    struct Setup
    {
        QString window;  // object name and the layout's section
        QString caption;
        QStringList tables; // taken when shown (list-window convention)
        QString table;      // the ordered list's table
        QString gridName;
        QList<core::db::GridColumn> columns;
        // The action names and captions: add, edit, delete, up, down.
        QStringList actionNames;
        QStringList actionCaptions;
        core::db::SqlGridModel *model = nullptr; // a model of the window's own; a plain one when none
    };

    ContentListWindow(Setup setup, QWidget *parent = nullptr);
    void setShop(const core::OpenShop &shop) { m_shop = shop; }

public Q_SLOTS:
    void UpdateButtons();

public:
    void done(int result) override;

protected:
    virtual QString listSql() const = 0;
    virtual void addRow() = 0;
    virtual void editRow(qint64 id) = 0;
    virtual void deleteRows() = 0;
    // Called before the grid is first filled at each showing.
    virtual void beforeOpen() {}

    // The delete of every list: the selected rows, or the current row when
    // none is selected, after the question; an empty list asks nothing. The
    // list is reopened afterwards, also when the delete failed.
    void removeRows(const QString &question, const std::function<void(const QList<qint64> &)> &remove);
    // Reopens the list; then the row of `key` (or the last row) becomes current.
    void reopen(qint64 key = 0, bool lastRow = false);
    core::DataGrid *grid() const { return m_grid; }
    core::db::SqlGridModel *model() const { return m_model; }
    const core::OpenShop &shop() const { return m_shop; }
    QHBoxLayout *buttonRow() const { return m_buttons; }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void move(bool up);

    Setup m_setup;
    core::OpenShop m_shop;
    core::db::SqlGridModel *m_model = nullptr;
    core::DataGrid *m_grid = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QPushButton *m_close = nullptr;
    QAction *m_add = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_up = nullptr;
    QAction *m_down = nullptr;
};

} // namespace content
