// The storefront settings documents: what each command sends, in which order,
// and how the settings reply is read.
#include "publishing/server/ServerSettings.h"

#include "platform/Failure.h"

#include <QRegularExpression>
#include <QStringList>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace publishing::server;

namespace {

// The values exercise escaping (a password with <, & and >), a non-ASCII path, two addresses in
// one setting, and a true flag.
ServerSettings sample()
{
    ServerSettings s;
    s.enterIp = u"10.0.0.1 10.0.0.2"_s;
    s.hostName = u"db.local"_s;
    s.userName = u"shop"_s;
    s.userPass = u"p<&>ss"_s;
    s.dbName = u"store"_s;
    s.dbNick = u"ks_"_s;
    s.dbType = u"MySQL 3.x"_s;
    s.gmt = u"-5"_s;
    s.locale = u"ru_RU.CP1251"_s;
    s.mailServer = u"smtp.local"_s;
    s.charset = u"windows-1251"_s;
    s.cwd = u"/var/www/магазин"_s;
    s.templates = u"templates"_s;
    s.agentPass = u"agent"_s;
    s.spiderPass = u"spider"_s;
    s.lockShop = true;
    return s;
}

// The element names of a flat document, in order.
QStringList elementNames(const QString &document)
{
    // Matches only opening tags of uppercase names without attributes; closing tags fail on the
    // "/".
    static const QRegularExpression open(u"<([A-Z_]+)>"_s);
    QStringList names;
    for (auto it = open.globalMatch(document); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// The sixteen settings in the order the save document must carry them.
const QStringList kSaveOrder = {u"SEC_ENTER_IP"_s, u"DB_HOST_NAME"_s, u"DB_USER_NAME"_s, u"DB_USER_PASS"_s,
                                u"DB_NAME"_s,      u"DB_NICK"_s,      u"DB_TYPE"_s,      u"SHOP_GMT"_s,
                                u"SHOP_LOCALE"_s,  u"MAIL_SERVER"_s,  u"SHOP_CHARSET"_s, u"SHOP_CWD"_s,
                                u"TEMPLATES"_s,    u"AGENT_PASS"_s,   u"SPIDER_PASS"_s,  u"LOCK_SHOP"_s};

TEST(ServerDocuments, SaveCarriesTheSixteenSettingsInOrderAndTheNewPasswordLast)
{
    // Without a new password, no SEC_PASSWORD element is written.
    const QString plain = saveDocument(sample());
    EXPECT_TRUE(plain.startsWith(u"<KORVEXSHOP><SEC_ENTER_IP>10.0.0.1 10.0.0.2</SEC_ENTER_IP><DB_HOST_NAME>"_s))
        << plain.toStdString();
    EXPECT_FALSE(plain.startsWith(u"<?xml"_s));
    EXPECT_EQ(elementNames(plain), QStringList{u"KORVEXSHOP"_s} + kSaveOrder);
    // The three XML special characters in the password are escaped.
    EXPECT_TRUE(plain.contains(u"<DB_USER_PASS>p&lt;&amp;&gt;ss</DB_USER_PASS>"_s));
    // A true flag is written as "True".
    EXPECT_TRUE(plain.contains(u"<LOCK_SHOP>True</LOCK_SHOP>"_s));
    EXPECT_TRUE(plain.contains(u"<SHOP_CWD>/var/www/магазин</SHOP_CWD>"_s));

    // A new password adds SEC_PASSWORD as the last element, right after LOCK_SHOP.
    const QString withPassword = saveDocument(sample(), u"n3w"_s);
    EXPECT_EQ(elementNames(withPassword), QStringList{u"KORVEXSHOP"_s} + kSaveOrder + QStringList{u"SEC_PASSWORD"_s});
    EXPECT_TRUE(withPassword.endsWith(u"<LOCK_SHOP>True</LOCK_SHOP><SEC_PASSWORD>n3w</SEC_PASSWORD></KORVEXSHOP>"_s));
}

TEST(ServerDocuments, TestInstallAndRepairCarryOnlyWhatTheyNeed)
{
    // The test document carries only the database connection and SHOP_CWD; the install document
    // adds the nick, time zone, locale and charset.
    EXPECT_EQ(elementNames(testDocument(sample())),
              (QStringList{u"KORVEXSHOP"_s, u"DB_HOST_NAME"_s, u"DB_USER_NAME"_s, u"DB_USER_PASS"_s, u"DB_NAME"_s,
                           u"DB_TYPE"_s, u"SHOP_CWD"_s}));
    EXPECT_EQ(elementNames(installDocument(sample())),
              (QStringList{u"KORVEXSHOP"_s, u"DB_HOST_NAME"_s, u"DB_USER_NAME"_s, u"DB_USER_PASS"_s, u"DB_NAME"_s,
                           u"DB_NICK"_s, u"DB_TYPE"_s, u"SHOP_GMT"_s, u"SHOP_LOCALE"_s, u"SHOP_CHARSET"_s,
                           u"SHOP_CWD"_s}));
}

TEST(ServerReply, ReadsEveryElementAndTheExactFlags)
{
    // Windows-1251 without a declaration, as the storefront's scripts write it.
    const QByteArray reply = "<R><MYIP>10.0.0.9</MYIP><DB_USER_PASS>x&amp;y</DB_USER_PASS><SHOP_GMT>3</SHOP_GMT>"
                             "<SHOP_CWD>/www/\xEC\xE0\xE3</SHOP_CWD><LOCK_SHOP>True</LOCK_SHOP>"
                             "<NEWCWD>TRUE</NEWCWD><SCRIPT_VERSION>5.4.0</SCRIPT_VERSION></R>";
    const ServerReport report = parseServerReport(reply);
    EXPECT_EQ(report.myIp, u"10.0.0.9"_s);
    EXPECT_EQ(report.settings.userPass, u"x&y"_s);
    EXPECT_EQ(report.settings.gmt, u"3"_s);
    EXPECT_EQ(report.settings.cwd, u"/www/маг"_s);
    EXPECT_EQ(report.settings.hostName, QString()) << "a missing element reads as empty";
    EXPECT_TRUE(report.settings.lockShop);
    EXPECT_TRUE(report.newCwd);
    EXPECT_EQ(report.scriptVersion, u"5.4.0"_s);

    // Each flag needs its own exact text: LOCK_SHOP only "True", NEWCWD only "TRUE". Any other
    // spelling, such as "true" or "True" for NEWCWD, reads as false.
    const ServerReport lower = parseServerReport("<R><LOCK_SHOP>true</LOCK_SHOP><NEWCWD>True</NEWCWD></R>");
    EXPECT_FALSE(lower.settings.lockShop);
    EXPECT_FALSE(lower.newCwd);

    // When a declaration names utf-8, it is followed instead of Windows-1251.
    const ServerReport declared =
        parseServerReport("<?xml version=\"1.0\" encoding=\"utf-8\"?><R><SHOP_CWD>/www/маг</SHOP_CWD></R>");
    EXPECT_EQ(declared.settings.cwd, u"/www/маг"_s);

    // A truncated document throws instead of giving empty settings.
    EXPECT_THROW(parseServerReport("<R><MYIP>"), platform::Failure);
}

TEST(ServerAddresses, WholeAddressesAreCompared)
{
    struct Case
    {
        QString list;
        QString address;
        bool listed;
    };
    // The list is split on whitespace and each whole entry is compared, so neither a prefix nor a
    // suffix of an entry matches.
    const Case cases[] = {
        {u"10.0.0.15 192.168.0.2"_s, u"10.0.0.1"_s, false}, // a prefix of another address is not that address
        {u"10.0.0.15 192.168.0.2"_s, u"192.168.0.2"_s, true},
        {u"  10.0.0.1  "_s, u"10.0.0.1"_s, true},
        {u"110.0.0.1"_s, u"10.0.0.1"_s, false},
        {QString(), u"10.0.0.1"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addressListed(c.list, c.address), c.listed) << c.list.toStdString() << " / " << c.address.toStdString();
    // withAddress joins the new address to the list with one space, or returns it alone when the
    // list is empty.
    EXPECT_EQ(withAddress(QString(), u"1.2.3.4"_s), u"1.2.3.4"_s);
    EXPECT_EQ(withAddress(u"5.6.7.8"_s, u"1.2.3.4"_s), u"5.6.7.8 1.2.3.4"_s);
}

} // namespace
