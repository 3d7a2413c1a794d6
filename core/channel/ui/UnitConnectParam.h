#pragma once

#include "core/channel/ConnectionSettings.h"
#include "core/shopdb/OpenShop.h"
#include "platform/SecretStore.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QLineEdit;

namespace core::channel {
class RequestChannel;
}
class QPushButton;

namespace core {

// "Параметры подключения": the storefront address, password and proxy of the
// program's connection. One instance per program (FConnectParam); its edits
// are the live connection settings that the request channel reads (address,
// login and password at every request, the proxy when a window takes the
// channel).
//
// Where the settings are kept is the store it is given
// (core::channel::ConnectionStore): Vendbase's and Vendwatch's open shop
// (setShop: the shop's "Shop.ini" and its passwords), or a program's own
// (setStore: the order desk's INI file). With the login row (the order desk,
// whose channel sends the manager's login) the dialog has seven edits: EURL,
// ELogin, EPassword, EProxy, EPort, EPLogin, EPPass.
//
// Shown modally (platform::Messages::runModal) from the server menu.
// "Сохранить" (Enter) puts "http://" before an address that does not begin
// with "http://" or "https://", moves a login and password typed into the
// proxy's address to their own edits, writes the settings to the store (an
// address saved with the site's login alone leaves the site's password to be
// asked for, forgetting one this run had; the proxy's password left empty
// while it was not at hand is still asked for), applies the proxy to the channel
// at once (proxySettingsChanged) and closes with OK. "Отмена" (Esc) puts
// back the texts the edits had when the dialog was shown and closes with
// Cancel. Closing by the title bar keeps the edited texts, unsaved.
class TFConnectParam : public QDialog
{
    Q_OBJECT
public:
    // withLogin: the row "Логин" under the address (the order desk).
    explicit TFConnectParam(QWidget *parent = nullptr, bool withLogin = false);
    ~TFConnectParam() override;

    // The open shop (set by the main window when a shop opens): its folder
    // holds the connection, its id and savePassword say where the passwords go.
    void setShop(const core::OpenShop &shop);
    // A program's own store in place of a shop's.
    void setStore(std::shared_ptr<const core::channel::ConnectionStore> store);

    // Fills the edits from the store (done whenever a shop is opened, and at
    // the order desk's start-up).
    void LoadShopSettings();

    // The edits' texts; passwordUnread while the store could not give the
    // password and the password edit is still empty; proxyPasswordUnread the
    // same for the proxy's password, while a proxy with a login is set;
    // sitePasswordUnread while the address carries the site's login alone
    // (its password not at hand, or left out of the address saved), so that
    // the next request asks for it.
    core::channel::ConnectionSettings settings() const;
    void setSettings(const core::channel::ConnectionSettings &settings);

    // Asks for the password the store could not give (platform::PasswordPrompt,
    // naming the shop, or the manager's login and the address), then for the
    // site's (naming the address and the site's login kept beside it; the
    // answer goes into the address after the login), then for the proxy's
    // (naming the proxy and its login): each answer fills its edit and lasts
    // for the program's run, so each is asked once. True when all are at
    // hand (also when nothing needed asking); false at the first Cancel.
    bool askPassword();
    // The storefront refused the password: the edit is emptied and the store
    // forgets it, so the next request asks for it again (askPassword). The
    // channel calls this itself (serveChannel); a sign-in of the program's own
    // that the storefront refuses calls it too.
    void forgetPassword();
    // The proxy refused its login and password (a 407): the proxy's password
    // is emptied and forgotten the same way, so the next request asks for it
    // instead of sending the refused one again. serveChannel sets it too.
    void forgetProxyPassword();
    // The site refused the login and password typed into the address (a
    // 401): the address keeps the login, its password is forgotten the same
    // way and asked for by the next request. serveChannel sets it too.
    void forgetSitePassword();

    // Makes this dialog the channel's connection source (read at every
    // request), its password question the channel's, and its "Сохранить"
    // apply the proxy to the channel at once.
    void serveChannel(core::channel::RequestChannel &channel);

    void BSaveClick();
    void BCloseClick();

signals:
    // "Сохранить" gives the channel its proxy settings at once.
    void proxySettingsChanged(const core::channel::ConnectionSettings &settings);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *EURL;
    QLineEdit *ELogin = nullptr; // only with the login row
    QLineEdit *EPassword;
    QLineEdit *EProxy;
    QLineEdit *EPort;
    QLineEdit *EPLogin;
    QLineEdit *EPPass;
    QPushButton *BSave;
    QPushButton *BClose;

    QList<QLineEdit *> edits() const;
    // One password question, answered from the keyring where the store keeps
    // passwords there, else by the user; InAddress: the answer as it stands
    // in an address (core::channel::sitePasswordInAddress).
    enum class AnswerForm { AsTyped, InAddress };
    std::optional<QString> ask(const platform::SecretQuestion &question, AnswerForm form = AnswerForm::AsTyped);

    std::shared_ptr<const core::channel::ConnectionStore> m_store;
    QString m_shopName;            // named by the password question
    bool m_passwordUnread = false; // the store could not give the password
    bool m_proxyPasswordUnread = false; // nor the proxy's
    bool m_sitePasswordUnread = false;  // nor the site's (the address holds its login alone)
    QStringList m_shownTexts;      // the texts as they were when the dialog was shown
};

} // namespace core
