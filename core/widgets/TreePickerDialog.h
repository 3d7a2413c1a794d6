#pragma once

// A small modal picker of one item of a shop's folder tree (the checkout
// trees: services, deliveries, payments), shown over core::fillNodeTree.
// Folders cannot be taken: "Выбрать" is enabled only on an item, and taking a
// folder, or nothing, gives 0.
//
// The caller makes it on first use and runs it through choose(). Enter presses
// "Выбрать" (on a folder too, which closes the picker with 0), Esc presses
// "Закрыть", and a double click on an item takes it.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace core {

struct TreePickerSetup
{
    QString objectName; // the window's name, "TFSetDelivery"
    QString caption;    // the window title
    QString heading;    // the text above the tree
    QString treeName;   // the tree control's name, "TVDeliv"
    QString table;      // the shop's tree table, "delivery"
    // The list-window host of the program that makes the picker (the
    // binder's, or its maker's); a test's own or an empty one takes no
    // tables.
    ListWindowHost host;
};

class TreePickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TreePickerDialog(TreePickerSetup setup, QWidget *parent = nullptr);

    // Runs the picker modally over the shop's table: the item taken, 0 for a
    // folder or none, or when the picker was closed.
    qint64 choose(const OpenShop &shop);

public Q_SLOTS:
    void FormShow();
    void BOkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void treeChange();

    TreePickerSetup m_setup;
    OpenShop m_shop;
    qint64 m_selectedId = 0;
    QTreeWidget *m_tree = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace core
