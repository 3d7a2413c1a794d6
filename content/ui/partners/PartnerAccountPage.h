#pragma once

// The affiliate programme's tab "Журнал расчетов" (TFPartner): the partners'
// account log fetched from the storefront, new records only or all again, and
// an operation on a partner's account (content/partners/PartnerAccount.h).

#include "content/ui/StorefrontPage.h"

#include <functional>

class QPlainTextEdit;
class QSplitter;
namespace content {
class TFPartnerAccountAdd;
} // namespace content

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace content {

class PartnerAccountPage : public StorefrontPage
{
    Q_OBJECT
public:
    PartnerAccountPage(StorefrontPageContext &shared, QWidget *parent);

    void load() override;
    void clear() override;
    void loadLayout(const core::WindowLayout &layout) override;
    void saveLayout(const core::WindowLayout &layout) const override;

    // "Выполнить операцию со счетом партнера", also in the partner list's menu.
    QAction *accountAddAction() const { return m_accountAdd; }
    // The partner the operation starts with: the one the user is on in the
    // window's current tab; empty for none.
    void setPartnerSource(std::function<QString()> partner) { m_partner = std::move(partner); }
    // The partner of the log's current record; empty with no list or no current row.
    QString currentPartnerId() const;

    void AAccountLoadExecute();
    void AAccountLoadAllExecute();
    void AAccountAddExecute();

private:
    // The incremental fetch; from the log's start, replacing the local copy,
    // when `fromStart`.
    void fetchAccountLog(bool fromStart);
    void openAccount();
    void accountRowChanged();

    std::function<QString()> m_partner;
    QAction *m_accountAdd = nullptr;
    core::DataGrid *DBAccount = nullptr;
    core::db::SqlGridModel *QAccount = nullptr;
    QPlainTextEdit *MAccountNotice = nullptr;
    QSplitter *SPAccount = nullptr;

    // Made on first use and kept.
    TFPartnerAccountAdd *m_accountAddDialog = nullptr;
};

} // namespace content
