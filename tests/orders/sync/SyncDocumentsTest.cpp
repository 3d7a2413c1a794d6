// What the refresh and the sends put on the wire and what they make of the
// replies: the compare values and local list, the four change lists, the
// drafts' document, and replies read whole and written a page or an order
// at a time.
#include "tests/orders/OrdersFixture.h"

#include "orders/sync/ApplyDrafts.h"
#include "orders/sync/CompareOrders.h"
#include "orders/sync/StatusChanges.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QSqlQuery>
#include <QStringDecoder>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace orders::sync;
using orderstest::insertRow;
using orderstest::placedOrder;

namespace {

class SyncDocuments : public ShopDbTest
{
protected:
    // Each test gets a newly opened shop database.
    void SetUp() override { db = openNewShop(); }
    QSqlDatabase db;
};

// All of March inclusive, from its first second to its last, shared by the compare tests.
const DateWindow kMarch{QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59))};

TEST_F(SyncDocuments, CompareValuesAndTheLocalList)
{
    // The start is sent as the date alone because its time is midnight. The end keeps its full
    // time, and a semicolon separates the two.
    EXPECT_EQ(compareValues(kMarch), u"2024-03-01;2024-03-31 23:59:59"_s);
    // With no orders in the window the list is only its "0=0" head.
    EXPECT_EQ(localOrderList(db, kMarch), u"0=0"_s);
    ASSERT_TRUE(placedOrder(db, 7, 0, 1, u"2024-03-05 10:00:00"_s, {{u"update_time"_s, u"2024-03-06 11:12:13"_s}}));
    // Order 9 has no update time, so it is listed with 1899-12-30.
    ASSERT_TRUE(placedOrder(db, 9, 0, 1, u"2024-03-31 23:59:59"_s)); // no update time
    // Order 8 falls on 1 April, outside the window, and is not listed.
    ASSERT_TRUE(placedOrder(db, 8, 0, 1, u"2024-04-01 00:00:00"_s, {{u"update_time"_s, u"2024-04-01 00:00:00"_s}}));
    // Order 6's update time is midnight, so it is listed as the date alone, 2024-03-02.
    ASSERT_TRUE(placedOrder(db, 6, 0, 1, u"2024-03-01 00:00:00"_s, {{u"update_time"_s, u"2024-03-02 00:00:00"_s}}));
    const QString list = localOrderList(db, kMarch);
    QStringList entries = list.split(u'&');
    EXPECT_EQ(entries.takeFirst(), u"0=0"_s);
    // Only the entries are compared here after sorting. Their order is checked in the next test.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{u"6=2024-03-02"_s, u"7=2024-03-06 11:12:13"_s, u"9=1899-12-30"_s}));
}

// The list is read by a walk of the table and put in order here: it must say
// exactly what the walk of the date index said, in the same order (by date,
// then by id), for dates shared by several orders, both ends of the window,
// dates stored as numbers or missing, update times missing or at midnight.
TEST_F(SyncDocuments, TheLocalListIsTheDateIndexWalkInItsOrder)
{
    // The row's values are QVariants so a row can hold text, a number or NULL.
    struct Row
    {
        qint64 id;
        QVariant when;
        QVariant updated;
    };
    const QList<Row> rows{
        {31, u"2024-03-10 09:00:00"_s, u"2024-03-11 10:00:00"_s},
        {12, u"2024-03-10 09:00:00"_s, u"2024-03-10 00:00:00"_s},
        {27, u"2024-03-10 09:00:00"_s, QVariant()},
        {5, u"2024-03-31 23:59:59"_s, u"2024-04-02 08:00:00"_s},
        {44, u"2024-03-01 00:00:00"_s, u"2024-03-01 00:00:01"_s},
        {3, u"2024-03-01"_s, u"2024-03-01"_s}, // the day alone sorts before its midnight: outside
        {40, u"2024-02-29 23:59:59"_s, u"2024-03-01 00:00:00"_s}, // before the window
        {41, u"2024-04-01 00:00:00"_s, u"2024-04-01 00:00:00"_s}, // after it
        {42, QVariant(20240310), u"2024-03-10 00:00:00"_s},       // a number: below every text
        {43, QVariant(), u"2024-03-10 00:00:00"_s},               // no date
        {2, u"2024-03-20 14:30:00"_s, QVariant(17)},
        {1, u"2024-03-20 14:30:00"_s, u"2024-03-20 14:30:00"_s},
    };
    for (const Row &row : rows)
        ASSERT_TRUE(
            insertRow(db, u"archive_order"_s,
                      {{u"id"_s, row.id}, {u"date_time"_s, row.when}, {u"update_time"_s, row.updated}}));

    QString expected = u"0=0"_s;
    {
        QSqlQuery walk(db);
        // The CASE spells out the list's rules. A NULL update time becomes 1899-12-30. An update
        // time ending in " 00:00:00" loses those 9 characters. INDEXED BY forces the date index,
        // and rows come by date, then id.
        ASSERT_TRUE(walk.prepare(
            u"SELECT id, CASE WHEN update_time IS NULL THEN '1899-12-30' "
            "WHEN update_time LIKE '% 00:00:00' THEN substr(update_time, 1, length(update_time) - 9) "
            "ELSE update_time END FROM archive_order INDEXED BY archive_order_date "
            "WHERE date_time >= ? AND date_time <= ? ORDER BY date_time, id"_s));
        // The bounds are bound as text, so rows stored as numbers or NULL fall out of the
        // comparison.
        walk.addBindValue(u"2024-03-01 00:00:00"_s);
        walk.addBindValue(u"2024-03-31 23:59:59"_s);
        ASSERT_TRUE(walk.exec());
        while (walk.next())
            expected += u'&' + walk.value(0).toString() + u'=' + walk.value(1).toString();
    }

    EXPECT_EQ(localOrderList(db, kMarch), expected);
    // Orders 12, 27 and 31 share 10 March 09:00 and come by id. 12's midnight update time shows as
    // 2024-03-10 and 27's missing one as 1899-12-30. Orders 1 and 2 share a time, and 2's numeric
    // 17 stays "17". Order 5, on the last second, is included.
    EXPECT_EQ(expected, u"0=0&44=2024-03-01 00:00:01&12=2024-03-10&27=1899-12-30&31=2024-03-11 10:00:00"
                        "&1=2024-03-20 14:30:00&2=17&5=2024-04-02 08:00:00"_s);
}

TEST_F(SyncDocuments, ChangeListsCarryNotesOnlyWithAStatusAndConfirmingClearsThem)
{
    EXPECT_FALSE(hasPendingChanges(db));
    // The four orders differ in which fields are set: 15 sets status, note and e-mail, 16 sets
    // payment and a note without a status, 17 sets status 5, and 18 sets none of these.
    ASSERT_TRUE(placedOrder(db, 15, 0, 1, u"2024-03-05 10:00:00"_s,
                            {{u"status"_s, 1}, {u"send_note"_s, u"ok"_s}, {u"send_email"_s, 1}}));
    ASSERT_TRUE(placedOrder(db, 16, 0, 1, u"2024-03-05 10:00:00"_s,
                            {{u"get_payment"_s, 2}, {u"send_note"_s, u"не отправится"_s}}));
    ASSERT_TRUE(placedOrder(db, 17, 1, 1, u"2024-03-05 10:00:00"_s,
                            {{u"status"_s, 5}, {u"send_note"_s, u"a b;c 中"_s}, {u"send_email"_s, 0}}));
    ASSERT_TRUE(placedOrder(db, 18, 2, 2));
    ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 1}, {u"order_id"_s, 17}, {u"store_id"_s, 1}}));
    EXPECT_TRUE(hasPendingChanges(db));
    // There are four lists separated by colons: status, payment, note, e-mail flag. 16's note is
    // left out because it has no status. In 17's note a space becomes +, ';' becomes %3B, and 中
    // becomes its character reference &#20013;, which is then escaped again.
    EXPECT_EQ(statusChangeLists(db), u"15=1;17=5;:16=2;:15=ok;17=a+b%3Bc+%26%2320013%3B;:15=1;17=0;"_s);

    // Confirming drops order 17 (the one sent with status 5) together with its line.
    confirmStatusChanges(db);
    EXPECT_EQ(column(db, u"SELECT id FROM archive_order ORDER BY id"_s), (QVariantList{15, 16, 18}));
    EXPECT_EQ(rowCount(db, u"archive_basket"_s), 0) << "the deleted order's lines go with it";
    // On the remaining rows payment_was and status_was take the values that were sent, and
    // send_note ends empty.
    EXPECT_EQ(column(db, u"SELECT payment_was || '/' || status_was || '/' || send_email || '/' || send_note "
                         "FROM archive_order ORDER BY id"_s),
              (QVariantList{u"1/1/1/"_s, u"2/0/1/"_s, u"2/2/1/"_s}));
    EXPECT_FALSE(hasPendingChanges(db));
}

TEST_F(SyncDocuments, AnEmptyConfirmedValueCountsAsZero)
{
    // The order has status 1 against an unset status_was, and equal payment values.
    ASSERT_TRUE(insertRow(db, u"archive_order"_s, {{u"id"_s, 1}, {u"status"_s, 1}, {u"get_payment"_s, 1}, {u"payment_was"_s, 1}}));
    EXPECT_TRUE(hasPendingChanges(db));
    // The payment list is empty because get_payment equals payment_was. The note list carries
    // order 1 with an empty note, and the e-mail list carries 0.
    EXPECT_EQ(statusChangeLists(db), u"1=1;::1=;:1=0;"_s);
    // Once status is NULL too, both sides count as zero and nothing is pending.
    ASSERT_TRUE(exec(db, u"UPDATE archive_order SET status = NULL"_s));
    EXPECT_FALSE(hasPendingChanges(db));
}

QByteArray compareReply(const QByteArray &sections)
{
    // Wraps the sections in ORDERS under an XML declaration of windows-1251.
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?><ORDERS>" + sections + "</ORDERS>";
}

TEST_F(SyncDocuments, APageDropsGhostsReplacesOrdersAndSkipsRowsWithoutAWholeId)
{
    // Orders 70 and 71 each hold one line locally, with line id equal to the order id.
    for (qint64 id : {70, 71}) {
        ASSERT_TRUE(placedOrder(db, id, 0, 1));
        ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, id}, {u"order_id"_s, id}, {u"store_id"_s, 1}}));
    }
    // 70 is both gone and sent again: it ends present, with the lines of the reply.
    const CompareReply reply = readCompareReply(compareReply(
        "<GHOST><ROW id=\"70\"/><ROW id=\"71\"/><ROW id=\"7x\"/></GHOST>"
        "<ORDER><ROW id=\"70\" code=\"N-70\" date_time=\"2024-03-05 10:00:00\" status=\"1\"/>"
        "<ROW id=\"1.5\" code=\"bad\"/><ROW code=\"none\"/></ORDER>"
        "<GOODS><ROW id=\"700\" order_id=\"70\" store_id=\"3\" how=\"2\"/><ROW id=\"701\" order_id=\"-70\"/></GOODS>"
        "<CLIENT><ROW order_id=\"70\" field_id=\"-3\" value_text=\"ivan\"/></CLIENT>"
        "<INFO total=\"120\" transfer=\"50\"/>"));
    // A transfer of 50 out of a total of 120 leaves the reply incomplete.
    EXPECT_FALSE(reply.complete());
    // Ghost "7x" is dropped, and so are the order rows with id 1.5 or with no id.
    EXPECT_THAT(reply.ghosts, testing::ElementsAre(70, 71));
    EXPECT_THAT(reply.orderIds, testing::ElementsAre(70));
    applyComparePage(db, reply);
    EXPECT_EQ(column(db, u"SELECT id || ':' || code || ':' || COALESCE(status_was, '') FROM archive_order"_s),
              (QVariantList{u"70:N-70:"_s})) << "status_was missing in the reply stays empty";
    EXPECT_EQ(column(db, u"SELECT id FROM archive_basket"_s), QVariantList{700});
    EXPECT_EQ(column(db, u"SELECT value_text FROM archive_client_field WHERE field_id = -3"_s), QVariantList{u"ivan"_s});
    EXPECT_TRUE(hasPendingChanges(db)) << "status 1 against an empty confirmed status";
}

TEST_F(SyncDocuments, AReplyThatCannotBeWrittenWholeChangesNothing)
{
    // Order 5 is the one the page's ghost list removes before the write fails.
    ASSERT_TRUE(placedOrder(db, 5, 0, 1));
    // The second line repeats the first one's key: the page fails after the ghost went.
    const CompareReply reply = readCompareReply(compareReply(
        "<GHOST><ROW id=\"5\"/></GHOST><ORDER><ROW id=\"6\"/></ORDER>"
        "<GOODS><ROW id=\"1\" order_id=\"6\" store_id=\"1\"/><ROW id=\"1\" order_id=\"6\" store_id=\"1\"/></GOODS>"
        "<INFO total=\"1\" transfer=\"1\"/>"));
    // The failure rolls back the whole page, including the ghost removal. Order 5 stays and no
    // line is left.
    EXPECT_THROW(applyComparePage(db, reply), platform::Failure);
    EXPECT_EQ(column(db, u"SELECT id FROM archive_order"_s), QVariantList{5});
    EXPECT_EQ(rowCount(db, u"archive_basket"_s), 0);

    // Three unreadable replies: an unclosed GHOST, a reply with no INFO, and a non-numeric total.
    for (const QByteArray &bad : {QByteArray("<ORDERS><GHOST></ORDERS>"), compareReply("<GHOST/>"),
                                  compareReply("<INFO total=\"x\" transfer=\"1\"/>")})
        EXPECT_THROW(readCompareReply(bad), platform::Failure) << bad.toStdString();
}

TEST_F(SyncDocuments, TheDraftsDocumentListsEveryColumnLinesWithSumsAndFields)
{
    ASSERT_TRUE(insertRow(db, u"draft_order"_s,
                          {{u"id"_s, 3}, {u"folder"_s, 1}, {u"order_id"_s, 0}, {u"code"_s, u"Ч-3"_s},
                           {u"date_time"_s, u"2024-05-01 00:00:00"_s}, {u"disc_sum"_s, 30}, {u"error_ignore"_s, 1}}));
    ASSERT_TRUE(insertRow(db, u"draft_basket"_s,
                          {{u"id"_s, 9}, {u"order_id"_s, 3}, {u"store_id"_s, 100}, {u"price"_s, 100},
                           {u"new_price"_s, 90}, {u"how"_s, 3}, {u"part_value"_s, 1.5}}));
    // A draft client field for the order, written into the CLIENT section after the lines.
    ASSERT_TRUE(insertRow(db, u"draft_client_field"_s,
                          {{u"order_id"_s, 3}, {u"field_id"_s, -2}, {u"value_text"_s, u"a@b.ru"_s}, {u"absindex"_s, 1}}));
    // The version string becomes the root element's Version attribute.
    const QByteArray bytes = applyDocument(db, {3}, u"5.4.0"_s);
    // The document is windows-1251 bytes, decoded here so the Cyrillic code can be compared.
    const QString text = QStringDecoder("windows-1251").decode(bytes);
    EXPECT_TRUE(text.startsWith(u"<KORVEXSHOP Version=\"5.4.0\"><ORDER id=\"3\" "_s)) << text.toStdString();
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("code=\"Ч-3\""));
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("date_time=\"2024-05-01 00:00:00\""));
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("disc_sum=\"30\""));
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("folder=\"1\""));
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("error_ignore=\"1\""));
    // The line sums come from price 100, new_price 90, how 3 and part_value 1.5. itogo is
    // 90×3=270, disc_suma is 100−90=10, itogo_disc is 10×3=30, and part_itogo is 3×1.5=4.5.
    EXPECT_THAT(text.toStdString(),
                testing::HasSubstr("inside_disc=\"0\" itogo=\"270\" disc_suma=\"10\" itogo_disc=\"30\" part_itogo=\"4.5\"/>"
                                   "</STORE><CLIENT><FIELD order_id=\"3\" field_id=\"-2\""));
    EXPECT_TRUE(text.endsWith(u"</CLIENT></ORDER></KORVEXSHOP>"_s));
}

TEST_F(SyncDocuments, ApplyResultsReplaceTheirOrdersAndTakeTheDraftAway)
{
    // Draft 1 edits order 70; draft 2 is a new order.
    for (qint64 draft : {1, 2}) {
        ASSERT_TRUE(insertRow(db, u"draft_order"_s,
                              {{u"id"_s, draft}, {u"folder"_s, 1}, {u"order_id"_s, draft == 1 ? 70 : 0}}));
        ASSERT_TRUE(insertRow(db, u"draft_basket"_s, {{u"id"_s, draft}, {u"order_id"_s, draft}, {u"store_id"_s, 1}}));
    }
    // Order 70 has a local line, 7, which the edit result must take away.
    ASSERT_TRUE(placedOrder(db, 70, 1, 1));
    ASSERT_TRUE(placedOrder(db, 80, 0, 1)); // already here: "AddOK" replaces it
    ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 7}, {u"order_id"_s, 70}, {u"store_id"_s, 1}}));
    // As the storefront answers: Windows-1251 without a declaration.
    const ApplyReply reply = readApplyReply(platform::Win1251::encode(
        u"<RESULT><ORDER result=\"EditOK\" id=\"1\" order_id=\"70\" order_code=\"E-71\">"
        u"<ORDER><ROW id=\"71\" code=\"E-71\"/></ORDER><GOODS><ROW id=\"710\" order_id=\"71\" store_id=\"2\"/></GOODS></ORDER>"
        u"<ORDER result=\"AddOK\" id=\"2\" order_code=\"N-80\"><ORDER><ROW id=\"80\" code=\"N-80\"/></ORDER></ORDER>"
        u"<ORDER result=\"ErrorGoodsHow\" id=\"9\" order_code=\"Q\" order_date_time=\"2024-05-01\" goods_name=\"Стол\" goods_how=\"2\"/>"
        u"<ORDER result=\"Later\" id=\"9\"/></RESULT>"_s));
    // All four results are read, including one with no matching draft and one with an unknown
    // result value.
    ASSERT_EQ(reply.results.size(), 4);
    for (const ApplyResult &result : reply.results)
        applyResult(db, reply, result, sentDrafts(db, {1, 2}));
    // The edited order 70 is replaced by 71, order 80 by the reply's copy, and both drafts are
    // removed with their lines.
    EXPECT_EQ(column(db, u"SELECT id || ':' || code FROM archive_order ORDER BY id"_s),
              (QVariantList{u"71:E-71"_s, u"80:N-80"_s}));
    EXPECT_EQ(column(db, u"SELECT id FROM archive_basket"_s), QVariantList{710});
    EXPECT_EQ(rowCount(db, u"draft_order"_s), 0);
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 0);

    QStringList messages;
    for (const ApplyResult &result : reply.results) {
        // "Later" produces no message, which is why there are three messages for four results. The
        // ErrorGoodsHow message names the goods, the quantity limit, the code and the date.
        if (const auto message = applyResultMessage(result, OrdersPolicy::vendbase(QString())))
            messages << (message->error ? u"E:"_s : u"I:"_s) + message->text;
    }
    EXPECT_EQ(messages, (QStringList{u"I:Заказ с кодом \"E-71\" был успешно изменен."_s,
                                     u"I:Добавлен новый заказ, присвоен код \"N-80\"."_s,
                                     u"E:Ошибка формирования заказа! Товар \"Стол\" может быть добавлен только при "
                                     "количестве не более: 2!\nКод заказа: \"Q\", от 2024-05-01."_s}));
}

// The send as a run: a failed request writes nothing and tells nothing; an
// answered one writes each result, and one whose rows cannot be written is
// told as an error while the results after it still go in.
TEST_F(SyncDocuments, SendingDraftsWritesAndTellsEachResultInTurn)
{
    for (qint64 draft : {1, 2}) {
        ASSERT_TRUE(insertRow(db, u"draft_order"_s, {{u"id"_s, draft}, {u"folder"_s, 1}, {u"order_id"_s, 0}}));
        ASSERT_TRUE(insertRow(db, u"draft_basket"_s, {{u"id"_s, draft}, {u"order_id"_s, draft}, {u"store_id"_s, 1}}));
    }
    const OrdersPolicy policy = OrdersPolicy::vendbase(QString());
    // Built before sending, so the request's bytes can be compared with it.
    const QByteArray document = applyDocument(db, {1, 2}, u"5.4.0"_s);
    core::channel::Reply reply;
    QList<core::channel::Request> requests;
    QStringList told;
    // The hooks record every request and return whatever reply holds at that moment, so the test
    // can change the reply between sends.
    const DraftSendHooks hooks{
        .send = [&](const core::channel::Request &request) {
            requests.append(request);
            return reply;
        },
        .tell = [&](const ApplyMessage &message) { told << (message.error ? u"E:"_s : u"I:"_s) + message.text; }};

    // With an error code set, sendDrafts returns false, tells nothing and keeps both drafts.
    reply.errorCode = u"NO_ANSWER"_s;
    EXPECT_FALSE(sendDrafts(db, policy, {1, 2}, u"5.4.0"_s, hooks));
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(column(db, u"SELECT id FROM draft_order ORDER BY id"_s), (QVariantList{1, 2}));

    // Draft 1's rows clash (one id twice); draft 2's go in.
    reply = {};
    reply.answerBytes = platform::Win1251::encode(
        u"<RESULT><ORDER result=\"AddOK\" id=\"1\" order_code=\"N-81\"><ORDER><ROW id=\"81\" code=\"N-81\"/>"
        u"<ROW id=\"81\" code=\"N-81\"/></ORDER></ORDER>"
        u"<ORDER result=\"AddOK\" id=\"2\" order_code=\"N-82\"><ORDER><ROW id=\"82\" code=\"N-82\"/></ORDER></ORDER>"
        u"</RESULT>"_s);
    EXPECT_TRUE(sendDrafts(db, policy, {1, 2}, u"5.4.0"_s, hooks));
    // Two requests in all. The second carries APPLY_ORDERS_UPDATE and the same bytes applyDocument
    // built.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.last().fields.command, u"APPLY_ORDERS_UPDATE"_s);
    EXPECT_EQ(requests.last().fields.stringBytes, document);
    ASSERT_EQ(told.size(), 3) << told.join(u" | "_s).toStdString();
    // Draft 1's failed write is told first as an error. The add message for each result follows,
    // N-81's included.
    EXPECT_TRUE(told[0].startsWith(u"E:"_s)) << told[0].toStdString();
    EXPECT_EQ(told.mid(1), (QStringList{u"I:Добавлен новый заказ, присвоен код \"N-81\"."_s,
                                        u"I:Добавлен новый заказ, присвоен код \"N-82\"."_s}));
    // Order 81 is not written, and 82 is.
    EXPECT_EQ(column(db, u"SELECT id || ':' || code FROM archive_order ORDER BY id"_s), QVariantList{u"82:N-82"_s});
    EXPECT_EQ(rowCount(db, u"draft_order"_s), 0) << "the storefront holds both orders now";

    // An unreadable reply throws before anything is written.
    ASSERT_TRUE(insertRow(db, u"draft_order"_s, {{u"id"_s, 3}, {u"folder"_s, 1}, {u"order_id"_s, 0}}));
    // The reply is cut off inside an ORDER element, so reading fails before any draft is touched.
    reply.answerBytes = "<RESULT><ORDER";
    EXPECT_THROW(sendDrafts(db, policy, {3}, u"5.4.0"_s, hooks), platform::Failure);
    EXPECT_EQ(column(db, u"SELECT id FROM draft_order"_s), QVariantList{3});
}

} // namespace
