#pragma once

// "Партнерская программа" (TFPartner): the affiliate programme's window over
// content/partners (settings, catalogue, account log, statistics) and
// content/listing (the exchange step and the listing replies). The settings
// are local tables; the partners, their accounts and the statistics are
// fetched from and sent to "/admin/partner.php" through the program's
// request channel. The window is a frame (StorefrontTabsWindow) over one
// class per tab: PartnerCatalogPage, PartnerAccountPage, PartnerStatPage,
// PartnerSettingsPage and PartnerMailPage.

#include "content/ui/StorefrontTabsWindow.h"

namespace content {
class PartnerChart;
class PartnerAccountPage;
class PartnerCatalogPage;
class PartnerMailPage;
class PartnerSettingsPage;
class PartnerStatPage;

class TFPartner : public content::StorefrontTabsWindow
{
    Q_OBJECT
public:
    TFPartner(QWidget *parent, platform::KeptWindows &kept, core::ListWindowHost host,
              const core::StorefrontServices &storefront);
    ~TFPartner() override;

    PartnerChart *chart() const;

protected:
    QWidget *firstFocus() const override;
    // Edited settings not yet kept are offered to be kept.
    void confirmClose() override;
    void closeCompanions() override;

private:
    content::PartnerCatalogPage *m_catalog = nullptr;
    content::PartnerAccountPage *m_account = nullptr;
    content::PartnerStatPage *m_stat = nullptr;
    content::PartnerSettingsPage *m_settings = nullptr;
    content::PartnerMailPage *m_mail = nullptr;
};

} // namespace content
