#pragma once

// The affiliate programme's tab "Каталог партнеров" (TFPartner): the partners
// fetched from the storefront into the local table, their parameters edited
// and removed locally and the changes sent back, and the window of a
// partner's contact details (content/partners/PartnerCatalog.h).

#include "content/ui/StorefrontPage.h"

#include <functional>

class QMenu;
namespace content {
class TFPartnerDescr;
class TFPartnerParam;
class TFPartnerSearch;
} // namespace content

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace content {

class PartnerCatalogPage : public StorefrontPage
{
    Q_OBJECT
public:
    PartnerCatalogPage(StorefrontPageContext &shared, QWidget *parent);

    void load() override;
    void clear() override;
    void loadLayout(const core::WindowLayout &layout) override;
    void saveLayout(const core::WindowLayout &layout) const override;

    // The programme's work type, which decides whether the search asks for a
    // partner's type (the settings tab's choice).
    void setWorkTypeSource(std::function<int()> workType) { m_workType = std::move(workType); }
    // The account operation joins the list's pop-up menu, before the columns.
    void addAccountAction(QAction *action);
    // The current partner's ID; empty with no list or no current row.
    QString currentPartnerId() const;
    // The list, which has the focus when the window opens.
    QWidget *list() const;
    // The details window goes with the main one.
    void hideDetails();

    void APartnerSearchExecute();
    void APartnerSaveExecute();
    void APartnerParamExecute();
    void APartnerRemoveExecute();
    void APartnerDescrExecute();
    void APartnerMailToExecute();

private:
    void openPartners(qint64 key = 0);
    void updatePartnerActions();
    void refreshDetails();
    bool partnersMarkedKept(); // false: the user chose to stop
    void runPartnerSearch(bool all);
    void copyPartnerField(const QString &field);

    std::function<int()> m_workType;
    core::DataGrid *DBPartners = nullptr;
    core::db::SqlGridModel *QPartners = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_columns = nullptr;

    // Dialogs, made on first use and kept.
    TFPartnerSearch *m_search = nullptr;
    TFPartnerParam *m_param = nullptr;
    TFPartnerDescr *m_descr = nullptr;
};

} // namespace content
