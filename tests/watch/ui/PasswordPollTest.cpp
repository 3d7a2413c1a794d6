// Vendwatch and the shop's password: asked for at the choice of the shop when
// the keyring cannot give it, never by each poll; one refused identification
// holds the polls of that shop, the window says so, and "Досрочное обновление
// данных" asks for the password again, as saving one in the connection dialog
// resumes the polls.
#include "WatchFixture.h"

#include "core/channel/ui/UnitConnectParam.h"
#include "platform/IniFile.h"
#include "tests/support/FindChild.h"
#include "tests/watch/ui/WatchStandInFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using testsupport::child;

namespace {

class WatchPassword : public watchtest::WatchStandInFixture
{
protected:
    bool polling() const { return timer("TTimeStat")->isActive() && timer("TTimeLog")->isActive(); }
    bool pollsStopped() const { return !timer("TTimeStat")->isActive() && !timer("TTimeLog")->isActive(); }
    static void answerPrompt(QDialog *prompt, const QString &password)
    {
        EXPECT_EQ(prompt->objectName(), u"FPasswordPrompt"_s);
        testsupport::child<QLineEdit>(prompt, "EPassword")->setText(password);
        testsupport::child<QPushButton>(prompt, "BOk")->click();
    }
};

TEST_F(WatchPassword, WithoutAKeyringTheChoiceOfTheShopAsksOnceAndThePollsUseIt)
{
    addShop({u"Мебель"_s, s_standIn->baseUrl(), true, u"secret"_s});
    // The program starts again on a desktop without a keyring.
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    start();

    responder().onModal([](QDialog *prompt) { prompt->reject(); });
    pickShop(0);
    EXPECT_TRUE(pollsStopped());
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_TRUE(responder().messages()[0].text.contains(u"\"Параметры подключения\""_s));
    EXPECT_TRUE(s_standIn->requests().isEmpty());

    responder().onModal([](QDialog *prompt) { answerPrompt(prompt, u"secret"_s); });
    pickShop(0);
    EXPECT_TRUE(polling());
    main->TTimeStatTimer();
    main->TTimeLogTimer();
    EXPECT_EQ(s_standIn->requests().size(), 2);
    EXPECT_EQ(responder().modals().size(), 2) << "no poll asks";
    EXPECT_TRUE(polling());
}

TEST_F(WatchPassword, AnUnansweredProxyPasswordIsNamedAsTheProxysAndHoldsThePolls)
{
    const int id = addShop({u"Мебель"_s, s_standIn->baseUrl(), true, u"secret"_s, u"127.0.0.1"_s,
                            QString::number(s_standIn->port()), u"agent"_s, u"pa55word"_s});
    // The proxy's login is kept beside its address; its password only in the keyring.
    core::WriteShopIni(folders.value(id), u"Connect"_s, u"agent"_s, u"EPLogin"_s);
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    start();

    // The storefront's password is given, the proxy's question cancelled.
    responder().onModal([](QDialog *prompt) { answerPrompt(prompt, u"secret"_s); });
    responder().onModal([](QDialog *prompt) { prompt->reject(); });
    pickShop(0);
    EXPECT_EQ(responder().modals().size(), 2);
    EXPECT_TRUE(pollsStopped());
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Пароль прокси-сервера не введен, магазин не опрашивается. Пароль задается в группе "
                          u"\"Прокси-авторизация\" окна \"Параметры подключения\"."_s});
    EXPECT_TRUE(s_standIn->requests().isEmpty());
}

// A Shop.ini of an older version with the site's login and password in the
// address is mended when the shop is chosen; where no keyring runs, the next
// start asks for the site's password with the login kept, and a Cancel holds
// the polls, naming the site's password.
TEST_F(WatchPassword, AnOlderShopIniIsMendedWhenChosenAndTheSitesPasswordIsAskedAtTheNextStart)
{
    const QString address = s_standIn->baseUrl() + u'/';
    const QString typed = u"http://admin:P@#word1@"_s + address.mid(int(qstrlen("http://")));
    const int id = addShop({u"Мебель"_s, typed, true, u"secret"_s});
    const QString folder = folders.value(id);
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    start();
    responder().onModal([](QDialog *prompt) { answerPrompt(prompt, u"secret"_s); });
    pickShop(0);
    EXPECT_EQ(responder().modals().size(), 1) << "the site's password is in the address this run";
    EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, u"ShopUrl"_s), address);
    EXPECT_EQ(core::ReadShopIni(folder, u"Connect"_s, u"ShopUrlLogin"_s), u"admin"_s);
    EXPECT_FALSE(testsupport::readFile(folder + u"/Shop.ini"_s).contains("P@#word1"));

    // The next start, again without a keyring.
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    start();
    responder().reset();
    QString whose;
    responder().onModal([](QDialog *prompt) { answerPrompt(prompt, u"secret"_s); });
    responder().onModal([&whose](QDialog *prompt) {
        whose = testsupport::child<QLabel>(prompt, "LWhose")->text();
        prompt->reject();
    });
    pickShop(0);
    EXPECT_EQ(whose, u"Сайт "_s + address + u", логин \"admin\""_s);
    EXPECT_TRUE(pollsStopped());
    EXPECT_EQ(child<QLabel>(main.get(), "LPollsHeld")->text(),
              u"Опрос остановлен: пароль для входа на сайт магазина не введен. Нажмите кнопку \"Досрочное "
              u"обновление данных\" (справа от списка магазинов) и введите пароль сайта."_s);
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Пароль для входа на сайт магазина не введен, магазин не опрашивается. Логин и пароль "
                          u"записываются в адресе интернет-магазина в окне \"Параметры подключения\"."_s});
}

// While the password of the shop being chosen is asked, its polls have not
// started and the shop left's have stopped: the page captions show neither
// countdown, during the question and after a Cancel.
TEST_F(WatchPassword, WhileTheNextShopsPasswordIsAskedNoCountdownOfTheShopLeftIsShown)
{
    platform::IniFile(watch::programIniFile()).write(u"Common"_s, u"HideOnStart"_s, u"False"_s);
    addShop({u"Мебель"_s, s_standIn->baseUrl(), true, u"secret"_s});
    addShop({u"Посуда"_s, s_standIn->baseUrl(), true, u"secret"_s});
    addShop({u"Игрушки"_s, s_standIn->baseUrl(), true, u"secret"_s});
    // Each shop's password is asked once in the run: each row chooses a shop not chosen yet.
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    start();
    main->TMainTimerTimer(); // the first tick, which has no shop to choose
    auto *pages = child<QTabWidget>(main.get(), "PCMain");
    auto *note = child<QLabel>(main.get(), "LPollsHeld");
    const auto captions = [pages] { return QStringList{pages->tabText(0), pages->tabText(1)}; };
    const QStringList bare{u"Журнал событий "_s, u"Статистика "_s};
    const QStringList soon{u"Журнал событий (0 мин  2 сек)"_s, u"Статистика (0 мин  2 сек)"_s};

    responder().onModal([](QDialog *prompt) { answerPrompt(prompt, u"secret"_s); });
    pickShop(0);
    main->TMainTimerTimer();
    ASSERT_EQ(captions(), soon);

    const struct
    {
        const char *label;
        int shop;
        bool answered;
    } rows[] = {{"answered", 1, true}, {"cancelled", 2, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        QStringList whileAsked;
        responder().onModal([&](QDialog *prompt) {
            whileAsked = captions();
            main->TMainTimerTimer(); // a second passes while the user types
            whileAsked += captions();
            if (row.answered)
                answerPrompt(prompt, u"secret"_s);
            else
                prompt->reject();
        });
        pickShop(row.shop);
        EXPECT_EQ(whileAsked, bare + bare);
        main->TMainTimerTimer();
        EXPECT_EQ(captions(), row.answered ? soon : bare);
        EXPECT_EQ(note->isVisible(), !row.answered);
    }
    EXPECT_TRUE(s_standIn->requests().isEmpty());
}

TEST_F(WatchPassword, ARefusedPasswordHoldsThePollsUntilOneIsSaved)
{
    addShop({u"Мебель"_s, s_standIn->baseUrl(), true, u"wrong"_s});
    start();
    pickShop(0);
    ASSERT_TRUE(polling());
    main->TTimeStatTimer();
    EXPECT_TRUE(pollsStopped());
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Ошибка идентификации! Проверьте пароль."_s});
    EXPECT_EQ(s_standIn->requests().size(), 1);

    // The connection dialog is reached and the right password saved.
    responder().onModal([](QDialog *dialog) {
        auto *param = qobject_cast<core::TFConnectParam *>(dialog);
        ASSERT_NE(param, nullptr);
        child<QLineEdit>(param, "EPassword")->setText(u"secret"_s);
        child<QPushButton>(param, "BSave")->click();
    });
    main->AConnectParamExecute();
    EXPECT_TRUE(polling());
    main->TTimeLogTimer();
    EXPECT_EQ(s_standIn->requests().size(), 2);
    EXPECT_EQ(responder().messages().size(), 1);
}

// The polls held after a refusal wait for the user, and the window says
// what to do; "Досрочное обновление данных" lets the next poll ask for the
// password. A cancelled question or a refused answer holds them again at
// once (the other poll asks nothing), a right one resumes them.
TEST_F(WatchPassword, TheEarlyRefreshAsksForARefusedPasswordAndOnlyARightOneResumesThePolls)
{
    platform::IniFile(watch::programIniFile()).write(u"Common"_s, u"HideOnStart"_s, u"False"_s);
    addShop({u"Мебель"_s, s_standIn->baseUrl(), true, u"wrong"_s});
    start();
    main->TMainTimerTimer(); // the first tick, which has no shop to choose
    pickShop(0);
    auto *pages = child<QTabWidget>(main.get(), "PCMain");
    auto *note = child<QLabel>(main.get(), "LPollsHeld");
    auto *refresh = child<QAction>(main.get(), "ATimeRefresh");
    const QString refused = u"Ошибка идентификации! Проверьте пароль."_s;
    const QString todo =
        u". Нажмите кнопку \"Досрочное обновление данных\" (справа от списка магазинов) и введите пароль."_s;
    EXPECT_FALSE(note->isVisible());

    main->TTimeStatTimer();
    ASSERT_TRUE(pollsStopped());
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), u"Опрос остановлен: неверный пароль"_s + todo);
    main->TMainTimerTimer();
    EXPECT_EQ(pages->tabText(0), u"Журнал событий "_s) << "no countdown stands still";
    EXPECT_EQ(pages->tabText(1), u"Статистика "_s);
    main->TTimeLogTimer();
    EXPECT_EQ(s_standIn->requests().size(), 1) << "held: the other poll sends nothing";

    // The question cancelled: held again, nothing sent, nothing asked again.
    refresh->trigger();
    EXPECT_TRUE(polling());
    EXPECT_EQ(timer("TTimeStat")->interval(), 3000);
    EXPECT_FALSE(note->isVisible());
    main->TMainTimerTimer();
    EXPECT_EQ(pages->tabText(1), u"Статистика (0 мин  2 сек)"_s);
    responder().onModal([](QDialog *prompt) { prompt->reject(); });
    main->TTimeStatTimer();
    EXPECT_EQ(responder().modals().size(), 1);
    EXPECT_TRUE(pollsStopped());
    EXPECT_EQ(note->text(), u"Опрос остановлен: пароль не введен"_s + todo);
    main->TTimeLogTimer();
    EXPECT_EQ(responder().modals().size(), 1) << "a cancelled question is not asked again by the other poll";
    EXPECT_EQ(s_standIn->requests().size(), 1);

    // A wrong password typed: refused once, held again.
    refresh->trigger();
    responder().onModal([](QDialog *prompt) { answerPrompt(prompt, u"wrong-again"_s); });
    main->TTimeStatTimer();
    EXPECT_EQ(responder().modals().size(), 2);
    ASSERT_EQ(s_standIn->requests().size(), 2);
    EXPECT_EQ(s_standIn->requests()[1].part("code")->content, QByteArray("wrong-again"));
    EXPECT_TRUE(pollsStopped());
    EXPECT_EQ(note->text(), u"Опрос остановлен: неверный пароль"_s + todo);
    main->TTimeLogTimer();
    EXPECT_EQ(responder().modals().size(), 2);

    // The right one: both polls go on without another question.
    refresh->trigger();
    responder().onModal([](QDialog *prompt) { answerPrompt(prompt, u"secret"_s); });
    main->TTimeStatTimer();
    main->TTimeLogTimer();
    EXPECT_EQ(responder().modals().size(), 3);
    ASSERT_EQ(s_standIn->requests().size(), 4);
    EXPECT_EQ(s_standIn->requests()[2].part("code")->content, QByteArray("secret"));
    EXPECT_EQ(s_standIn->requests()[3].part("code")->content, QByteArray("secret"));
    EXPECT_TRUE(polling());
    EXPECT_FALSE(note->isVisible());
    main->TMainTimerTimer();
    EXPECT_TRUE(pages->tabText(1).endsWith(u" сек)"_s)) << pages->tabText(1).toStdString();
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{refused,
                           u"Пароль для подключения к серверу магазина не введен, запрос не отправлен. Пароль задается "
                           u"в окне \"Параметры подключения\"."_s,
                           refused}));
}

} // namespace
