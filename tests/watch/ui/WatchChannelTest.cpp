// Vendwatch's requests against the storefront stand-in: each shop's own
// address, password and proxy, a proxy's refusal, and failures reported in a
// box while the window shows, in a balloon while it is hidden, or not at all.
#include "WatchFixture.h"

#include "tests/storefront/client/StandIn.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

using namespace Qt::StringLiterals;
using platform::MessageKind;
using testsupport::ScriptedReply;

namespace {

using watchtest::ShopSpec;

// ASCII credentials: Qt sends a proxy's credentials in Latin-1.
const QString kProxyUser = u"agent"_s;
const QString kProxyPassword = u"pa55word"_s;

class WatchChannel : public watchtest::WatchFixture
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::StandInOptions options;
        options.proxyUser = kProxyUser;
        options.proxyPassword = kProxyPassword;
        s_standIn = new testsupport::StandIn(options);
    }
    static void TearDownTestSuite()
    {
        delete s_standIn;
        s_standIn = nullptr;
    }
    // The base SetUp runs first and clears the registry, the ini file and the secret store. The
    // request counts asserted in each test rely on reset leaving nothing from an earlier test.
    void SetUp() override
    {
        WatchFixture::SetUp();
        ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
        s_standIn->reset();
    }

    int addDirectShop(const QString &name = u"Мебель"_s)
    {
        return addShop({name, s_standIn->baseUrl(), true, u"secret"_s});
    }

    static testsupport::StandIn *s_standIn;
};

// Defined out of class because the member is not declared inline.
testsupport::StandIn *WatchChannel::s_standIn = nullptr;

TEST_F(WatchChannel, EachShopSendsWithItsOwnPasswordAndProxyAndNeverThePreviousOnes)
{
    addShop({u"Мебель"_s, u"http://shop-a.example/store"_s, true, u"secret"_s, u"127.0.0.1"_s,
             QString::number(s_standIn->port()), kProxyUser, kProxyPassword});
    // With passSave false nothing is written to the secret store, so this shop sends an empty
    // password.
    addShop({u"Посуда"_s, s_standIn->baseUrl(), false});
    start();
    pickShop(0);
    s_standIn->queue(ScriptedReply::zipResult("d41d8cd98f00b204e9800998ecf8427e", "<R/>"));
    // The main timer is stopped, so the handler is called directly. requests() is read right
    // after, with no event loop run in between.
    main->TTimeStatTimer();
    pickShop(1);
    main->TTimeStatTimer();

    const auto requests = s_standIn->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].viaProxy) << "the shop's proxy, without the dialog being opened";
    EXPECT_EQ(requests[0].target, u"http://shop-a.example/store/admin/agent.php"_s);
    ASSERT_TRUE(requests[0].part("code"));
    EXPECT_EQ(requests[0].part("code")->content, QByteArray("secret"));
    ASSERT_TRUE(requests[0].part("command"));
    EXPECT_EQ(requests[0].part("command")->content, QByteArray("GET_SHOP_STAT"));
    // The eight words, each ending in ';', come from statRequestValues, which means eight kinds
    // are ticked for this shop.
    EXPECT_EQ(requests[0].part("values")->content,
              QByteArray("visitor;visitor_domen;visitor_keyword;top_topic;top_goods;shop_search;order_domen;order_keyword;"));

    EXPECT_FALSE(requests[1].viaProxy) << "the next shop has no proxy";
    EXPECT_EQ(requests[1].script, u"/admin/agent.php"_s);
    ASSERT_TRUE(requests[1].part("code"));
    EXPECT_EQ(requests[1].part("code")->content, QByteArray()) << "the next shop keeps no password";
    EXPECT_TRUE(responder().modals().isEmpty());
    // The stand-in refuses the empty password; the window shows, so a box says so.
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Ошибка идентификации! Проверьте пароль."_s});
    // The refusal ended the request instead of leaving the agent waiting.
    EXPECT_FALSE(main->agent().busy());
    // One refusal holds the polls of that shop: no box after every poll.
    EXPECT_FALSE(timer("TTimeStat")->isActive());
}

TEST_F(WatchChannel, LogPollSendsItsPeriodAndMovesOnOnlyAfterSuccess)
{
    addDirectShop();
    start();
    pickShop(0);
    // Kept to show that a failed log request does not advance the period's start.
    const QDateTime from = main->agent().logFrom();
    // A failure answer from the storefront, so logFrom must stay the same.
    s_standIn->queue(ScriptedReply::raw("SHOP_IS_LOCK"));
    main->TTimeLogTimer();
    EXPECT_EQ(main->agent().logFrom(), from) << "a failed request is asked again from the same start";
    s_standIn->queue(ScriptedReply::zipResult("d41d8cd98f00b204e9800998ecf8427e", "<R><VISITS DiffSeconds=\"-6\"/></R>"));
    main->TTimeLogTimer();
    EXPECT_GT(main->agent().logFrom(), from);
    const auto requests = s_standIn->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].part("command")->content, QByteArray("GET_SHOP_LOG"));
    ASSERT_TRUE(requests[1].someData);
    // Two 19-character "yyyy-MM-dd hh:mm:ss" times joined by 'I' make 39 characters, with the 'I'
    // at index 19.
    EXPECT_EQ(requests[1].someData->size(), 39) << requests[1].someData->constData();
    EXPECT_EQ(requests[1].someData->at(19), 'I');
    // After a success the log poll runs every 30 seconds, and the timer holds the same value in
    // milliseconds.
    EXPECT_EQ(main->agent().interval(watch::Poll::Log), 30);
    EXPECT_EQ(timer("TTimeLog")->interval(), 30000);
}

// A proxy that refuses the login and password holds the polls: the other
// poll sends nothing and no timer asks by itself. "Досрочное обновление
// данных" lets the next poll ask for the proxy's password (which the refusal
// made the connection forget) once; a cancelled question holds them again
// without being asked again, a right answer goes through the proxy.
TEST_F(WatchChannel, AProxysRefusalHoldsThePollsAndTheEarlyRefreshAsksForItsPasswordOnce)
{
    addShop({u"Мебель"_s, u"http://shop-a.example/store"_s, true, u"secret"_s, u"127.0.0.1"_s,
             QString::number(s_standIn->port()), kProxyUser, u"wrong"_s});
    start();
    pickShop(0);
    auto *note = testsupport::child<QLabel>(main.get(), "LPollsHeld");
    auto *refresh = testsupport::child<QAction>(main.get(), "ATimeRefresh");
    // Held means both poll timers are inactive.
    const auto stopped = [this] { return !timer("TTimeStat")->isActive() && !timer("TTimeLog")->isActive(); };
    // Added after both reasons the note shows while the polls are held.
    const QString todo =
        u". Нажмите кнопку \"Досрочное обновление данных\" (справа от списка магазинов) и введите пароль "
        u"прокси-сервера."_s;
    QStringList asked;
    // Sets how the next modal prompt is answered: it records the LWhose label, then cancels or
    // types the password and clicks OK. The password is captured by value because answer's
    // parameter is gone when the prompt appears.
    const auto answer = [&](std::optional<QString> password) {
        responder().onModal([&asked, password](QDialog *prompt) {
            asked.append(testsupport::child<QLabel>(prompt, "LWhose")->text());
            if (!password) {
                prompt->reject();
                return;
            }
            testsupport::child<QLineEdit>(prompt, "EPassword")->setText(*password);
            testsupport::child<QPushButton>(prompt, "BOk")->click();
        });
    };

    // The 407 stops both timers and shows the first box of the two listed at the end.
    main->TTimeStatTimer();
    EXPECT_TRUE(stopped());
    EXPECT_EQ(note->text(), u"Опрос остановлен: прокси-сервер не принял логин и пароль"_s + todo);
    main->TTimeLogTimer();
    // Empty even though the stat poll reached the proxy, so a request refused at the proxy is not
    // among these.
    EXPECT_TRUE(s_standIn->requests().isEmpty());
    EXPECT_TRUE(asked.isEmpty()) << "the poll that follows a refusal asks nothing";

    // The refresh alone opens no prompt. The handler is set afterwards, and the next poll asks.
    refresh->trigger();
    answer(std::nullopt);
    // The stat poll asks and is cancelled; the log poll that follows must not ask again.
    main->TTimeStatTimer();
    main->TTimeLogTimer();
    EXPECT_EQ(asked, QStringList{u"Прокси-сервер 127.0.0.1, логин \"agent\""_s})
        << "asked once, not again by the other poll";
    EXPECT_TRUE(stopped());
    EXPECT_EQ(note->text(), u"Опрос остановлен: пароль прокси-сервера не введен"_s + todo);
    EXPECT_TRUE(s_standIn->requests().isEmpty());

    refresh->trigger();
    answer(kProxyPassword);
    main->TTimeStatTimer();
    main->TTimeLogTimer();
    // One question per refresh: the first was cancelled, this one answered.
    EXPECT_EQ(asked.size(), 2);
    const auto requests = s_standIn->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].viaProxy);
    EXPECT_TRUE(requests[1].viaProxy);
    EXPECT_FALSE(stopped());
    // The note is hidden again once the polls run.
    EXPECT_FALSE(note->isVisibleTo(main.get()));
    // Only the two failures made boxes; the successful polls add none.
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Прокси-сервер не принял логин и пароль (ответ 407).\nПроверьте логин и пароль в группе "
                           u"\"Прокси-авторизация\"."_s,
                           u"Пароль прокси-сервера не введен, запрос не отправлен. Пароль задается в группе "
                           u"\"Прокси-авторизация\"."_s}));
}

struct FailureRow
{
    const char *label;
    ScriptedReply reply;
    // Passed to start. Without a tray, a hidden window still reports in a box, as in the last row.
    bool trayAvailable;
    // The window is hidden before the poll, which turns a box into a balloon.
    bool hidden;
    // Written to the watch ini before the window starts, so it is read at first showing.
    bool silentWork;
    // A past period of the log is chosen before the poll, which silences visitor events but not
    // failures.
    bool history;
    QString message;      // what the user learns; empty: nothing
    bool balloon = false; // a balloon rather than a box
};

// Failing rows print their label instead of the struct's bytes.
void PrintTo(const FailureRow &row, std::ostream *os)
{
    *os << row.label;
}

class WatchFailure : public WatchChannel, public ::testing::WithParamInterface<FailureRow>
{};

// A status of 500 with this body; its row expects the "server does not answer" box.
ScriptedReply unanswered()
{
    ScriptedReply reply = ScriptedReply::raw("QUERY_EXECUTE");
    reply.status = 500;
    return reply;
}

// The long SQL row expects exactly 70 characters then "...", the balloon limit, which balloonText
// cuts to.
INSTANTIATE_TEST_SUITE_P(
    Rows, WatchFailure,
    ::testing::Values(
        FailureRow{"locked_shown_box", ScriptedReply::raw("SHOP_IS_LOCK"), true, false, false, false,
                   u"Неопознаный ответ сервера!"_s},
        FailureRow{"locked_hidden_balloon", ScriptedReply::raw("SHOP_IS_LOCK"), true, true, false, false,
                   u"Неопознаный ответ сервера!"_s, true},
        FailureRow{"silent_hidden_nothing", ScriptedReply::raw("SHOP_IS_LOCK"), true, true, true, false, {}},
        FailureRow{"silent_shown_nothing", unanswered(), true, false, true, false, {}},
        FailureRow{"no_answer_box_without_question", unanswered(), true, false, false, false,
                   u"Сервер не отвечает..."_s},
        FailureRow{"wrong_password_hidden_balloon", ScriptedReply::raw("WRONG_PASSWORD"), true, true, false,
                   false, u"Ошибка идентификации! Проверьте пароль."_s, true},
        FailureRow{"history_load_still_reports", ScriptedReply::raw("IP_BLOCKED"), true, true, false, true,
                   u"Управление магазином с вашего IP-адреса неразрешено!"_s, true},
        FailureRow{"long_sql_error_cut_in_balloon",
                   ScriptedReply::raw("SQL_ERROR Table 'shop.visits' doesn't exist in engine while reading the log"),
                   true, true, false, false, u"Ошибка в SQL-запросе: Table 'shop.visits' doesn't exist in engine whil..."_s,
                   true},
        FailureRow{"no_tray_hidden_box", ScriptedReply::raw("SHOP_IS_LOCK"), false, true, false, false,
                   u"Неопознаный ответ сервера!"_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_P(WatchFailure, IsReportedWhereTheUserLooks)
{
    const FailureRow &row = GetParam();
    if (row.silentWork)
        watch::writeWatchIni(u"Log"_s, u"SilentWork"_s, u"True"_s);
    addDirectShop();
    start(row.trayAvailable);
    pickShop(0);
    // Balloons and sounds from start-up are cleared, so only the failure's own are checked.
    tray->clearBalloons();
    sound->clear();
    if (row.hidden)
        main->AHideExecute();
    if (row.history) {
        // Index 3 selects a past period; the change handler is then called directly, as pickShop
        // does for shops.
        testsupport::child<QComboBox>(main.get(), "CBFromMoment")->setCurrentIndex(3);
        main->logPage().CBFromMomentChange();
    }
    s_standIn->queue(row.reply);
    main->TTimeStatTimer();

    const auto &messages = responder().messages();
    // A box is expected only for a message that is not shown as a balloon.
    if (row.message.isEmpty() || row.balloon) {
        EXPECT_TRUE(messages.isEmpty()) << responder().describe().toStdString();
    } else {
        ASSERT_EQ(messages.size(), 1) << responder().describe().toStdString();
        EXPECT_EQ(messages[0].kind, MessageKind::Error) << "no question is ever asked";
        EXPECT_EQ(messages[0].caption, u"Журнал Интернет-соединений"_s)
            << "titled as the request log, not the window";
        EXPECT_EQ(messages[0].text, row.message);
    }
    if (row.balloon) {
        ASSERT_EQ(tray->balloons().size(), 1);
        EXPECT_EQ(tray->balloons()[0].title, u"Ошибка при работе с сервером"_s);
        EXPECT_EQ(tray->balloons()[0].text, row.message);
        EXPECT_EQ(tray->balloons()[0].kind, platform::BalloonKind::Error);
    } else {
        EXPECT_TRUE(tray->balloons().isEmpty());
    }
    // A failure report carries no event name, so no sound is planned even though the sound files
    // exist.
    EXPECT_TRUE(sound->played().isEmpty()) << "failures make no sound";
    EXPECT_FALSE(main->agent().busy());
    // Exactly one request: a failure is not retried within the poll.
    EXPECT_EQ(s_standIn->requests().size(), 1);
}

} // namespace
