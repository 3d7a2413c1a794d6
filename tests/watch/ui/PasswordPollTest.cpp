// Vendwatch and the shop's password: asked for at the choice of the shop when
// the keyring cannot give it, never by each poll; one refused identification
// holds the polls of that shop until a password is saved in the connection
// dialog, which stays within reach.
#include "WatchFixture.h"

#include "core/channel/ui/UnitConnectParam.h"
#include "tests/support/FindChild.h"
#include "tests/watch/ui/WatchStandInFixture.h"

#include <QLineEdit>
#include <QPushButton>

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

} // namespace
