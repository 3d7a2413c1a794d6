/*
 * A modal chooser of one parameter value for one goods of a shop. choose() stores the shop, the
 * goods and the incoming personal `how`, then runs the dialog and returns what the slots left in
 * the members. showEvent restores the saved layout and calls FormShow, which builds the parameter
 * tree from loadParamChoiceRows. Each change of the current tree item calls TVParamChange, which
 * queries that parameter's values and enables "Выбрать". BOkClick records the chosen value; done
 * saves the layout and lets go of the shop's database.
 */
#include "catalog/ui/parameters/UnitSetParamValue.h"

#include "catalog/parameters/ParamValueChoice.h"
#include "catalog/ui/ManagerWindows.h"
#include "core/shopdb/TreeTable.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridLayout.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

const QString kWindow = u"TFSetParamValue"_s;
constexpr int kIdRole = Qt::UserRole;
// UserRole + 1 is the public kPictureRole, so the folder and type roles start at + 2.
constexpr int kFolderRole = Qt::UserRole + 2;
constexpr int kTypeRole = Qt::UserRole + 3;

// The parameter pictures: a folder, a parameter, and a parameter of the goods
// (the parameter's picture with a tick).
QIcon parameterPicture(int index)
{
    // Built once, on the first call. Index 1 repeats the folder, so list positions match the
    // picture numbers 0, 2 and 3 stored in the tree. An index outside 0..3 gets an empty icon from
    // value().
    static const QList<QIcon> pictures = [] {
        QStyle *style = QApplication::style();
        const QIcon folder = style->standardIcon(QStyle::SP_DirIcon);
        const QIcon parameter = style->standardIcon(QStyle::SP_FileIcon);
        QPixmap marked = parameter.pixmap(16, 16);
        {
            QPainter painter(&marked);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 140, 0), 2.2));
            painter.drawPolyline(QPolygonF({QPointF(6, 10), QPointF(9, 13), QPointF(15, 5)}));
        }
        return QList<QIcon>{folder, folder, parameter, QIcon(marked)};
    }();
    return pictures.value(index);
}

// Wraps `content` in a titled group box with 4-pixel margins and reparents it to the box.
QWidget *titled(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

} // namespace

TFSetParamValue::TFSetParamValue(const core::ListWindowHost &host, QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindow);
    setWindowTitle(u"Выбор параметра и его значения"_s);
    // Opened from the main window, it gives the shared tables back on closing.
    new core::TagConvention(this, {}, host);
    resize(820, 480);

    platform::DialogSkeleton skeleton(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"PTree"_s);
    TVParam = new QTreeWidget;
    TVParam->setObjectName(u"TVParam"_s);
    TVParam->setHeaderHidden(true);
    TVParam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_values = new core::db::SqlGridModel(this);
    m_values->setColumns(catalog::paramValueColumns(true));
    m_values->setCellStyler(&catalog::paramValueCellStyleOf);
    DBParamValues = new core::DataGrid;
    DBParamValues->setObjectName(u"DBParamValues"_s);
    DBParamValues->setGridModel(m_values);
    DBParamValues->setSingleChoice();
    DBParamValues->setFitToWidth(true);
    m_splitter->addWidget(titled(u"Параметры"_s, TVParam, m_splitter));
    m_splitter->addWidget(titled(u"Набор значений"_s, DBParamValues, m_splitter));
    // Extra width goes to the values grid; the starting sizes 250 + 570 add up to the 820 of the
    // resize above.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({250, 570});
    skeleton.body()->addWidget(m_splitter, 1);
    BOk = skeleton.addButton(u"Выбрать"_s, platform::ButtonRole::Default, u"BOk"_s);
    BCancel = skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BCancel"_s);

    connect(BOk, &QPushButton::clicked, this, &TFSetParamValue::BOkClick);
    connect(TVParam, &QTreeWidget::currentItemChanged, this, &TFSetParamValue::TVParamChange);
    // A double click picks a value only when "Выбрать" is enabled, so it keeps the same rule as
    // the button.
    connect(DBParamValues, &QAbstractItemView::doubleClicked, this, [this] {
        if (BOk->isEnabled())
            BOkClick();
    });
}

// m_paramId and m_paramValueId are reset by FormShow on each showing; `personalHow` comes back
// unchanged unless BOkClick finds a personal row.
catalog::ParamValuePick TFSetParamValue::choose(const core::OpenShop &shop, qint64 goodsId, int personalHow)
{
    m_shop = shop;
    m_goodsId = goodsId;
    m_personalHow = personalHow;
    m_hasPersonalValue = false;
    const bool accepted = platform::Messages::runModal(this) == QDialog::Accepted;
    return {.accepted = accepted,
            .paramId = m_paramId,
            .paramValueId = m_paramValueId,
            .hasPersonalValue = m_hasPersonalValue,
            .isBaseParam = m_isBaseParam,
            .personalHow = m_personalHow};
}

void TFSetParamValue::showEvent(QShowEvent *event)
{
    // Only a show made by the program reloads the layout; a show from the window system, such as
    // restoring from minimised, keeps the dialog as it is. The grid is switched to base columns
    // before its layout loads, because done() switches back to base columns before saving.
    if (!event->spontaneous()) {
        const core::WindowLayout layout(m_shop.folder, kWindow);
        layout.loadGeometry(*this);
        layout.loadSplitter(u"PTree"_s, *m_splitter);
        m_values->setColumns(catalog::paramValueColumns(true));
        m_baseColumns = true;
        layout.loadGrid(u"DBParamValues"_s, *DBParamValues);
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFSetParamValue::FormShow()
{
    m_paramId = 0;
    m_paramValueId = 0;
    {
        // Signals are blocked so that filling the tree calls TVParamChange only once, explicitly,
        // after the block. The scope guard turns updates back on even if loading throws.
        const QSignalBlocker block(TVParam);
        TVParam->setUpdatesEnabled(false);
        const auto repaint = qScopeGuard([this] { TVParam->setUpdatesEnabled(true); });
        TVParam->clear();
        QList<catalog::ParamChoiceRow> rows;
        // If loading fails, `rows` stays empty and the tree is left empty.
        platform::guarded(this, [&] { rows = catalog::loadParamChoiceRows(m_shop.database, m_goodsId); });
        QList<int> levels;
        levels.reserve(rows.size());
        for (const catalog::ParamChoiceRow &row : rows)
            levels.append(row.level);
        // The one loader of the shop's trees places the rows.
        const QList<int> parents = core::treeParents(levels);
        // `items` keeps the same indexes as `rows`, so a parent index from treeParents picks the
        // tree item already made for that row.
        QList<QTreeWidgetItem *> items;
        items.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const catalog::ParamChoiceRow &row = rows.at(i);
            const int parent = parents.at(i);
            auto *item = parent < 0 ? new QTreeWidgetItem(TVParam) : new QTreeWidgetItem(items.at(parent));
            // A parameter of the goods gets 3 even if it is a folder; otherwise a folder gets 0
            // and a parameter gets 2.
            const int picture = row.assigned ? 3 : (row.folder ? 0 : 2);
            item->setText(0, row.name);
            item->setData(0, kIdRole, row.id);
            item->setData(0, kPictureRole, picture);
            item->setData(0, kFolderRole, row.folder);
            item->setData(0, kTypeRole, row.physicalType);
            item->setIcon(0, parameterPicture(picture));
            items.append(item);
            // Every ancestor of a parameter of the goods is opened, so that parameter shows
            // without expanding anything by hand.
            if (row.assigned) {
                for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
                    up->setExpanded(true);
            }
        }
        if (!items.isEmpty())
            TVParam->setCurrentItem(items.first());
    }
    TVParamChange();
}

void TFSetParamValue::setBaseColumns(bool base)
{
    if (base == m_baseColumns)
        return;
    // The price title names what the personal price is; the user's layout
    // stays, the code column follows the kind.
    QList<core::ColumnLayout> layout = core::columnLayoutOf(*DBParamValues);
    m_values->setColumns(catalog::paramValueColumns(base));
    for (core::ColumnLayout &column : layout) {
        if (column.field == u"code")
            column.visible = base;
    }
    core::applyColumnLayout(*DBParamValues, layout);
    m_baseColumns = base;
}

void TFSetParamValue::TVParamChange()
{
    const QTreeWidgetItem *item = TVParam->currentItem();
    bool assigned = false;
    if (item) {
        assigned = item->data(0, kPictureRole).toInt() == 3;
        // A folder yields parameter id 0, which clears the grid below.
        m_paramId = item->data(0, kFolderRole).toBool() ? 0 : item->data(0, kIdRole).toLongLong();
        // For example, a physical type of 0 is a base parameter and 1 is not. With no current
        // item, m_isBaseParam keeps its previous value.
        m_isBaseParam = item->data(0, kTypeRole).toInt() < 1;
        setBaseColumns(m_isBaseParam);
    } else {
        m_paramId = 0;
    }
    if (m_paramId < 1) {
        m_values->clear();
    } else {
        const platform::BusyCursor busy;
        // A failed query leaves an empty grid, so "Выбрать" stays disabled.
        if (!platform::guarded(this, [&] {
                m_values->setQuery(m_shop.database, catalog::paramValuesSql(), {m_goodsId, m_paramId},
                                   u"id"_s);
            }))
            m_values->clear();
        // The first value is made current and selected, so "Выбрать" works without a click in the
        // grid.
        if (m_values->rowCount() > 0) {
            DBParamValues->selection()->setCurrentRow(0);
            DBParamValues->selection()->setSelectedRows({0});
        }
    }
    // Only a value of a parameter of the goods can be chosen, and only when
    // there is a value to choose.
    BOk->setEnabled(item && assigned && m_values->rowCount() > 0);
}

void TFSetParamValue::BOkClick()
{
    if (!BOk->isEnabled())
        return;
    const int row = DBParamValues->currentRow();
    if (row < 0)
        return;
    m_paramValueId = m_values->key(row);
    // A row with a store_id above 0 is the goods' personal value. Its `how` replaces the one
    // passed to choose().
    if (m_values->value(row, u"store_id"_s).toLongLong() > 0) {
        m_personalHow = m_values->value(row, u"how"_s).toInt();
        m_hasPersonalValue = true;
    } else {
        m_hasPersonalValue = false;
    }
    accept();
}

void TFSetParamValue::done(int result)
{
    // The layout is saved before QDialog::done, while the dialog still has the geometry the user
    // left.
    const core::WindowLayout layout(m_shop.folder, kWindow);
    layout.saveGeometry(*this);
    layout.saveSplitter(u"PTree"_s, *m_splitter);
    // The code column's visibility is stored as the user left it for base parameters.
    if (!m_baseColumns)
        setBaseColumns(true);
    layout.saveGrid(u"DBParamValues"_s, *DBParamValues);
    QDialog::done(result);
    // The queries let go of the shop until the next opening.
    m_values->clear();
    // Assigning an empty QSqlDatabase drops this dialog's handle on the shop's connection;
    // choose() sets it again before the next showing.
    m_shop.database = QSqlDatabase();
}

} // namespace catalog
