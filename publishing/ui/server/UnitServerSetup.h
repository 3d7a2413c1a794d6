#pragma once

// "Установки магазина на сервере" (TFServerSetup): edits the settings the
// storefront keeps about itself through "/admin/server.php", tests the
// database settings, installs or repairs the storefront's tables, and
// downloads or uploads the template folder. Drives publishing/server
// (ServerSettings.h: the documents) over the program's request channel.
//
// Each showing asks the storefront for the settings behind a waiting panel
// (PWait); the fields (PMain) and Save are usable only once they are loaded,
// so Enter or Esc meanwhile never send settings that were not loaded. The
// reply and every command that carries passwords stay out of the request log
// and its raw-traffic pane. A save that fails keeps the window open with its
// edits; one that succeeds closes it.

#include "core/channel/ui/StorefrontServices.h"

#include <QDialog>
#include <QSpinBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace publishing::server {
struct ServerSettings;
}

namespace publishing {

// The time zone box: whole hours without bounds; its up arrow lowers the value.
class GmtHoursBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override { QSpinBox::stepBy(-steps); }
};

class TFServerSetup : public QDialog
{
    Q_OBJECT
public:
    // The program's storefront services; their server menu's item 1 opens the
    // connection parameters.
    TFServerSetup(QWidget *parent, const core::StorefrontServices &storefront);
    ~TFServerSetup() override;

    // True once this showing has loaded the settings.
    bool loaded() const { return m_loaded; }
    // Set when the storefront corrected the shop path: only Save may run.
    bool mustSave() const { return m_mustSave; }

    void FormShow();
    void TimerTimer();
    void BSaveClick();
    void BTestClick();
    void BInstallClick();
    void BRepairClick();
    void BDownloadClick();
    void BUploadClick();
    void BMyIPClick();

public slots:
    void done(int result) override; // FormClose: hides the request log

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *PWait;
    QWidget *PMain;
    QLineEdit *EEnterIP;
    QPushButton *BMyIP;
    QLineEdit *EHostName;
    QLineEdit *EUserName;
    QLineEdit *EUserPass;
    QLineEdit *EDBName;
    QLineEdit *EDBNick;
    QComboBox *CBDBType;
    GmtHoursBox *EGMT;
    QLineEdit *ELocale;
    QLineEdit *EMailServer;
    QLineEdit *ECharset;
    QLineEdit *ECWD;
    QLineEdit *ETemplates;
    QLineEdit *EAgentPass;
    QLineEdit *ESpiderPass;
    QCheckBox *CBLockShop;
    QLineEdit *EPassword;
    QLineEdit *EPassword2;
    QPushButton *BTest;
    QPushButton *BInstall;
    QPushButton *BRepair;
    QPushButton *BDownload;
    QPushButton *BUpload;
    QPushButton *BSave;
    QPushButton *BClose;
    QToolButton *TBServer;
    QTimer *Timer;

    void buildWindow();
    publishing::server::ServerSettings fields() const;
    void fill(const publishing::server::ServerSettings &settings);
    void setLoadButtons(bool enabled);
    void setActionButtons(bool enabled);
    bool refusedUntilSaved();
    // Sends a command whose values carry passwords; true on success.
    bool sendSecret(const QString &command, const QString &values);
    void runTableCommand(const QString &command, const QString &document, const QString &success);

    core::StorefrontServices m_storefront;
    QString m_myIp;
    bool m_mustSave = false;
    bool m_loaded = false;
};

} // namespace publishing
