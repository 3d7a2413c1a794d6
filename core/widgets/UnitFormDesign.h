#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class QHeaderView;
class QListWidget;
class QPushButton;

// The column dialog "Дизайнер таблицы": which columns of a data grid are
// visible. Every grid with a column choice uses it (goods grid, goods card,
// goods picker, advert manager, orders archive, order editor, customers,
// partners, reviews).

namespace core {

// One column of the grid being edited: its title (a multi-level title keeps its
// "|" separators), whether it is shown, and its tag: a column tagged 1 is listed
// but cannot be switched here.
struct GridColumn
{
    QString title;
    bool visible = true;
    int tag = 0;
};

class TFFormDesign : public QDialog
{
    Q_OBJECT
public:
    explicit TFFormDesign(QWidget *parent = nullptr);

    // The columns to edit, set by the caller before showing; their visibility is
    // changed in place when the user presses "Готово".
    QList<GridColumn> *GridColumns = nullptr;

    // Runs the dialog modally over the grid's header: the columns are the
    // header's sections in the order the grid shows them, with the model's
    // titles; the logical sections in lockedColumns are tagged 1. "Готово" hides
    // and shows the sections. True on "Готово".
    static bool editHeaderColumns(QWidget *parent, QHeaderView *header, const QSet<int> &lockedColumns = {});

public Q_SLOTS:
    // Fills the list from GridColumns (run when the dialog is shown).
    void FormShow();
    // "Готово": every column's visibility from its item, then close.
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *CLBFields = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
};

} // namespace core
