// Vendcrawl where no keyring runs: the start says in its log which profiles'
// passwords cannot be read, a run by the timer is skipped with a log line
// instead of failing at the storefront, and a run started by the user asks once.
#include "tests/crawl/ui/CrawlFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace crawltest {
namespace {

class PasswordPromptTest : public CrawlFixture
{
protected:
    void SetUp() override
    {
        CrawlFixture::SetUp();
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        // Profiles whose passwords went to a keyring this session cannot reach.
        QString text = u"<Profiles>"_s;
        for (const QString &name : {u"Первый"_s, u"Второй"_s}) {
            text += u"<Profile name=\"%1\" instr_how=\"500\" uptime=\"60\" update_file=\"%2\" code=\"1\" price=\"2\" "
                    u"update_currency=\"%3\" curr_name=\"1\" curr_mult=\"2\" url=\"%4\" keyring=\"key-%1\"/>"_s
                        .arg(name, priceFile, currencyFile, standIn->baseUrl());
        }
        testsupport::writeFile(storePath,
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + (text + u"</Profiles>"_s).toUtf8());
        platform::IniFile(iniPath()).write(u"System"_s, u"ProfileStore"_s, storePath);
    }

    QStringList sentPasswords() const
    {
        QStringList sent;
        for (const testsupport::RecordedRequest &request : standIn->requests()) {
            const testsupport::RecordedPart *code = request.part("code");
            sent << (code ? platform::Win1251::decode(code->content) : QString());
        }
        return sent;
    }
};

TEST_F(PasswordPromptTest, TheStartSaysSoAndATimedRunIsSkippedWithALogLine)
{
    start();
    QCoreApplication::processEvents();
    // Information in the operation log, once, and no box over the window.
    const QString note = u"Хранилище паролей недоступно: пароли профайлов не прочитаны (Первый, Второй)."_s;
    EXPECT_EQ(log().count(note), 1) << log().toStdString();
    EXPECT_EQ(log().count(u"] : Пароль вводится при запуске кнопкой \"Старт!\""_s), 1) << log().toStdString();
    EXPECT_TRUE(log().startsWith(u'[')) << log().toStdString();
    EXPECT_TRUE(responder().messages().isEmpty());
    EXPECT_TRUE(tray->balloons().isEmpty());

    main->agent().setSecondsToNextRun(1);
    main->TimerLogTimer();
    EXPECT_TRUE(standIn->requests().isEmpty());
    EXPECT_TRUE(responder().modals().isEmpty()) << "a timed run asks nothing";
    EXPECT_TRUE(log().contains(u"Запуск по расписанию пропущен: пароль профайла \"Первый\" не прочитан"_s))
        << log().toStdString();
    EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Waiting);
    EXPECT_TRUE(countdown()->isActive());
    countdown()->stop();
}

TEST_F(PasswordPromptTest, AStartByTheUserAsksOnceAndCancelSendsNothing)
{
    start();
    QCoreApplication::processEvents();
    responder().reset();
    responder().onModal([](QDialog *dialog) { dialog->reject(); });
    main->AStartUpdateExecute();
    EXPECT_TRUE(standIn->requests().isEmpty());
    EXPECT_TRUE(log().contains(u"Обновление не запущено: не введен пароль профайла \"Первый\""_s)) << log().toStdString();
    EXPECT_EQ(main->agent().state(), crawl::PriceRunAgent::State::Idle);

    responder().onModal([](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), u"FPasswordPrompt"_s);
        testsupport::child<QLineEdit>(dialog, "EPassword")->setText(u"secret"_s);
        testsupport::child<QPushButton>(dialog, "BOk")->click();
    });
    main->AStartUpdateExecute();
    ASSERT_FALSE(standIn->requests().isEmpty()) << log().toStdString();
    const qsizetype sent = standIn->requests().size();
    EXPECT_EQ(sentPasswords().last(), u"secret"_s);

    // Typed once: the timer's next run finds it.
    main->agent().setSecondsToNextRun(1);
    main->TimerLogTimer();
    EXPECT_GT(standIn->requests().size(), sent);
    EXPECT_EQ(responder().modals().size(), 2);
    countdown()->stop();
}

// A profile that reaches the storefront through a proxy asking for a login,
// where no keyring runs: the login is in the file, the passwords are asked.
class ProxyPasswordTest : public CrawlFixture
{
protected:
    static void SetUpTestSuite()
    {
        CrawlFixture::SetUpTestSuite();
        testsupport::StandInOptions options;
        options.proxyUser = u"office"_s;
        options.proxyPassword = u"Прокси/пароль-3"_s;
        proxy = new testsupport::StandIn(options);
    }
    static void TearDownTestSuite()
    {
        delete proxy;
        proxy = nullptr;
        CrawlFixture::TearDownTestSuite();
    }
    void SetUp() override
    {
        CrawlFixture::SetUp();
        ASSERT_TRUE(proxy->isRunning()) << proxy->startError().toStdString();
        proxy->reset();
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        // Only the proxy reaches this address.
        const QString text =
            u"<Profiles><Profile name=\"Склад\" instr_how=\"500\" uptime=\"60\" update_file=\"%1\" "
            u"code=\"1\" "
            u"price=\"2\" update_currency=\"%2\" curr_name=\"1\" curr_mult=\"2\" "
            u"url=\"http://storefront.invalid\" "
            u"proxy=\"127.0.0.1\" port=\"%3\" plogin=\"office\" keyring=\"key-proxy\"/></Profiles>"_s.arg(
                priceFile, currencyFile, QString::number(proxy->port()));
        testsupport::writeFile(storePath, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + text.toUtf8());
        platform::IniFile(iniPath()).write(u"System"_s, u"ProfileStore"_s, storePath);
    }

    // Answers the next question: the proxy's with `proxyPassword`, the storefront's with its password.
    void answer(const QString &proxyPassword)
    {
        responder().onModal([this, proxyPassword](QDialog *dialog) {
            const QString whose = testsupport::child<QLabel>(dialog, "LWhose")->text();
            asked << whose;
            testsupport::child<QLineEdit>(dialog, "EPassword")
                ->setText(whose.contains(u"прокси-сервер"_s) ? proxyPassword : u"secret"_s);
            testsupport::child<QPushButton>(dialog, "BOk")->click();
        });
    }

    static inline testsupport::StandIn *proxy = nullptr;
    QStringList asked;
};

TEST_F(ProxyPasswordTest, AStartAsksForTheProxysPasswordOnceAndTheRunsGoThroughTheProxy)
{
    start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log().contains(u"пароли профайлов не прочитаны (Склад)"_s)) << log().toStdString();
    responder().reset();
    answer(u"Прокси/пароль-3"_s);
    answer(u"Прокси/пароль-3"_s);
    main->AStartUpdateExecute();
    const QString proxyQuestion = u"Профайл \"Склад\", прокси-сервер 127.0.0.1, логин \"office\""_s;
    EXPECT_EQ(asked, (QStringList{u"Профайл \"Склад\""_s, proxyQuestion}));
    ASSERT_FALSE(proxy->requests().isEmpty()) << log().toStdString();
    EXPECT_TRUE(proxy->requests().last().viaProxy);
    EXPECT_EQ(timeGo(), u"60:00"_s) << log().toStdString();

    // The timer's next run has both for the run: nothing is asked.
    const qsizetype sent = proxy->requests().size();
    main->agent().setSecondsToNextRun(1);
    main->TimerLogTimer();
    EXPECT_GT(proxy->requests().size(), sent);
    EXPECT_EQ(responder().modals().size(), 2);
    countdown()->stop();
}

// A proxy that refuses the login is named in the log, not taken for a server
// that does not answer; the retry a minute later asks for the proxy's password
// again, and the right one goes through.
TEST_F(ProxyPasswordTest, AProxysRefusalIsNamedAndTheRetryAsksForItsPassword)
{
    start();
    responder().reset();
    answer(u"неверный"_s);
    answer(u"неверный"_s);
    main->AStartUpdateExecute();
    EXPECT_TRUE(proxy->requests().isEmpty());
    EXPECT_EQ(log().count(u"Прокси-сервер не принял логин и пароль (ответ 407)."_s), 1)
        << "one attempt, not a second with the same login: " << log().toStdString();
    EXPECT_FALSE(log().contains(u"Сервер не отвечает"_s)) << log().toStdString();
    EXPECT_FALSE(log().contains(u"Пароль прокси-сервера не введен"_s)) << log().toStdString();
    EXPECT_EQ(timeGo(), u"1:00"_s);
    EXPECT_TRUE(main->book().passwordRefused(main->book().current()));

    asked.clear();
    answer(u"Прокси/пароль-3"_s);
    main->agent().setSecondsToNextRun(1);
    main->TimerLogTimer();
    EXPECT_EQ(asked, QStringList{u"Профайл \"Склад\", прокси-сервер 127.0.0.1, логин \"office\""_s})
        << "only the proxy's: the storefront's is at hand";
    ASSERT_FALSE(proxy->requests().isEmpty()) << log().toStdString();
    EXPECT_EQ(timeGo(), u"60:00"_s) << log().toStdString();
    EXPECT_FALSE(main->book().passwordRefused(main->book().current()));
    countdown()->stop();
}

} // namespace
} // namespace crawltest
