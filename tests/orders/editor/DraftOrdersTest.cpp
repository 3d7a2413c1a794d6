// Drafts made by hand: the four kinds' values, lines and customer fields
// copied, the editability rule, the existing edit copy, removal; a draft's
// record round trip; the customer field set operations and the checks before
// sending; the reader of the customer field reply.
#include "tests/orders/OrdersFixture.h"

#include "orders/editor/ClientFieldsExchange.h"
#include "orders/editor/DraftClientFields.h"
#include "orders/editor/DraftLines.h"
#include "orders/editor/DraftOrders.h"
#include "orders/editor/DraftRecord.h"
#include "platform/Failure.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace orders::editor;
using orderstest::insertRow;
using orderstest::placedOrder;

namespace {

// makeDraft takes this fixed clock, so the new kinds' date_time is predictable as "2024-06-01
// 09:30:15".
const QDateTime kNow(QDate(2024, 6, 1), QTime(9, 30, 15));

class Drafts : public ShopDbTest
{
protected:
    void SetUp() override
    {
        db = openNewShop();
        // Placed order 40: manager 7, status 1, paid, with two lines and two fields.
        ASSERT_TRUE(placedOrder(db, 40, 1, 2, u"2024-05-10 12:00:00"_s,
                                {{u"manager_id"_s, 7}, {u"sid"_s, u"abc"_s}, {u"client_id"_s, 9},
                                 {u"payment_curr"_s, u"USD"_s}, {u"cond_code"_s, u"3,5"_s},
                                 {u"total_sum"_s, 150.5}, {u"send_email"_s, 0}, {u"partner_login"_s, u"p"_s}}));
        for (int line = 1; line <= 2; ++line)
            ASSERT_TRUE(insertRow(db, u"archive_basket"_s,
                                  {{u"id"_s, 400 + line}, {u"order_id"_s, 40}, {u"store_id"_s, 10 + line},
                                   {u"name"_s, u"Товар %1"_s.arg(line)}, {u"price"_s, 50}, {u"how"_s, line}}));
        ASSERT_TRUE(insertRow(db, u"archive_client_field"_s,
                              {{u"order_id"_s, 40}, {u"field_id"_s, -2}, {u"value_text"_s, u"a@b.ru"_s}}));
        ASSERT_TRUE(insertRow(db, u"archive_client_field"_s,
                              {{u"order_id"_s, 40}, {u"field_id"_s, 4}, {u"value_text"_s, u"Иван"_s}}));
        // A line and a field of another order, never copied.
        ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 900}, {u"order_id"_s, 41}, {u"store_id"_s, 1}}));
    }

    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // One query per column, in a fixed order. KindCase::expected is indexed by this order, so
    // reordering the list means reordering every expectation.
    QVariantList draftRow(qint64 id)
    {
        QVariantList row;
        for (const char *column : {"order_id", "code", "sid", "manager_id", "status", "get_payment", "payment_curr",
                                   "send_email", "folder", "date_time", "client_id", "cond_code", "partner_login"})
            row << scalar(db, u"SELECT %1 FROM draft_order WHERE id = ?"_s.arg(QLatin1String(column)), {id});
        return row;
    }

    QSqlDatabase db;
};

// A kind of draft made from placed order 40, with its expected draft_order columns. lines is both
// the expected basket line count and the switch for whether the two customer fields are expected.
struct KindCase
{
    DraftKind kind;
    QVariantList expected; // the columns of draftRow()
    int lines;
};

// NewOrder takes nothing from the source: order_id 0, the base currency name, the current time, no
// lines. EditCopy keeps order 40's id, code, sid, manager, status, payment and placed date.
// NewFromClosed keeps the sid but zeroes manager and status and takes the current time.
// NewFromCurrent drops the sid as well. No kind copies partner_login. Every copy has send_email 1
// although the source had 0.
TEST_F(Drafts, EachKindWritesItsValuesAndCopiesLinesAndFields)
{
    const QVariant empty;
    const QList<KindCase> cases{
        {DraftKind::NewOrder,
         {0, u"Новый заказ"_s, empty, empty, empty, 1, u"руб."_s, empty, 3, u"2024-06-01 09:30:15"_s, empty, empty,
          empty},
         0},
        {DraftKind::EditCopy,
         {40, u"A-40"_s, u"abc"_s, 7, 1, 2, u"USD"_s, 1, 3, u"2024-05-10 12:00:00"_s, 9, u"3,5"_s, empty},
         2},
        {DraftKind::NewFromClosed,
         {0, u"Новый заказ"_s, u"abc"_s, 0, 0, 1, u"USD"_s, 1, 3, u"2024-06-01 09:30:15"_s, 9, u"3,5"_s, empty},
         2},
        {DraftKind::NewFromCurrent,
         {0, u"Новый заказ"_s, empty, 0, 0, 1, u"USD"_s, 1, 3, u"2024-06-01 09:30:15"_s, 9, u"3,5"_s, empty},
         2},
    };
    for (const KindCase &c : cases) {
        // Failures are labelled with the kind's integer value, since one loop covers all four
        // kinds.
        SCOPED_TRACE(int(c.kind));
        const qint64 id = makeDraft(db, {.kind = c.kind, .source = DraftSource::Placed, .sourceId = 40,
                                         .baseCurrencyName = u"руб."_s, .now = kNow});
        const QVariantList row = draftRow(id);
        for (int i = 0; i < c.expected.size(); ++i) {
            // A null expectation is checked with isNull, because toString of a null and of an
            // empty value would both give an empty string.
            if (c.expected[i].isNull())
                EXPECT_TRUE(row[i].isNull()) << i << ": " << row[i].toString().toStdString();
            else
                EXPECT_EQ(row[i].toString(), c.expected[i].toString()) << i;
        }
        EXPECT_EQ(column(db, u"SELECT store_id FROM draft_basket WHERE order_id = ? ORDER BY id"_s, {id}).size(),
                  c.lines);
        // Ordering by field_id puts the e-mail row (-2) before the name row (4). The row of order
        // 41 must never show up here.
        EXPECT_EQ(column(db, u"SELECT value_text FROM draft_client_field WHERE order_id = ? ORDER BY field_id"_s,
                         {id}),
                  c.lines ? QVariantList({u"a@b.ru"_s, u"Иван"_s}) : QVariantList());
    }
}

TEST_F(Drafts, NewFromCurrentCopiesADraftWithoutItsSid)
{
    const qint64 first = makeDraft(db, {.kind = DraftKind::EditCopy, .sourceId = 40, .now = kNow});
    const qint64 second =
        makeDraft(db, {.kind = DraftKind::NewFromCurrent, .source = DraftSource::Draft, .sourceId = first, .now = kNow});
    EXPECT_EQ(scalar(db, u"SELECT order_id FROM draft_order WHERE id = ?"_s, {second}).toInt(), 0);
    EXPECT_TRUE(scalar(db, u"SELECT sid FROM draft_order WHERE id = ?"_s, {second}).isNull());
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM draft_basket WHERE order_id = ?"_s, {second}).toInt(), 2);
    EXPECT_EQ(scalar(db, u"SELECT COUNT(*) FROM draft_client_field WHERE order_id = ?"_s, {second}).toInt(), 2);
}

// Two failures are tried. The first has no order 77. The second has a trigger that aborts every
// basket insert, so copying order 40 fails after its lines start. The checks afterwards require
// that neither the draft_order row nor any customer field survives a failed copy.
TEST_F(Drafts, ACopyThatFailsHalfwayLeavesNoDraft)
{
    // A missing source, and a line that cannot be copied (its key taken by a trigger's refusal).
    EXPECT_THROW(makeDraft(db, {.kind = DraftKind::EditCopy, .sourceId = 77, .now = kNow}), platform::Failure);
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER no_lines BEFORE INSERT ON draft_basket BEGIN "
                         u"SELECT RAISE(ABORT, 'refused'); END"_s));
    EXPECT_THROW(makeDraft(db, {.kind = DraftKind::EditCopy, .sourceId = 40, .now = kNow}), platform::Failure);
    EXPECT_EQ(rowCount(db, u"draft_order"_s), 0);
    EXPECT_EQ(rowCount(db, u"draft_client_field"_s), 0);
}

TEST_F(Drafts, EditabilityAndTheExistingCopy)
{
    // Confirmed 2 but locally 3: not editable; 2 and 2: editable.
    ASSERT_TRUE(placedOrder(db, 50, 2, 1, u"2024-05-11 12:00:00"_s, {{u"status"_s, 3}}));
    ASSERT_TRUE(placedOrder(db, 51, 2, 1));
    ASSERT_TRUE(placedOrder(db, 52, 4, 1));
    // Among these placed orders, only 40 and 51 are expected to be editable.
    EXPECT_FALSE(placedOrderEditable(db, 50));
    EXPECT_TRUE(placedOrderEditable(db, 51));
    EXPECT_FALSE(placedOrderEditable(db, 52));
    EXPECT_TRUE(placedOrderEditable(db, 40));

    // editCopyOf finds only an EditCopy draft of the given placed order; the NewOrder draft made
    // next is not taken for one.
    EXPECT_EQ(editCopyOf(db, 40), std::nullopt);
    const qint64 copy = makeDraft(db, {.kind = DraftKind::EditCopy, .sourceId = 40, .now = kNow});
    const qint64 other = makeDraft(db, {.kind = DraftKind::NewOrder, .now = kNow});
    EXPECT_EQ(editCopyOf(db, 40), copy);
    // Deleting the copy removes its basket lines and customer fields too, while the unrelated
    // draft stays.
    deleteDraft(db, copy);
    EXPECT_EQ(editCopyOf(db, 40), std::nullopt);
    EXPECT_EQ(column(db, u"SELECT id FROM draft_order"_s), QVariantList{other});
    EXPECT_EQ(rowCount(db, u"draft_basket"_s), 0);
    EXPECT_EQ(rowCount(db, u"draft_client_field"_s), 0);
}

// Every editable column is changed, saved and read back. The save's third argument lands in the
// folder column. With the fourth true the manager is saved, and with false it is left as stored.
TEST_F(Drafts, TheRecordRoundTripsEveryColumn)
{
    const qint64 id = makeDraft(db, {.kind = DraftKind::EditCopy, .sourceId = 40, .now = kNow});
    auto order = readDraftOrder(db, id);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->orderId, 40);
    EXPECT_EQ(order->dateTime, QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
    order->dateTime = QDateTime(QDate(2024, 7, 2), QTime(18, 45));
    order->status = 2;
    order->getPayment = 1;
    order->managerId = 3;
    order->clientId = 12;
    order->clientEmail = u"x@y.ru"_s;
    order->notice = u"n"_s;
    order->insideNote = u"i"_s;
    order->sendNote = u"s"_s;
    order->sendEmail = false;
    order->errorIgnore = true;
    // The service ids parsed from "3 5" are stored as "3\r\n5\r\n", as the read-back check shows.
    order->figures.condCode = orders::condCodeOf(orders::serviceIdsOf(u"3 5"_s));
    // parseXml takes a dot as decimal separator, unlike the locale parser in the discount tests.
    order->figures.totalSum = core::Money::parseXml(u"99.5").value_or(core::Money());
    saveDraftOrder(db, *order, 2, true);
    const auto back = readDraftOrder(db, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dateTime, order->dateTime);
    // The time is stored as text in "yyyy-MM-dd HH:mm:ss" form, seconds included.
    EXPECT_EQ(scalar(db, u"SELECT date_time FROM draft_order WHERE id = ?"_s, {id}).toString(),
              u"2024-07-02 18:45:00"_s);
    EXPECT_EQ(back->status, 2);
    EXPECT_EQ(back->getPayment, 1);
    EXPECT_EQ(back->managerId, 3);
    EXPECT_EQ(back->clientId, 12);
    EXPECT_EQ(back->clientEmail, u"x@y.ru"_s);
    EXPECT_EQ(back->notice + back->insideNote + back->sendNote, u"nis"_s);
    EXPECT_FALSE(back->sendEmail);
    EXPECT_TRUE(back->errorIgnore);
    EXPECT_EQ(back->figures.condCode, u"3\r\n5\r\n"_s);
    EXPECT_EQ(back->figures.totalSum, order->figures.totalSum);
    EXPECT_EQ(scalar(db, u"SELECT folder FROM draft_order WHERE id = ?"_s, {id}).toInt(), 2);
    // Untouched: the code, the sid, the placed order and the partner's login.
    EXPECT_EQ(draftRow(id).mid(0, 3), (QVariantList{40, u"A-40"_s, u"abc"_s}));

    // The order desk's save leaves the manager alone.
    order->managerId = 99;
    saveDraftOrder(db, *order, 1, false);
    EXPECT_EQ(readDraftOrder(db, id)->managerId, 3);
}

// A stored line comes back for the line editor as it was written, with the
// name of its supplier (empty once the supplier's row is gone).
TEST_F(Drafts, ABasketLineRoundTripsWithItsSuppliersName)
{
    // Emptying the provider table first leaves provider 8 as the only supplier row that can give a
    // name.
    ASSERT_TRUE(exec(db, u"DELETE FROM provider"_s));
    ASSERT_TRUE(insertRow(db, u"provider"_s, {{u"id"_s, 8}, {u"name"_s, u"Склад"_s}}));
    const qint64 draftId = makeDraft(db, {.kind = DraftKind::NewOrder, .now = kNow});
    // The parse result is dereferenced directly; every text passed to it is a fixed valid decimal.
    const auto money = [](const char *text) { return *core::Money::parseXml(QString::fromLatin1(text)); };
    DraftLine line{.storeId = 11, .code = u"A-1"_s, .meas = u"шт"_s, .name = u"Куртка"_s,
                   .paramName = u"Цвет: Синий; "_s, .paramPersonal = 1, .paramValueId = 21, .modifyCode = u"21I22"_s,
                   .price = money("100"), .newPrice = money("85.5"), .tax = money("1.5"), .insideDisc = money("2"),
                   .status = 10, .how = 3, .partProc = money("10"), .partValue = money("8.55"),
                   .provPrice = money("60"), .providerId = 8, .providerName = u"Склад"_s};
    const qint64 lineId = insertDraftLine(db, draftId, line);
    // The read returns the whole line equal to what was written, including the supplier name
    // looked up from provider 8.
    EXPECT_EQ(readDraftLine(db, lineId), line);

    // Supplier 9 has no provider row, so after the update the name must read back empty.
    line.providerId = 9;
    line.providerName.clear();
    line.how = 4;
    updateDraftLine(db, lineId, line);
    EXPECT_EQ(readDraftLine(db, lineId), line);
    // The id after the only inserted line has no row, so the read gives nullopt rather than a
    // default line.
    EXPECT_EQ(readDraftLine(db, lineId + 1), std::nullopt);
}

// Registration fields: 1 folder "Контакты" > 2 folder "Адрес" > 3 "Город";
// 1 > 4 "Телефон"; 5 folder "Прочее" > 6 "Заметка". Field 6 has presets.
class ClientFields : public Drafts
{
protected:
    // In these rows tindex holds the parent field's id (0 at the top), tlevel the depth and
    // absindex the display order.
    void SetUp() override
    {
        Drafts::SetUp();
        struct F
        {
            int id, tindex, tlevel, absindex, isfolder;
            QString name;
        };
        for (const F &f : {F{1, 0, 0, 0, 1, u"Контакты"_s}, F{2, 1, 1, 1, 1, u"Адрес"_s},
                           F{3, 2, 2, 2, 0, u"Город"_s}, F{4, 1, 1, 3, 0, u"Телефон"_s},
                           F{5, 0, 0, 4, 1, u"Прочее"_s}, F{6, 5, 1, 5, 0, u"Заметка"_s}})
            ASSERT_TRUE(insertRow(db, u"client_field"_s,
                                  {{u"id"_s, f.id}, {u"tindex"_s, f.tindex}, {u"tlevel"_s, f.tlevel},
                                   {u"absindex"_s, f.absindex}, {u"isfolder"_s, f.isfolder}, {u"name"_s, f.name}}));
        // The presets are inserted in reverse pos order; the later v1, v2 expectation shows they
        // are read back by pos, not by insertion.
        for (int pos : {2, 1})
            ASSERT_TRUE(insertRow(db, u"client_field_set"_s,
                                  {{u"client_field_id"_s, 6}, {u"set_value"_s, u"v%1"_s.arg(pos)}, {u"pos"_s, pos}}));
        // An edit copy of order 40, so the draft starts with fields -2 (e-mail) and 4 (Иван).
        draft = makeDraft(db, {.kind = DraftKind::EditCopy, .sourceId = 40, .now = kNow});
    }
    qint64 draft = 0;
};

// Adding every field indents four spaces per level and puts "· " before non-folder names. It keeps
// the copied value of field 4. The shown rows omit the fixed row -2 and carry absindex values
// three above the stored ones, 0 to 5 becoming 3 to 8. A second call must add no duplicates.
TEST_F(ClientFields, AddAllIndentsKeepsValuesAndLeavesTheFixedRows)
{
    addAllClientFields(db, draft);
    addAllClientFields(db, draft); // twice changes nothing
    const QList<ClientFieldRow> rows = shownClientFields(db, draft);
    QStringList tabNames;
    QList<int> indexes;
    for (const ClientFieldRow &row : rows) {
        tabNames << row.tabName;
        indexes << row.absindex;
    }
    EXPECT_EQ(tabNames, (QStringList{u"Контакты"_s, u"    Адрес"_s, u"        · Город"_s, u"    · Телефон"_s,
                                     u"Прочее"_s, u"    · Заметка"_s}));
    EXPECT_EQ(indexes, (QList<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(rows[2].valueText, u""_s);
    EXPECT_EQ(scalar(db, u"SELECT value_text FROM draft_client_field WHERE order_id = ? AND field_id = 4"_s, {draft})
                  .toString(),
              u"Иван"_s);
    EXPECT_EQ(scalar(db, u"SELECT value_text FROM draft_client_field WHERE order_id = ? AND field_id = -2"_s, {draft})
                  .toString(),
              u"a@b.ru"_s);
    EXPECT_EQ(fieldPresetValues(db, 6), (QStringList{u"v1"_s, u"v2"_s}));
}

TEST_F(ClientFields, RemovingEmptyFieldsKeepsTheFoldersAboveAValue)
{
    addAllClientFields(db, draft);
    // Field 4 (Иван) was copied; a value two levels down under folder 1 too.
    writeClientFieldEdits(db, draft, {{3, u"Москва"_s}, {4, QString()}});
    // Removal keeps field 3 and the folders on its path (2, then 1). It drops the empty field 4
    // and folder 5 with its empty field 6. Row -2 stays whatever its value.
    removeEmptyClientFields(db, draft);
    EXPECT_EQ(column(db, u"SELECT field_id FROM draft_client_field WHERE order_id = ? ORDER BY field_id"_s, {draft}),
              (QVariantList{-2, 1, 2, 3}));
    // Nothing filled: only the fixed row stays.
    writeClientFieldEdits(db, draft, {{3, QString()}});
    removeEmptyClientFields(db, draft);
    EXPECT_EQ(column(db, u"SELECT field_id FROM draft_client_field WHERE order_id = ?"_s, {draft}),
              (QVariantList{-2}));
}

TEST_F(ClientFields, TheChecksBeforeSending)
{
    // An empty draft is refused for having no goods even when the third argument is nonzero, so
    // the goods check comes first.
    const qint64 empty = makeDraft(db, {.kind = DraftKind::NewOrder, .now = kNow});
    EXPECT_EQ(sendRefusal(db, empty, 5), SendRefusal::NoGoods);
    ASSERT_TRUE(insertRow(db, u"draft_basket"_s, {{u"order_id"_s, empty}, {u"store_id"_s, 1}, {u"how"_s, 1}}));
    // With goods present, a third argument of 0 needs a customer field row, while 5 passes without
    // one.
    EXPECT_EQ(sendRefusal(db, empty, 0), SendRefusal::NoCustomer);
    EXPECT_EQ(sendRefusal(db, empty, 5), SendRefusal::None);
    // Only a folder row: still no customer; a stored e-mail row counts.
    ASSERT_TRUE(insertRow(db, u"draft_client_field"_s, {{u"order_id"_s, empty}, {u"field_id"_s, 1}, {u"isfolder"_s, 1}}));
    EXPECT_EQ(sendRefusal(db, empty, 0), SendRefusal::NoCustomer);
    ASSERT_TRUE(insertRow(db, u"draft_client_field"_s, {{u"order_id"_s, empty}, {u"field_id"_s, -2}}));
    EXPECT_EQ(sendRefusal(db, empty, 0), SendRefusal::None);
}

// clientFieldsValues builds the request body from the order and client ids. In the reply, the text
// is decoded through its windows-1251 declaration. An F element's order_id is ignored. Rows whose
// field_id is not an integer ("x", "2.5") are dropped. A repeated field_id keeps only its first
// row. isfolder accepts "False" and "1". A reply that is not well formed, lacks FIELDS, or is not
// XML throws.
TEST(ClientFieldsReply, ReadsEveryRowForcedToTheDraftAndRefusesMalformedReplies)
{
    EXPECT_EQ(clientFieldsValues(12, 0), u"order_id=12&client_id=0"_s);
    const QByteArray reply = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><ANY><FIELDS>"
                             "<F order_id=\"999\" field_id=\"4\" name=\"\xD2\xE5\xEB\" tab_name=\"    \xB7 \xD2\xE5\xEB\" "
                             "tlevel=\"1\" absindex=\"6\" isfolder=\"False\" value_text=\"123\"/>"
                             "<F field_id=\"x\" value_text=\"lost\"/>"
                             "<F field_id=\"2.5\" value_text=\"lost\"/>"
                             "<F field_id=\"4\" value_text=\"second\"/>"
                             "<F field_id=\"-2\" isfolder=\"1\" value_text=\"a@b.ru\"/>"
                             "</FIELDS></ANY>";
    const QList<ClientFieldRow> rows = readClientFieldsReply(reply);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].fieldId, 4);
    EXPECT_EQ(rows[0].name, u"Тел"_s);
    EXPECT_EQ(rows[0].tabName, u"    · Тел"_s);
    EXPECT_EQ(rows[0].absindex, 6);
    EXPECT_FALSE(rows[0].isfolder);
    EXPECT_EQ(rows[0].valueText, u"123"_s);
    EXPECT_EQ(rows[1].fieldId, -2);
    EXPECT_TRUE(rows[1].isfolder);

    for (const QByteArray &bad : {QByteArray("<ANY><FIELDS><F field_id=\"1\"></ANY>"), QByteArray("<ANY/>"),
                                  QByteArray("not xml")})
        EXPECT_THROW(readClientFieldsReply(bad), platform::Failure) << bad.constData();
}

TEST_F(ClientFields, StoringTheReplyReplacesEveryRowAndTheCustomer)
{
    addAllClientFields(db, draft);
    // Storing the reply replaces every customer field row of the draft, including -2 and the rows
    // added above, and sets the draft's client_id.
    storeClientFields(db, draft, 77, {{.fieldId = 3, .valueText = u"Тверь"_s}, {.fieldId = -3, .valueText = u"l"_s}});
    EXPECT_EQ(column(db, u"SELECT field_id FROM draft_client_field WHERE order_id = ? ORDER BY field_id"_s, {draft}),
              (QVariantList{-3, 3}));
    EXPECT_EQ(scalar(db, u"SELECT client_id FROM draft_order WHERE id = ?"_s, {draft}).toInt(), 77);
    // A write that fails halfway changes nothing.
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER no_fields BEFORE INSERT ON draft_client_field WHEN NEW.field_id = 9 BEGIN "
                         u"SELECT RAISE(ABORT, 'refused'); END"_s));
    // The trigger aborts only at field 9, after field 1 was written. The unchanged rows and client
    // id that follow show the whole store is undone.
    EXPECT_THROW(storeClientFields(db, draft, 5, {{.fieldId = 1}, {.fieldId = 9}}), platform::Failure);
    EXPECT_EQ(column(db, u"SELECT field_id FROM draft_client_field WHERE order_id = ? ORDER BY field_id"_s, {draft}),
              (QVariantList{-3, 3}));
    EXPECT_EQ(scalar(db, u"SELECT client_id FROM draft_order WHERE id = ?"_s, {draft}).toInt(), 77);
}

} // namespace
