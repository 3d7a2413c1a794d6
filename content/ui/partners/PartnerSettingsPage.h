#pragma once

// The affiliate programme's tab "Настройки" (TFPartner): the programme's
// settings, tariffs, payment methods and blocked domains, local tables over
// content/partners/PartnerSettings.h. The settings are kept by
// AOptionsSaveExecute; changed() tells whether there is anything to keep.

#include "content/ui/StorefrontPage.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace content {
class TFPartnerBlockSite;
class TFPartnerClickValue;
class TFPartnerPaymentValue;
} // namespace content

namespace core {
class DataGrid;
namespace db {
class SqlGridModel;
}
} // namespace core

namespace content {

class PartnerSettingsPage : public StorefrontPage
{
    Q_OBJECT
public:
    PartnerSettingsPage(StorefrontPageContext &shared, QWidget *parent);

    void load() override;
    void clear() override;
    void loadLayout(const core::WindowLayout &layout) override;
    void saveLayout(const core::WindowLayout &layout) const override;

    // The settings were edited since they were loaded or kept.
    bool changed() const;
    // "Платить партнерам": 0 either a percentage or visitors, 1 both.
    int workType() const;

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

private:
    void loadSettings();
    void settingsChanged();
    void openTariffs(qint64 key = 0, bool lastRow = false);
    void openPayments(qint64 key = 0, bool lastRow = false);
    void openBlocked(qint64 key = 0, bool lastRow = false);
    void updateSettingButtons();

    bool m_loadingSettings = false;

    QTabWidget *PCOptions = nullptr;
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

    // Dialogs, made on first use and kept.
    TFPartnerClickValue *m_clickValue = nullptr;
    TFPartnerPaymentValue *m_paymentValue = nullptr;
    TFPartnerBlockSite *m_blockSite = nullptr;
};

} // namespace content
