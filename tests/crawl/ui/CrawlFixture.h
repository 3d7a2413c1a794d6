#pragma once

// A Vendcrawl main window over the recording tray, with its profile store,
// supplier files and Vendcrawl.ini made per test and passwords in memory. The
// countdown timer is never left running: tests call TimerLogTimer themselves.

#include "core/frame/Program.h"
#include "crawl/ui/UnitMain.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/Win1251.h"
#include "platform/ui/TrayService.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace crawltest {

class CrawlFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { standIn = new testsupport::StandIn(); }
    static void TearDownTestSuite()
    {
        delete standIn;
        standIn = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
        standIn->reset();
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
        QFile::remove(iniPath());
        dir = testsupport::freshDir(QStringLiteral("crawl"));
        storePath = QDir(dir).filePath(QStringLiteral("PriceProfiles.xml"));
        priceFile = QDir(dir).filePath(QStringLiteral("price.txt"));
        currencyFile = QDir(dir).filePath(QStringLiteral("curr.txt"));
        testsupport::writeFile(priceFile,
                               platform::Win1251::encode(QStringLiteral("A1\t10,50 руб.\r\nA2\t7\r\n")));
        testsupport::writeFile(currencyFile, "USD\t28,5\r\n");
    }

    void TearDown() override
    {
        main.reset();
        platform::setSecretStore(nullptr);
        QFile::remove(iniPath());
    }

    static QString iniPath() { return platform::Paths::programIniPath(QStringLiteral("Vendcrawl")); }

    // A store of profiles "Первый", "Второй", "Третий" reaching the stand-in.
    void writeStore(int profiles = 3)
    {
        static const char *const names[] = {"Первый", "Второй", "Третий"};
        QString text = QStringLiteral("<Profiles>");
        for (int i = 0; i < profiles; ++i) {
            text += QStringLiteral(
                        "<Profile name=\"%1\" instr_how=\"500\" uptime=\"60\" update_file=\"%2\" "
                        "code=\"1\" price=\"2\" update_currency=\"%3\" curr_name=\"1\" curr_mult=\"2\" "
                        "url=\"%4\" password=\"secret\"/>")
                        .arg(QString::fromUtf8(names[i]), priceFile, currencyFile, standIn->baseUrl());
        }
        text += QStringLiteral("</Profiles>");
        // As the program writes the store: UTF-8 under its declaration.
        testsupport::writeFile(storePath, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + text.toUtf8());
        platform::IniFile ini(iniPath());
        ini.write(QStringLiteral("System"), QStringLiteral("ProfileStore"), storePath);
    }

    void start(bool trayAvailable = true)
    {
        tray = new platform::RecordingTrayService(trayAvailable);
        // A program object takes one main window: a window made again gets a
        // fresh one, as a fresh start of the updater would.
        main.reset();
        program = std::make_unique<core::Program>(crawl::programOptions());
        main = std::make_unique<crawl::TFMain>(*program, tray);
        main->show();
    }

    QComboBox *profiles() const { return testsupport::child<QComboBox>(main.get(), "CBProfile"); }
    QString timeGo() const { return testsupport::child<QLabel>(main.get(), "LTimeGo")->text(); }
    QString log() const { return testsupport::child<QPlainTextEdit>(main.get(), "RELog")->toPlainText(); }
    QTimer *countdown() const { return testsupport::child<QTimer>(main.get(), "TimerLog"); }
    testsupport::ScriptedResponder &responder() { return testsupport::responder(); }

    static testsupport::StandIn *standIn;
    QString dir;
    QString storePath;
    QString priceFile;
    QString currencyFile;
    // Declared before the window: it outlives it, as main()'s does.
    std::unique_ptr<core::Program> program;
    std::unique_ptr<crawl::TFMain> main;
    platform::RecordingTrayService *tray = nullptr;
};

inline testsupport::StandIn *CrawlFixture::standIn = nullptr;

} // namespace crawltest
