#pragma once

// A Vendwatch main window over the recording tray and sound, with a shop
// registry and shop folders made per test, the data folder's sounds under the
// test's control and passwords in memory. The main timer is stopped: tests
// call the timer handlers themselves.

#include "core/base/ProgramIni.h"
#include "core/frame/Program.h"
#include "core/shopdb/ShopRegistry.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/ui/SoundService.h"
#include "platform/ui/TrayService.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"
#include "watch/PollingAgent.h"
#include "watch/WatchSettings.h"
#include "watch/ui/Announcer.h"
#include "watch/ui/LogPage.h"
#include "watch/ui/UnitMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Readable texts in failure output.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace watchtest {

struct ShopSpec
{
    QString name;
    QString url; // Shop.ini [Connect] ShopUrl
    bool passSave = true;
    QString password; // kept in the secret store when passSave
    QString proxy;    // [Connect] EProxy
    QString port;     // [Connect] EPort
    QString proxyLogin;
    QString proxyPassword;
};

class WatchFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(core::ShopRegistry::defaultFile());
        QFile::remove(watch::programIniFile());
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        dataDir = testsupport::freshDir(QStringLiteral("data"));
        platform::Paths::setDataDirOverride(dataDir);
        for (const char *event : {"Start", "NewUser", "BuyGoods", "MakeOrder"})
            setSound(QString::fromLatin1(event), true);
    }

    void TearDown() override
    {
        main.reset();
        platform::setSecretStore(nullptr);
        platform::Paths::setDataDirOverride({});
        QFile::remove(core::ShopRegistry::defaultFile());
        QFile::remove(watch::programIniFile());
    }

    QString soundPath(const QString &event) const
    {
        return dataDir + QStringLiteral("/Sound/Vendwatch/") + event + QStringLiteral(".wav");
    }

    void setSound(const QString &event, bool present)
    {
        if (present)
            testsupport::writeFile(soundPath(event), QByteArray("RIFF"));
        else
            QFile::remove(soundPath(event));
    }

    // Registers a shop with its own folder and connection; returns its id.
    int addShop(const ShopSpec &spec)
    {
        const QString folder = testsupport::freshDir(QStringLiteral("shop"));
        int id = 0;
        {
            core::ShopRegistry registry(core::ShopRegistry::defaultFile());
            id = registry.add({0, spec.name, folder, spec.passSave});
        }
        const QString connect = QStringLiteral("Connect");
        core::WriteShopIni(folder, connect, spec.url, QStringLiteral("ShopUrl"));
        core::WriteShopIni(folder, connect, spec.proxy, QStringLiteral("EProxy"));
        core::WriteShopIni(folder, connect, spec.port, QStringLiteral("EPort"));
        if (spec.passSave) {
            const QString key = QStringLiteral("5.4.0/Shop") + QString::number(id) + QLatin1Char('/');
            platform::SecretStore &store = platform::secretStore();
            store.write(key + QStringLiteral("Password"), spec.password);
            store.write(key + QStringLiteral("ProxyLogin"), spec.proxyLogin);
            store.write(key + QStringLiteral("ProxyPass"), spec.proxyPassword);
        }
        folders.insert(id, folder);
        return id;
    }

    // Makes the window and shows it (its first showing initialises it).
    void start(bool trayAvailable = true)
    {
        tray = new platform::RecordingTrayService(trayAvailable);
        sound = new platform::RecordingSoundService;
        // A program object takes one main window: a window made again gets a
        // fresh one, as a fresh start of the agent would.
        main.reset();
        program = std::make_unique<core::Program>(watch::programOptions());
        main = std::make_unique<watch::TFMain>(*program, tray, sound);
        testsupport::child<QTimer>(main.get(), "TMainTimer")->stop();
        main->show();
    }

    QComboBox *shops() const { return testsupport::child<QComboBox>(main.get(), "CBShop"); }

    // The user picks the shop at this place of the drop-down.
    void pickShop(int index)
    {
        shops()->setCurrentIndex(index);
        main->CBShopChange();
    }

    QTimer *timer(const char *name) const { return testsupport::child<QTimer>(main.get(), name); }

    testsupport::ScriptedResponder &responder() { return testsupport::responder(); }

    QString dataDir;
    QMap<int, QString> folders;
    // Declared before the window: it outlives it, as main()'s does.
    std::unique_ptr<core::Program> program;
    std::unique_ptr<watch::TFMain> main;
    platform::RecordingTrayService *tray = nullptr;
    platform::RecordingSoundService *sound = nullptr;
};

inline const QString &agentTitle()
{
    static const QString title = QStringLiteral("Korvex Shop Agent v5.4.0");
    return title;
}

} // namespace watchtest
