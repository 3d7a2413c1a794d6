// Vendcrawl's main window driven as a user would, over the recording tray and
// the stand-in storefront: its states, countdown, hiding, closing and reports.
#include "tests/crawl/ui/CrawlFixture.h"
#include "tests/support/OnceSent.h"
#include "tests/support/ShortcutClashes.h"

#include "core/channel/ui/UnitLogView.h"
#include "platform/Xml.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace crawltest {
namespace {

class MainWindowTest : public CrawlFixture
{
protected:
    QPushButton *button(const char *name) const { return testsupport::child<QPushButton>(main.get(), name); }

    // What the window shows of its state: profile controls, Abort, the label, the tray.
    struct Shown
    {
        crawl::PriceRunAgent::State state;
        bool controls;
        bool abort;
        QString label;
        qsizetype icons;
        int iconMs;
    };
    Shown shown() const
    {
        return {main->agent().state(), button("BStart")->isEnabled() && profiles()->isEnabled() && button("BEdit")->isEnabled(),
                button("BAbort")->isEnabled(), timeGo(), tray->icons().size(), tray->intervalMs()};
    }
    static QVariantList passed(const Shown &s)
    {
        return {int(s.state), s.controls, s.abort, s.label, s.icons, s.iconMs};
    }

    // A stand-in reply held back, so that the test can act while it waits.
    void holdNextReply(int ms)
    {
        testsupport::ScriptedReply reply = testsupport::ScriptedReply::raw("QUERY_EXECUTE");
        reply.delayMs = ms;
        standIn->queue(reply);
    }
};

TEST_F(MainWindowTest, StatesCountdownAndTray)
{
    writeStore();
    start();
    EXPECT_EQ(main->windowTitle(), u"Korvex Shop Spider v5.4.0 [Первый]"_s);
    EXPECT_EQ(tray->hint(), main->windowTitle());
    // Idle until the user starts: nothing was sent.
    EXPECT_EQ(passed(shown()), passed({crawl::PriceRunAgent::State::Idle, true, false, u"00:00"_s, 1, 0}));
    EXPECT_TRUE(standIn->requests().isEmpty());

    // While the run waits for its reply the tray cycles and only Abort is left.
    holdNextReply(300);
    Shown during{};
    testsupport::onceSent(program->channel(), main.get(), [&] { during = shown(); });
    QTest::mouseClick(button("BStart"), Qt::LeftButton);
    EXPECT_EQ(passed(during), passed({crawl::PriceRunAgent::State::Running, false, true, u"00:00"_s, 4, 200}));

    // The run ended: a box (the window shows), then the countdown.
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Прайс-лист был успешно полностью обновлен."_s});
    EXPECT_EQ(passed(shown()), passed({crawl::PriceRunAgent::State::Waiting, false, true, u"60:00"_s, 1, 0}));
    EXPECT_TRUE(countdown()->isActive());
    static const QRegularExpression line(u"^\\[\\d\\d\\.\\d\\d\\.\\d{4} \\d{1,2}:\\d\\d:\\d\\d\\] : "_s
                                         u"Часть прайс-листа загружена успешно\\.\n"
                                         u"\\[[^]]+\\] : Прайс-лист был успешно полностью обновлен\\.$"_s);
    EXPECT_TRUE(line.match(log()).hasMatch()) << log().toStdString();

    main->TimerLogTimer();
    EXPECT_EQ(timeGo(), u"59:59"_s);
    // Seconds in two digits, minutes as they come; the label shows what is left after the tick.
    for (const auto &[seconds, label] :
         {std::pair{600, u"9:59"_s}, std::pair{66, u"1:05"_s}, std::pair{54 * 60 + 2, u"54:01"_s},
          std::pair{11, u"0:10"_s}, std::pair{2, u"0:01"_s}, std::pair{121 * 60 + 1, u"121:00"_s}}) {
        main->agent().setSecondsToNextRun(seconds);
        main->TimerLogTimer();
        EXPECT_EQ(timeGo(), label);
    }

    // The countdown's end starts the next run by itself.
    main->agent().setSecondsToNextRun(1);
    main->TimerLogTimer();
    EXPECT_EQ(standIn->requests().size(), 2);
    EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Waiting);

    // Abort while waiting: idle again, the countdown stopped.
    QTest::mouseClick(button("BAbort"), Qt::LeftButton);
    EXPECT_EQ(passed(shown()), passed({crawl::PriceRunAgent::State::Idle, true, false, u"00:00"_s, 1, 0}));
    EXPECT_FALSE(countdown()->isActive());
}

TEST_F(MainWindowTest, ALogLineLongerThanThePageWrapsInsteadOfRunningPastItsEdge)
{
    writeStore(1);
    start();
    auto *relog = testsupport::child<QPlainTextEdit>(main.get(), "RELog");
    testsupport::child<QTabWidget>(main.get(), "PCMain")->setCurrentWidget(relog->parentWidget());
    // Words, then a path with no blank to break at.
    const QString text = u"Не удалось прочитать файл прайс-листа поставщика: "_s.repeated(3) + u"/home/"_s +
                         QString(200, u'x') + u".txt"_s;
    main->addLog(text);
    QCoreApplication::processEvents();

    EXPECT_TRUE(log().endsWith(text));
    EXPECT_EQ(relog->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to: all of it is in view";
    const QTextLayout *layout = relog->document()->lastBlock().layout();
    ASSERT_GT(layout->lineCount(), 2);
    for (int i = 0; i < layout->lineCount(); ++i)
        EXPECT_LE(layout->lineAt(i).naturalTextWidth(), relog->viewport()->width()) << "line " << i;
}

TEST_F(MainWindowTest, TheStoredProfileNumberChoosesTheProfileOrTheFirst)
{
    writeStore();
    for (const auto &[stored, chosen] : {std::pair{u"1"_s, 1}, std::pair{u"7"_s, 0}, std::pair{u"x"_s, 0}}) {
        platform::IniFile(iniPath()).write(u"System"_s, u"ProfileNum"_s, stored);
        start();
        EXPECT_EQ(profiles()->currentIndex(), chosen);
        EXPECT_EQ(main->book().currentIndex(), chosen);
        main.reset();
    }
}

TEST_F(MainWindowTest, TheCloseBoxDuringTheCountdownHidesAndTheRunStillStartsReportingInBalloons)
{
    writeStore();
    start();
    main->AStartUpdateExecute();
    responder().reset();
    ASSERT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Waiting);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Waiting);

    main->agent().setSecondsToNextRun(1);
    main->TimerLogTimer();
    EXPECT_EQ(standIn->requests().size(), 2);
    EXPECT_TRUE(responder().messages().isEmpty());
    ASSERT_EQ(tray->balloons().size(), 1);
    EXPECT_EQ(tray->balloons()[0].title, u"Первый"_s);
    EXPECT_EQ(tray->balloons()[0].text, u"Прайс-лист был успешно полностью обновлен."_s);
    EXPECT_EQ(tray->balloons()[0].kind, platform::BalloonKind::Information);
    EXPECT_EQ(tray->balloons()[0].timeoutMs, 10000);

    // A click on the tray icon shows the window again.
    tray->click();
    EXPECT_TRUE(main->isVisible());
}

TEST_F(MainWindowTest, CloseDuringARequestWarnsAndEndsTheProgramWhenTheRequestHasCompleted)
{
    writeStore();
    platform::IniFile(iniPath()).write(u"System"_s, u"ProfileNum"_s, u"2"_s);
    start();
    QSignalSpy ended(main.get(), &crawl::TFMain::programEnded);
    holdNextReply(300);
    testsupport::onceSent(program->channel(), main.get(), [&] { main->ACloseExecute(); });
    main->AStartUpdateExecute();

    EXPECT_EQ(responder().messageTexts(), QStringList{u"Необходимо некоторое время чтобы завершить отправку данных!"_s});
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(standIn->requests().size(), 1);
    const platform::IniFile ini(iniPath());
    EXPECT_EQ(ini.read(u"System"_s, u"ProfileStore"_s), storePath);
    EXPECT_EQ(ini.read(u"System"_s, u"ProfileNum"_s), u"2"_s);
}

TEST_F(MainWindowTest, ARunThatLeftRowsOutSaysSoAsAWarningAndNeverAsACompleteUpdate)
{
    writeStore(1);
    // The second currency line has no rate: it is refused, the rest is sent.
    testsupport::writeFile(currencyFile, "USD\t28,5\r\nEUR\t\r\n");
    const QString leftOut = u"Прайс-лист обновлен не полностью: строк не отправлено: 1. Причины указаны в журнале "
                            u"операций."_s;
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        start();
        if (!visible)
            main->hide();
        responder().reset();
        standIn->reset();
        main->AStartUpdateExecute();
        EXPECT_EQ(standIn->requests().size(), 1);
        EXPECT_TRUE(log().contains(u"Строка 2 файла курсов валют не отправлена"_s)) << log().toStdString();
        EXPECT_TRUE(log().endsWith(u"] : "_s + leftOut)) << log().toStdString();
        EXPECT_FALSE(log().contains(u"полностью обновлен"_s)) << log().toStdString();
        if (visible) {
            ASSERT_EQ(responder().messages().size(), 1);
            EXPECT_EQ(responder().messages()[0].text, leftOut);
            EXPECT_EQ(responder().messages()[0].kind, platform::MessageKind::Warning);
        } else {
            EXPECT_TRUE(responder().messages().isEmpty());
            ASSERT_EQ(tray->balloons().size(), 1);
            EXPECT_EQ(tray->balloons()[0].text, leftOut);
            EXPECT_EQ(tray->balloons()[0].kind, platform::BalloonKind::Warning);
        }
        // Every request succeeded: the next run after the profile's period.
        EXPECT_EQ(timeGo(), u"60:00"_s);
        main.reset();
    }
}

// Where the user looks: a box titled as the request log (not as the window,
// whose caption names the profile) while the window shows, and without a
// tray however it was put away; a balloon while it is hidden in the tray.
TEST_F(MainWindowTest, AStorefrontFailureGoesToTheLogAndToABoxOrABalloon)
{
    writeStore(1);
    const QString lock = u"Магазин временно заблокирован! Идет обновление данных..."_s;
    const struct
    {
        const char *label;
        bool trayAvailable;
        bool hidden;
        bool balloon;
    } cases[] = {
        {"shown", true, false, false},
        {"hidden", true, true, true},
        {"hidden_without_tray", false, true, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.label);
        start(row.trayAvailable);
        if (row.hidden)
            main->AHideExecute();
        responder().reset();
        standIn->reset();
        standIn->queue({testsupport::ScriptedReply::raw("SHOP_IS_LOCK"), testsupport::ScriptedReply::raw("SHOP_IS_LOCK")});
        main->AStartUpdateExecute();
        // Each part is tried twice; each failure is reported.
        EXPECT_EQ(standIn->requests().size(), 2);
        EXPECT_EQ(log().count(lock), 2);
        EXPECT_TRUE(log().startsWith(u'['));
        if (row.balloon) {
            EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
            ASSERT_EQ(tray->balloons().size(), 2);
            for (const auto &balloon : tray->balloons()) {
                EXPECT_EQ(balloon.title, u"Ошибка при работе с сервером"_s);
                EXPECT_EQ(balloon.text, lock);
                EXPECT_EQ(balloon.kind, platform::BalloonKind::Error);
                EXPECT_EQ(balloon.timeoutMs, 10000);
            }
        } else {
            EXPECT_TRUE(tray->balloons().isEmpty());
            ASSERT_EQ(responder().messageTexts(), (QStringList{lock, lock}));
            for (const auto &message : responder().messages()) {
                EXPECT_EQ(message.kind, platform::MessageKind::Error);
                EXPECT_EQ(message.caption, u"Журнал Интернет-соединений"_s)
                    << "the request log's, not the window's";
            }
        }
        // A failed request: the next run in a minute.
        EXPECT_EQ(timeGo(), u"1:00"_s);
        main.reset();
    }
}

// An older store's address without a scheme: no request can go to it. Each
// start stops before anything is sent with one message naming the address
// (a box while the window shows, a balloon while it is hidden), and no
// countdown starts another run that would fail the same way.
TEST_F(MainWindowTest, AnAddressNoRequestCanGoToStopsTheRunWithOneMessageNamingIt)
{
    writeStore(1);
    const QString schemeless = standIn->baseUrl().mid(QStringLiteral("http://").size()) + u'/';
    QByteArray store = testsupport::readFile(storePath);
    store.replace(QByteArray("url=\"" + standIn->baseUrl().toUtf8() + '"'), QByteArray("url=\"" + schemeless.toUtf8() + '"'));
    testsupport::writeFile(storePath, store);
    const QString text = u"Обновление не запущено: неверный адрес интернет-магазина \"%1\" в профайле \"Первый\". "
                         u"Адрес задается кнопкой \"Редактировать\"."_s.arg(schemeless);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        start();
        ASSERT_EQ(main->book().address(main->book().current()), schemeless);
        if (hidden)
            main->AHideExecute();
        for (int press = 1; press <= 2; ++press) {
            responder().reset();
            main->AStartUpdateExecute();
            if (hidden) {
                EXPECT_TRUE(responder().messages().isEmpty()) << responder().describe().toStdString();
                ASSERT_EQ(tray->balloons().size(), press);
                EXPECT_EQ(tray->balloons().last().text, text);
            } else {
                EXPECT_EQ(responder().messageTexts(), QStringList{text});
                EXPECT_TRUE(tray->balloons().isEmpty());
            }
            EXPECT_EQ(log().count(text), press);
            EXPECT_TRUE(standIn->requests().isEmpty());
            EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Idle);
            EXPECT_FALSE(countdown()->isActive());
            EXPECT_TRUE(button("BStart")->isEnabled());
        }
        main.reset();
    }
}

TEST_F(MainWindowTest, ThePasswordOfTheProfileIsReadAtEveryRequest)
{
    writeStore(1);
    start();
    // Changed after the profile was chosen: the next request takes them.
    pugi::xml_node profile = main->book().current();
    main->book().setSecrets(profile, u"other"_s, QString());
    main->AStartUpdateExecute();
    auto requests = standIn->requests();
    ASSERT_EQ(requests.size(), 1); // refused: the password is wrong now
    EXPECT_EQ(requests[0].part("code")->content, QByteArray("other"));

    main->BAbortClick();
    main->book().setSecrets(profile, u"secret"_s, QString());
    main->AStartUpdateExecute();
    requests = standIn->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].part("code")->content, QByteArray("secret"));
}

// The storefront refused the password: nothing goes out again until the user
// has given it anew. The retry a minute later asks for it, while "Старт!" is
// disabled: Cancel there leaves the program idle with "Старт!" at hand, an
// answer runs at once and the schedule goes on.
TEST_F(MainWindowTest, ARefusedPasswordIsAskedForBeforeAnythingIsSentAgain)
{
    writeStore(1);
    start();
    auto *startButton = testsupport::child<QPushButton>(main.get(), "BStart");
    main->book().setSecrets(main->book().current(), u"other"_s, QString());
    main->AStartUpdateExecute();
    ASSERT_EQ(standIn->requests().size(), 1);
    EXPECT_EQ(timeGo(), u"1:00"_s) << "the next run in a minute";
    EXPECT_FALSE(startButton->isEnabled());

    responder().reset();
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    main->agent().setSecondsToNextRun(1);
    main->TimerLogTimer();
    EXPECT_EQ(responder().modals().size(), 1) << "the retry asks";
    EXPECT_EQ(standIn->requests().size(), 1);
    EXPECT_TRUE(log().contains(u"Обновление не запущено: не введен пароль профайла \"Первый\""_s))
        << log().toStdString();
    EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Idle);
    EXPECT_TRUE(startButton->isEnabled());
    EXPECT_FALSE(countdown()->isActive());

    // "Старт!" asks too; a wrong answer is refused again, and the next retry asks again.
    const auto answer = [this](const QString &typed) {
        responder().onModal([typed](QDialog *dialog) {
            EXPECT_EQ(dialog->objectName(), u"FPasswordPrompt"_s);
            testsupport::child<QLineEdit>(dialog, "EPassword")->setText(typed);
            testsupport::child<QPushButton>(dialog, "BOk")->click();
        });
    };
    answer(u"still-wrong"_s);
    startButton->click();
    EXPECT_EQ(responder().modals().size(), 2);
    ASSERT_EQ(standIn->requests().size(), 2);
    EXPECT_EQ(standIn->requests()[1].part("code")->content, QByteArray("still-wrong"));
    EXPECT_EQ(timeGo(), u"1:00"_s);

    answer(u"secret"_s);
    main->agent().setSecondsToNextRun(1);
    main->TimerLogTimer();
    EXPECT_EQ(responder().modals().size(), 3);
    const auto requests = standIn->requests();
    ASSERT_GE(requests.size(), 3);
    EXPECT_EQ(requests[2].part("code")->content, QByteArray("secret"));
    EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Waiting);
    EXPECT_EQ(timeGo(), u"60:00"_s) << "the run went through: the profile's period";
    countdown()->stop();
}

TEST_F(MainWindowTest, CloseWhileTheFilesAreReadStopsTheReadingAndEndsTheProgram)
{
    writeStore();
    start();
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += "A" + QByteArray::number(i) + "\t1\r\n";
    testsupport::writeFile(priceFile, big);
    QSignalSpy ended(main.get(), &crawl::TFMain::programEnded);
    QTimer::singleShot(0, main.get(), [&] { main->ACloseExecute(); });
    main->AStartUpdateExecute();

    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(responder().messageTexts(), QStringList{}); // nothing was on its way
    EXPECT_TRUE(standIn->requests().isEmpty());
    EXPECT_EQ(main->tables().prices.size(), 0u); // the reading stopped before its end
    EXPECT_EQ(platform::IniFile(iniPath()).read(u"System"_s, u"ProfileStore"_s), storePath);
}

TEST_F(MainWindowTest, StartDuringARunIsIgnoredAndAbortWhileReadingSendsNothing)
{
    writeStore();
    start();
    // Abort and a second start while the files are being read.
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += "A" + QByteArray::number(i) + "\t1\r\n";
    testsupport::writeFile(priceFile, big);
    bool startedTwice = false;
    QTimer::singleShot(0, main.get(), [&] {
        main->BAbortClick();
        EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Idle); // the controls at once
        main->AStartUpdateExecute();
        startedTwice = true;
    });
    main->AStartUpdateExecute();
    EXPECT_TRUE(startedTwice);
    EXPECT_TRUE(standIn->requests().isEmpty());
    EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Idle);
    EXPECT_FALSE(countdown()->isActive());
}

} // namespace
// A key two actions answer in one window runs neither: the updater's window
// and the windows of its tray menu answer each key with one action.
TEST_F(MainWindowTest, NoKeyIsTakenTwiceInTheUpdaterOrTheWindowsOfItsMenu)
{
    start();
    QList<QAction *> openers;
    for (QAction *action : main->findChildren<QAction *>()) {
        // The menu's windows; "Старт!" and "Закрыть" run or end the program.
        if (action->objectName() == u"AConnectParam"_s || action->objectName() == u"ALogView"_s)
            openers.append(action);
    }
    int checked = 0;
    const QStringList clashes = testsupport::shortcutClashesThrough(main.get(), openers, &checked);
    EXPECT_GE(checked, 1);
    EXPECT_EQ(clashes, QStringList{}) << clashes.join(u'\n').toStdString();
}

} // namespace crawltest
