// The update check against the stand-in's scripted documents, the due dates of
// both prompts, and the backup reminder.
#include "core/shell/UpdateCheck.h"
#include "core/base/ProgramIni.h"
#include "core/shell/ui/UnitReminder.h"
#include "core/shell/ui/UnitVersionCheck.h"
#include "tests/storefront/client/StandIn.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace core::update;
using platform::Answer;
using testsupport::child;
using testsupport::responder;

namespace {

// Builds one <V> element with a fixed pub_date of 01.02.2027 and DESCR and CHANGES texts that
// carry the code. The <UPDATE> wrapper is added only when builds is non-empty, so version("5.5.0",
// "beta") yields a version with no builds at all.
QByteArray version(const char *code, const char *type, const QByteArray &builds = {})
{
    return "<V code=\"" + QByteArray(code) + "\" pub_date=\"01.02.2027\" type=\"" + type + "\">" +
           "<DESCR>Описание " + code + "</DESCR><CHANGES>Изменения " + code +
           "</CHANGES><RULES>Бесплатно</RULES>" +
           (builds.isEmpty() ? QByteArray() : "<UPDATE>" + builds + "</UPDATE>") + "</V>";
}

// Builds one <B> element whose pub_date day is "0" followed by code % 9. So build(23) is dated
// 05.03.2027 and build(21) 03.03.2027, which gives each build in a list a different date.
QByteArray build(int code)
{
    return "<B code=\"" + QByteArray::number(code) + "\" pub_date=\"0" + QByteArray::number(code % 9) +
           ".03.2027\"><DESCR>Сборка " + QByteArray::number(code) + "</DESCR><CHANGES/><RULES/></B>";
}

// Wraps the version elements in the XML declaration and the INFO/PRODUCT envelope, giving the
// whole body that standIn serves at /update/info.xml.
QByteArray document(const QByteArray &versions)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><INFO><PRODUCT>" + versions + "</PRODUCT></INFO>";
}

// One standIn is shared by every test in the suite and started once. Each test then resets it and
// points the program ini at it, so no served document or recorded request carries over between
// tests.
class UpdateCheckTest : public ::testing::Test
{
protected:
    // The proxy credentials given here are the ones the proxy test sends back through
    // setProxySource, so both sides must change together.
    static void SetUpTestSuite()
    {
        standIn = new testsupport::StandIn({.proxyUser = u"proxy"_s, .proxyPassword = u"s3cret"_s});
    }
    static void TearDownTestSuite()
    {
        delete standIn;
        standIn = nullptr;
    }
    void SetUp() override
    {
        // Asserting first stops every test with the start error when standIn never came up,
        // instead of failing later on unreachable requests.
        ASSERT_TRUE(standIn->isRunning()) << standIn->startError().toStdString();
        standIn->reset();
        // Period 1 with an empty LastDateTime makes a startup check due: the case table below
        // shows an empty date counts as a week ago for updates. So every test starts from a check
        // that will run.
        core::WriteProgramIni(u"VersionCheck"_s, standIn->baseUrl() + u"/update/info.xml"_s, u"URL"_s);
        core::WriteProgramIni(u"VersionCheck"_s, u"1"_s, u"Period"_s);
        core::WriteProgramIni(u"VersionCheck"_s, QString(), u"LastDateTime"_s);
        // The window is rebuilt for each test so no found() result or browser text leaks from the
        // previous test.
        window = std::make_unique<core::TFVersionCheck>();
        // Running version 5.4.0, build 22, is what every served version and build is compared
        // with. In the first test builds 21 and 22 are not newer and build 23 is.
        window->setRunningProgram(u"5.4.0"_s, 22);
    }

    // Reads the time of the last completed version check, as stored in the program ini.
    static QString last() { return core::ReadProgramIni(u"VersionCheck"_s, u"LastDateTime"_s); }

    static testsupport::StandIn *standIn;
    std::unique_ptr<core::TFVersionCheck> window;
};

testsupport::StandIn *UpdateCheckTest::standIn = nullptr;

} // namespace

TEST(UpdateLogic, VersionCodesCompareByTheirNumbers)
{
    const struct
    {
        const char16_t *code;
        bool newer;
    } cases[] = {{u"5.10.0", true}, {u"5.4.1", true},   {u"5.5", true},  {u"6", true}, {u"5.4.0", false},
                 {u"4.9.9", false}, {u"5.3.10", false}, {u"5.x", false}, {u"", false}, {u"5.4.0.1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsNewVersion(QString::fromUtf16(c.code), u"5.4.0"_s), c.newer)
            << QString::fromUtf16(c.code).toStdString();
}

TEST(UpdateLogic, APromptIsDueAfterItsIntervalInWholeDaysEitherWay)
{
    // A fixed now keeps day counts stable whatever the machine clock says.
    const QDateTime now(QDate(2027, 6, 15), QTime(12, 0));
    const QString shop = testsupport::freshDir(u"shop"_s);
    const struct
    {
        int interval;
        const char16_t *last; // empty: absent; "?": unreadable
        qint64 daysAgo;
        bool reminderDue;
        bool updateDue;
    } cases[] = {
        {0, nullptr, 0, false, false},   {0, nullptr, 1, true, true},    {1, nullptr, 6, false, false},
        {1, nullptr, 7, true, true},     {2, nullptr, 29, false, false}, {2, nullptr, 30, true, true},
        {3, nullptr, 400, false, false}, {1, nullptr, -8, true, true}, // a date in the future (a clock once
                                                                       // set ahead)
        {1, u"?", 0, false, true}, // unreadable: as absent (now for the reminder, a week ago for updates)
        {1, u"", 0, false, true},        {7, nullptr, 7, true, true}, // an interval out of range counts as
                                                                      // weekly
    };
    for (const auto &c : cases) {
        // For a real date the stored time is daysAgo days back plus one extra minute, but only
        // when daysAgo > 0. For example, 7 gives 08.06.2027 11:59:00, just past a whole week,
        // while -8 gives a date eight days ahead. "?" becomes an impossible date and "" becomes an
        // empty text.
        const QString text =
            c.last == nullptr
                ? formatStoredDateTime(now.addSecs(-c.daysAgo * 86400 - (c.daysAgo > 0 ? 60 : 0)))
            : QString::fromUtf16(c.last) == u"?"_s ? u"31.02.2027 25:00:00"_s
                                                   : QString();
        SCOPED_TRACE(qPrintable(u"interval %1, last \"%2\""_s.arg(c.interval).arg(text)));
        // The reminder reads its interval and date from the shop ini, while the update check reads
        // them from the program ini. Each case writes the same values to both so one table drives
        // both checks.
        core::WriteShopIni(shop, u"Reminder"_s, QString::number(c.interval), u"Remind"_s);
        core::WriteShopIni(shop, u"Reminder"_s, text, u"LastDateTime"_s);
        EXPECT_EQ(reminderDue(shop, now).due, c.reminderDue);
        core::WriteProgramIni(u"VersionCheck"_s, QString::number(c.interval), u"Period"_s);
        core::WriteProgramIni(u"VersionCheck"_s, text, u"LastDateTime"_s);
        EXPECT_EQ(versionCheckDue(now).due, c.updateDue);
        // Both dates are stored in the readable form from then on.
        EXPECT_TRUE(
            parseStoredDateTime(core::ReadShopIni(shop, u"Reminder"_s, u"LastDateTime"_s)).has_value());
        // Even where the stored text was empty or unreadable, the due check leaves a date that
        // parses afterwards.
        EXPECT_TRUE(
            parseStoredDateTime(core::ReadProgramIni(u"VersionCheck"_s, u"LastDateTime"_s)).has_value());
    }
    // Parsing also accepts the ISO form, but formatting always writes the dd.MM.yyyy hh:mm:ss
    // form.
    EXPECT_EQ(parseStoredDateTime(u"2027-06-15T12:00:00"_s), now);
    EXPECT_EQ(formatStoredDateTime(now), u"15.06.2027 12:00:00"_s);
}

TEST_F(UpdateCheckTest, ANewerBuildAndVersionAreListedAndAskedBuildFirst)
{
    // Release 5.4.0 carries builds 21 to 23 and 5.5.0 is a beta. Against running 5.4.0 build 22,
    // only build 23 and version 5.5.0 are newer.
    standIn->serveDocument(
        u"/update/info.xml"_s,
        document(version("5.4.0", "release", build(21) + build(22) + build(23)) + version("5.5.0", "beta")));
    // Two answers are queued because two questions are expected. Both are answered No so no
    // download or further step follows.
    responder().expectAnswer(Answer::No);
    responder().expectAnswer(Answer::No);
    runStartupVersionCheck(window.get(), nullptr);

    EXPECT_FALSE(window->found().checkFailed);
    // Only build 23 is listed. Builds at or below the running build 22 are left out of the edition
    // browser.
    const QString builds = child<QTextBrowser>(window.get(), "REInfoEdition")->toPlainText();
    EXPECT_TRUE(builds.contains(u"Korvex Shop v5.4.0.23 release"_s)) << builds.toStdString();
    EXPECT_FALSE(builds.contains(u"5.4.0.22"_s) || builds.contains(u"5.4.0.21"_s));
    EXPECT_TRUE(child<QTextBrowser>(window.get(), "REInfoVersion")
                    ->toPlainText()
                    .contains(u"01.02.2027: Korvex Shop v5.5.0 beta"_s));
    // The order of the recorded texts proves the build question is asked before the version
    // question.
    EXPECT_EQ(responder().messageTexts(), (QStringList{newBuildQuestion(), newVersionQuestion()}));
    // A successful check stamps LastDateTime with a readable time from this run.
    EXPECT_TRUE(parseStoredDateTime(last()).has_value());
    EXPECT_LE(daysBetween(*parseStoredDateTime(last()), QDateTime::currentDateTime()), 0);
}

TEST_F(UpdateCheckTest, NothingNewerShowsBothSentencesAndAsksNothing)
{
    // Neither 5.3.9 nor 5.4.0 is newer than the running 5.4.0, and neither carries builds. So both
    // browsers show their "latest" sentences and no question is asked.
    standIn->serveDocument(u"/update/info.xml"_s,
                           document(version("5.3.9", "release") + version("5.4.0", "release")));
    runStartupVersionCheck(window.get(), nullptr);
    EXPECT_EQ(child<QTextBrowser>(window.get(), "REInfoEdition")->toPlainText(), latestBuildText());
    EXPECT_EQ(child<QTextBrowser>(window.get(), "REInfoVersion")->toPlainText(), latestVersionText());
    EXPECT_TRUE(responder().messages().isEmpty());
}

TEST_F(UpdateCheckTest, AFailedFetchShowsNothingAtStartAndKeepsTheDate)
{
    const struct
    {
        const char *name;
        QString url;
        QByteArray body;
        int status;
    } cases[] = {
        {"a closed port", u"http://127.0.0.1:1/update/info.xml"_s, {}, 200},
        {"an HTML page", {}, "<html><body><h1>Сайт на обслуживании</h1></body></html>", 200},
        {"a broken page", {}, "<html><body><p>Сайт<br></body>", 200},
        {"an error status", {}, document(version("5.5.0", "beta")), 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both are reset each round so messages and requests from the previous case are not
        // counted.
        responder().reset();
        standIn->reset();
        // An empty url in a case means standIn's own address, so only the closed-port case points
        // elsewhere.
        core::WriteProgramIni(u"VersionCheck"_s,
                              c.url.isEmpty() ? standIn->baseUrl() + u"/update/info.xml"_s : c.url, u"URL"_s);
        standIn->serveDocument(u"/update/info.xml"_s, c.body, c.status, "text/html");
        // A known earlier date is written first so the check at 197 can prove a failed fetch
        // leaves it untouched.
        core::WriteProgramIni(u"VersionCheck"_s, u"01.01.2027 10:00:00"_s, u"LastDateTime"_s);
        runStartupVersionCheck(window.get(), nullptr);
        EXPECT_TRUE(window->found().checkFailed);
        // At startup a failure only fills both browsers with the connect-failed text; the empty
        // responder shows no message box is raised.
        EXPECT_EQ(child<QTextBrowser>(window.get(), "REInfoVersion")->toPlainText(), connectFailedText());
        EXPECT_EQ(child<QTextBrowser>(window.get(), "REInfoEdition")->toPlainText(), connectFailedText());
        EXPECT_TRUE(responder().messages().isEmpty());
        EXPECT_EQ(last(), u"01.01.2027 10:00:00"_s);
    }
}

TEST_F(UpdateCheckTest, CodesThatAreNoNumbersAreSkippedAndTextsStayPlain)
{
    // Three entries cannot be read normally. The code "5.x" is not a number, and the replace turns
    // build 23 into "2x". Version 5.6.0 has an unreadable pub_date and an escaped <b> in DESCR.
    standIn->serveDocument(
        u"/update/info.xml"_s,
        document(version("5.x", "beta") + version("5.4.0", "release", build(23).replace("23\"", "2x\"")) +
                 "<V code=\"5.6.0\" pub_date=\"d\" type=\"t\"><DESCR>&lt;b&gt;жирный&lt;/b&gt;</DESCR></V>"));
    // BOkClick runs the check by hand, without going through the due test.
    window->BOkClick();
    EXPECT_FALSE(window->found().checkFailed);
    const QString versions = child<QTextBrowser>(window.get(), "REInfoVersion")->toPlainText();
    EXPECT_FALSE(versions.contains(u"5.x"_s));
    // The escaped tag appears as literal text, so descriptions are shown as plain text and not
    // rendered as markup.
    EXPECT_TRUE(versions.contains(u"<b>жирный</b>"_s)) << versions.toStdString();
    // With its only build unreadable, 5.4.0 offers nothing newer, so the edition browser shows the
    // latest-build sentence.
    EXPECT_EQ(child<QTextBrowser>(window.get(), "REInfoEdition")->toPlainText(), latestBuildText());
}

TEST_F(UpdateCheckTest, TheFetchGoesThroughTheProxyWithItsCredentials)
{
    standIn->serveDocument(u"/update/info.xml"_s, document(version("5.5.0", "beta")));
    // This address is not standIn. The request can only reach it through the proxy set below,
    // which proves the proxy is used.
    core::WriteProgramIni(u"VersionCheck"_s, u"http://updates.example/update/info.xml"_s, u"URL"_s);
    // The proxy points at standIn's own port and sends the credentials standIn was created with in
    // SetUpTestSuite.
    window->setProxySource([] {
        core::channel::ConnectionSettings settings;
        settings.proxy = u"127.0.0.1"_s;
        settings.port = QString::number(standIn->port());
        settings.proxyLogin = u"proxy"_s;
        settings.proxyPassword = u"s3cret"_s;
        return core::channel::proxyOf(settings);
    });
    window->BOkClick();
    EXPECT_FALSE(window->found().checkFailed);
    // 5.5.0 is newer than the running 5.4.0, so the fetched document was read in full.
    EXPECT_TRUE(window->found().newVersion);
    const auto requests = standIn->documentRequests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().viaProxy);
    // A request through a proxy carries the full absolute address as its target, not just the
    // path.
    EXPECT_EQ(requests.last().target, u"http://updates.example/update/info.xml"_s);
    EXPECT_FALSE(requests.last().headers.contains(u"cookie"_s));
}

TEST_F(UpdateCheckTest, NoRequestWhenNotDueByHandOnlyOrWithoutAnAddress)
{
    standIn->serveDocument(u"/update/info.xml"_s, document(version("5.5.0", "beta")));
    // Interval 3 is never due (see the case table), so this startup run sends nothing.
    core::WriteProgramIni(u"VersionCheck"_s, u"3"_s, u"Period"_s);
    runStartupVersionCheck(window.get(), nullptr);
    // Interval 1 with a date of now is not due until a week has passed, so the second run sends
    // nothing either.
    core::WriteProgramIni(u"VersionCheck"_s, u"1"_s, u"Period"_s);
    core::WriteProgramIni(u"VersionCheck"_s, formatStoredDateTime(QDateTime::currentDateTime()),
                          u"LastDateTime"_s);
    runStartupVersionCheck(window.get(), nullptr);
    EXPECT_TRUE(standIn->documentRequests().isEmpty());
    EXPECT_TRUE(responder().messages().isEmpty());

    // No update site configured: "Обновить" says it cannot connect and sends nothing.
    core::WriteProgramIni(u"VersionCheck"_s, QString(), u"URL"_s);
    core::WriteProgramIni(u"VersionCheck"_s, QString(), u"LastDateTime"_s);
    // With the address and date both empty, the startup check is due but has nowhere to go.
    runStartupVersionCheck(window.get(), nullptr);
    // The click goes through the real BOk button and its signal rather than calling BOkClick
    // directly.
    QTest::mouseClick(child<QPushButton>(window.get(), "BOk"), Qt::LeftButton);
    EXPECT_TRUE(window->found().checkFailed);
    EXPECT_EQ(child<QTextBrowser>(window.get(), "REInfoVersion")->toPlainText(), connectFailedText());
    EXPECT_TRUE(standIn->documentRequests().isEmpty());
}

TEST(Reminder, ClosingStoresTheChoiceAndTheTimeAndRunRunsTheTickedBackupsInOrder)
{
    const QString shop = testsupport::freshDir(u"shop"_s);
    // The shop ini in the fresh directory starts empty, so only what runReminder writes is read
    // back below.
    core::TFReminder reminder;
    QStringList calls;
    const auto local = [&] { calls.append(u"local"_s); };
    const auto server = [&] { calls.append(u"server"_s); };

    // onModal supplies the user's actions when the dialog is shown modally. Each block here plays
    // one run of the reminder.
    responder().onModal([](QDialog *dialog) {
        auto *window = qobject_cast<core::TFReminder *>(dialog);
        // Index 2 is the choice that should come back as Remind = "2" once the dialog is closed.
        child<QComboBox>(window, "CBRemind")->setCurrentIndex(2);
        QTest::mouseClick(child<QPushButton>(window, "BClose"), Qt::LeftButton);
    });
    // The stored time keeps whole seconds only, so "now" minus one second is used. Otherwise the
    // truncated stored time could compare earlier than a millisecond-precise "now".
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The third argument is the interval the dialog starts with. Closing with BClose stores the
    // choice and time but runs no backup.
    runReminder(&reminder, shop, 1, local, server);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(core::ReadShopIni(shop, u"Reminder"_s, u"Remind"_s), u"2"_s);
    const auto stored = parseStoredDateTime(core::ReadShopIni(shop, u"Reminder"_s, u"LastDateTime"_s));
    ASSERT_TRUE(stored.has_value());
    EXPECT_GE(*stored, before);

    responder().onModal([](QDialog *dialog) {
        auto *window = qobject_cast<core::TFReminder *>(dialog);
        // The combo shows index 0, matching the interval passed to this run, not the "2" stored by
        // the previous run.
        EXPECT_EQ(child<QComboBox>(window, "CBRemind")->currentIndex(), 0);
        EXPECT_TRUE(child<QCheckBox>(window, "CBLocalDB")->isChecked() &&
                    child<QCheckBox>(window, "CBServerDB")->isChecked());
        QTest::mouseClick(child<QPushButton>(window, "BOk"), Qt::LeftButton);
    });
    // With both boxes ticked, OK runs the local backup before the server one.
    runReminder(&reminder, shop, 0, local, server);
    EXPECT_EQ(calls, (QStringList{u"local"_s, u"server"_s}));

    responder().onModal([](QDialog *dialog) {
        auto *window = qobject_cast<core::TFReminder *>(dialog);
        // Unticking the local box leaves only the server backup to run.
        child<QCheckBox>(window, "CBLocalDB")->setChecked(false);
        QTest::mouseClick(child<QPushButton>(window, "BOk"), Qt::LeftButton);
    });
    calls.clear();
    runReminder(&reminder, shop, 0, local, server);
    EXPECT_EQ(calls, QStringList{u"server"_s});
}
