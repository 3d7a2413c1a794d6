#pragma once

// The affiliate programme's tab "Статистика" (TFPartner): the common reports
// drawn as charts, the partners' rating and the visits, daily and monthly
// lists, each fetched from the storefront for a period
// (content/partners/PartnerStats.h).

#include "content/partners/PartnerStats.h"
#include "content/ui/StorefrontPage.h"

class QComboBox;
class QStatusBar;
class QTabWidget;
namespace content {
class PartnerChart;
class TFPartnerStatCommonLoad;
class TFPartnerStatLoad;
class TFPartnerStatTopLoad;
} // namespace content

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace content {

class PartnerStatPage : public StorefrontPage
{
    Q_OBJECT
public:
    PartnerStatPage(StorefrontPageContext &shared, QWidget *parent);

    void load() override;
    void clear() override;
    void loadLayout(const core::WindowLayout &layout) override;
    void saveLayout(const core::WindowLayout &layout) const override;

    PartnerChart *chart() const { return m_chart; }

    void AStatCommonLoadExecute();
    void AStatCommon3DExecute();
    void AStatCommonPrintExecute();
    void CBStatCommonTypeChange();
    void AStatTopLoadExecute();
    void AStatLoadExecute();
    void AStatDaysLoadExecute();
    void AStatMonthLoadExecute();

private:
    void openStat(content::partners::StatKind kind);
    void runStatPeriod(content::partners::StatKind kind);
    void visitsRowChanged();

    QTabWidget *PCStat = nullptr;
    QComboBox *CBStatCommonType = nullptr;
    PartnerChart *m_chart = nullptr;
    core::db::SqlGridModel *QStatCommon = nullptr;
    core::DataGrid *DBStatTop = nullptr;
    core::DataGrid *DBStat = nullptr;
    core::DataGrid *DBStatDays = nullptr;
    core::DataGrid *DBStatMonth = nullptr;
    core::db::SqlGridModel *QStatTop = nullptr;
    core::db::SqlGridModel *QStat = nullptr;
    core::db::SqlGridModel *QStatDays = nullptr;
    core::db::SqlGridModel *QStatMonth = nullptr;
    QStatusBar *SBStat = nullptr;

    // Dialogs, made on first use and kept.
    TFPartnerStatCommonLoad *m_statCommonLoad = nullptr;
    TFPartnerStatTopLoad *m_statTopLoad = nullptr;
    TFPartnerStatLoad *m_statLoad = nullptr;
};

} // namespace content
