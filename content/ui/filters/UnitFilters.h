#pragma once

// The filters window "Фильтры товаров на основе характеристик" (TFFilters):
// the ordered list of site filters (content/filters/Filters.h) with the
// characteristic picker for a new filter and the dialog TFFilterParam.

#include "content/PlaceList.h"
#include "core/widgets/MainServices.h"
#include "core/widgets/OrderedListWindow.h"

namespace content {
class TFFilterParam;
} // namespace content

namespace platform {
class KeptWindows;
}

namespace content {

class TFFilters : public core::OrderedListWindow
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows (the characteristic picker); `host`:
    // the program's list-window host.
    TFFilters(platform::KeptWindows &kept, core::ListWindowHost host, QWidget *parent = nullptr);

    // The lists read for this opening.
    void setLists(const content::PlaceList &places, const content::PlaceList &designs);

public Q_SLOTS:
    void AFilterAddExecute();
    void AFilterEditExecute();
    void AFilterDelExecute();

protected:
    void addRow() override { AFilterAddExecute(); }
    void editRow(qint64) override { AFilterEditExecute(); }
    void deleteRows() override { AFilterDelExecute(); }

private:
    platform::KeptWindows &m_kept;
    core::ListWindowHost m_host; // handed on to the characteristic picker
    content::PlaceList m_places;
    content::PlaceList m_designs;
    TFFilterParam *m_param = nullptr;
};

} // namespace content
