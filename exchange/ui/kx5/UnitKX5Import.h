#pragma once

// "Импорт базы товаров формата KX5": the KX5 import window. It checks the file
// (exchange/kx5/Kx5Check.h), shows the link pages (Kx5LinkTrees.h, one
// KX5LinkPanel each) with the profiles of "ImportConfigKX5.xml"
// (exchange/profiles/Kx5Profile.h), and runs the import (Kx5Import.h).

#include "core/shopdb/OpenShop.h"
#include "exchange/common/ProfileStore.h"
#include "exchange/kx5/Kx5Model.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace core {
class MainWindowBinder;
struct ListWindowHost;
} // namespace core

namespace platform {
class KeptWindows;
}

namespace exchange {

class KX5LinkPanel;

class TFKX5Import : public QDialog
{
    Q_OBJECT
public:
    // `kept`: the program's kept windows, where the profile-name dialog is
    // opened; `host`: the program's list-window host, through which the
    // window takes the shop's tables when shown.
    TFKX5Import(platform::KeptWindows &kept, const core::ListWindowHost &host, QWidget *parent = nullptr);
    ~TFKX5Import() override;

    // Runs the window modally over a KX5 file chosen for the shop.
    void run(const core::OpenShop &shop, const QString &sourceFile);

    // The check (run by the start timer and by "Обновить"): reads the file,
    // lists its faults, and loads the pages when there are none.
    void ValidateData();
    // "Импорт".
    void BDoClick();
    // "Выбрать": the source-picture folder.
    void BFolderSelectClick();
    void BProfileCreateClick();
    void BProfileRemoveClick();
    void CBProfileChange();

    // True once the file is checked and the pages are loaded.
    bool isLoaded() const { return m_file.has_value(); }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    void buildWindow();
    void showCheckPanel(bool shown);
    void loadData();
    void applyProfile();
    KX5LinkPanel *panel(int kind) const;

    platform::KeptWindows &m_kept;
    core::OpenShop m_shop;
    QString m_sourceFile;
    std::optional<exchange::kx5::Kx5File> m_file;
    exchange::ProfileStore m_profiles;
    QTimer *m_timer = nullptr;

    QStackedWidget *m_stack = nullptr;
    QWidget *PValidate = nullptr;
    QWidget *PMain = nullptr;
    QProgressBar *PBValidate = nullptr;
    QPlainTextEdit *MValidate = nullptr;
    QPushButton *BValidateRefresh = nullptr;
    QPushButton *BValidateClose = nullptr;
    QComboBox *CBProfile = nullptr;
    QPushButton *BProfileCreate = nullptr;
    QPushButton *BProfileRemove = nullptr;
    QCheckBox *CBLoadBaseFile = nullptr;
    QLineEdit *EBaseFolder = nullptr;
    QPushButton *BFolderSelect = nullptr;
    QTabWidget *PCRules = nullptr;
    QProgressBar *PBDo = nullptr;
    QPushButton *BDo = nullptr;
    QPushButton *BExit = nullptr;
    // By kx5::LinkPageKind: characteristics, sections, currencies, suppliers.
    std::array<KX5LinkPanel *, 4> m_panels{};
};

// "Импорт в формате KX5" (AGoodsImport, F8): the open dialog, then the
// window kept in `kept` on the chosen file; the section tree is rebuilt
// however it closes.
void AGoodsImportExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept);
void bindKx5Import(core::MainWindowBinder &binder);

} // namespace exchange
