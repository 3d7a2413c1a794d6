/*
 * The family page carries the family number in and out through the card's form in load and save.
 * The member grid is read on activate with familyMembersSql, bound to the family number and the
 * goods id. Adding and removing members write to the database at once. removeFromFamily returns
 * the family number to keep, so FamilyId can change here, and it is stored only when the card
 * saves. A key filter on the grid maps Insert and Delete to the two buttons.
 */
#include "catalog/ui/goods/GoodsFamilyPage.h"

#include "catalog/goods/GoodsFamily.h"
#include "catalog/goods/GoodsQuery.h"
#include "catalog/ui/GoodsWindows.h"
#include "catalog/ui/goods/GoodsCardContext.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

QList<core::db::GridColumn> familyColumns()
{
    using K = core::db::GridColumn::Kind;
    // Price shows as money, status is looked up in goodsStatusCaptions, and the narrow "*" column
    // is a check box hinted "Отображение".
    core::db::GridColumn price{u"price"_s, u"Цена"_s, 90};
    price.kind = K::Money;
    core::db::GridColumn status{u"status"_s, u"Статус"_s, 90};
    status.kind = K::Lookup;
    status.lookup = goodsStatusCaptions();
    core::db::GridColumn active{u"active"_s, u"*"_s, 24};
    active.kind = K::CheckBox;
    active.hint = u"Отображение"_s;
    return {{u"code"_s, u"Артикул"_s, 100}, {u"name"_s, u"Наименование"_s, 260}, price, status, active};
}

} // namespace

GoodsFamilyPage::GoodsFamilyPage(const GoodsCardContext &card, QWidget *parent)
    : GoodsCardPage(card, u"GoodsFamilyPage"_s, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(
        u"Семейство товаров подразумевает схожие по содержанию товары и имеющие незначительные "
        u"отличия. Попросту говоря, товары из одного семейства являются альтернативой друг другу."_s,
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"Составляющие семейства"_s, this), 1);
    FamilyAdd = new QPushButton(u"Добавить товар"_s, this);
    FamilyAdd->setObjectName(u"FamilyAdd"_s);
    FamilyDel = new QPushButton(u"Удалить товар"_s, this);
    FamilyDel->setObjectName(u"FamilyDel"_s);
    bar->addWidget(FamilyAdd);
    bar->addWidget(FamilyDel);
    layout->addLayout(bar);
    m_family = new core::db::SqlGridModel(this);
    m_family->setColumns(familyColumns());
    // The styler reads status, kind, active and how by name from the query row for every cell, so
    // the query must return all four, even though kind and how have no column.
    m_family->setCellStyler([](const core::db::SqlGridModel &model, int row, int) {
        return goodsRowStyle(model.value(row, u"status"_s).toInt(), model.value(row, u"kind"_s).toInt(),
                             model.value(row, u"active"_s).toBool(), model.value(row, u"how"_s).toLongLong());
    });
    DBFamily = new core::DataGrid(this);
    DBFamily->setObjectName(u"DBFamily"_s);
    DBFamily->setGridModel(m_family);
    DBFamily->setFitToWidth(true);
    layout->addWidget(DBFamily, 1);
    connect(FamilyAdd, &QPushButton::clicked, this, &GoodsFamilyPage::FamilyAddExecute);
    connect(FamilyDel, &QPushButton::clicked, this, &GoodsFamilyPage::FamilyDelExecute);
    // Insert and Delete run the buttons; Enter is left to the card (OK) and Esc
    // to the grid, which clears a selection before the card closes.
    DBFamily->installEventFilter(this);
}

bool GoodsFamilyPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the grid are taken. Other keys, Enter among them, go on to the base
    // filter and so reach the card.
    if (watched == DBFamily && event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert) {
            FamilyAddExecute();
            return true;
        }
        if (key == Qt::Key_Delete) {
            FamilyDelExecute();
            return true;
        }
    }
    return GoodsCardPage::eventFilter(watched, event);
}

void GoodsFamilyPage::load(const GoodsForm &form)
{
    FamilyId = form.family;
}

void GoodsFamilyPage::save(GoodsForm &form) const
{
    form.family = FamilyId;
}

void GoodsFamilyPage::FamilyRefreshExecute()
{
    m_family->setQuery(card().shop.database, familyMembersSql(), {FamilyId, card().goodsId}, u"id"_s);
    // The first row is made current only when the grid has no current row.
    if (m_family->rowCount() > 0 && DBFamily->currentRow() < 0)
        DBFamily->setCurrentKey(m_family->key(0));
    // Delete is enabled only while the family has members; Add stays enabled.
    FamilyDel->setEnabled(m_family->rowCount() > 0);
}

void GoodsFamilyPage::FamilyAddExecute()
{
    platform::guarded(window(), [&] {
        const GoodsPick pick = selectGoods(card().kept, card().shop);
        // A cancelled pick, or one with nothing selected, leaves the family untouched.
        if (!pick.accepted || pick.selectedCount < 1)
            return;
        // Unlike removal, adding does not reassign FamilyId.
        addToFamily(card().shop.database, card().goodsId, FamilyId, pick.selectedIds);
        FamilyRefreshExecute();
    });
}

void GoodsFamilyPage::FamilyDelExecute()
{
    // Selected keys are used, or the current row's key when nothing is selected. Selecting them
    // shows the user what will go before the question is asked.
    const QList<qint64> removed = DBFamily->selectedOrCurrentKeys();
    if (removed.isEmpty())
        return;
    DBFamily->selectKeys(removed);
    if (!platform::Messages::askYesNo(window(), removeFromFamilyQuestion()))
        return;
    platform::guarded(window(), [&] {
        // The returned family number replaces FamilyId, and the card's save later writes it to the
        // goods row.
        FamilyId = removeFromFamily(card().shop.database, card().goodsId, FamilyId, removed);
        FamilyRefreshExecute();
    });
}

} // namespace catalog
