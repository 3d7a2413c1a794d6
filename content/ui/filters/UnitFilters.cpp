/*
 * Runs the filters window on the generic ordered list, with a model that shows placement captions.
 * setLists gives the placement list to the model and both lists to the single TFFilterParam.
 * Adding picks a characteristic first, takes its name as the heading and stores the filter under
 * it. Editing reads a filter, changes it in the same dialog and writes it back. Each database step
 * is guarded, so a failure is shown rather than thrown.
 */
#include "content/ui/filters/UnitFilters.h"

#include "catalog/ui/CatalogWindows.h"
#include "content/filters/Filters.h"
#include "content/ui/filters/UnitFilterParam.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace content {

namespace {

// Shows a filter's placement code as its caption in "PlacesFilters.txt" (the
// code itself when the list lacks it).
class FilterListModel : public core::db::SqlGridModel
{
public:
    content::PlaceList places;

    // Only the display text of the place_code column is replaced, so other roles keep the raw
    // code; a code the list lacks is shown as it is.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid() &&
            columns().at(index.column()).field == u"place_code"_s) {
            const QString code = value(index.row(), u"place_code"_s).toString();
            const int line = places.indexOf(code);
            return line < 0 ? code : places.captions().at(line);
        }
        return core::db::SqlGridModel::data(index, role);
    }
};

QList<core::db::GridColumn> filterColumns()
{
    using core::db::GridColumn;
    GridColumn name{.field = u"info_name"_s, .title = u"Имя характеристики"_s, .width = 160};
    GridColumn place{.field = u"place_code"_s, .title = u"Место размещения"_s, .width = 190};
    GridColumn type{.field = u"list_type"_s, .title = u"Внешний вид"_s, .width = 210};
    // The lookup maps a stored integer to the caption at that index, the same captions
    // TFFilterParam numbers its appearance buttons with.
    type.kind = GridColumn::Kind::Lookup;
    const QStringList types = content::filterListTypeCaptions();
    for (qsizetype i = 0; i < types.size(); ++i)
        type.lookup.insert(i, types.at(i));
    GridColumn area{.field = u"in_firstpage"_s, .title = u"Область отображения"_s, .width = 150};
    area.kind = GridColumn::Kind::Lookup;
    // 0 and 1 match TFFilterParam, where button 1 means inFirstPage.
    area.lookup = {{0, u"Каталог"_s}, {1, u"Первая страница"_s}};
    GridColumn all{.field = u"all_values"_s, .title = u"Все значения"_s, .width = 100};
    all.kind = GridColumn::Kind::CheckBox;
    return {name, place, type, area, all};
}

} // namespace

// host is copied into the base before it is moved into m_host; bases are initialised before
// members, so the move cannot empty the base's copy.
TFFilters::TFFilters(platform::KeptWindows &kept, core::ListWindowHost host, QWidget *parent)
    : core::OrderedListWindow(
          {.window = u"TFFilters"_s,
           .caption = u"Фильтры товаров на основе характеристик"_s,
           .tables = {u"info"_s, u"filters"_s},
           .orderedTable = u"filters"_s,
           .listSql = content::filterListSql(),
           .gridName = u"DBFilter"_s,
           .columns = filterColumns(),
           .actionNames = {u"AFilterAdd"_s, u"AFilterEdit"_s, u"AFilterDel"_s, u"AFilterUp"_s,
                           u"AFilterDown"_s},
           .actionCaptions = {u"Добавить фильтр"_s, u"Редактировать фильтр"_s, u"Удалить фильтр"_s},
           .model = new FilterListModel,
           .host = host},
          parent),
      m_kept(kept), m_host(std::move(host))
{
    resize(900, 420);
    m_param = new TFFilterParam(this);
}

void TFFilters::setLists(const content::PlaceList &places, const content::PlaceList &designs)
{
    m_places = places;
    m_designs = designs;
    // The cast relies on model() being the FilterListModel handed to the base.
    static_cast<FilterListModel *>(model())->places = places;
    m_param->setLists(places, designs);
}

void TFFilters::AFilterAddExecute()
{
    const catalog::InfoChoice choice = catalog::selectCharacteristic(m_kept, m_host, shop());
    // A cancelled picker or one with nothing selected (id 0) adds nothing.
    if (!choice.accepted || choice.selectedId == 0)
        return;
    QString heading;
    // The heading is read before the dialog opens; a failed read ends the add.
    if (!platform::guarded(
            this, [&] { heading = content::characteristicName(shop().database, choice.selectedId); }))
        return;
    m_param->prepareNew(heading);
    if (platform::Messages::runModal(m_param) != QDialog::Accepted)
        return;
    {
        // The busy cursor covers only the insert and is released before the list reopens.
        const platform::BusyCursor busy;
        platform::guarded(this,
                          [&] { content::addFilter(shop().database, choice.selectedId, m_param->fields()); });
    }
    reopen(0, true);
}

void TFFilters::AFilterEditExecute()
{
    const qint64 id = grid()->currentKey();
    // Keys of 0 and below count as no current row.
    if (id <= 0)
        return;
    std::optional<content::FilterFields> stored;
    if (!platform::guarded(this, [&] { stored = content::readFilter(shop().database, id); }) || !stored)
        return;
    m_param->prepareEdit(*stored);
    // Only an accepted dialog writes the filter back.
    if (platform::Messages::runModal(m_param) != QDialog::Accepted)
        return;
    platform::guarded(this, [&] { content::writeFilter(shop().database, id, m_param->fields()); });
    reopen(id);
}

void TFFilters::AFilterDelExecute()
{
    // The lambda deletes every key removeRows hands it in one call.
    removeRows(u"Удалить выбранные фильтры?"_s,
               [this](const QList<qint64> &ids) { content::deleteFilters(shop().database, ids); });
}

} // namespace content
