// The order desk's rules on the orders, without windows: whose order is whose
// (the manager id of the desk's INI file against each order's owner), and
// what each answer to an upload of drafts does to the local tables.
#include "tests/orders/OrdersFixture.h"

#include "orders/sync/ApplyDrafts.h"
#include "orders/sync/ManagerGuard.h"
#include "orders/sync/OrdersRequests.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace orders::sync;
using orderstest::insertRow;
using orderstest::placedOrder;

namespace {

// Each test can open several new shops and write several INI files. The counters give every shop
// its own connection name and every file its own name inside one temporary folder.
class DeskOrders : public ShopDbTest
{
protected:
    QSqlDatabase freshShop()
    {
        // The counter makes each call's connection name different ("desk1", "desk2", ...), so a
        // new shop never reuses an earlier connection's name.
        return open(newShop(), u"desk%1"_s.arg(++m_shops));
    }
    QString writeIni(const QByteArray &text)
    {
        const QString path = m_folder.filePath(u"Vendclerk%1.ini"_s.arg(++m_inis));
        QFile file(path);
        // EXPECT is used rather than ASSERT because GoogleTest's ASSERT macros only compile in
        // functions returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // `file` closes when it goes out of scope, so the text is written out before the path is
        // used.
        return path;
    }
    QString folder() const { return m_folder.path(); }

private:
    // The folder and every INI file in it are removed when the fixture is destroyed.
    QTemporaryDir m_folder;
    int m_shops = 0;
    int m_inis = 0;
};

TEST_F(DeskOrders, TheOwnerIsComparedAsExactTextWithTheIdReadAfreshEachTime)
{
    const QSqlDatabase db = freshShop();
    // Owners: 1 free (0), 2 empty, 3 manager 7, 4 manager 8, 5 manager 7 stored as text.
    ASSERT_TRUE(placedOrder(db, 1, 0, 1, u"2024-05-01 10:00:00"_s, {{u"manager_id"_s, 0}}));
    ASSERT_TRUE(placedOrder(db, 2, 0, 1, u"2024-05-01 10:00:00"_s));
    ASSERT_TRUE(placedOrder(db, 3, 0, 1, u"2024-05-01 10:00:00"_s, {{u"manager_id"_s, 7}}));
    ASSERT_TRUE(placedOrder(db, 4, 0, 1, u"2024-05-01 10:00:00"_s, {{u"manager_id"_s, 8}}));
    // Order 2 is placed without a manager and then given '' as text, so the empty owner case is
    // stored as an empty string.
    ASSERT_TRUE(exec(db, u"UPDATE archive_order SET manager_id = '' WHERE id = 2"_s));
    struct Case
    {
        QByteArray ini;
        QList<qint64> ids;
        bool refused;
    };
    // Each case writes its own INI file. A single foreign order in the list refuses the whole
    // list, and "07" or "7 " do not equal "7" as text. An INI without [Main] acts as the id "0",
    // which refuses order 3 yet lets through free (0), empty and unknown (99) orders.
    const Case cases[] = {
        {"[Main]\nManagerID=7\n", {3}, false},
        {"[Main]\nManagerID=7\n", {4}, true},
        {"[Main]\nManagerID=7\n", {1, 2, 3}, false},
        {"[Main]\nManagerID=7\n", {1, 3, 4}, true}, // one foreign order among many
        {"[Main]\nManagerID=07\n", {3}, true},      // text, not number
        {"[Main]\nManagerID=7 \n", {3}, true},      // nothing trimmed
        {"", {3}, true},                            // no [Main]: "0", every owned order refused
        {"", {1, 2, 99}, false},                    // free, empty and unknown orders are nobody's
        {"[Main]\nManagerID=8\n", {4}, false},
        {"[Main]\nManagerID=8\n", {}, false},
    };
    for (const Case &c : cases) {
        const QString ini = writeIni(c.ini);
        // A refusal returns the manager message; an allowed list returns an empty string.
        EXPECT_EQ(deskOwnershipRefusal(db, c.ids, ini),
                  c.refused ? u"Операцию выполнить нельзя! Заказ уже принят другим менеджером!"_s : QString())
            << c.ini.toStdString() << " " << c.ids.size();
    }

    // The mirror may rewrite the file between two checks: each reads it anew.
    const QString ini = writeIni("[Main]\nManagerID=8\n");
    const OrdersPolicy policy = OrdersPolicy::vendclerk(ini, folder());
    // For the desk, `mayChangeOrders` is set, and it takes the database and the order ids.
    ASSERT_TRUE(policy.mayChangeOrders);
    // Under ManagerID=8, order 3, owned by manager 7, is refused. After the file is rewritten to
    // 7, the same policy object lets it through, which shows the file is read on each call.
    EXPECT_TRUE(policy.mayChangeOrders(db, {3}).size() > 0);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Main]\nManagerID=7\n");
    file.close();
    EXPECT_EQ(policy.mayChangeOrders(db, {3}), QString());
    EXPECT_FALSE(OrdersPolicy::vendbase(folder()).mayChangeOrders) << "Vendbase has no owners";
}

// The reply to one upload of drafts 1 (edits placed order 70) and 2 (a new
// order); draft 5 waits in the drafts folder and was not sent.
TEST_F(DeskOrders, EachUploadResultHasItsMessageAndItsEffect)
{
    // Every error message ends with this tail, built from the reply's `order_code` and
    // `order_date_time`.
    const QString tail = u"\nКод заказа: \"K-1\", от 2024-05-01 10:00:00."_s;
    // The new order 81 as the reply returns it, with one goods row.
    const QByteArray added = "<ORDER><ROW id=\"81\" code=\"N-81\" manager_id=\"0\"/></ORDER>"
                             "<GOODS><ROW id=\"810\" order_id=\"81\" store_id=\"2\"/></GOODS>";
    const QByteArray edited = "<ORDER><ROW id=\"70\" code=\"K-70\" manager_id=\"7\"/></ORDER>"
                              "<GOODS><ROW id=\"700\" order_id=\"70\" store_id=\"3\"/></GOODS>";
    // The same order twice in one reply: the load fails.
    const QByteArray clashing = "<ORDER><ROW id=\"81\" code=\"N-81\"/><ROW id=\"81\" code=\"N-81\"/></ORDER>";
    struct Case
    {
        const char *name;
        // The text continues the opening "<ORDER " tag, closes it with ">" and adds the rows, as
        // the wrapping on the reply line below shows.
        QByteArray element; // attributes after result, then the body
        QString message;    // "I:" information, "E:" error, empty: none
        QVariantList drafts;
        QVariantList placed; // "id:code" of archive_order
        bool throws = false;
    };
    // Drafts 1 and 2 are sent and draft 5 is not; `untouched` is the archive with its two placed
    // orders unchanged.
    const QVariantList allDrafts{1, 2, 5};
    const QVariantList untouched{u"60:P-60"_s, u"70:P-70"_s};
    // AddOK must delete draft 2 and add order 81, and EditOK must delete draft 1 and recode order
    // 70. Each error result must keep all drafts. The mismatch cases must change nothing: a draft
    // not sent, an EditOK naming order 60 where draft 1 edits 70, and one naming draft 2, which
    // edits no order. When order 81's rows cannot be written, draft 2 must still be gone while the
    // archive stays as it was.
    const Case cases[] = {
        {"AddOK", "result=\"AddOK\" id=\"2\" order_code=\"N-81\">" + added,
         u"I:Добавлен новый заказ, присвоен код \"N-81\"."_s, {1, 5}, {u"60:P-60"_s, u"70:P-70"_s, u"81:N-81"_s}},
        {"EditOK", "result=\"EditOK\" id=\"1\" order_id=\"70\" order_code=\"K-70\">" + edited,
         u"I:Заказ с кодом \"K-70\" был успешно изменен."_s, {2, 5}, {u"60:P-60"_s, u"70:K-70"_s}},
        {"ErrorPartner", "result=\"ErrorPartner\" id=\"2\" order_code=\"K-1\" order_date_time=\"2024-05-01 10:00:00\">",
         u"E:Ошибка формирования заказа! Заданного партнера не существует!"_s + tail, allDrafts, untouched},
        {"ErrorManager", "result=\"ErrorManager\" id=\"2\" order_code=\"K-1\" order_date_time=\"2024-05-01 10:00:00\">",
         u"E:Ошибка формирования заказа! Заданного менеджера не существует!"_s + tail, allDrafts, untouched},
        {"ErrorManagerExists",
         "result=\"ErrorManagerExists\" id=\"1\" order_id=\"70\" order_code=\"K-1\" order_date_time=\"2024-05-01 10:00:00\">",
         u"E:Ошибка формирования заказа! Заказ уже принят другим менеджером!"_s + tail, allDrafts, untouched},
        {"ErrorClient", "result=\"ErrorClient\" id=\"2\" order_code=\"K-1\" order_date_time=\"2024-05-01 10:00:00\">",
         u"E:Ошибка формирования заказа! Заданного покупателя не существует!"_s + tail, allDrafts, untouched},
        {"ErrorGoodsAbsent",
         "result=\"ErrorGoodsAbsent\" id=\"2\" order_code=\"K-1\" order_date_time=\"2024-05-01 10:00:00\" goods_name=\"Стол\">",
         u"E:Ошибка формирования заказа! Товар \"Стол\" отсутствует!"_s + tail, allDrafts, untouched},
        {"ErrorGoodsHow",
         "result=\"ErrorGoodsHow\" id=\"2\" order_code=\"K-1\" order_date_time=\"2024-05-01 10:00:00\" goods_name=\"Стол\" "
         "goods_how=\"2\">",
         u"E:Ошибка формирования заказа! Товар \"Стол\" может быть добавлен только при количестве не более: 2!"_s + tail,
         allDrafts, untouched},
        {"unknown result", "result=\"ErrorOrderAbsent\" id=\"2\">", QString(), allDrafts, untouched},
        {"AddOK whose rows cannot be written", "result=\"AddOK\" id=\"2\" order_code=\"N-81\">" + clashing,
         u"I:Добавлен новый заказ, присвоен код \"N-81\"."_s, {1, 5}, untouched, true},
        {"AddOK naming a draft not sent", "result=\"AddOK\" id=\"5\" order_code=\"N-81\">" + added,
         u"I:Добавлен новый заказ, присвоен код \"N-81\"."_s, allDrafts, untouched},
        {"EditOK of another order than the draft edits",
         "result=\"EditOK\" id=\"1\" order_id=\"60\" order_code=\"K-70\">" + edited,
         u"I:Заказ с кодом \"K-70\" был успешно изменен."_s, allDrafts, untouched},
        {"EditOK naming a new order's draft", "result=\"EditOK\" id=\"2\" order_id=\"70\" order_code=\"K-70\">" + edited,
         u"I:Заказ с кодом \"K-70\" был успешно изменен."_s, allDrafts, untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on its own new shop, so the effects of one case never reach the next.
        QSqlDatabase db = freshShop();
        ASSERT_TRUE(placedOrder(db, 60, 1, 1, u"2024-05-01 10:00:00"_s, {{u"code"_s, u"P-60"_s}}));
        ASSERT_TRUE(placedOrder(db, 70, 1, 1, u"2024-05-02 10:00:00"_s, {{u"code"_s, u"P-70"_s}}));
        ASSERT_TRUE(insertRow(db, u"archive_basket"_s, {{u"id"_s, 9}, {u"order_id"_s, 60}, {u"store_id"_s, 1}}));
        // Draft 1 sits in folder 1 and edits order 70, draft 2 in folder 1 is a new order, and
        // draft 5 sits in folder 3. Each draft gets one basket line whose `order_id` is the
        // draft's own id.
        for (const auto &[id, folder, edits] : {std::tuple{1, 1, 70}, std::tuple{2, 1, 0}, std::tuple{5, 3, 0}}) {
            ASSERT_TRUE(insertRow(db, u"draft_order"_s, {{u"id"_s, id}, {u"folder"_s, folder}, {u"order_id"_s, edits}}));
            ASSERT_TRUE(insertRow(db, u"draft_basket"_s, {{u"id"_s, id}, {u"order_id"_s, id}, {u"store_id"_s, 1}}));
        }
        // Only drafts 1 and 2 count as sent, so a result naming draft 5 has no sent draft to
        // match.
        const SentDrafts sent = sentDrafts(db, {1, 2});
        // As the storefront answers: Windows-1251 without a declaration.
        const ApplyReply reply = readApplyReply(
            platform::Win1251::encode(QString::fromUtf8("<RESULT><ORDER " + c.element + "</ORDER></RESULT>")));
        // Each reply holds one ORDER element, so exactly one result is expected.
        ASSERT_EQ(reply.results.size(), 1);
        if (c.throws)
            EXPECT_THROW(applyResult(db, reply, reply.results.first(), sent), platform::Failure);
        else
            EXPECT_NO_THROW(applyResult(db, reply, reply.results.first(), sent));
        const auto told = [&](const OrdersPolicy &policy) {
            const auto message = applyResultMessage(reply.results.first(), policy);
            // An information message gets the prefix "I:", an error "E:", and no message gives an
            // empty string, matching the `message` field's format.
            return message ? (message->error ? u"E:"_s : u"I:"_s) + message->text : QString();
        };
        // The desk policy reads manager 7 from a newly written INI file.
        EXPECT_EQ(told(OrdersPolicy::vendclerk(writeIni("[Main]\nManagerID=7\n"), folder())), c.message);
        // Vendbase's script never answers "ErrorManagerExists": Vendbase tells
        // nothing for it, and the same as the desk for every other result.
        EXPECT_EQ(told(OrdersPolicy::vendbase(folder())),
                  QLatin1StringView(c.name) == "ErrorManagerExists"_L1 ? QString() : c.message);
        EXPECT_EQ(column(db, u"SELECT id FROM draft_order ORDER BY id"_s), c.drafts);
        // The lines must leave together with their draft, so the basket's draft ids equal the
        // remaining drafts.
        EXPECT_EQ(column(db, u"SELECT DISTINCT order_id FROM draft_basket ORDER BY order_id"_s), c.drafts)
            << "a draft goes with its lines";
        // The archive is checked as "id:code", so an EditOK shows up as the new code on the same
        // id.
        EXPECT_EQ(column(db, u"SELECT id || ':' || code FROM archive_order ORDER BY id"_s), c.placed);
    }
}

} // namespace
