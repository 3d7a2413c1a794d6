#pragma once

#include "core/channel/ConnectionSettings.h"
#include "core/shopdb/OpenShop.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;

// "Параметры подключения": the open shop's storefront address, administrator
// password and proxy. One instance per program (FConnectParam); its edits are
// the live connection settings that the request channel reads (address and
// password at every request, the proxy when a window takes the channel).
//
// Shown modally (platform::Messages::runModal) from the server menu.
// "Сохранить" (Enter) puts "http://" before an address that lacks any
// "HTTP" (an "https://" address stays), writes the address and proxy to the
// shop's "Shop.ini" [Connect], applies the proxy to the channel at once
// (proxySettingsChanged) and, when the shop keeps its passwords, stores the
// password, proxy login and proxy password in the secret store; it closes with
// OK. "Отмена" (Esc) puts back the texts the edits had when the dialog was
// shown and closes with Cancel. Closing by the title bar keeps the edited
// texts, unsaved.
class TFConnectParam : public QDialog
{
    Q_OBJECT
public:
    explicit TFConnectParam(QWidget *parent = nullptr);
    ~TFConnectParam() override;

    // The open shop (set by the main window when a shop opens): its folder
    // holds the connection, its id and savePassword say where the passwords go.
    void setShop(const core::OpenShop &shop);

    // Fills the edits from the shop's "Shop.ini" and, when the shop keeps its
    // passwords, from the secret store (done whenever a shop is opened).
    void LoadShopSettings();

    core::channel::ConnectionSettings settings() const;
    void setSettings(const core::channel::ConnectionSettings &settings);

    void BSaveClick();
    void BCloseClick();

    QLineEdit *EURL;
    QLineEdit *EPassword;
    QLineEdit *EProxy;
    QLineEdit *EPort;
    QLineEdit *EPLogin;
    QLineEdit *EPPass;
    QPushButton *BSave;
    QPushButton *BClose;

signals:
    // "Сохранить" gives the channel its proxy settings at once.
    void proxySettingsChanged(const core::channel::ConnectionSettings &settings);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QLineEdit *> edits() const;

    core::channel::ShopConnectionStore m_store;
    QStringList m_shownTexts; // the six texts as they were when the dialog was shown
};
