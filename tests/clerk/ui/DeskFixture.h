#pragma once

// The order desk's main window over its own folder and INI file made per test,
// passwords in memory, talking to the stand-in storefront ("/admin/trader.php"
// signs in the manager "anna" of its `manager` table).

#include "clerk/DeskFiles.h"
#include "clerk/ui/UnitMain.h"
#include "core/frame/Program.h"
#include "platform/IniFile.h"
#include "platform/SecretStore.h"
#include "tests/core/channel/QtPrinters.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace desktest {

class DeskFixture : public ::testing::Test
{
protected:
    static void startStandIn(testsupport::StandInOptions options = {})
    {
        s_standIn = new testsupport::StandIn(options);
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }
    static testsupport::StandIn &standIn() { return *s_standIn; }

    void SetUp() override
    {
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        files = clerk::deskFilesIn(
            testsupport::freshDir(QStringLiteral("desk")) + QStringLiteral("/Vendclerk"),
            testsupport::freshDir(QStringLiteral("ini")) + QStringLiteral("/Vendclerk.ini"));
        if (s_standIn) {
            s_standIn->reset();
            seed(QStringLiteral("manager"),
                 {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("login"),
                  QStringLiteral("pass")},
                 {{QStringLiteral("3"), QStringLiteral("Анна"), QStringLiteral("anna"),
                   QStringLiteral("pw-анна")}});
        }
    }
    void TearDown() override
    {
        if (main) {
            main->hide();
            main.reset();
        }
        platform::setSecretStore(nullptr);
    }

    // The desk set up to sign in at the stand-in as "anna".
    void signInAsAnna(const QString &password = QStringLiteral("pw-анна"))
    {
        ini().write(QStringLiteral("Connect"), QStringLiteral("ShopUrl"), standIn().baseUrl());
        ini().write(QStringLiteral("Connect"), QStringLiteral("Login"), QStringLiteral("anna"));
        platform::secretStore().write(QStringLiteral("5.4.0/Trader/Password"), password);
    }

    void seed(const QString &table, const QStringList &columns, const QList<QStringList> &rows)
    {
        QJsonArray jsonRows;
        for (const QStringList &row : rows)
            jsonRows.append(QJsonArray::fromStringList(row));
        const QJsonObject tables{
            {table, QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(columns)},
                                {QStringLiteral("rows"), jsonRows}}}};
        ASSERT_EQ(standIn().control("POST", "store/seed",
                                    QJsonDocument(QJsonObject{{QStringLiteral("tables"), tables}}).toJson()),
                  "OK");
    }

    platform::IniFile ini() const
    {
        return platform::IniFile(files.iniFile, platform::IniFile::Access::Private);
    }

    // Makes the window and shows it; returns once its start-up has run.
    void start()
    {
        // A program object takes one main window: a window made again gets a
        // fresh one, as a fresh start of the desk would.
        main.reset();
        program = std::make_unique<core::Program>(clerk::programOptions());
        main = std::make_unique<clerk::TFMain>(*program, files);
        main->setSplashDelay(0);
        QSignalSpy started(main.get(), &clerk::TFMain::started);
        main->show();
        ASSERT_TRUE(started.count() > 0 || started.wait(5000));
    }

    QSqlDatabase db() const { return main->shop().database; }
    void sql(const QString &statement) const
    {
        QSqlQuery query(db());
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }

    testsupport::ScriptedResponder &responder() { return testsupport::responder(); }

    static inline testsupport::StandIn *s_standIn = nullptr;
    clerk::DeskFiles files;
    // Declared before the window: it outlives it, as main()'s does.
    std::unique_ptr<core::Program> program;
    std::unique_ptr<clerk::TFMain> main;
};

} // namespace desktest
