#pragma once

// "Информация о новых версиях программы": fetches the update-information
// document (core/shell/UpdateCheck.h) through the HTTP transport and lists the
// newer versions and the newer builds of the running one. The start-up runs
// the fetch without showing the window and asks about what it found.

#include "core/channel/ConnectionSettings.h"
#include "core/shell/UpdateCheck.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class QTextBrowser;

namespace core::channel {
class HttpTransport;
}

namespace core {

class TFVersionCheck : public QDialog
{
    Q_OBJECT
public:
    explicit TFVersionCheck(QWidget *parent = nullptr);
    ~TFVersionCheck() override;

    // The running program (the build's constants by default).
    void setRunningProgram(const QString &versionText, int buildNumber);

    // The proxy of the connection settings, read at each fetch.
    void setProxySource(std::function<core::channel::ProxySettings()> source) { m_proxy = std::move(source); }
    // "Открыть сайт".
    void setSiteOpener(std::function<void()> opener) { m_openSite = std::move(opener); }

    // The fetch ("Обновить"): fills both panes and what it found.
    void BOkClick();
    struct Found
    {
        bool checkFailed = false;
        bool newVersion = false;
        bool newBuild = false;
    };
    // What the last fetch found.
    const Found &found() const { return m_found; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QComboBox *CBPeriod = nullptr;
    QTextBrowser *REInfoVersion = nullptr;
    QTextBrowser *REInfoEdition = nullptr;
    QPushButton *BOk = nullptr;
    QPushButton *BSite = nullptr;
    QPushButton *BClose = nullptr;

    QString m_versionText;
    int m_buildNumber = 0;
    Found m_found;
    core::channel::HttpTransport *m_http;
    std::function<core::channel::ProxySettings()> m_proxy;
    std::function<void()> m_openSite;
};

// The start-up's update check: fetches when due and asks about a new build,
// then a new version; shows the window on Yes.
void runStartupVersionCheck(TFVersionCheck *window, QWidget *owner);

} // namespace core
