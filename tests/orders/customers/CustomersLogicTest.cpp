// The customer catalogue's logic: the criteria string, the change records in
// the storefront's Russian forms whatever the machine's locale, the marks,
// and query replies read whole, with the passwords kept out of the shop.
#include "tests/orders/OrdersFixture.h"

#include "core/channel/RequestChannel.h"
#include "core/sql/Sql.h"
#include "orders/customers/CustomerChanges.h"
#include "orders/customers/CustomerCriteria.h"
#include "orders/customers/CustomerExchange.h"
#include "orders/sync/OrdersRequests.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QLocale>
#include <QSqlQuery>

#include <gmock/gmock.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace orders::customers;
using orderstest::insertRow;

namespace {

// Each test gets a fresh shop database, opened in SetUp.
class CustomersLogic : public ShopDbTest
{
protected:
    void SetUp() override { db = openNewShop(); }
    // A customer with every column given (`more` wins).
    void customer(qint64 id, QVariant mark, const QString &regDate, QVariantMap more = {})
    {
        // The defaults give each customer the unique login user<id>, no discounts, and a last
        // visit equal to the registration date.
        QVariantMap row{{u"id"_s, id},          {u"do"_s, mark},          {u"login"_s, u"user%1"_s.arg(id)},
                        {u"proc"_s, 0.0},       {u"suma"_s, 0.0},         {u"category_id"_s, 0},
                        {u"orders_suma"_s, 0.0}, {u"rules_allow"_s, 1},   {u"reg_date"_s, regDate},
                        {u"last_date"_s, regDate}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        ASSERT_TRUE(insertRow(db, u"client"_s, row));
    }
    // The column name is spliced into the SQL as given, so callers quote the "do" column
    // themselves, because DO is an SQL keyword.
    QVariant column(qint64 id, const QString &name)
    {
        return scalar(db, u"SELECT "_s + name + u" FROM client WHERE id = ?"_s, {id});
    }
    QSqlDatabase db;
};

// Both dates are pinned so that the expected strings can spell them out.
CustomerCriteria fixedDates()
{
    CustomerCriteria c;
    c.regDate = QDate(2024, 2, 1);
    c.lastDate = QDate(2024, 3, 15);
    return c;
}

// criteriaString joins seventeen key=value pairs with sixteen '&'. Amounts appear as "0,00", with
// the comma encoded as %2C, and dates appear as yyyy.MM.dd.
TEST(CustomerCriteriaString, SeventeenPairsInOrderWithTextsEncoded)
{
    struct Case
    {
        const char *what;
        std::function<void(CustomerCriteria &)> change;
        QString expected;
    };
    // Everything after the first seven pairs, shared by the cases that leave those fields alone.
    const QString tail = u"&category_id=0&orders_suma_oper=&orders_suma_value=0%2C00&reg_date_oper=&reg_date_value=2024.02.01"
                         "&last_date_oper=&last_date_value=2024.03.15&rules_allow=2&field_id=0&field_value="_s;
    // The first seven pairs with every field at its default.
    const QString head = u"login=&email=&id=&proc_oper=&suma_oper=&proc_value=0%2C00&suma_value=0%2C00"_s;
    const Case cases[] = {
        {"all empty", [](CustomerCriteria &) {}, head + tail},
        {"a comparison of two characters",
         [](CustomerCriteria &c) { c.procOper = u"<>"_s; },
         u"login=&email=&id=&proc_oper=%3C%3E&suma_oper=&proc_value=0%2C00&suma_value=0%2C00"_s + tail},
        {"Cyrillic and reserved characters in Windows-1251",
         [](CustomerCriteria &c) {
             // Cyrillic is written as one %XX per Windows-1251 byte. A space becomes '+', '&'
             // becomes %26 and '+' becomes %2B, while '@' is left as it is.
             c.login = u"Иван & Co"_s;
             c.email = u"a+b@x.ru"_s;
         },
         u"login=%C8%E2%E0%ED+%26+Co&email=a%2Bb@x.ru&id=&proc_oper=&suma_oper=&proc_value=0%2C00&suma_value=0%2C00"_s +
             tail},
        {"ids after a reset and a choice",
         [](CustomerCriteria &c) {
             // A category id of -1 is written as "-1", not folded into 0.
             c.categoryId = -1;
             c.fieldId = 7;
             c.fieldValue = u"Москва"_s;
             c.rulesAllow = 0;
         },
         head +
             u"&category_id=-1&orders_suma_oper=&orders_suma_value=0%2C00&reg_date_oper=&reg_date_value=2024.02.01"
             "&last_date_oper=&last_date_value=2024.03.15&rules_allow=0&field_id=7&field_value=%CC%EE%F1%EA%E2%E0"_s},
    };
    for (const Case &c : cases) {
        CustomerCriteria criteria = fixedDates();
        c.change(criteria);
        EXPECT_EQ(criteriaString(criteria), c.expected) << c.what;
        // Because a typed '&' is encoded, the separator count stays at sixteen for every case.
        EXPECT_EQ(criteriaString(criteria).count(u'&'), 16) << c.what << ": a typed & is encoded";
    }
}

// Each builder sets the script path and the command, and puts any text into stringData, never into
// values. All three mark the answer as secret.
TEST(CustomerRequests, TextGoesZippedAndTheRepliesAreSecret)
{
    const auto policy = orders::sync::OrdersPolicy::vendbase(u"/tmp"_s);
    const core::channel::Request search = searchCustomersRequest(policy, u"login=a"_s);
    const core::channel::Request all = allCustomersRequest(policy);
    const core::channel::Request save = saveCustomersRequest(policy, u"1|1||||||||;"_s);
    EXPECT_EQ(search.scriptPath, u"/admin/clients.php"_s);
    EXPECT_EQ(search.fields.command, u"SEARCH_CLIENTS"_s);
    EXPECT_EQ(search.fields.stringData, u"login=a"_s);
    EXPECT_EQ(all.fields.command, u"GET_ALL_CLIENTS"_s);
    // GET_ALL_CLIENTS carries no text and no values.
    EXPECT_TRUE(all.fields.stringData.isEmpty() && all.fields.values.isEmpty()) << "no text at all";
    EXPECT_EQ(save.fields.command, u"SAVE_CLIENT_PARAM"_s);
    for (const core::channel::Request *r : {&search, &all, &save}) {
        EXPECT_TRUE(r->secretAnswer);
        EXPECT_TRUE(r->fields.values.isEmpty());
    }
}

// With the default locale set to US English, the records must still use a comma for decimals and
// dd.MM.yyyy for dates.
TEST_F(CustomersLogic, ChangeRecordsStayRussianUnderAnEnglishLocale)
{
    // The default locale is saved here and restored right after the records are built.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    customer(15, 1, u"2024-02-01"_s,
             {{u"proc"_s, 5.5}, {u"category_id"_s, 3}, {u"orders_suma"_s, 1200.0}, {u"last_date"_s, u"2024-03-15"_s}});
    customer(16, 0, u"2024-05-01"_s);        // unchanged
    customer(17, QVariant(), u"2024-06-01"_s); // empty mark counts as 0
    customer(18, 2, u"2024-04-01"_s, {{u"suma"_s, 1234.56}, {u"proc"_s, QVariant()}, {u"last_date"_s, QVariant()}});
    // Only rows with a nonzero mark are listed, so 16 (mark 0) and 17 (NULL mark) drop out. Each
    // record is id|mark|proc|suma|category|orders_suma|rules_allow|reg|last followed by ';'. For
    // 18, the NULL proc and NULL last date become empty fields and the sum prints as 1234,56. For
    // 15, 1200 prints without decimals.
    const QString records = changeRecords(db);
    QLocale::setDefault(before);
    // Newest registration first, as the list shows them.
    EXPECT_EQ(records, u"18|2||1234,56|0|0|1|01.04.2024|;15|1|5,5|0|3|1200|1|01.02.2024|15.03.2024;"_s);
}

// A mark of 0 means unchanged, 1 edited and 2 marked for deletion. Editing a row sets its mark to
// 1, except that customer 2, which is marked for deletion and not selected, keeps its 2.
// confirmSavedChanges removes the rows marked 2 and resets the rest to 0.
TEST_F(CustomersLogic, MarksMoveAsTheCatalogueDoesAndNothingMarkedSendsNothing)
{
    customer(1, 0, u"2024-01-01"_s);
    customer(2, 0, u"2024-01-02"_s);
    customer(3, 0, u"2024-01-03"_s);
    ASSERT_TRUE(insertRow(db, u"client_field_value"_s, {{u"client_id"_s, 2}, {u"id"_s, 1}, {u"name"_s, u"Город"_s}}));
    // With every mark at 0, the change records are an empty string.
    EXPECT_EQ(changeRecords(db), QString());

    markForRemoval(db, {2, 3});
    // A customer marked for deletion and then given parameters is edited again.
    BulkParameters parameters;
    parameters.proc = core::Money::parseLocale(u"7,5");
    applyBulkParameters(db, {1, 3}, parameters);
    EXPECT_EQ(column(1, u"\"do\""_s).toInt(), 1);
    EXPECT_EQ(column(2, u"\"do\""_s).toInt(), 2);
    EXPECT_EQ(column(3, u"\"do\""_s).toInt(), 1);
    EXPECT_DOUBLE_EQ(column(3, u"proc"_s).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(column(2, u"proc"_s).toDouble(), 0.0) << "not selected";

    confirmSavedChanges(db);
    // The subquery orders the rows by id so that group_concat gives a fixed order.
    EXPECT_EQ(scalar(db, u"SELECT group_concat(id || ':' || \"do\") FROM (SELECT * FROM client ORDER BY id)"_s),
              QVariant(u"1:0,3:0"_s));
    // Customer 2's field value row survives the deletion of customer 2.
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM client_field_value"_s).toInt(), 1) << "kept until the next query";
}

// Only the parameters that are set are written. Ticking the category with nothing chosen clears
// both the id and the name. The untouched sum stays at 10, and the row is marked as edited.
TEST_F(CustomersLogic, BulkParametersWriteOnlyWhatIsTicked)
{
    customer(1, 0, u"2024-01-01"_s, {{u"suma"_s, 10.0}, {u"category_id"_s, 4}, {u"category_name"_s, u"VIP"_s}});
    BulkParameters onlyCategory;
    onlyCategory.setCategory = true; // ticked with an empty box
    applyBulkParameters(db, {1}, onlyCategory);
    EXPECT_EQ(column(1, u"category_id"_s).toInt(), 0);
    EXPECT_EQ(column(1, u"category_name"_s).toString(), QString());
    EXPECT_DOUBLE_EQ(column(1, u"suma"_s).toDouble(), 10.0);
    EXPECT_EQ(column(1, u"\"do\""_s).toInt(), 1);

    BulkParameters all;
    // 12,345 is a tie at two decimals and rounds to the even 12,34.
    all.suma = core::Money::parseLocale(u"12,345");
    all.ordersSuma = core::Money::fromUnits(0);
    all.rulesAllow = 0;
    all.lastDate = QDate(2024, 7, 8);
    all.regDate = QDate(2023, 1, 2);
    applyBulkParameters(db, {1}, all);
    EXPECT_DOUBLE_EQ(column(1, u"suma"_s).toDouble(), 12.34) << "kept at the column's two decimals, ties to even";
    EXPECT_EQ(column(1, u"rules_allow"_s).toInt(), 0);
    EXPECT_EQ(column(1, u"last_date"_s).toString(), u"2024-07-08"_s);
    EXPECT_EQ(column(1, u"reg_date"_s).toString(), u"2023-01-02"_s);
}

// A reply document in Windows-1251, as the storefront sends it.
QByteArray replyDocument(const QString &clients, const QString &fields = u"<CLIENTFIELD/>"_s)
{
    // The declaration names windows-1251 and the text is encoded to match. By default the document
    // ends with an empty CLIENTFIELD section.
    return platform::Win1251::encode(u"<?xml version=\"1.0\" encoding=\"windows-1251\"?><CLIENTS_DATA>"_s + clients +
                                     fields + u"</CLIENTS_DATA>"_s);
}

TEST_F(CustomersLogic, AReplyKeepsItsPasswordsOutOfTheShop)
{
    // The reply reports 500 customers but carries only two, which makes it incomplete.
    const QByteArray bytes = replyDocument(
        u"<CLIENTS total=\"500\" transfer=\"2\">"
        "<CLIENT id=\"5\" login=\"Пётр\" pass=\"Secret-5\" proc=\"2.5\" "
        "reg_date=\"2024-01-02 10:11:12\" category_name=\"\"/>"
        "<CLIENT id=\"6\" PASS=\"Upper-6\" Pass=\"Mixed-6\" email=\"b@x.ru\"/></CLIENTS>"_s,
        u"<CLIENTFIELD><FIELD client_id=\"5\" id=\"1\" name=\"Город\" value_text=\"Тверь\" absindex=\"1\"/></CLIENTFIELD>"_s);
    const CustomerReply reply = readCustomerReply(bytes);
    EXPECT_EQ(reply.total, 500);
    EXPECT_EQ(reply.transfer, 2);
    EXPECT_TRUE(reply.incomplete());
    EXPECT_EQ(reply.passwords.value(5), u"Secret-5"_s);
    // The pass attribute is found in any letter case. Customer 6 has both PASS and Pass, and the
    // later one is kept.
    EXPECT_EQ(reply.passwords.value(6), u"Mixed-6"_s) << "the last spelling, as the mapping would keep";

    customer(99, 1, u"2020-01-01"_s);
    // Replacing drops customer 99, which is missing from the reply, and stores no password in any
    // row.
    replaceCustomers(db, reply);
    EXPECT_EQ(scalar(db, u"SELECT group_concat(id) FROM (SELECT id FROM client ORDER BY id)"_s), QVariant(u"5,6"_s));
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM client WHERE COALESCE(pass, '') <> ''"_s).toInt(), 0);
    EXPECT_EQ(column(5, u"login"_s).toString(), u"Пётр"_s);
    // The time part of the registration date is dropped.
    EXPECT_EQ(column(5, u"reg_date"_s).toString(), u"2024-01-02"_s);
    EXPECT_EQ(scalar(db, u"SELECT value_text FROM client_field_value WHERE client_id = 5"_s).toString(), u"Тверь"_s);
}

TEST_F(CustomersLogic, ABrokenReplyIsAFailedQueryAndLeavesTheTables)
{
    customer(1, 2, u"2024-01-01"_s);
    // In order: not XML, a reply with no CLIENTFIELD section, a reply with no CLIENTS section, and
    // a document cut off midway. Each of them must throw.
    const QByteArray broken[] = {
        "RETURN_VALUE not xml",
        replyDocument(u"<CLIENTS total=\"1\" transfer=\"1\"><CLIENT id=\"2\"/></CLIENTS>"_s, QString()),
        "<CLIENTS_DATA><CLIENTFIELD/></CLIENTS_DATA>",
        "<CLIENTS_DATA><CLIENTS><CLIENT id=\"2\"/>",
    };
    for (const QByteArray &bytes : broken)
        EXPECT_THROW(readCustomerReply(bytes), platform::Failure) << bytes.constData();

    // Readable, but the storefront sent one customer twice: nothing is replaced.
    const CustomerReply twice =
        readCustomerReply(replyDocument(u"<CLIENTS><CLIENT id=\"2\"/><CLIENT id=\"2\"/></CLIENTS>"_s));
    // With no total attribute, the total falls back to the number of CLIENT elements, here 2.
    EXPECT_EQ(twice.total, 2) << "without counts, the customers held";
    // The duplicate id makes the replace throw, and the existing row keeps its mark of 2.
    EXPECT_THROW(replaceCustomers(db, twice), platform::Failure);
    EXPECT_EQ(scalar(db, u"SELECT group_concat(id || ':' || \"do\") FROM client"_s), QVariant(u"1:2"_s));
}

// customerListSql shows "*" for mark 1, "x" for mark 2 and nothing for any other mark. Rows come
// newest registration first: March (2), February (3), January (1).
TEST_F(CustomersLogic, TheListShowsMarksAndNewestFirst)
{
    customer(1, 1, u"2024-01-01"_s);
    customer(2, 2, u"2024-03-01"_s);
    customer(3, 7, u"2024-02-01"_s);
    QSqlQuery rows = core::db::runSql(db, customerListSql());
    QStringList seen;
    while (rows.next())
        seen << rows.value(u"id"_s).toString() + rows.value(u"do_mark"_s).toString();
    EXPECT_EQ(seen, (QStringList{u"2x"_s, u"3"_s, u"1*"_s}));
}

} // namespace
