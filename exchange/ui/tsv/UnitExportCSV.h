#pragma once

// "Экспорт в формате TXT": the tab-separated export window. It edits the
// profiles of "ExportConfig.xml" (exchange/tsv/TsvExportProfile.h) and runs
// the export (exchange/tsv/TsvExport.h) into the file the user names.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "exchange/common/ProfileStore.h"
#include "exchange/tsv/TsvExportProfile.h"

#include <QDialog>
#include <QList>

#include <array>
#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace core {
class MainWindowBinder;
} // namespace core

namespace platform {
class KeptWindows;
}

namespace exchange {

class TFExportCSV : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, where the section picker and the
    // profile-name dialog are opened; `host`: the program's list-window host,
    // through which the window takes the shop's tables when shown.
    TFExportCSV(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent = nullptr);
    ~TFExportCSV() override;

    // The shop of this run; set before each showing.
    void setShop(const core::OpenShop &shop);

    // "Экспорт": the file, the profile, the export; the window closes however
    // it ends.
    void BExportClick();
    void BInfoAddClick();
    void BInfoAllClick();
    void BInfoDelClick();
    void BInfoClearClick();
    void BInfoSaveClick();
    void BTopicSelectClick();
    void BInfoLimitClick(int limit);
    void CBProfileChange();
    void BProfileCreateClick();
    void BProfileRemoveClick();

    // The settings as the controls show them.
    exchange::tsv::ExportSettings settingsShown() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildColumnsPage();
    QWidget *buildLimitsPage();
    void showSettings(const exchange::tsv::ExportSettings &settings);
    void LBInfoClick();
    QCheckBox *check(QWidget *parent, const char *name, const QString &caption);

    platform::KeptWindows &m_kept;
    core::ListWindowHost m_host; // handed on to the characteristic picker
    core::OpenShop m_shop;
    exchange::ProfileStore m_profiles;
    bool m_loading = false;
    qint64 m_selTopicId = 0;
    qint64 m_topicAbsIndex = 0;
    QString m_providerId = QStringLiteral("0");

    QComboBox *CBProfile = nullptr;
    QPushButton *BProfileCreate = nullptr;
    QPushButton *BProfileRemove = nullptr;
    QTabWidget *PCExport = nullptr;
    // The column boxes in the order of the profile's flags.
    QList<std::pair<QCheckBox *, bool exchange::tsv::ExportSettings::*>> m_columnBoxes;
    QRadioButton *RBPriceBase = nullptr;
    QRadioButton *RBPriceSource = nullptr;
    QCheckBox *CBGoodsInfo = nullptr;
    QListWidget *LBInfo = nullptr;
    QLineEdit *EInfoID = nullptr;
    QLineEdit *EInfoName = nullptr;
    QCheckBox *CBTopicActive = nullptr;
    QCheckBox *CBTopicXml = nullptr;
    QCheckBox *CBOnlyTopic = nullptr;
    QLineEdit *ETopicName = nullptr;
    QCheckBox *CBStoreActive = nullptr;
    QCheckBox *CBStoreXml = nullptr;
    std::array<QCheckBox *, 4> CBStatus{};
    QCheckBox *CBStoreHow = nullptr;
    QLineEdit *EHowMin = nullptr;
    QLineEdit *EHowMax = nullptr;
    QCheckBox *CBDiscPrice = nullptr;
    QCheckBox *CBNoDiscPrice = nullptr;
    QCheckBox *CBStoreProvider = nullptr;
    QComboBox *CBProvider = nullptr;
    std::array<QCheckBox *, 2> CBInfoLimit{};
    std::array<QLineEdit *, 2> EInfoLimitId{};
    std::array<QLineEdit *, 2> EInfoLimitName{};
    std::array<QLineEdit *, 2> EInfoLimitValue{};
    QProgressBar *PBExport = nullptr;
    QPushButton *BExport = nullptr;
};

// "Экспорт в формате TXT" (AExport, Ctrl+F7): the open section page saved,
// then the window kept in `kept` shown.
void AExportExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept);
void bindTsvExport(core::MainWindowBinder &binder);

} // namespace exchange
