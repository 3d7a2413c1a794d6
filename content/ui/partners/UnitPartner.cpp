/*
 * Builds the affiliate programme's window as a frame over five tab pages, which all share the
 * frame's context. The tabs appear in the order of the addPage calls. The constructor wires the
 * pages together: the catalogue asks the settings page for the work type and offers the account
 * page's add action, and the account page takes its partner from the catalogue or the log. Closing
 * offers to save changed settings and hides the catalogue's details. The chart comes from the
 * statistics page and the first focus from the catalogue.
 */
#include "content/ui/partners/UnitPartner.h"

#include "content/ui/partners/PartnerAccountPage.h"
#include "content/ui/partners/PartnerCatalogPage.h"
#include "content/ui/partners/PartnerMailPage.h"
#include "content/ui/partners/PartnerSettingsPage.h"
#include "content/ui/partners/PartnerStatPage.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace content {

TFPartner::TFPartner(QWidget *parent, platform::KeptWindows &kept, core::ListWindowHost host,
                     const core::StorefrontServices &storefront)
    : content::StorefrontTabsWindow(
          parent, kept, std::move(host), storefront,
          {.name = u"FPartner"_s,
           .title = u"Партнерская программа"_s,
           .size = QSize(1000, 680),
           .tables = {u"partner_main"_s, u"partner_click"_s, u"partner_payment"_s, u"partner"_s,
                      u"partner_account"_s, u"partner_stat"_s, u"partner_stat_common"_s,
                      u"partner_stat_top"_s, u"partner_stat_days"_s, u"partner_stat_month"_s,
                      u"partner_block_site"_s}})
{
    QTabWidget *tabs = pageControl();
    m_catalog = new content::PartnerCatalogPage(context(), tabs);
    m_account = new content::PartnerAccountPage(context(), tabs);
    m_stat = new content::PartnerStatPage(context(), tabs);
    m_settings = new content::PartnerSettingsPage(context(), tabs);
    m_mail = new content::PartnerMailPage(context(), tabs);
    addPage(m_catalog, u"Каталог партнеров"_s);
    addPage(m_account, u"Журнал расчетов"_s);
    addPage(m_stat, u"Статистика"_s);
    addPage(m_settings, u"Настройки"_s);
    addPage(m_mail, u"Рассылка партнерам сообщения"_s);

    // The work type is asked of the settings page each time the catalogue calls this, so later
    // edits on the Настройки tab are seen.
    m_catalog->setWorkTypeSource([this] { return m_settings->workType(); });
    m_catalog->addAccountAction(m_account->accountAddAction());
    // An account operation starts with the partner the user is on: in the
    // catalogue or in the log, whichever tab is current.
    m_account->setPartnerSource([this] {
        if (pageControl()->currentWidget() == m_catalog)
            return m_catalog->currentPartnerId();
        if (pageControl()->currentWidget() == m_account)
            return m_account->currentPartnerId();
        // On the statistics, settings or mail tab no partner is chosen, and an empty id is given.
        return QString();
    });
}

TFPartner::~TFPartner() = default;

PartnerChart *TFPartner::chart() const
{
    return m_stat->chart();
}

QWidget *TFPartner::firstFocus() const
{
    return m_catalog->list();
}

void TFPartner::confirmClose()
{
    // The save runs only when the settings changed and the user answers yes; a no closes without
    // saving.
    if (m_settings->changed() &&
        platform::Messages::askYesNo(this, u"Сохранить настройки партнерской программы?"_s, windowTitle()))
        platform::guarded(this, [this] { m_settings->AOptionsSaveExecute(); });
}

void TFPartner::closeCompanions()
{
    m_catalog->hideDetails();
}

} // namespace content
