/*
 * Saves and restores a window's grid column layouts, geometry, splitter sizes, widths and flags in
 * one INI file per shop folder, with one section per window. A column layout is written as
 * "field:width:visible" entries joined by ';'. When read back, malformed entries are dropped, and
 * the rest are merged with the model's declared columns before being applied to the header. A
 * WindowLayout with an empty folder neither reads nor writes. ShopGridLayouts saves the current
 * folder's layouts before it switches to another folder and loads that folder's layouts.
 */
#include "core/widgets/GridLayout.h"

#include "core/widgets/DataGrid.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QHash>
#include <QSplitter>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace core {

QString columnLayoutText(const QList<ColumnLayout> &columns)
{
    QStringList parts;
    parts.reserve(columns.size());
    for (const ColumnLayout &column : columns)
        parts.append(u"%1:%2:%3"_s.arg(column.field).arg(column.width).arg(column.visible ? 1 : 0));
    return parts.join(u';');
}

QList<ColumnLayout> parseColumnLayout(const QString &text)
{
    QList<ColumnLayout> columns;
    // SkipEmptyParts tolerates a trailing ';'. "Price:80:0" gives Price, width 80, hidden;
    // "Price:80", "Price:x:1" and "Price:80:2" are skipped.
    const QStringList parts = text.split(u';', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList fields = part.split(u':');
        if (fields.size() != 3 || fields.at(0).trimmed().isEmpty())
            continue;
        bool widthOk = false;
        bool flagOk = false;
        const int width = fields.at(1).toInt(&widthOk);
        const int flag = fields.at(2).toInt(&flagOk);
        if (!widthOk || !flagOk || width < 0 || (flag != 0 && flag != 1))
            continue;
        columns.append({fields.at(0).trimmed(), width, flag == 1});
    }
    return columns;
}

QList<ColumnLayout> mergeColumnLayout(const QList<db::GridColumn> &declared,
                                      const QList<ColumnLayout> &stored)
{
    QHash<QString, int> declaredIndex;
    // Fields are matched case-insensitively by lowercasing them.
    for (qsizetype i = 0; i < declared.size(); ++i)
        declaredIndex.insert(declared.at(i).field.toLower(), int(i));

    QList<ColumnLayout> result;
    QSet<QString> placed;
    for (const ColumnLayout &column : stored) {
        const auto it = declaredIndex.constFind(column.field.toLower());
        if (it == declaredIndex.cend() || placed.contains(column.field.toLower()))
            continue; // gone, or stored twice
        const db::GridColumn &d = declared.at(*it);
        // The declared spelling of the field is kept. A stored width of 0 falls back to the
        // declared width, and a fixed column stays visible whatever was stored.
        result.append({d.field, column.width > 0 ? column.width : d.width, column.visible || d.fixed});
        placed.insert(column.field.toLower());
    }
    // Declared columns that were not stored are placed right after their declared predecessor, or
    // first. For example, declared A,B,C with stored C,A gives C,A,B.
    for (qsizetype i = 0; i < declared.size(); ++i) {
        const db::GridColumn &d = declared.at(i);
        if (placed.contains(d.field.toLower()))
            continue;
        qsizetype at = 0;
        if (i > 0) {
            const QString before = declared.at(i - 1).field;
            for (qsizetype r = 0; r < result.size(); ++r) {
                if (result.at(r).field.compare(before, Qt::CaseInsensitive) == 0) {
                    at = r + 1;
                    break;
                }
            }
        }
        result.insert(at, {d.field, d.width, !d.hidden});
        placed.insert(d.field.toLower());
    }
    return result;
}

QList<ColumnLayout> columnLayoutOf(const DataGrid &grid)
{
    QList<ColumnLayout> layout;
    const db::SqlGridModel *model = grid.gridModel();
    if (!model)
        return layout;
    const QHeaderView *header = grid.horizontalHeader();
    // Walking visual positions records the columns in their on-screen order.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical < 0 || logical >= model->columns().size())
            continue;
        layout.append({model->columns().at(logical).field, grid.columnBaseWidth(logical),
                       !header->isSectionHidden(logical)});
    }
    return layout;
}

void applyColumnLayout(DataGrid &grid, const QList<ColumnLayout> &layout)
{
    db::SqlGridModel *model = grid.gridModel();
    if (!model)
        return;
    QHeaderView *header = grid.horizontalHeader();
    // `visual` counts only the columns found in the model, so unknown fields do not take a slot,
    // and each found column moves into the next slot.
    int visual = 0;
    for (const ColumnLayout &column : layout) {
        const int logical = model->columnOf(column.field);
        if (logical < 0)
            continue;
        const int from = header->visualIndex(logical);
        if (from != visual)
            header->moveSection(from, visual);
        header->setSectionHidden(logical, !column.visible);
        // A width of 0 keeps the section's current width.
        if (column.width > 0)
            header->resizeSection(logical, column.width);
        ++visual;
    }
    grid.refreshLayout();
}

WindowLayout::WindowLayout(const QString &shopFolder, const QString &windowName)
    : m_file(shopFolder.isEmpty() ? QString() : QDir(shopFolder).filePath(u"FormDesign.ini"_s)),
      m_section(windowName)
{
}

void WindowLayout::saveGrid(const QString &gridName, const DataGrid &grid) const
{
    // With no model or no columns there is no layout to save, so the stored one is kept.
    if (m_file.isEmpty() || !grid.gridModel() || grid.gridModel()->columnCount() == 0)
        return;
    platform::IniFile(m_file).write(m_section, gridName + u".Columns"_s,
                                    columnLayoutText(columnLayoutOf(grid)));
}

void WindowLayout::loadGrid(const QString &gridName, DataGrid &grid) const
{
    if (!grid.gridModel())
        return;
    const QList<ColumnLayout> stored =
        m_file.isEmpty()
            ? QList<ColumnLayout>()
            : parseColumnLayout(platform::IniFile(m_file).read(m_section, gridName + u".Columns"_s));
    grid.applyDeclaredColumns();
    // Stored entries are merged with the model's declared columns, so renamed or new columns still
    // get a place.
    applyColumnLayout(grid, mergeColumnLayout(grid.gridModel()->columns(), stored));
}

void WindowLayout::saveGeometry(const QWidget &window) const
{
    if (m_file.isEmpty())
        return;
    const QRect r = window.geometry();
    platform::IniFile(m_file).write(m_section, u"Geometry"_s,
                                    u"%1,%2,%3,%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

void WindowLayout::loadGeometry(QWidget &window) const
{
    if (m_file.isEmpty())
        return;
    const QStringList parts = platform::IniFile(m_file).read(m_section, u"Geometry"_s).split(u',');
    if (parts.size() != 4)
        return;
    // Anything other than four integers leaves the window as it is.
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    // Each dimension is raised to the minimum size, e.g. stored 300x200 with a minimum of 400x150
    // gives 400x200.
    const QSize size = QSize(values[2], values[3]).expandedTo(window.minimumSize());
    if (size.width() <= 0 || size.height() <= 0)
        return;
    window.resize(size);
    window.move(values[0], values[1]);
}

void WindowLayout::saveSplitter(const QString &name, const QSplitter &splitter) const
{
    if (m_file.isEmpty())
        return;
    QStringList sizes;
    for (const int size : splitter.sizes())
        sizes.append(QString::number(size));
    platform::IniFile(m_file).write(m_section, name + u".Sizes"_s, sizes.join(u','));
}

void WindowLayout::loadSplitter(const QString &name, QSplitter &splitter) const
{
    if (m_file.isEmpty())
        return;
    const QStringList parts = platform::IniFile(m_file).read(m_section, name + u".Sizes"_s).split(u',');
    QList<int> sizes;
    for (const QString &part : parts) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        // One bad part, including the single empty part of a missing key, aborts. Sizes apply only
        // when their count matches the splitter's widgets.
        if (!ok || size < 0)
            return;
        sizes.append(size);
    }
    if (sizes.size() == splitter.count())
        splitter.setSizes(sizes);
}

ShopGridLayouts::ShopGridLayouts(QString windowName, QList<DataGrid *> grids)
    : m_window(std::move(windowName)), m_grids(std::move(grids))
{
}

void ShopGridLayouts::follow(const QString &shopFolder)
{
    if (m_folder == shopFolder)
        return;
    // The layouts are saved before m_folder changes, so they go to the old folder's file.
    save();
    m_folder = shopFolder;
    const WindowLayout layout(m_folder, m_window);
    for (DataGrid *grid : std::as_const(m_grids))
        layout.loadGrid(grid->objectName(), *grid);
}

void ShopGridLayouts::save() const
{
    // With no folder followed yet there is no file to write to.
    if (m_folder.isEmpty())
        return;
    const WindowLayout layout(m_folder, m_window);
    for (const DataGrid *grid : m_grids)
        layout.saveGrid(grid->objectName(), *grid);
}

int WindowLayout::readWidth(const QString &key) const
{
    // A missing or non-numeric value reads as 0, and negative values are raised to 0.
    return m_file.isEmpty() ? 0 : qMax(0, platform::IniFile(m_file).read(m_section, key).toInt());
}

void WindowLayout::writeWidth(const QString &key, int width) const
{
    if (!m_file.isEmpty())
        platform::IniFile(m_file).write(m_section, key, QString::number(width));
}

bool WindowLayout::readFlag(const QString &key, bool absent) const
{
    const QString value = m_file.isEmpty() ? QString() : platform::IniFile(m_file).read(m_section, key);
    // Only "True" or "False", in any case, are recognised; anything else, including a missing key,
    // gives `absent`.
    if (value.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    return absent;
}

void WindowLayout::writeFlag(const QString &key, bool value) const
{
    if (!m_file.isEmpty())
        platform::IniFile(m_file).write(m_section, key, value ? u"True"_s : u"False"_s);
}

} // namespace core
