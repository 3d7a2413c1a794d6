/*
 * Shows the buyer discount categories as a one-column grid over the shop database and edits them
 * through a small name dialog. TFCategory reloads the grid from catalog::categoryListSql on each
 * programmatic show. Each action ends by reloading the grid or recomputing which toolbar actions
 * are enabled from the row count and the current row. Add and rename run the one shared
 * TFCategoryName modally and write only when it is accepted; delete asks first; moves reorder the
 * `pos` field of the `category` table through core::OrderedGrid. All database work runs inside
 * platform::guarded.
 */
#include "catalog/ui/discounts/UnitCategory.h"

#include "catalog/discounts/Discounts.h"
#include "core/shopdb/ShopTables.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridActions.h"
#include "core/widgets/GridMoves.h"
#include "core/widgets/ListWindow.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace catalog {

TFCategoryName::TFCategoryName(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TFCategoryName"_s);
    setWindowTitle(u"Название категории"_s);
    platform::DialogSkeleton skeleton(this);
    skeleton.body()->addWidget(new QLabel(u"Наименование категории"_s, this));
    EName = new QLineEdit(this);
    EName->setObjectName(u"EName"_s);
    // Text beyond 255 characters cannot be typed or pasted in; name() returns whatever the field
    // holds, an empty string included.
    EName->setMaxLength(255);
    skeleton.body()->addWidget(EName);
    BOk = skeleton.addButton(u"ОК"_s, platform::ButtonRole::Default, u"BOk"_s);
    BClose = skeleton.addButton(u"Отмена"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, sizeHint().height());
}

QString TFCategoryName::name() const
{
    return EName->text();
}

void TFCategoryName::setName(const QString &name)
{
    EName->setText(name);
}

void TFCategoryName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the field on every showing, because the same dialog is reused for both add and
    // rename.
    EName->setFocus();
}

TFCategory::TFCategory(const core::ListWindowHost &host, const core::OpenShop &shop, QWidget *parent)
    : QDialog(parent), m_shop(shop)
{
    setObjectName(u"TFCategory"_s);
    setWindowTitle(u"Категории скидок для покупателей"_s);
    new core::TagConvention(this, {u"category"_s}, host);
    platform::DialogSkeleton skeleton(this);
    skeleton.body()->addWidget(new QLabel(u"Управление категориями"_s, this));
    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    skeleton.body()->addWidget(bar);
    m_model = new core::db::SqlGridModel(this);
    m_model->setColumns({core::db::GridColumn{.field = u"name"_s, .title = u"Наименование"_s, .width = 300}});
    DBCategory = new core::DataGrid(this);
    DBCategory->setObjectName(u"DBCategory"_s);
    DBCategory->setGridModel(m_model);
    DBCategory->setFitToWidth(true);
    DBCategory->horizontalHeader()->hide();
    skeleton.body()->addWidget(DBCategory, 1);
    BClose = skeleton.addButton(u"&Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);

    using SP = QStyle::StandardPixmap;
    ACategoryAdd = core::makeGridAction(DBCategory, u"ACategoryAdd"_s, u"Добавить категорию"_s,
                                        SP::SP_FileDialogNewFolder);
    ACategoryEdit = core::makeGridAction(DBCategory, u"ACategoryEdit"_s, u"Редактировать категорию"_s,
                                         SP::SP_FileDialogDetailedView);
    ACategoryDel =
        core::makeGridAction(DBCategory, u"ACategoryDel"_s, u"Удалить категорию"_s, SP::SP_TrashIcon);
    ACategoryUp = core::makeGridAction(DBCategory, u"ACategoryUp"_s, u"Переместить вверх"_s, SP::SP_ArrowUp);
    ACategoryDown =
        core::makeGridAction(DBCategory, u"ACategoryDown"_s, u"Переместить вниз"_s, SP::SP_ArrowDown);
    core::placeGridActions(bar, DBCategory,
                           {{ACategoryAdd, ACategoryEdit, ACategoryDel}, {ACategoryUp, ACategoryDown}});
    connect(ACategoryAdd, &QAction::triggered, this, &TFCategory::ACategoryAddExecute);
    connect(ACategoryEdit, &QAction::triggered, this, &TFCategory::ACategoryEditExecute);
    connect(ACategoryDel, &QAction::triggered, this, &TFCategory::ACategoryDelExecute);
    connect(ACategoryUp, &QAction::triggered, this, &TFCategory::ACategoryUpExecute);
    connect(ACategoryDown, &QAction::triggered, this, &TFCategory::ACategoryDownExecute);

    core::routeGridKeys(DBCategory, this, ACategoryAdd, ACategoryDel, ACategoryUp, ACategoryDown,
                        ACategoryEdit);
    // Changing the current row re-evaluates Up and Down, which depend on the row's position.
    connect(DBCategory, &core::DataGrid::currentRowChanged, this, &TFCategory::AButtonsExecute);
    NameDialog = new TFCategoryName(this);
    resize(380, 420);
}

void TFCategory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only programmatic shows reload; a spontaneous show, such as restoring a minimised window,
    // keeps the grid as it was.
    if (!event->spontaneous()) {
        AInitExecute();
        DBCategory->setFocus();
    }
}

void TFCategory::AInitExecute()
{
    platform::guarded(
        this, [this] { m_model->setQuery(m_shop.database, catalog::categoryListSql(), {}, u"id"_s); });
    // The first row is picked only when the grid has rows but no current one; an existing current
    // row is left alone.
    if (m_model->rowCount() > 0 && DBCategory->currentRow() < 0)
        DBCategory->selection()->setCurrentRow(0);
    AButtonsExecute();
}

void TFCategory::AButtonsExecute()
{
    // An inactive model counts as empty, so then only Add stays enabled. Example: with 3 rows and
    // row 2 current, Up is enabled (2 > 0) and Down is disabled (2 is not below 3 - 1).
    const int rows = m_model->isActive() ? m_model->rowCount() : 0;
    const int row = DBCategory->currentRow();
    ACategoryAdd->setEnabled(true);
    ACategoryEdit->setEnabled(rows > 0);
    ACategoryDel->setEnabled(rows > 0);
    ACategoryUp->setEnabled(rows > 0 && row > 0);
    ACategoryDown->setEnabled(rows > 0 && row < rows - 1);
}

void TFCategory::ACategoryAddExecute()
{
    // The dialog is shared with rename, so the previous text is cleared first.
    NameDialog->setName({});
    if (platform::Messages::runModal(NameDialog) != QDialog::Accepted)
        return;
    const QString name = NameDialog->name();
    // The name is written exactly as the dialog returns it, an empty one included.
    platform::guarded(this, [&] { catalog::addCategory(m_shop.database, name); });
    AInitExecute();
    // The grid is reloaded first, so the new category is among the rows the selection call looks
    // at; no key is known for it, so 0 is passed.
    core::selectKeyOrLastRow(DBCategory, 0, true);
    AButtonsExecute();
}

void TFCategory::ACategoryEditExecute()
{
    // A key of 0 or below is treated as no current row, so there is nothing to rename.
    const qint64 id = DBCategory->currentKey();
    if (id <= 0)
        return;
    // The dialog is prefilled from the grid model's current row, not read again from the database.
    NameDialog->setName(m_model->value(DBCategory->currentRow(), u"name"_s).toString());
    if (platform::Messages::runModal(NameDialog) != QDialog::Accepted)
        return;
    const QString name = NameDialog->name();
    platform::guarded(this, [&] { catalog::renameCategory(m_shop.database, id, name); });
    AInitExecute();
    // Reselection uses the id taken before the dialog ran, so the renamed category is looked up by
    // key after the reload.
    core::selectKeyOrLastRow(DBCategory, id, false);
    AButtonsExecute();
}

void TFCategory::ACategoryDelExecute()
{
    // The enabled check makes the method do nothing on an empty list, whichever path called it.
    if (!ACategoryDel->isEnabled() ||
        !platform::Messages::askYesNo(this, catalog::deleteCategoriesQuestion(), windowTitle()))
        return;
    // Only the rows selected in the grid go: with none selected nothing is deleted.
    const QList<qint64> ids = DBCategory->selectedKeys();
    platform::guarded(this, [&] { catalog::deleteCategories(m_shop.database, ids); });
    // AInitExecute re-evaluates the buttons itself, so no separate call follows.
    AInitExecute();
}

void TFCategory::move(bool up)
{
    platform::guarded(this, [&] {
        // The mover is built inside guarded, so a failure while building it or while moving is
        // handled in the same way. Its reload callback refreshes the grid after `pos` values
        // change.
        const core::OrderedGrid list{DBCategory->selection(),
                                     m_shop.database,
                                     core::db::findShopTable(u"category"),
                                     u"id"_s,
                                     u"pos"_s,
                                     [this] { m_model->reload(); }};
        up ? core::MoveSelectedUp(list) : core::MoveSelectedDown(list);
    });
    // The moved row's new position decides Up and Down, so the buttons are recomputed.
    AButtonsExecute();
}

void TFCategory::ACategoryUpExecute()
{
    move(true);
}

void TFCategory::ACategoryDownExecute()
{
    move(false);
}

} // namespace catalog
