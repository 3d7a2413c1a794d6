#pragma once

// One page of "Правила согласования данных" of the KX5 import window: the
// shop's rows on the left, the file's on the right, the link actions on a tool
// bar and the trees' pop-up menus, double clicks that walk the links, and
// drags from the right tree to the left one. A view over kx5::LinkPage.

#include "exchange/kx5/Kx5LinkTrees.h"

#include <QWidget>

#include <functional>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace exchange {

class KX5LinkPanel : public QWidget
{
    Q_OBJECT
public:
    KX5LinkPanel(exchange::kx5::LinkPageKind kind, QWidget *parent);

    // The page's caption in the page control ("Разделы", ...).
    static QString caption(exchange::kx5::LinkPageKind kind);

    void setPage(exchange::kx5::LinkPage page);
    exchange::kx5::LinkPage &page() { return m_page; }
    // Takes a profile's lines (dropping those that do not fit) and shows them.
    void applyLines(const exchange::profiles::LinkList &lines);

    // Carries out a drop: copies (logic, may throw) and shows the new rows.
    // Set by the window, which knows the file and the shop.
    std::function<void(KX5LinkPanel &panel, int rightIndex, int leftTarget)> onDrop;

    // The actions (ASetLinkInfo, AUnSetLinkInfo, AUnSetLinkInfoAll, ...).
    void ASetLink();
    void AUnSetLink();
    void AUnSetLinkAll();
    void TVMyDblClick(QTreeWidgetItem *item);
    void TVInDblClick(QTreeWidgetItem *item);
    void TVMyDragDrop(QTreeWidgetItem *target);

    // Rebuilds the left tree after rows were added, keeping the selection.
    void rebuildLeft();
    int selectedLeft() const;
    int selectedRight() const;
    void selectLeft(int index);
    void selectRight(int index);

private:
    void refresh();
    void buildTree(QTreeWidget *tree, const exchange::kx5::LinkNodes &nodes, QList<QTreeWidgetItem *> &items);

    exchange::kx5::LinkPageKind m_kind;
    exchange::kx5::LinkPage m_page;
    QTreeWidget *m_left;
    QTreeWidget *m_right;
    QList<QTreeWidgetItem *> m_leftItems, m_rightItems;
};

} // namespace exchange
