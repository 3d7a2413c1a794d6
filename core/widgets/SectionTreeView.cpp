#include "core/widgets/SectionTreeView.h"

#include <QApplication>
#include <QScopeGuard>
#include <QStyle>
#include <QTreeWidget>

namespace core {

QIcon sectionPicture(int index)
{
    // Made once: the trees ask for a picture per node.
    static const QList<QIcon> pictures = [] {
        QList<QIcon> list;
        QStyle *style = QApplication::style();
        const QStyle::StandardPixmap kinds[] = {QStyle::SP_DirIcon, QStyle::SP_FileIcon, QStyle::SP_FileLinkIcon,
                                                QStyle::SP_DirHomeIcon};
        for (const QStyle::StandardPixmap kind : kinds) {
            const QIcon icon = style->standardIcon(kind);
            list.append(icon);
            list.append(QIcon(icon.pixmap(16, QIcon::Disabled)));
        }
        return list;
    }();
    return pictures.value(index);
}

QList<QTreeWidgetItem *> fillSectionTree(QTreeWidget *tree, const QList<SectionRow> &rows)
{
    tree->setUpdatesEnabled(false);
    const auto repaint = qScopeGuard([tree] { tree->setUpdatesEnabled(true); });
    tree->clear();
    const QList<int> parents = sectionParents(rows);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SectionRow &row = rows.at(i);
        const int parent = parents.at(i);
        auto *item = parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items.at(parent));
        const int picture = sectionPictureIndex(row.kind, row.active);
        item->setText(0, row.name);
        item->setData(0, kSectionIdRole, row.id);
        item->setData(0, kSectionPictureRole, picture);
        item->setIcon(0, sectionPicture(picture));
        items.append(item);
    }
    return items;
}

} // namespace core
