#pragma once

// "Партнерская программа" (TFPartner): the affiliate programme's window over
// content/partners (settings, catalogue, account log, statistics) and
// content/listing (the exchange step and the listing replies). The settings
// are local tables; the partners, their accounts and the statistics are
// fetched from and sent to "/admin/partner.php" through the program's
// request channel. The window is split by page: UnitPartner.cpp the frame,
// UnitPartnerSettings.cpp, UnitPartnerCatalog.cpp, UnitPartnerAccount.cpp and
// UnitPartnerStat.cpp the pages.

#include "content/listing/ListingReply.h"
#include "content/partners/PartnerStats.h"
#include "core/channel/RequestChannel.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/StorefrontServices.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class TFPartnerAccountAdd;
class TFPartnerBlockSite;
class TFPartnerClickValue;
class TFPartnerDescr;
class TFPartnerParam;
class TFPartnerPaymentValue;
class TFPartnerSearch;
class TFPartnerStatCommonLoad;
class TFPartnerStatLoad;
class TFPartnerStatTopLoad;

namespace core::channel {
class StorefrontFooter;
}

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

class PartnerChart;

class TFPartner : public QDialog
{
    Q_OBJECT
public:
    TFPartner(QWidget *parent, const core::StorefrontServices &storefront);
    ~TFPartner() override;

    // Before each showing.
    void setShop(const core::OpenShop &shop);

    // The opening sequence (run when the window is shown).
    void AInitExecute();

    // Settings.
    void AOptionsSaveExecute();
    void APCAddExecute();
    void APCEditExecute();
    void APCDelExecute();
    void APPAddExecute();
    void APPEditExecute();
    void APPDelExecute();
    void APPMoveUPExecute();
    void APPMoveDownExecute();
    void APartnerBlockAddExecute();
    void APartnerBlockDelExecute();

    // Partner catalogue and mailing.
    void APartnerSearchExecute();
    void APartnerSaveExecute();
    void APartnerParamExecute();
    void APartnerRemoveExecute();
    void APartnerDescrExecute();
    void AMailSendExecute();
    void APartnerMailToExecute();

    // Account log.
    void AAccountLoadExecute();
    void AAccountLoadAllExecute();
    void AAccountAddExecute();

    // Statistics.
    void AStatCommonLoadExecute();
    void AStatCommon3DExecute();
    void AStatCommonPrintExecute();
    void CBStatCommonTypeChange();
    void AStatTopLoadExecute();
    void AStatLoadExecute();
    void AStatDaysLoadExecute();
    void AStatMonthLoadExecute();

    QAction *action(const QString &name) const { return m_actions.value(name); }
    PartnerChart *chart() const { return m_chart; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *makeAction(const QString &name, const QString &caption, const QKeySequence &keys = {});
    void buildSettingsPage(QWidget *page);
    void buildCatalogPage(QWidget *page);
    void buildMailPage(QWidget *page);
    void buildAccountPage(QWidget *page);
    void buildStatPage(QWidget *page);

    // The exchange step: sends with the pages disabled; false after a failed
    // request (the channel told the user).
    bool exchange(const core::channel::Request &request, core::channel::Reply &reply);
    // Loads a listing reply's section into the table (one transaction) with
    // the progress bar; false (the reason shown, the old rows kept) when it
    // cannot be loaded.
    bool loadListing(const core::channel::Reply &reply, QStringView section, QStringView table,
                     content::listing::LoadMode mode, content::listing::ListingCounts &counts);

    void loadSettings();
    void settingsChanged();
    void openTariffs(qint64 key = 0, bool lastRow = false);
    void openPayments(qint64 key = 0, bool lastRow = false);
    void openBlocked(qint64 key = 0, bool lastRow = false);
    void updateSettingButtons();
    int settingsWorkType() const;

    void openPartners(qint64 key = 0);
    void updatePartnerActions();
    void refreshDetails();
    bool partnersMarkedKept(); // false: the user chose to stop
    void runPartnerSearch(bool all);
    void copyPartnerField(const QString &field);

    void openAccount();
    void accountRowChanged();

    void openStat(content::partners::StatKind kind);
    void runStatPeriod(content::partners::StatKind kind);
    void visitsRowChanged();
    void saveLayouts() const;

    core::StorefrontServices m_storefront;
    core::OpenShop m_shop;
    QHash<QString, QAction *> m_actions;
    bool m_loadingSettings = false;
    int m_detailsWorkType = 0;

    QTabWidget *PCMain = nullptr;
    QTabWidget *PCStat = nullptr;
    QTabWidget *PCOptions = nullptr;
    core::channel::StorefrontFooter *m_footer = nullptr; // TBServer, PBLoad, BClose

    // Settings.
    QPlainTextEdit *MRules = nullptr;
    QPlainTextEdit *MAdvert = nullptr;
    QCheckBox *CBActive = nullptr;
    std::array<QLineEdit *, 8> SESettings{};
    QLineEdit *EPaySuma = nullptr;
    QComboBox *CBPayCurr = nullptr;
    QRadioButton *RBWorkType0 = nullptr;
    QRadioButton *RBWorkType1 = nullptr;
    QPushButton *BOptionsSave = nullptr;
    core::DataGrid *DBClick = nullptr;
    core::DataGrid *DBPayment = nullptr;
    core::DataGrid *DBBlock = nullptr;
    core::db::SqlGridModel *QClick = nullptr;
    core::db::SqlGridModel *QPayment = nullptr;
    core::db::SqlGridModel *QBlock = nullptr;

    // Catalogue and mailing.
    core::DataGrid *DBPartners = nullptr;
    core::db::SqlGridModel *QPartners = nullptr;
    QLineEdit *EMailSubject = nullptr;
    QPlainTextEdit *MMailText = nullptr;

    // Account log.
    core::DataGrid *DBAccount = nullptr;
    core::db::SqlGridModel *QAccount = nullptr;
    QPlainTextEdit *MAccountNotice = nullptr;
    QSplitter *SPAccount = nullptr;

    // Statistics.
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
    TFPartnerClickValue *m_clickValue = nullptr;
    TFPartnerPaymentValue *m_paymentValue = nullptr;
    TFPartnerBlockSite *m_blockSite = nullptr;
    TFPartnerSearch *m_search = nullptr;
    TFPartnerParam *m_param = nullptr;
    TFPartnerDescr *m_descr = nullptr;
    TFPartnerAccountAdd *m_accountAdd = nullptr;
    TFPartnerStatCommonLoad *m_statCommonLoad = nullptr;
    TFPartnerStatTopLoad *m_statTopLoad = nullptr;
    TFPartnerStatLoad *m_statLoad = nullptr;
};
