#include "core/widgets/SectionTreeView.h"

#include "platform/Paths.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace core {

QIcon sectionPicture(int index)
{
    // Made once: the trees ask for a picture per node.
    static const QList<QIcon> pictures = [] {
        QList<QIcon> list;
        QStyle *style = QApplication::style();
        // The front page has a picture of its own: the style's home folder
        // looks like a goods section's folder.
        const QIcon frontPage(QDir(platform::Paths::dataDir()).filePath(u"Pictures/FrontPage.png"_s));
        const QIcon kinds[] = {style->standardIcon(QStyle::SP_DirIcon), style->standardIcon(QStyle::SP_FileIcon),
                               style->standardIcon(QStyle::SP_FileLinkIcon),
                               frontPage.isNull() ? style->standardIcon(QStyle::SP_DirHomeIcon) : frontPage};
        for (const QIcon &icon : kinds) {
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
    // Built apart from the tree and handed to it at once: an item added to a
    // tree's item makes the tree's model announce every row on its own.
    QList<QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> topLevel;
    items.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SectionRow &row = rows.at(i);
        const int parent = parents.at(i);
        auto *item = parent < 0 ? new QTreeWidgetItem : new QTreeWidgetItem(items.at(parent));
        if (parent < 0)
            topLevel.append(item);
        const int picture = sectionPictureIndex(row.kind, row.active);
        item->setText(0, row.name);
        item->setData(0, kSectionIdRole, row.id);
        item->setData(0, kSectionPictureRole, picture);
        item->setIcon(0, sectionPicture(picture));
        items.append(item);
    }
    tree->addTopLevelItems(topLevel);
    return items;
}

} // namespace core
