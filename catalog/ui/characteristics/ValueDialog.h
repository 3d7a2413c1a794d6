#pragma once

// "Редактирование значения": the value editor that the characteristics and
// parameters managers share: the value's icon (catalog/ui/characteristics/
// ValueIcons.h) beside the box "Содержимое значения" that each manager fills
// with its fields, OK and Cancel, Enter in the memo pressing OK. A new value
// is made through it by addValue: its row first (the icon belongs to it),
// removed again with its icon when the user or the manager does not keep it.

#include "catalog/characteristics/ValueRows.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace core {
class ValueIconArea;
}

namespace platform {
class KeptWindows;
}

namespace catalog {

class ValueDialog : public QDialog
{
    Q_OBJECT
public:
    // The values of `table`; `name` the window's object name. `kept`: the
    // program's kept windows, where the picture maker and the editor's other
    // shared windows are found.
    ValueDialog(ValueTable table, const QString &name, platform::KeptWindows &kept, QWidget *parent);
    // The shop whose value icons the editor shows and makes.
    void setShop(const core::OpenShop &shop);

    qint64 ValueId = 0; // the value edited (its icon belongs to it)

    // A new value of the shop through the editor: its row is made, `prepare`
    // fills the editor for it, and the row stays when the editor is accepted
    // and `keep` agrees (it writes the value and shows its own failures);
    // else it goes with its icon. Failures are shown by `owner`. False when
    // no row could be made.
    bool addValue(QWidget *owner, const std::function<void(qint64 id)> &prepare,
                  const std::function<bool(qint64 id)> &keep);

protected:
    // The box the editor's own fields go into.
    QGroupBox *contentBox() const { return m_content; }
    const core::OpenShop &shop() const { return m_shop; }
    platform::KeptWindows &keptWindows() const { return m_kept; }
    // Enter in `memo` presses OK.
    void okOnEnter(QPlainTextEdit *memo);
    // Each showing the editor asks for, after the icon is shown.
    virtual void shown() {}

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ValueTable m_table;
    platform::KeptWindows &m_kept;
    core::ValueIconArea *PIcon = nullptr;
    QGroupBox *m_content = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BCancel = nullptr;
    QPlainTextEdit *m_enterMemo = nullptr;
    core::OpenShop m_shop;
};

} // namespace catalog
