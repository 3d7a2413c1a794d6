// The request channel's pure parts: reply classification under every program's
// policy, the multipart body byte for byte, log lines, address and proxy rules.
#include "QtPrinters.h"

#include "core/channel/ChannelPolicy.h"
#include "core/channel/ChannelRequest.h"
#include "core/channel/ConnectionSettings.h"
#include "core/channel/MultipartBody.h"
#include "core/channel/ReplyClassifier.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "platform/Zip.h"
#include "tests/core/channel/TypedCredentials.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core::channel;

namespace {

const QByteArray kName32 = "0123456789abcdef0123456789abcdef";

QByteArray zipResult(const QByteArray &name, const QByteArray &entryName, const QByteArray &content)
{
    return "ZIP_RESULT" + name +
           platform::Zip::zipToMemory({platform::Zip::Entry{QString::fromLatin1(entryName), content, {}}});
}

struct ClassifyCase
{
    const char *label;
    QByteArray body;
    QString errorCode;
    QString answer;
    QString logText;
};

void PrintTo(const ClassifyCase &c, std::ostream *os)
{
    *os << c.label;
}

class ClassifyVendbase : public ::testing::TestWithParam<ClassifyCase>
{
};

TEST_P(ClassifyVendbase, GivesTheReplysErrorCodeAnswerAndLogText)
{
    const ClassifyCase &c = GetParam();
    const ClassifiedReply r = classifyReply(c.body, ChannelPolicy::vendbase());
    EXPECT_EQ(r.errorCode, c.errorCode);
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.logText, c.logText);
}

const QString kUnknown = u"Неопознаный ответ сервера!"_s;

INSTANTIATE_TEST_SUITE_P(
    ReplyTable, ClassifyVendbase,
    ::testing::Values(
        ClassifyCase{"wrong password", "WRONG_PASSWORD", u"WrongPassword"_s, kUnknown, u"WRONG_PASSWORD"_s},
        ClassifyCase{"wrong cwd", "WRONG_CWD", u"WrongCWD"_s, kUnknown, u"WRONG_CWD"_s},
        ClassifyCase{"shop locked", "SHOP_IS_LOCK", u"ShopIsLock"_s, kUnknown, u"SHOP_IS_LOCK"_s},
        ClassifyCase{"ip blocked", "IP_BLOCKED", u"IPBlocked"_s, kUnknown, u"IP_BLOCKED"_s},
        ClassifyCase{"token with line break", "WRONG_PASSWORD\r\n", u"UnknowAnswer"_s, kUnknown,
                     u"WRONG_PASSWORD\r\n"_s},
        ClassifyCase{"token with blank", "QUERY_EXECUTE ", u"UnknowAnswer"_s, kUnknown, u"QUERY_EXECUTE "_s},
        ClassifyCase{"token in lower case", "query_execute", u"UnknowAnswer"_s, kUnknown, u"query_execute"_s},
        ClassifyCase{"empty body", "", u"UnknowAnswer"_s, kUnknown, QString()},
        ClassifyCase{"sql error", "SQL_ERROR\nDuplicate entry '5'", u"SqlError"_s, u"Duplicate entry '5'"_s,
                     u"SQL_ERROR\nDuplicate entry '5'"_s},
        ClassifyCase{"sql error in cp1251", "SQL_ERROR:\xce\xf8\xe8\xe1\xea\xe0", u"SqlError"_s, u"Ошибка"_s,
                     u"SQL_ERROR:Ошибка"_s},
        ClassifyCase{"sql error without message", "SQL_ERROR", u"SqlError"_s, QString(), u"SQL_ERROR"_s},
        ClassifyCase{"php error", "PHP_ERROR Fatal", u"PHPError"_s, u"Fatal"_s, u"PHP_ERROR Fatal"_s},
        ClassifyCase{"query execute", "QUERY_EXECUTE", QString(), u"QUERY_EXECUTE"_s, u"QUERY_EXECUTE"_s},
        ClassifyCase{"return value", "RETURN_VALUE\n<r a=\"1\"/>", QString(), u"<r a=\"1\"/>"_s,
                     u"RETURN_VALUE\n<r a=\"1\"/>"_s},
        ClassifyCase{"return value alone", "RETURN_VALUE", QString(), QString(), u"RETURN_VALUE"_s},
        ClassifyCase{"return value and separator", "RETURN_VALUE;", QString(), QString(), u"RETURN_VALUE;"_s},
        // A result is a document: its reader parses the bytes (see below).
        ClassifyCase{"zip result", zipResult(kName32, kName32 + ".xml", "<d>\xc4\xe0</d>"), QString(),
                     QString(), u"ZIP_RESULT"_s},
        ClassifyCase{"zip result without its entry", zipResult(kName32, "other.xml", "<d/>"), u"WrongZip"_s,
                     kUnknown, u"WRONG_ZIP_RESULT"_s},
        ClassifyCase{"zip result damaged", "ZIP_RESULT" + kName32 + "PK\x03\x04garbage", u"WrongZip"_s,
                     kUnknown, u"WRONG_ZIP_RESULT"_s},
        ClassifyCase{"zip result too short", "ZIP_RESULT0123", u"WrongZip"_s, kUnknown,
                     u"WRONG_ZIP_RESULT"_s},
        ClassifyCase{"zip file", "ZIP_FILEPK\x03\x04", QString(), kUnknown, u"ZIP_FILE"_s}),
    [](const auto &info) {
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ClassifyReply, ZipFileCarriesTheBytesAfterTheToken)
{
    const ClassifiedReply r = classifyReply("ZIP_FILEabc\0def", ChannelPolicy::vendbase());
    EXPECT_TRUE(r.isZipFile);
    EXPECT_EQ(r.zipFileData, QByteArray("abc"));
    const QByteArray withNul("ZIP_FILEab\0cd", 13);
    EXPECT_EQ(classifyReply(withNul, ChannelPolicy::vendbase()).zipFileData, QByteArray("ab\0cd", 5));
}

TEST(ClassifyReply, AnswerBytesKeepTheServersBytes)
{
    const QByteArray value = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xc0\x98</a>";
    const ClassifiedReply r = classifyReply("RETURN_VALUE\n" + value, ChannelPolicy::vendbase());
    EXPECT_EQ(r.answerBytes, value);
    EXPECT_EQ(
        classifyReply(zipResult(kName32, kName32 + ".xml", value), ChannelPolicy::vendbase()).answerBytes,
        value);
    // The caller's body stays whole when it keeps a copy of its own.
    const QByteArray body = "RETURN_VALUE\n" + value;
    EXPECT_EQ(classifyReply(body, ChannelPolicy::vendbase()).answerBytes, value);
    EXPECT_TRUE(body.startsWith("RETURN_VALUE\n<?xml"));
}

// A reply of megabytes in one line would stall the log window for minutes.
TEST(ClassifyReply, ALongReplyIsCutInTheLogButWholeInTheAnswer)
{
    const QByteArray value(300 * 1024, '\xc0');
    const ClassifiedReply r = classifyReply("RETURN_VALUE\n" + value, ChannelPolicy::vendbase());
    EXPECT_EQ(r.answer.size(), value.size());
    EXPECT_EQ(r.answerBytes, value);
    EXPECT_EQ(r.logText.size(), kLogBytesLimit + u" ... (+241677 байт)"_s.size());
    EXPECT_TRUE(r.logText.startsWith(u"RETURN_VALUE\nААА"_s));
    EXPECT_TRUE(r.logText.endsWith(u"А ... (+241677 байт)"_s)) << "13 + 300 KiB - 64 KiB bytes left out";
    const QByteArray shortBody = "RETURN_VALUE\n" + QByteArray(100, 'x');
    EXPECT_EQ(classifyReply(shortBody, ChannelPolicy::vendbase()).logText, QString::fromLatin1(shortBody));
}

// The agent understands only the replies its two commands can bring.
TEST(ClassifyReply, VendwatchTreatsTokensItDoesNotKnowAsUnknown)
{
    const ChannelPolicy watch = ChannelPolicy::vendwatch();
    for (const QByteArray &body :
         {QByteArray("SHOP_IS_LOCK"), QByteArray("RETURN_VALUE\nx"), QByteArray("ZIP_FILEPK")}) {
        const ClassifiedReply r = classifyReply(body, watch);
        EXPECT_EQ(r.errorCode, u"UnknowAnswer"_s) << body.constData();
        EXPECT_EQ(r.answer, kUnknown);
        EXPECT_FALSE(r.isZipFile);
    }
    EXPECT_EQ(classifyReply("QUERY_EXECUTE", watch).errorCode, QString());
    EXPECT_EQ(classifyReply("WRONG_CWD", watch).errorCode, u"WrongCWD"_s);
    EXPECT_EQ(classifyReply(zipResult(kName32, kName32 + ".xml", "<x/>"), watch).answerBytes,
              QByteArray("<x/>"));
}

TEST(ChannelPolicy, ProgramsDifferOnlyWhereTheyShould)
{
    const ChannelPolicy base = ChannelPolicy::vendbase();
    EXPECT_TRUE(base.askToRepeat);
    EXPECT_FALSE(base.trayWhenHidden);
    EXPECT_EQ(noAnswerReply(base).answer, u"Сервер не отвечает. Повторить запрос?"_s);
    EXPECT_EQ(base.failureMessage(u"NoAnswer"_s, {}), u"Сервер не отвечает. Повторить запрос?"_s);

    const ChannelPolicy clerk = ChannelPolicy::vendclerk();
    EXPECT_TRUE(clerk.sendLogin);
    EXPECT_TRUE(clerk.askToRepeat);
    EXPECT_EQ(clerk.failureMessage(u"WrongPassword"_s, {}),
              u"Ошибка идентификации! Проверьте логин и пароль."_s);

    for (const ChannelPolicy &tray : {ChannelPolicy::vendwatch(), ChannelPolicy::vendcrawl()}) {
        EXPECT_FALSE(tray.askToRepeat);
        EXPECT_TRUE(tray.trayWhenHidden);
        EXPECT_EQ(tray.failureMessage(u"NoAnswer"_s, {}), u"Сервер не отвечает..."_s);
    }
    EXPECT_EQ(noAnswerReply(ChannelPolicy::vendwatch()).answer, QString());
    EXPECT_EQ(ChannelPolicy::vendwatch().stringFileName, u"AgentTempZipFile.zip"_s);
}

TEST(ChannelPolicy, FailureMessagesAreTheFixedTexts)
{
    const ChannelPolicy p = ChannelPolicy::vendbase();
    EXPECT_EQ(p.failureMessage(u"WrongPassword"_s, {}), u"Ошибка идентификации! Проверьте пароль."_s);
    EXPECT_EQ(
        p.failureMessage(u"WrongCWD"_s, {}),
        u"Неверно указан путь к магазину на сервере!\nПроверьте параметры подключения магазина на сервере."_s);
    EXPECT_EQ(
        p.failureMessage(u"WrongZip"_s, {}),
        u"По HTTP:80 был получен \"битый\" zip-архив!\nОбратитесь к администратору сервера для выяснения причины!"_s);
    EXPECT_EQ(p.failureMessage(u"ShopIsLock"_s, {}),
              u"Магазин временно заблокирован! Идет обновление данных..."_s);
    EXPECT_EQ(p.failureMessage(u"IPBlocked"_s, {}),
              u"Управление магазином с вашего IP-адреса неразрешено!"_s);
    EXPECT_EQ(p.failureMessage(u"SqlError"_s, u"duplicate"_s), u"Ошибка в SQL-запросе: duplicate"_s);
    EXPECT_EQ(p.failureMessage(u"PHPError"_s, u"fatal"_s), u"Ошибка при выполнении скрипта: fatal"_s);
    EXPECT_EQ(p.failureMessage(u"UnknowAnswer"_s, {}), u"Неопознаный ответ сервера!"_s);
}

TEST(MultipartBody, IsByteExact)
{
    MultipartBody body("BND");
    body.addField("code", "p\xe0ss");
    body.addField("values", "a=1&b=%20");
    body.addFile("data_file", "/tmp/x \"y\"\r\n.zip", "application/msword", QByteArray("\x00\x01\r\n", 4));
    const QByteArray expected =
        "--BND\r\n"
        "Content-Disposition: form-data; name=\"code\"\r\n"
        "\r\n"
        "p\xe0ss\r\n"
        "--BND\r\n"
        "Content-Disposition: form-data; name=\"values\"\r\n"
        "\r\n"
        "a=1&b=%20\r\n"
        "--BND\r\n"
        "Content-Disposition: form-data; name=\"data_file\"; filename=\"/tmp/x %22y%22%0D%0A.zip\"\r\n"
        "Content-Type: application/msword\r\n"
        "\r\n" +
        QByteArray("\x00\x01\r\n", 4) +
        "\r\n"
        "--BND--\r\n";
    EXPECT_EQ(body.toBytes(), expected);
    EXPECT_EQ(body.contentType(), QByteArray("multipart/form-data; boundary=BND"));
    const QByteArray masked = body.toMaskedBytes({"code"});
    EXPECT_FALSE(masked.contains("p\xe0ss"));
    EXPECT_TRUE(masked.contains("\r\n\r\n********\r\n--BND"));
}

// A file part read from disk while it is sent gives the same bytes as the body
// built in memory, whatever the file's size and however the reader moves.
TEST(MultipartBody, TheStreamedBodyEqualsTheBodyInMemory)
{
    const QString dir = testsupport::freshDir(u"multipart"_s);
    for (const int size : {0, 1, 16383, 16384, 1000003}) {
        QByteArray content(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            content[i] = char((i * 131 + size) & 0xFF);
        const QString path = dir + u"/data-"_s + QString::number(size) + u".bin"_s;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        MultipartBody streamed("BND");
        streamed.addField("command", "UPLOAD");
        streamed.addFileFromDisk("data_file", path.toUtf8(), "application/octet-stream", path);
        MultipartBody inMemory("BND");
        inMemory.addField("command", "UPLOAD");
        inMemory.addFile("data_file", path.toUtf8(), "application/octet-stream", content);
        const QByteArray expected = inMemory.toBytes();
        ASSERT_TRUE(streamed.hasDiskParts());
        EXPECT_EQ(streamed.toBytes(), expected) << size;

        const std::unique_ptr<QIODevice> device = streamed.toDevice();
        ASSERT_TRUE(device && device->isOpen()) << size;
        EXPECT_EQ(device->size(), expected.size()) << size;
        // Odd chunk sizes cross the part boundaries at every place.
        QByteArray read;
        for (int chunk = 1; !device->atEnd(); chunk = chunk * 7 % 9973 + 1)
            read += device->read(chunk);
        EXPECT_EQ(read, expected) << size;
        // Going back, as Qt does when it resends a body, reads the same again.
        ASSERT_TRUE(device->seek(expected.size() / 2));
        EXPECT_EQ(device->readAll(), expected.mid(expected.size() / 2)) << size;
        ASSERT_TRUE(device->seek(0));
        EXPECT_EQ(device->readAll(), expected) << size;
    }
}

TEST(MultipartBody, BoundariesAreFreshAndLong)
{
    const QByteArray a = MultipartBody::randomBoundary();
    EXPECT_NE(a, MultipartBody::randomBoundary());
    EXPECT_GE(a.size(), 40);
}

TEST(BuildRequestBody, PartsComeInOrderAndOnlyWhenSet)
{
    ConnectionSettings connection;
    connection.password = u"пароль"_s;
    connection.login = u"manager"_s;
    RequestFields fields;
    fields.dataFileType = u"application/msword"_s;
    fields.values = u"x=1"_s;
    EXPECT_EQ(buildRequestBody(fields, connection, ChannelPolicy::vendbase()).partNames(),
              (QList<QByteArray>{"code", "values"}));
    EXPECT_EQ(buildRequestBody(fields, connection, ChannelPolicy::vendclerk()).partNames(),
              (QList<QByteArray>{"login", "code", "values"}));
    fields = RequestFields{};
    EXPECT_EQ(buildRequestBody(fields, ConnectionSettings{}, ChannelPolicy::vendbase()).partNames(),
              QList<QByteArray>{"code"})
        << "the password part goes also when empty";
}

TEST(BuildRequestBody, AMissingDataFileFails)
{
    RequestFields fields;
    fields.dataFile = testsupport::freshDir(u"missing"_s) + u"/none.zip"_s;
    EXPECT_THROW(buildRequestBody(fields, {}, ChannelPolicy::vendbase()), platform::Failure);
}

TEST(RequestLogLine, NamesWhatIsPresentInOrder)
{
    const QTime t(9, 5, 7);
    RequestFields f;
    EXPECT_EQ(requestLogLine(t, f), u"[9:05:07] Request =>"_s);
    f.command = u"GET_X"_s;
    f.values = u"a=1"_s;
    f.dataFile = u"/home/u/Temp/packet1.zip"_s;
    f.stringData = u"<x/>"_s;
    EXPECT_EQ(
        requestLogLine(t, f),
        u"[9:05:07] Request => Command: [GET_X] + Values: [a=1] + File: [packet1.zip] + String data zipped to file"_s);
    f.showValues = false;
    f.command.clear();
    EXPECT_EQ(requestLogLine(QTime(23, 59, 0), f),
              u"[23:59:00] Request => + File: [packet1.zip] + String data zipped to file"_s);
    EXPECT_EQ(answerLogLine(t, u"QUERY_EXECUTE"_s), u"[9:05:07] Answer => QUERY_EXECUTE"_s);
}

TEST(MonitorBlock, MarksDirectionAndCutsLargeBlocks)
{
    EXPECT_EQ(monitorBlock(true, "A\r\nB"), u"+++++++++++++++++++++Send+++++++++++++++++++++\nA\nB"_s);
    EXPECT_EQ(monitorBlock(false, "OK"), u"+++++++++++++++++++++Receive+++++++++++++++++++++\nOK"_s);
    const QString cut = monitorBlock(true, QByteArray(1000, 'z'), 100);
    EXPECT_EQ(cut.count(u'z'), 100);
    EXPECT_TRUE(cut.endsWith(u"(+900 байт)"_s));
}

// Only a scheme at the start counts: "http" elsewhere in the address (in
// the host's name, or in a path) does not.
TEST(ShopUrl, HttpIsPutInFrontOnlyWhenMissing)
{
    const std::pair<QString, QString> cases[] = {
        {u"shop.example.ru"_s, u"http://shop.example.ru"_s},
        {u"HTTP://Shop.ru"_s, u"HTTP://Shop.ru"_s},
        {u"https://shop.ru/"_s, u"https://shop.ru/"_s},
        {u"HtTpS://shop.ru"_s, u"HtTpS://shop.ru"_s},
        {u"myhttpshop.ru"_s, u"http://myhttpshop.ru"_s},
        {u"www.shop-http.ru"_s, u"http://www.shop-http.ru"_s},
        {u"shop.ru/http/"_s, u"http://shop.ru/http/"_s},
        {u"httpshop.ru"_s, u"http://httpshop.ru"_s},
        {QString(), QString()},
    };
    for (const auto &[typed, saved] : cases)
        EXPECT_EQ(normalisedShopUrl(typed), saved) << typed.toStdString();
}

// One "/" between the address and the script's path; nothing else in either
// is changed.
TEST(RequestUrl, JoinsWithOneSlashAndAcceptsOnlyHttp)
{
    EXPECT_EQ(requestUrl(u"http://shop.ru/"_s, u"/admin/a.php"_s)->toString(), u"http://shop.ru/admin/a.php"_s);
    EXPECT_EQ(requestUrl(u"http://shop.ru/shop//"_s, u"/admin/a.php"_s)->toString(),
              u"http://shop.ru/shop//admin/a.php"_s);
    EXPECT_EQ(requestUrl(u"https://shop.ru:8443"_s, u"/admin/a.php"_s)->toString(),
              u"https://shop.ru:8443/admin/a.php"_s);
    EXPECT_FALSE(requestUrl(u"file:///etc"_s, u"/admin/a.php"_s));
    EXPECT_FALSE(requestUrl(u"ftp://shop.ru"_s, u"/admin/a.php"_s));
    EXPECT_FALSE(requestUrl(u"shop.ru"_s, u"/admin/a.php"_s));
}

// A password may hold "/", "?", "#" and "@"; a path or a query may hold "@".
// Every address comes apart into what a file may keep and what it may not,
// and goes back together as typed.
TEST(AddressCredentials, AUserInfoRunsToTheAtBeforeTheHost)
{
    std::vector<channeltest::TypedCredentials> cases = channeltest::shopAddressesWithCredentials();
    const std::vector<channeltest::TypedCredentials> more{
        {"a user name alone before a port",
         u"http://user@shop.example:8080/a@b"_s,
         u"http://shop.example:8080/a@b"_s,
         u"user"_s,
         {}},
        {"a port, an '@' in the path",
         u"http://shop.example:8080/a@b"_s,
         u"http://shop.example:8080/a@b"_s,
         {},
         {}},
        {"a port, an '@' in the query",
         u"https://shop.example:8443/?mail=a@b"_s,
         u"https://shop.example:8443/?mail=a@b"_s,
         {},
         {}},
        {"a password and a port", u"http://u:pass-5@shop.example:8080/a@b"_s,
         u"http://shop.example:8080/a@b"_s, u"u:pass-5"_s, u"pass-5"_s},
        {"nothing typed", QString(), QString(), {}, {}},
        {"no scheme, a path", u"shop.example/a@b"_s, u"shop.example/a@b"_s, {}, {}},
        // The two forms no rule tells apart from others read as the header says.
        {"digits alone before the '/' of the password",
         u"http://u:123/x@shop.example"_s,
         u"http://u:123/x@shop.example"_s,
         {},
         {}},
        {"an '@' before a '/' in the password",
         u"http://u:p@s/s@shop.example"_s,
         u"http://s/s@shop.example"_s,
         u"u:p"_s,
         {}},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    for (const channeltest::TypedCredentials &c : cases) {
        SCOPED_TRACE(c.label);
        const AddressCredentials split = splitAddressCredentials(c.typed);
        EXPECT_EQ(split.address, c.address);
        EXPECT_EQ(split.userInfo, c.userInfo);
        if (!c.secret.isEmpty()) {
            EXPECT_FALSE(split.address.contains(c.secret));
        }
        EXPECT_EQ(joinAddressCredentials(split.address, split.userInfo), c.typed);
    }
    // Those that read more than one way are read as the rule says all the
    // same: an older file's address is sent so.
    for (const channeltest::TypedCredentials &c : channeltest::uncertainShopAddresses()) {
        SCOPED_TRACE(c.label);
        const AddressCredentials split = splitAddressCredentials(c.typed);
        EXPECT_EQ(split.address, c.address);
        EXPECT_EQ(split.userInfo, c.userInfo);
    }
    for (const channeltest::TypedCredentials &c : channeltest::proxyAddressesWithCredentials()) {
        SCOPED_TRACE(c.label);
        const AddressCredentials split = splitProxyCredentials(c.typed);
        EXPECT_EQ(split.address, c.address);
        EXPECT_EQ(split.userInfo, c.userInfo);
    }
}

// An address is saved only where it reads one way: every "@" that could end
// a user name and password but one, and a port that could be a password, make
// it uncertain.
TEST(AddressCredentials, OnlyAnAddressThatReadsOneWayIsCertain)
{
    for (const channeltest::TypedCredentials &c : channeltest::shopAddressesWithCredentials()) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(addressSplitIsCertain(c.typed));
        EXPECT_NO_THROW(requireSavableAddress(c.typed));
    }
    for (const channeltest::TypedCredentials &c : channeltest::uncertainShopAddresses()) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(addressSplitIsCertain(c.typed));
        EXPECT_THROW(requireSavableAddress(c.typed), platform::Failure);
    }
    const std::pair<QString, bool> more[] = {
        {u"http://shop.example"_s, true},
        {u"http://127.0.0.1:8351/"_s, true},
        {u"http://[::1]:8351/"_s, true},
        {u"http://me@mail.example:pw@shop.example/"_s, true},
        {u"http://shop.example:8080/a@b"_s, false},
        {QString(), true},
    };
    for (const auto &[typed, certain] : more)
        EXPECT_EQ(addressSplitIsCertain(typed), certain) << typed.toStdString();
    EXPECT_FALSE(uncertainAddressMessage().contains(u"shop.example"_s));
}

// The request goes to the host after the credentials, which go with it as
// its user info, a "/" in the password included; the proxy's are its login.
TEST(AddressCredentials, RequestsAndProxiesUseThemWhole)
{
    for (const channeltest::TypedCredentials &c : channeltest::shopAddressesWithCredentials()) {
        SCOPED_TRACE(c.label);
        const std::optional<QUrl> url = requestUrl(c.typed, u"/admin/a.php"_s);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->host(), u"shop.example"_s);
        EXPECT_EQ(url->adjusted(QUrl::RemoveUserInfo), *requestUrl(c.address, u"/admin/a.php"_s))
            << "the address without them is where the request goes";
        const qsizetype colon = c.userInfo.indexOf(u':');
        EXPECT_EQ(url->userName(), c.userInfo.left(colon));
        // A character written as "%40" is sent as the character.
        EXPECT_EQ(url->password(),
                  colon < 0 ? QString() : QUrl::fromPercentEncoding(c.userInfo.mid(colon + 1).toUtf8()));
        EXPECT_EQ(*url, *requestUrl(url->toString(QUrl::FullyEncoded), QString()))
            << "what goes on the wire reads back the same";
    }
    for (const channeltest::TypedCredentials &c : channeltest::proxyAddressesWithCredentials()) {
        SCOPED_TRACE(c.label);
        const ProxySettings proxy = credentialsApart({c.typed, 3128, {}, {}});
        EXPECT_EQ(proxy.host, c.address);
        EXPECT_EQ(proxy.user + (c.secret.isEmpty() ? QString() : u":"_s + proxy.password), c.userInfo);
        // The dialog's texts come apart the same way; a login or password of
        // their own stands.
        ConnectionSettings typed;
        typed.proxy = c.typed;
        typed.proxyPasswordUnread = true;
        const ConnectionSettings apart = proxyCredentialsApart(typed);
        EXPECT_EQ(apart.proxy, c.address);
        EXPECT_EQ(apart.proxyLogin, channeltest::proxyLoginOf(c));
        EXPECT_EQ(apart.proxyPassword, c.secret);
        EXPECT_EQ(apart.proxyPasswordUnread, c.secret.isEmpty());
        typed.proxyLogin = u"own"_s;
        typed.proxyPassword = u"own-pass"_s;
        const ConnectionSettings own = proxyCredentialsApart(typed);
        EXPECT_EQ(own.proxy, c.address);
        EXPECT_EQ(own.proxyLogin, u"own"_s);
        EXPECT_EQ(own.proxyPassword, u"own-pass"_s);
    }
}

// A proxy's 407 is its refusal of the login, named so; any other status is a
// server that does not answer.
// The site's password given apart from the address (the answer to the
// password question at a start without a keyring) goes beside the login the
// file kept: the address then reads one way whatever the password holds, and
// the request carries the login and the password as typed.
TEST(SiteLogin, APasswordGivenApartGoesWithTheLoginAndTheAddressReadsOneWay)
{
    const QString address = u"http://127.0.0.1:9/shop"_s;
    for (const QString &login : {u"admin"_s, u"me@mail.example"_s}) {
        const QString withLogin = withSiteLogin(address, login);
        EXPECT_TRUE(lacksSitePassword(withLogin)) << withLogin.toStdString();
        EXPECT_EQ(siteLoginOf(withLogin), login);
        for (const QString &password : {u"P@#word1"_s, u"123/x"_s, u"p@s/s"_s, u"50%off"_s, u"a%40b"_s,
                                        u"пароль?#"_s, u"u:v"_s, u"@"_s}) {
            SCOPED_TRACE(QString(login + u" / "_s + password).toStdString());
            const QString url = withSitePassword(withLogin, sitePasswordInAddress(password));
            EXPECT_TRUE(addressSplitIsCertain(url)) << url.toStdString();
            EXPECT_FALSE(lacksSitePassword(url));
            EXPECT_EQ(addressWithoutCredentials(url), address);
            const std::optional<QUrl> request = requestUrl(url, u"/admin/a.php"_s);
            ASSERT_TRUE(request);
            EXPECT_EQ(request->host(), u"127.0.0.1"_s);
            EXPECT_EQ(request->userName(), login);
            EXPECT_EQ(request->password(), password);
            EXPECT_EQ(withSitePassword(url, u"other"_s), url) << "a password there already stands";
        }
    }
    EXPECT_EQ(withSitePassword(address, u"x"_s), address) << "no login, nothing to give it to";
    EXPECT_FALSE(lacksSitePassword(address));
}

// The passwords still wanted are named in the order they are asked for.
TEST(SiteLogin, TheMissingPasswordIsNamedInTheOrderOfTheQuestions)
{
    ConnectionSettings s;
    EXPECT_EQ(missingPasswordCode(s), QString());
    s.proxyPasswordUnread = true;
    EXPECT_EQ(missingPasswordCode(s), kProxyPasswordMissing);
    s.sitePasswordUnread = true;
    EXPECT_EQ(missingPasswordCode(s), kSitePasswordMissing);
    s.passwordUnread = true;
    EXPECT_EQ(missingPasswordCode(s), kPasswordMissing);
}

// Only a failure that needs the user's password or address stops a
// program's own retries; one the server may not give next time does not.
TEST(ChannelPolicy, OnlyARefusedOrMissingPasswordOrAnUncertainAddressWaitsForTheUser)
{
    for (const QLatin1String code : {kWrongPassword, kPasswordMissing, kSiteRefused, kSitePasswordMissing,
                                     kProxyRefused, kProxyPasswordMissing, kUncertainAddress})
        EXPECT_TRUE(waitsForTheUser(code)) << code.data();
    for (const QLatin1String code : {kNoAnswer, kShopIsLock, kChannelBusy, kSqlError, kUnknownAnswer})
        EXPECT_FALSE(waitsForTheUser(code)) << code.data();
    EXPECT_FALSE(waitsForTheUser(QString()));
}

// A proxy's 407 and the site's 401 are their refusals of the login, named
// so (where the user corrects it, in each program's words); any other status
// is a server that does not answer.
TEST(ClassifyReply, AProxysOrTheSitesRefusalIsNamedAndOtherStatusesAreNoAnswer)
{
    for (const ChannelPolicy &policy : {ChannelPolicy::vendbase(), ChannelPolicy::vendcrawl()}) {
        const ClassifiedReply refused = statusReply(407, policy, u"HTTP 407 Proxy Authentication Required"_s);
        EXPECT_EQ(refused.errorCode, u"ProxyRefused"_s);
        EXPECT_EQ(refused.answer, u"Прокси-сервер не принял логин и пароль (ответ 407).\n"
                                  u"Проверьте логин и пароль в группе \"Прокси-авторизация\"."_s);
        EXPECT_EQ(policy.failureMessage(refused.errorCode, refused.answer), refused.answer);
        EXPECT_EQ(refused.logText, u"<HTTP 407 Proxy Authentication Required>"_s);
        const ClassifiedReply site = statusReply(401, policy, u"HTTP 401 Unauthorized"_s);
        EXPECT_EQ(site.errorCode, u"SiteRefused"_s);
        EXPECT_TRUE(site.answer.startsWith(u"Сайт магазина не принял логин и пароль (ответ 401).\n"_s));
        EXPECT_TRUE(site.answer.endsWith(policy.connectionPlace + u'.')) << site.answer.toStdString();
        EXPECT_EQ(site.logText, u"<HTTP 401 Unauthorized>"_s);
        for (const int status : {0, 403, 500}) {
            const ClassifiedReply other = statusReply(status, policy, u"HTTP %1"_s.arg(status));
            EXPECT_EQ(other.errorCode, u"NoAnswer"_s) << status;
            EXPECT_EQ(other.answer, noAnswerReply(policy).answer);
        }
    }
    EXPECT_EQ(ChannelPolicy::vendbase().failureMessage(u"ProxyPasswordMissing"_s, {}),
              u"Пароль прокси-сервера не введен, запрос не отправлен. Пароль задается в группе "
              u"\"Прокси-авторизация\"."_s);
}

TEST(ProxyPort, DecimalOrEighty)
{
    EXPECT_EQ(proxyPortOf(u"3128"_s), 3128);
    EXPECT_EQ(proxyPortOf(QString()), 80);
    EXPECT_EQ(proxyPortOf(u"80a"_s), 80);
    EXPECT_EQ(proxyPortOf(u"0x50"_s), 80);
    EXPECT_EQ(proxyPortOf(u"70000"_s), 80);
    const ProxySettings p = proxyOf(ConnectionSettings{{}, {}, u"proxy.lan"_s, u""_s, u"u"_s, u"p"_s, {}});
    EXPECT_EQ(p, (ProxySettings{u"proxy.lan"_s, 80, u"u"_s, u"p"_s}));
}

} // namespace
