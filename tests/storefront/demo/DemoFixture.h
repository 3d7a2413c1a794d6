#pragma once

// The demonstration storefront as a test meets it: started on a fresh folder
// seeded from the sample shop, its store.db opened read-only beside it, and a
// request channel of the programs' own whose messages are collected. With
// keptStore false it is the tests' stand-in instead: its store in memory and
// its control interface open, for what only that interface tells.
#include "core/channel/RequestChannel.h"
#include "platform/Paths.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/storefront/client/StandIn.h"

#include <QFile>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace demotest {

using namespace Qt::StringLiterals;

inline core::channel::Request request(const QString &script, const QString &command,
                                      const QString &values = {}, const QString &stringData = {})
{
    core::channel::Request r;
    r.scriptPath = script;
    r.fields.command = command;
    r.fields.values = values;
    r.fields.stringData = stringData;
    return r;
}

inline QString sampleDatabase()
{
    return platform::Paths::dataDir() + u"/DBSample/Tables/shop.db"_s;
}

class DemoStorefront : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::StandInOptions options{
            .siteUser = siteUser, .sitePassword = sitePassword, .terminalTimeLimitMs = terminalTimeLimitMs};
        if (keptStore) {
            ASSERT_TRUE(QFile::exists(sampleDatabase())) << sampleDatabase().toStdString();
            options.storeFolder = folder.filePath(u"store"_s);
            options.sampleShop = sampleDatabase();
        }
        standIn = std::make_unique<testsupport::StandIn>(options);
        ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
        if (!keptStore)
            return;
        store = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"demo_store"_s);
        store.setDatabaseName(folder.filePath(u"store/store.db"_s));
        store.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        ASSERT_TRUE(store.open());
    }
    void TearDown() override
    {
        store = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"demo_store"_s);
        standIn.reset();
        dbtest::ShopDbTest::TearDown();
    }

    core::channel::RequestChannel &channel(core::channel::ChannelPolicy policy, const QString &login = {},
                                           const QString &password = u"secret"_s)
    {
        policy.askRepeat = [](const QString &) { return false; };
        policy.showError = [this](const QString &message) { errors << message; };
        m_channel = std::make_unique<core::channel::RequestChannel>(policy);
        m_channel->setConnectionSource([=, this] {
            core::channel::ConnectionSettings settings;
            settings.url = standIn->baseUrl();
            settings.password = password;
            settings.login = login;
            return settings;
        });
        return *m_channel;
    }

    QTemporaryDir folder;
    int terminalTimeLimitMs = 0; // 0: the stand-in's own
    QString siteUser;            // set: the site asks for this login of every script's request
    QString sitePassword;
    bool keptStore = true;
    std::unique_ptr<testsupport::StandIn> standIn;
    QSqlDatabase store;
    QStringList errors;

private:
    std::unique_ptr<core::channel::RequestChannel> m_channel;
};

} // namespace demotest
