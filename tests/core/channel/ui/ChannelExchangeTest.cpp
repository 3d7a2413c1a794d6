// Requests against the storefront stand-in: the reply table end to end, the
// request as the storefront receives it, repeats, refusals and transport failures.
#include "ChannelFixture.h"

#include "platform/Win1251.h"
#include "platform/Zip.h"
#include "tests/support/OnceSent.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QWidget>

using namespace Qt::StringLiterals;
using platform::MessageKind;
using testsupport::ScriptedReply;

namespace {

const QByteArray kName32 = "d41d8cd98f00b204e9800998ecf8427e";

class Exchange : public channeltest::StandInFixture<>
{
};

struct ReplyRow
{
    const char *label;
    ScriptedReply reply;
    QString errorCode;
    QString answer;
    QString logAnswer; // the answer line after "Answer => " (a failure's reason in <>)
    QString message;   // the box the user sees; empty: none
    MessageKind kind = MessageKind::Error;
};

void PrintTo(const ReplyRow &row, std::ostream *os)
{
    *os << row.label;
}

class ReplyTable : public channeltest::StandInFixture<>, public ::testing::WithParamInterface<ReplyRow>
{
};

TEST_P(ReplyTable, EndsWithTheRowsErrorCodeAnswerLogLineAndMessage)
{
    const ReplyRow &row = GetParam();
    // The window that makes the request, by its server button.
    QWidget requester;
    requester.setWindowTitle(u"Обновление данных на сервере"_s);
    QToolButton serverButton(&requester);
    services().takeChannel(&serverButton);
    const core::channel::Reply reply = exchange(row.reply);

    EXPECT_EQ(reply.errorCode, row.errorCode);
    EXPECT_EQ(reply.answer, row.answer);
    const QStringList lines = channeltest::logLines(*view);
    ASSERT_GE(lines.size(), 2) << logPage()->toPlainText().toStdString();
    EXPECT_EQ(lines.first(), u"[t] Request => Command: [TEST]"_s);
    EXPECT_EQ(logPage()->toPlainText().section(u"Answer => "_s, 1), row.logAnswer);

    const auto &messages = responder().messages();
    if (row.message.isEmpty()) {
        EXPECT_TRUE(messages.isEmpty()) << responder().describe().toStdString();
    } else {
        ASSERT_EQ(messages.size(), 1) << responder().describe().toStdString();
        EXPECT_EQ(messages[0].kind, row.kind);
        EXPECT_EQ(messages[0].caption, u"Обновление данных на сервере"_s) << "the window's, not the log's";
        EXPECT_EQ(messages[0].text, row.message);
    }
}

const QString kUnknown = u"Неопознаный ответ сервера!"_s;
const QString kNoAnswer = u"Сервер не отвечает. Повторить запрос?"_s;

ScriptedReply withStatus(int status)
{
    ScriptedReply r = ScriptedReply::raw("QUERY_EXECUTE");
    r.status = status;
    return r;
}

ScriptedReply dropped()
{
    ScriptedReply r = ScriptedReply::raw("QUERY_EXECUTE and more text that never arrives");
    r.drop = true;
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Storefront, ReplyTable,
    ::testing::Values(
        ReplyRow{"wrong_password", ScriptedReply::raw("WRONG_PASSWORD"), u"WrongPassword"_s, kUnknown,
                 u"WRONG_PASSWORD"_s, u"Ошибка идентификации! Проверьте пароль."_s},
        ReplyRow{"wrong_password_line_break", ScriptedReply::raw("WRONG_PASSWORD\n"), u"UnknowAnswer"_s,
                 kUnknown, u"WRONG_PASSWORD\n"_s, kUnknown},
        ReplyRow{
            "wrong_cwd", ScriptedReply::raw("WRONG_CWD"), u"WrongCWD"_s, kUnknown, u"WRONG_CWD"_s,
            u"Неверно указан путь к магазину на сервере!\nПроверьте параметры подключения магазина на сервере."_s},
        ReplyRow{"shop_is_lock", ScriptedReply::raw("SHOP_IS_LOCK"), u"ShopIsLock"_s, kUnknown,
                 u"SHOP_IS_LOCK"_s, u"Магазин временно заблокирован! Идет обновление данных..."_s},
        ReplyRow{"ip_blocked", ScriptedReply::raw("IP_BLOCKED"), u"IPBlocked"_s, kUnknown, u"IP_BLOCKED"_s,
                 u"Управление магазином с вашего IP-адреса неразрешено!"_s},
        ReplyRow{"sql_error", ScriptedReply::raw("SQL_ERROR Duplicate entry '7' for key 1"), u"SqlError"_s,
                 u"Duplicate entry '7' for key 1"_s, u"SQL_ERROR Duplicate entry '7' for key 1"_s,
                 u"Ошибка в SQL-запросе: Duplicate entry '7' for key 1"_s},
        ReplyRow{"php_error_cp1251", ScriptedReply::raw("PHP_ERROR\n\xcd\xe5\xf2 \xf4\xe0\xe9\xeb\xe0"),
                 u"PHPError"_s, u"Нет файла"_s, u"PHP_ERROR\nНет файла"_s,
                 u"Ошибка при выполнении скрипта: Нет файла"_s},
        ReplyRow{"query_execute", ScriptedReply::raw("QUERY_EXECUTE"), QString(), u"QUERY_EXECUTE"_s,
                 u"QUERY_EXECUTE"_s, QString()},
        ReplyRow{"return_value", ScriptedReply::raw("RETURN_VALUE <a n=\"\xc8\"/>"), QString(),
                 u"<a n=\"И\"/>"_s, u"RETURN_VALUE <a n=\"И\"/>"_s, QString()},
        ReplyRow{"return_value_alone", ScriptedReply::raw("RETURN_VALUE"), QString(), QString(),
                 u"RETURN_VALUE"_s, QString()},
        // A document: its reader parses answerBytes, no text is made of it.
        ReplyRow{"zip_result", ScriptedReply::zipResult(kName32, "<rows><r id=\"1\"/></rows>"), QString(),
                 QString(), u"ZIP_RESULT"_s, QString()},
        ReplyRow{
            "zip_result_broken", ScriptedReply::brokenZipResult(kName32), u"WrongZip"_s, kUnknown,
            u"WRONG_ZIP_RESULT"_s,
            u"По HTTP:80 был получен \"битый\" zip-архив!\nОбратитесь к администратору сервера для выяснения причины!"_s},
        ReplyRow{"unknown", ScriptedReply::raw("<html>Not a token</html>"), u"UnknowAnswer"_s, kUnknown,
                 u"<html>Not a token</html>"_s, kUnknown},
        ReplyRow{"empty_body", ScriptedReply::raw(""), u"UnknowAnswer"_s, kUnknown, QString(), kUnknown},
        ReplyRow{"http_error_status", withStatus(500), u"NoAnswer"_s, kNoAnswer,
                 u"<HTTP 500 Internal Server Error>"_s, kNoAnswer, MessageKind::YesNo},
        ReplyRow{"redirect_is_not_followed", withStatus(302), u"NoAnswer"_s, kNoAnswer, u"<HTTP 302 Found>"_s,
                 kNoAnswer, MessageKind::YesNo},
        ReplyRow{"dropped_connection", dropped(), u"NoAnswer"_s, kNoAnswer, u"<Connection closed>"_s,
                 kNoAnswer, MessageKind::YesNo}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Exchange, TheStorefrontReceivesThePartsInOrderByteForByte)
{
    const QString folder = testsupport::freshDir(u"data"_s);
    const QString dataPath = folder + u"/пакет 1.zip"_s;
    static const char raw[] = "PK\x03\x04\x00\xff\r\n--not-a-boundary";
    const QByteArray dataBytes(raw, sizeof raw - 1);
    {
        QFile f(dataPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dataBytes);
    }
    testsupport::StandInOptions options;
    options.password = u"Пароль №1"_s;
    testsupport::StandIn storefront(options);
    ASSERT_TRUE(storefront.isRunning());
    connection.url = storefront.baseUrl();
    connection.password = u"Пароль №1"_s;
    storefront.queue(ScriptedReply::raw("QUERY_EXECUTE"));
    core::channel::Request sent = request(u"DO_INSTRUCTIONS"_s);
    sent.fields.values = u"name=Ёлка;price=1 234,50;sign=€"_s;
    sent.fields.dataFile = dataPath;
    sent.fields.stringData = u"<KORVEXSHOP Version=\"5.4.0\"><a t=\"Привет\"/></KORVEXSHOP>"_s;
    const core::channel::Reply reply = send(sent);
    ASSERT_EQ(reply.errorCode, QString()) << reply.answer.toStdString();

    const auto requests = storefront.requests();
    ASSERT_EQ(requests.size(), 1);
    const auto &r = requests[0];
    EXPECT_EQ(r.error, QString()) << "the stand-in reads multipart strictly";
    EXPECT_EQ(r.script, u"/admin/test.php"_s);
    EXPECT_EQ(r.headers.value(u"accept"_s), u"text/html, */*"_s);
    EXPECT_EQ(r.headers.value(u"user-agent"_s), u"Mozilla/3.0 (compatible; Indy Library)"_s);
    EXPECT_TRUE(r.contentType.startsWith(u"multipart/form-data; boundary="_s)) << r.contentType.toStdString();
    EXPECT_FALSE(r.headers.contains(u"cookie"_s));
    ASSERT_EQ(r.partNames(), (QList<QByteArray>{"code", "command", "values", "data_file", "string_file"}));

    EXPECT_EQ(r.parts[0].content, QByteArray("\xcf\xe0\xf0\xee\xeb\xfc \xb9\x31"));
    EXPECT_EQ(r.parts[0].headerLines, QList<QByteArray>{"Content-Disposition: form-data; name=\"code\""});
    EXPECT_EQ(r.parts[1].content, QByteArray("DO_INSTRUCTIONS"));
    EXPECT_EQ(r.parts[2].content, QByteArray("name=\xa8\xeb\xea\xe0;price=1 234,50;sign=\x88"));
    EXPECT_EQ(r.parts[2].headerLines, QList<QByteArray>{"Content-Disposition: form-data; name=\"values\""});

    EXPECT_EQ(r.parts[3].content, dataBytes);
    EXPECT_EQ(r.parts[3].headerLines,
              (QList<QByteArray>{"Content-Disposition: form-data; name=\"data_file\"; filename=\"" +
                                     platform::Win1251::encode(dataPath) + '"',
                                 "Content-Type: application/msword"}));
    EXPECT_EQ(r.parts[4].contentType, QByteArray("application/msword"));
    EXPECT_TRUE(r.parts[4].fileName.value_or(QByteArray()).endsWith("/Temp/TempZipFile.zip"));
    EXPECT_EQ(r.stringFileEntries, QStringList{u"SomeData.xml"_s});
    EXPECT_EQ(r.someData.value_or(QByteArray()),
              QByteArray("<KORVEXSHOP Version=\"5.4.0\"><a t=\"\xcf\xf0\xe8\xe2\xe5\xf2\"/></KORVEXSHOP>"));

    EXPECT_EQ(
        channeltest::logLines(*view).first(),
        u"[t] Request => Command: [DO_INSTRUCTIONS] + Values: [name=Ёлка;price=1 234,50;sign=€] + File: [пакет 1.zip] + String data zipped to file"_s);
}

TEST_F(Exchange, ValuesWithoutCommandSendCodeAndValuesOnly)
{
    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    core::channel::Request valuesOnly = request(QString());
    valuesOnly.fields.values = u"id=5"_s;
    send(valuesOnly);
    ASSERT_EQ(standIn().requests().size(), 1);
    EXPECT_EQ(standIn().requests()[0].partNames(), (QList<QByteArray>{"code", "values"}));
    EXPECT_EQ(channeltest::logLines(*view).first(), u"[t] Request => + Values: [id=5]"_s);
}

TEST_F(Exchange, HiddenValuesAreSentButNotLogged)
{
    standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
    core::channel::Request hidden = request(u"SET_SETTINGS"_s);
    hidden.fields.showValues = false;
    hidden.fields.values = u"smtp_pass=hunter2"_s;
    send(hidden);
    ASSERT_EQ(standIn().requests().size(), 1);
    EXPECT_EQ(standIn().requests()[0].part("values")->content, QByteArray("smtp_pass=hunter2"));
    EXPECT_FALSE(logPage()->toPlainText().contains(u"hunter2"_s));
    EXPECT_EQ(channeltest::logLines(*view).first(), u"[t] Request => Command: [SET_SETTINGS]"_s);
}

TEST_F(Exchange, NoToTheRepeatQuestionKeepsNoAnswer)
{
    standIn().queue(withStatus(503));
    responder().expectAnswer(platform::Answer::No);
    const core::channel::Reply reply = send(u"PING"_s);
    EXPECT_EQ(reply.errorCode, u"NoAnswer"_s);
    EXPECT_EQ(reply.answer, kNoAnswer);
    EXPECT_EQ(standIn().requests().size(), 1);
    EXPECT_TRUE(responder().scriptUsed());
}

TEST_F(Exchange, YesToTheRepeatQuestionSendsTheIdenticalRequestOnce)
{
    standIn().queue({withStatus(503), ScriptedReply::raw("RETURN_VALUE ok")});
    responder().expectAnswer(platform::Answer::Yes);
    core::channel::Request ping = request(u"PING"_s);
    ping.fields.values = u"a=1"_s;
    ping.fields.stringData = u"<x/>"_s;
    const core::channel::Reply reply = send(ping);

    EXPECT_EQ(reply.errorCode, QString());
    EXPECT_EQ(reply.answer, u"ok"_s);
    const auto requests = standIn().requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].partNames(), requests[1].partNames());
    for (const QByteArray name : {"code", "command", "values"})
        EXPECT_EQ(requests[0].part(name)->content, requests[1].part(name)->content) << name.constData();
    EXPECT_EQ(requests[1].someData, requests[0].someData);
    EXPECT_EQ(channeltest::logLines(*view),
              (QStringList{u"[t] Request => Command: [PING] + Values: [a=1] + String data zipped to file"_s,
                           u"[t] Answer => <HTTP 503 Service Unavailable>"_s,
                           u"[t] Request => Command: [PING] + Values: [a=1] + String data zipped to file"_s,
                           u"[t] Answer => RETURN_VALUE ok"_s}));
    EXPECT_EQ(responder().messages().size(), 1);
}

TEST_F(Exchange, ARequestStartedWhileOneWaitsIsRefused)
{
    ScriptedReply slow = ScriptedReply::raw("QUERY_EXECUTE");
    slow.delayMs = 600;
    standIn().queue(slow);
    QString nestedCode;
    bool busyDuringWait = false;
    testsupport::onceSent(*requestChannel, view.get(), [&] {
        busyDuringWait = requestChannel->isBusy();
        nestedCode = send(u"SECOND"_s).errorCode;
    });
    const core::channel::Reply reply = send(u"FIRST"_s);

    EXPECT_TRUE(busyDuringWait);
    EXPECT_EQ(nestedCode, u"ChannelBusy"_s);
    EXPECT_EQ(reply.errorCode, QString()) << "the first request keeps its own outcome";
    EXPECT_EQ(reply.answer, u"QUERY_EXECUTE"_s);
    const auto requests = standIn().requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].part("command")->content, QByteArray("FIRST"));
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].text, u"Дождитесь завершения предыдущего запроса к серверу!"_s);
    EXPECT_EQ(channeltest::logLines(*view).size(), 2)
        << "the refused request sent nothing and logged nothing";
}

TEST_F(Exchange, ASilentFailureShowsNothingAndAsksNothing)
{
    standIn().queue(withStatus(500));
    core::channel::Request silent = request(u"PING"_s);
    silent.silent = true;
    EXPECT_EQ(send(silent).errorCode, u"NoAnswer"_s);
    EXPECT_TRUE(responder().messages().isEmpty());
    EXPECT_EQ(standIn().requests().size(), 1);
}

TEST_F(Exchange, AReplySlowerThanTheReadTimeoutIsNoAnswer)
{
    ScriptedReply slow = ScriptedReply::raw("QUERY_EXECUTE");
    slow.delayMs = 3000;
    standIn().queue(slow);
    requestChannel->setReadTimeout(std::chrono::milliseconds(300));
    core::channel::Request silent = request(u"PING"_s);
    silent.silent = true;
    EXPECT_EQ(send(silent).errorCode, u"NoAnswer"_s);
}

TEST_F(Exchange, AnUnreadableDataFileIsNoAnswerWithoutARequestLine)
{
    core::channel::Request unpack = request(u"UNPACK_FILES"_s);
    unpack.fields.dataFile = testsupport::freshDir(u"none"_s) + u"/missing.zip"_s;
    EXPECT_EQ(send(unpack).errorCode, u"NoAnswer"_s);
    EXPECT_TRUE(standIn().requests().isEmpty());
    const QStringList lines = channeltest::logLines(*view);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(u"[t] Answer => <Не удается открыть файл"_s)) << "the reason is logged";
    EXPECT_TRUE(lines[0].contains(u"missing.zip"_s));
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].kind, MessageKind::YesNo);
}

// The address is the shop address and the script path joined as they are; Qt's
// HTTP layer then sends "//" as "/", which web servers resolve alike anyway.
TEST_F(Exchange, AShopInASubFolderAndATrailingSlashStillReachTheScript)
{
    for (const QString &shop : QStringList{standIn().baseUrl() + u"/"_s, standIn().baseUrl() + u"/shop"_s}) {
        standIn().reset();
        connection.url = shop;
        standIn().queue(ScriptedReply::raw("QUERY_EXECUTE"));
        EXPECT_EQ(send(u"PING"_s).errorCode, QString()) << shop.toStdString();
        ASSERT_EQ(standIn().requests().size(), 1);
        EXPECT_EQ(standIn().requests()[0].script, u"/admin/test.php"_s);
    }
    EXPECT_EQ(standIn().requests()[0].target, u"/shop/admin/test.php"_s);
}

TEST_F(Exchange, AnAddressThatIsNotHttpIsNeverFetched)
{
    connection.url = u"file:///etc"_s;
    core::channel::Request silent = request(u"PING"_s);
    silent.silent = true;
    EXPECT_EQ(send(silent).errorCode, u"NoAnswer"_s);
}

TEST_F(Exchange, AZipFileIsSavedWhereTheUserSays)
{
    const QString target = testsupport::freshDir(u"save"_s) + u"/backup.zip"_s;
    responder().queueFileName(target);
    standIn().queue(ScriptedReply::zipFile("Data.xml", "<KORVEXSHOP/>"));
    core::channel::Request backup = request(u"GET_BACKUP"_s);
    backup.saveFileName = u"Server_2024_01_31.zip"_s;
    EXPECT_EQ(send(backup).errorCode, QString());
    EXPECT_EQ(channeltest::logLines(*view).last(), u"[t] Answer => ZIP_FILE"_s);
    ASSERT_EQ(responder().fileDialogs().size(), 1);
    const auto &request = responder().fileDialogs()[0].request;
    EXPECT_EQ(request.caption, u"Имя файла архива"_s);
    EXPECT_EQ(QFileInfo(request.directory).fileName(), u"Server_2024_01_31.zip"_s);
    EXPECT_EQ(request.defaultSuffix, u"zip"_s);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(platform::Zip::readEntry(saved.readAll(), u"Data.xml"_s), QByteArray("<KORVEXSHOP/>"));
}

// A name from the server never picks the folder, and an existing file is
// replaced only after the user said Yes.
TEST_F(Exchange, AServerSuppliedNameProposesOnlyAFileNameAndReplacingAsks)
{
    const QString target = testsupport::freshDir(u"save-ask"_s) + u"/Templ.zip"_s;
    testsupport::writeFile(target, "the user's own archive");
    responder().queueFileName(target);
    responder().expectAnswer(platform::Answer::No);
    standIn().queue(ScriptedReply::zipFile("Data.xml", "<KORVEXSHOP/>"));
    core::channel::Request download = request(u"DOWNLOAD_TEMPLATES"_s);
    download.saveFileName = QFileInfo(target).absolutePath() + u"/../..\\evil\\Templ.zip"_s;
    send(download);
    ASSERT_EQ(responder().fileDialogs().size(), 1);
    const QString proposed = responder().fileDialogs()[0].request.directory;
    EXPECT_EQ(QFileInfo(proposed).fileName(), u"Templ.zip"_s);
    EXPECT_NE(QFileInfo(proposed).absolutePath(), QFileInfo(target).absolutePath());
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].text, u"Файл с таким именем уже существует перезаписать?"_s);
    EXPECT_EQ(testsupport::readFile(target), "the user's own archive");
}

TEST_F(Exchange, ACancelledZipFileDialogStillSucceeds)
{
    standIn().queue(ScriptedReply::zipFile("Data.xml", "<KORVEXSHOP/>"));
    EXPECT_EQ(send(u"GET_BACKUP"_s).errorCode, QString());
    EXPECT_EQ(responder().fileDialogs().size(), 1);
    EXPECT_TRUE(responder().messages().isEmpty());
}

TEST_F(Exchange, AZipFileThatCannotBeWrittenIsReported)
{
    responder().queueFileName(testsupport::freshDir(u"gone"_s) + u"/no/such/folder/a.zip"_s);
    standIn().queue(ScriptedReply::zipFile("Data.xml", "<KORVEXSHOP/>"));
    EXPECT_EQ(send(u"GET_BACKUP"_s).errorCode, u"FileNotSaved"_s) << "a caller must not report success";
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(responder().messages()[0].text.contains(u"a.zip"_s));
    EXPECT_FALSE(QGuiApplication::overrideCursor()) << "the busy cursor is gone";
}

TEST_F(Exchange, TheServerButtonShowsBusyWhileTheRequestWaits)
{
    QToolButton button;
    QToolButton later;
    view->StatusButton = &button;
    ScriptedReply slow = ScriptedReply::raw("QUERY_EXECUTE");
    slow.delayMs = 300;
    standIn().queue(slow);
    QVariant during;
    bool cursorDuring = false;
    testsupport::onceSent(*requestChannel, view.get(), [&] {
        during = button.property("indicator");
        cursorDuring = QGuiApplication::overrideCursor() != nullptr;
        // Another window takes the channel meanwhile: this request's button
        // still goes back to idle, and the other one is left alone.
        view->StatusButton = &later;
    });
    send(u"PING"_s);
    EXPECT_EQ(during.toInt(), 9);
    EXPECT_TRUE(cursorDuring);
    EXPECT_EQ(button.property("indicator").toInt(), 8);
    EXPECT_FALSE(later.property("indicator").isValid());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

// A box the channel shows carries the caption of the window that made the
// request: the one whose server button shows it, else the one the user is in
// (a second request refused while one waits), else the program's.
TEST_F(Exchange, BoxesCarryTheCaptionOfTheWindowThatMadeTheRequest)
{
    const QString program = platform::Messages::programCaption();
    platform::Messages::setProgramCaption(u"Korvex Shop"_s);
    const auto restore = qScopeGuard([&] { platform::Messages::setProgramCaption(program); });

    connection.password = u"guess"_s;
    EXPECT_EQ(send(u"ECHO"_s).errorCode, u"WrongPassword"_s);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].caption, u"Korvex Shop"_s) << "no window: the program's";

    responder().reset();
    connection.password = u"secret"_s;
    QWidget desk;
    desk.setWindowTitle(u"Менеджер заказов"_s);
    desk.show();
    desk.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desk));
    ScriptedReply slow = ScriptedReply::raw("QUERY_EXECUTE");
    slow.delayMs = 300;
    standIn().queue(slow);
    testsupport::onceSent(*requestChannel, view.get(), [&] { send(u"SECOND"_s); });
    EXPECT_TRUE(send(u"FIRST"_s).ok());
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].text, u"Дождитесь завершения предыдущего запроса к серверу!"_s);
    EXPECT_EQ(responder().messages()[0].caption, u"Менеджер заказов"_s);
}

// The window whose server button took the channel made the request: its boxes
// stand over it under its caption, whichever window the user is in meanwhile.
TEST_F(Exchange, BoxesStandOverTheWindowWhoseButtonTookTheChannel)
{
    QWidget desk;
    desk.setWindowTitle(u"Менеджер заказов"_s);
    auto *button = new QToolButton(&desk);
    desk.show();
    QWidget other;
    other.setWindowTitle(u"Каталог товаров"_s);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    services().takeChannel(button);

    connection.password = u"guess"_s;
    EXPECT_EQ(send(u"ECHO"_s).errorCode, u"WrongPassword"_s);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].caption, u"Менеджер заказов"_s);
    EXPECT_EQ(responder().messages()[0].owner, &desk);
}

TEST_F(Exchange, TheWrongPasswordIsRejectedByTheStorefront)
{
    connection.password = u"guess"_s;
    EXPECT_EQ(send(u"ECHO"_s).errorCode, u"WrongPassword"_s);
}

} // namespace
