// The card's family page: the other goods of the goods' family.
#include "catalog/ui/goods/UnitGoods.h"

#include "catalog/goods/GoodsFamily.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Status codes 0 to 3 map to their captions by lookup; these are the same codes whose colours
// goodsMemberStyle picks. The query behind the grid must supply the code, name, price, status and
// active fields.
QList<core::db::GridColumn> familyColumns()
{
    using K = core::db::GridColumn::Kind;
    core::db::GridColumn price{u"price"_s, u"Цена"_s, 90};
    price.kind = K::Money;
    core::db::GridColumn status{u"status"_s, u"Статус"_s, 90};
    status.kind = K::Lookup;
    const QString statuses[] = {u"На складе"_s, u"Отсутствует"_s, u"Ожидается"_s, u"Под заказ"_s};
    for (int i = 0; i < 4; ++i)
        status.lookup.insert(i, statuses[i]);
    core::db::GridColumn active{u"active"_s, u"*"_s, 24};
    active.kind = K::CheckBox;
    active.hint = u"Отображение"_s;
    return {{u"code"_s, u"Артикул"_s, 100}, {u"name"_s, u"Наименование"_s, 260}, price, status, active};
}

} // namespace

// The colours of the family and kit grids: font by status, background by kind,
// grey for goods not shown on the site, italics for goods out of stock.
core::db::CellStyle goodsMemberStyle(const core::db::SqlGridModel &model, int row, const QString &stockField)
{
    core::db::CellStyle style;
    const int status = model.value(row, u"status"_s).toInt();
    if (status == 1)
        style.foreground = QColor(152, 0, 0);
    else if (status == 2)
        style.foreground = QColor(152, 152, 0);
    else if (status == 3)
        style.foreground = QColor(0, 152, 0);
    // Kind 0 and any unknown kind leave the background unset.
    const int kind = model.value(row, u"kind"_s).toInt();
    if (kind == 1)
        style.background = QColor(244, 244, 231);
    else if (kind == 2)
        style.background = QColor(231, 244, 240);
    // Applied after the status colour, so an inactive goods is grey whatever its status: status 1
    // with active false gives grey, not dark red.
    if (!model.value(row, u"active"_s).toBool())
        style.foreground = QColor(190, 190, 190);
    // stockField names the column holding the stock figure: the family grid passes how, the kit
    // grid passes stock. A zero there makes the row italic.
    style.italic = model.value(row, stockField).toLongLong() == 0;
    return style;
}

void TFGoods::buildFamilyPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(u"Семейство товаров подразумевает схожие по содержанию товары и имеющие незначительные "
                            u"отличия. Попросту говоря, товары из одного семейства являются альтернативой друг другу."_s,
                            page);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"Составляющие семейства"_s, page), 1);
    FamilyAdd = new QPushButton(u"Добавить товар"_s, page);
    FamilyAdd->setObjectName(u"FamilyAdd"_s);
    FamilyDel = new QPushButton(u"Удалить товар"_s, page);
    FamilyDel->setObjectName(u"FamilyDel"_s);
    bar->addWidget(FamilyAdd);
    bar->addWidget(FamilyDel);
    layout->addLayout(bar);
    m_family = new core::db::SqlGridModel(this);
    m_family->setColumns(familyColumns());
    m_family->setCellStyler(
        [](const core::db::SqlGridModel &model, int row, int) { return goodsMemberStyle(model, row, u"how"_s); });
    DBFamily = new core::DataGrid(page);
    DBFamily->setObjectName(u"DBFamily"_s);
    DBFamily->setGridModel(m_family);
    DBFamily->setFitToWidth(true);
    layout->addWidget(DBFamily, 1);
    connect(FamilyAdd, &QPushButton::clicked, this, &TFGoods::FamilyAddExecute);
    connect(FamilyDel, &QPushButton::clicked, this, &TFGoods::FamilyDelExecute);
    // The grid's events also reach the card's own eventFilter.
    DBFamily->installEventFilter(this);
}

void TFGoods::FamilyRefreshExecute()
{
    // FamilyId and SelectedGoodsId are bound in that order. Rows are keyed by id, which the delete
    // and select calls use.
    m_family->setQuery(m_shop.database, catalog::familyMembersSql(), {FamilyId, SelectedGoodsId}, u"id"_s);
    // The first row becomes current only when none is, so a refresh keeps a current row the grid
    // already had.
    if (m_family->rowCount() > 0 && DBFamily->currentRow() < 0)
        DBFamily->setCurrentKey(m_family->key(0));
    FamilyDel->setEnabled(m_family->rowCount() > 0);
}

void TFGoods::FamilyAddExecute()
{
    platform::guarded(this, [&] {
        const catalog::GoodsPick pick = catalog::selectGoods(this, m_shop);
        if (!pick.accepted || pick.selectedCount < 1)
            return;
        QList<qint64> ids;
        // selectedIds is one string of ids joined by '/'. Empty pieces are skipped, so "12/7/"
        // yields 12 and 7.
        for (const QString &id : pick.selectedIds.split(u'/', Qt::SkipEmptyParts))
            ids << id.toLongLong();
        catalog::addToFamily(m_shop.database, SelectedGoodsId, FamilyId, ids);
        FamilyRefreshExecute();
    });
}

void TFGoods::FamilyDelExecute()
{
    const QList<qint64> removed = DBFamily->selectedOrCurrentKeys();
    if (removed.isEmpty())
        return;
    // The rows to be removed are selected before the question, so the user sees which ones it
    // concerns.
    DBFamily->selectKeys(removed);
    if (!platform::Messages::askYesNo(this, catalog::removeFromFamilyQuestion()))
        return;
    platform::guarded(this, [&] {
        // removeFromFamily returns the family id to keep, and the refresh then queries with that
        // new value.
        FamilyId = catalog::removeFromFamily(m_shop.database, SelectedGoodsId, FamilyId, removed);
        FamilyRefreshExecute();
    });
}
