#pragma once

// "Импорт/обновление в формате TXT": the tab-separated import window. It reads
// the file (exchange/common/TabText.h), lets the user say what each column
// holds with the profiles of "ImportConfig.xml" (exchange/profiles/ImportProfile.h),
// and runs the import (exchange/tsv/TsvImport.h) after the options dialog
// TFImportOption.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "exchange/common/ProfileStore.h"
#include "exchange/profiles/ImportProfile.h"

#include <QDialog>
#include <QHash>
#include "exchange/common/TabText.h"

#include <QStringList>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;

namespace core {
class MainWindowBinder;
} // namespace core

namespace platform {
class KeptWindows;
}

namespace exchange {

// "Дополнительные параметры обновления": the eight options of a run, kept
// between showings; loading a profile sets them.
class TFImportOption : public QDialog
{
    Q_OBJECT
public:
    explicit TFImportOption(QWidget *parent = nullptr);

    void setOptions(const exchange::profiles::ImportProfile &profile);
    void readOptions(exchange::profiles::ImportProfile &profile) const;

private:
    void CBAddNewClick();

    QCheckBox *CBAddNew;
    QCheckBox *CBAddInNew;
    QCheckBox *CBClearNew;
    QCheckBox *CBResetHow;
    QCheckBox *CBResetPrice;
    QCheckBox *CBResetStatus;
    QCheckBox *CBResetActive;
    QCheckBox *CBResetXml;
};

class TFImport : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, where the section picker and the
    // profile-name dialog are opened; `host`: the program's list-window host,
    // through which the window takes the shop's tables when shown.
    TFImport(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent = nullptr);
    ~TFImport() override;

    // The shop of this run; set before each showing.
    void setShop(const core::OpenShop &shop);

    // Asks for the data file (the start timer), reads it and loads the profile.
    void ReadDataFile();
    // "Импорт/обновление".
    void AUpdateExecute();
    // "Выбрать ...": the characteristic of a characteristic column.
    void AGetInfoExecute();
    void CBProfileChange();
    void BProfileCreateClick();
    void BProfileRemoveClick();

    // The column settings as shown (the selected column's stored first).
    QList<exchange::profiles::ImportColumn> columns();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildWindow();
    QWidget *buildColumnPanel();
    QWidget *buildSettingsPanel();
    void loadProfile();
    void showProfile(const exchange::profiles::ImportProfile &profile);
    exchange::profiles::ImportProfile profileShown();
    void storeColumn(int column);
    void showColumn(int column);
    void TVColsChange(int current);
    void CBImportClick();
    void RGTypeClick();
    int chosenType() const;
    void setChosenType(int type);
    void showTypeSettings();

    platform::KeptWindows &m_kept;
    core::ListWindowHost m_host; // handed on to the characteristic picker
    core::OpenShop m_shop;
    exchange::ProfileStore m_profiles;
    QList<exchange::profiles::ImportColumn> m_columns;
    QStringList m_previews; // one per column: its cells of the first lines
    exchange::TabLines m_lines;
    QHash<qint64, QString> m_infoNames;
    int m_shownColumn = -1;
    bool m_loading = false;
    QTimer *m_timer = nullptr;
    TFImportOption *m_options = nullptr;

    QComboBox *CBProfile = nullptr;
    QPushButton *BProfileCreate = nullptr;
    QPushButton *BProfileRemove = nullptr;
    QListWidget *TVCols = nullptr;
    QPlainTextEdit *MView = nullptr;
    QCheckBox *CBImport = nullptr;
    QGroupBox *RGType = nullptr;
    QButtonGroup *m_types = nullptr;
    QCheckBox *CBUpdate = nullptr;
    QStackedWidget *m_typeSettings = nullptr;
    QWidget *PInfo = nullptr;
    QWidget *PStatus = nullptr;
    QWidget *PTopic = nullptr;
    QWidget *PImage = nullptr;
    QWidget *PNone = nullptr;
    QLineEdit *EInfoName = nullptr;
    QPushButton *BGetInfo = nullptr;
    std::array<QLineEdit *, 4> EStatus{};
    QLineEdit *EHowCut = nullptr;
    QLineEdit *EAddText = nullptr;
    QLineEdit *EDivChar = nullptr;
    QCheckBox *CBUpcase = nullptr;
    QSpinBox *SEFromRow = nullptr;
    QProgressBar *PBImport = nullptr;
    QLabel *LLine = nullptr;
    QPushButton *BUpdate = nullptr;
    QPushButton *BCancel = nullptr;
};

// "Импорт/обновление в формате TXT" (AImport, F7): the open section page
// saved, the window kept in `kept` shown, then the section tree and page
// reloaded.
void AImportExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept);
void bindTsvImport(core::MainWindowBinder &binder);

} // namespace exchange
