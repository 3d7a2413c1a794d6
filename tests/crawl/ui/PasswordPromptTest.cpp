// Vendcrawl where no keyring runs: the start says in its log which profiles'
// passwords cannot be read, a run by the timer is skipped with a log line
// instead of failing at the storefront, and a run started by the user asks once.
#include "tests/crawl/ui/CrawlFixture.h"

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

} // namespace
} // namespace crawltest
