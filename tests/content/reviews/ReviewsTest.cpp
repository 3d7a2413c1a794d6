// The review moderation's logic over a fresh shop: the change records the
// storefront reads (and the separators it cannot tell from a visitor's text),
// the marks' life, the block dialog's numbers and the unblocking.
#include "tests/content/ContentFixture.h"

#include "content/reviews/BlockList.h"
#include "content/reviews/Reviews.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace cr = content::reviews;

namespace {

class Reviews : public contenttest::ContentDbTest
{
protected:
    void SetUp() override
    {
        ContentDbTest::SetUp();
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM store_comment"_s));
        ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM comment_block"_s));
    }
    // Every review belongs to store 15, with the same time and ip; mark fills the "do" column, and
    // 0 leaves the review unchanged.
    void addReview(qint64 id, const QString &name, const QString &email, const QString &text, int voice, int mark = 0)
    {
        ASSERT_TRUE(dbtest::exec(db,
                                 u"INSERT INTO store_comment (id, \"do\", store_id, date_time, name, email, mess_text, "
                                 u"set_voice, ip) VALUES (?, ?, 15, '2024-05-01 10:00:00', ?, ?, ?, ?, '10.0.0.1')"_s,
                                 {id, mark, name, email, text, voice}));
    }
};

TEST_F(Reviews, EditedReviewsAreSentOnceWithTheirLatestValuesAndMarkOne)
{
    // Three unchanged reviews: nothing is marked and the change records are empty until an edit or
    // removal.
    addReview(101, u"Гость"_s, u"g@x.ru"_s, u"Плохо"_s, 1);
    addReview(102, u"Петр"_s, u"p@x.ru"_s, u"Так себе"_s, 3);
    addReview(103, u"Анна"_s, u"a@x.ru"_s, u"Строка 1\r\nСтрока 2"_s, 0);
    EXPECT_FALSE(cr::hasMarkedReviews(db));
    EXPECT_EQ(cr::reviewChangeRecords(db), QString());

    // Two edits of 101 yield one record carrying the second edit's values, with its mark 1 and
    // voice 5.
    cr::editReview(db, 101, {4, u"Иван"_s, u"i@x.ru"_s, u"Неплохо"_s});
    cr::editReview(db, 101, {5, u"Иван"_s, u"i@x.ru"_s, u"Хорошо"_s});
    cr::markReviewsRemoved(db, {102});
    cr::editReview(db, 102, {3, u"Петр"_s, u"p@x.ru"_s, u"Так себе"_s}); // an edit takes a deletion back
    cr::markReviewsRemoved(db, {103});
    EXPECT_TRUE(cr::hasMarkedReviews(db));
    // Records are joined by ";" with fields split by "|": id, mark (1 edited, 2 removed), name,
    // e-mail, text, voice; the CRLF inside 103's text passes through unchanged.
    EXPECT_EQ(cr::reviewChangeRecords(db),
              u"101|1|Иван|i@x.ru|Хорошо|5;102|1|Петр|p@x.ru|Так себе|3;103|2|Анна|a@x.ru|Строка 1\r\nСтрока 2|0;"_s);

    // Settling clears the marks to 0 and drops the removed review 103, after which no records are
    // left.
    cr::settleReviewChanges(db);
    EXPECT_EQ(texts(u"SELECT id || ':' || \"do\" FROM store_comment ORDER BY id"_s),
              (QStringList{u"101:0"_s, u"102:0"_s}));
    EXPECT_EQ(cr::reviewChangeRecords(db), QString());
}

// A visitor's text "x;666|2||||0;" sent inside a record would delete review
// 666 on the storefront: such a text is never stored by an edit, never sent in
// a change record, and a deletion sends it empty.
TEST_F(Reviews, SeparatorsInAVisitorsTextNeverReachAChangeRecord)
{
    const QString injected = u"x;666|2||||0;"_s;
    addReview(101, u"Иван"_s, u"i@x.ru"_s, injected, 5);
    addReview(102, u"a|b"_s, u"p@x.ru"_s, u"ok"_s, 2);

    // One separator in the text, the name or the e-mail is enough; each is refused with the
    // separator message and editReview throws instead of storing it.
    for (const cr::ReviewText &text : {cr::ReviewText{5, u"Иван"_s, u"i@x.ru"_s, injected},
                                       cr::ReviewText{5, u"Ив|ан"_s, u"i@x.ru"_s, u"ok"_s},
                                       cr::ReviewText{5, u"Иван"_s, u"i;@x.ru"_s, u"ok"_s}}) {
        EXPECT_TRUE(cr::reviewSeparatorFault(text).contains(u"который сервер принимает за разделитель"_s))
            << cr::reviewSeparatorFault(text).toStdString();
        EXPECT_THROW(cr::editReview(db, 101, text), platform::Failure);
    }
    // A comma, an exclamation mark and a newline are not separators, so this text gets no fault.
    EXPECT_EQ(cr::reviewSeparatorFault({0, u"Иван"_s, u"i@x.ru"_s, u"Хорошо, спасибо!\n"_s}), QString());
    EXPECT_FALSE(cr::hasMarkedReviews(db)) << "a refused edit marks nothing";

    // Marked from elsewhere (an older version stored it): the builder names the review and sends nothing.
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE store_comment SET \"do\" = 1 WHERE id = 101"_s));
    try {
        (void)cr::reviewChangeRecords(db);
        ADD_FAILURE() << "a changed review with a separator was put into a record";
    } catch (const platform::Failure &failure) {
        EXPECT_TRUE(failure.message().startsWith(u"Отзыв 101 не передан"_s)) << failure.message().toStdString();
    }

    cr::markReviewsRemoved(db, {101, 102});
    // A removal record leaves name, e-mail and text empty and keeps only id, mark 2 and voice, so
    // 101's injected text and 102's "a|b" never go out.
    EXPECT_EQ(cr::reviewChangeRecords(db), u"101|2||||5;102|2||||2;"_s);
}

// "José" went out as "Jos&#233;": the ";" of the reference ended the record,
// and the storefront stored the review without its e-mail, text and mark.
// Every field is checked, and the message names the field that holds it.
TEST_F(Reviews, ACharacterOutsideTheCodePageNeverReachesAChangeRecord)
{
    addReview(101, u"Иван"_s, u"i@x.ru"_s, u"ok"_s, 5);
    const struct
    {
        cr::ReviewText text;
        QString fault;
    } cases[] = {
        {{5, u"José"_s, u"i@x.ru"_s, u"ok"_s}, u"Поле \"Имя\" содержит символ \"é\""_s},
        {{5, u"Иван"_s, u"ivan@пример.рф✓"_s, u"ok"_s}, u"Поле \"E-mail\" содержит символ \"✓\""_s},
        {{5, u"Иван"_s, u"i@x.ru"_s, u"Супер 😀"_s}, u"Поле \"Сообщение\" содержит символ \"😀\""_s},
    };
    // The fault names the field in the dialog's own label and quotes the offending character,
    // including one outside the basic plane.
    for (const auto &c : cases) {
        const QString fault = cr::reviewSeparatorFault(c.text);
        EXPECT_TRUE(fault.contains(c.fault + u", которого нет в кодировке сервера (Windows-1251)."_s))
            << fault.toStdString();
        EXPECT_THROW(cr::editReview(db, 101, c.text), platform::Failure);
    }
    // Ё, €, № and the typographic dash and quotes all exist in Windows-1251, so this text passes.
    EXPECT_EQ(cr::reviewSeparatorFault({5, u"Иван Ёлкин"_s, u"i@x.ru"_s, u"Цена 100 € № 5 — «да»"_s}), QString());

    // Stored by an older version: the builder names the review and the field, and sends nothing.
    ASSERT_TRUE(dbtest::exec(db, u"UPDATE store_comment SET \"do\" = 1, name = 'José' WHERE id = 101"_s));
    try {
        (void)cr::reviewChangeRecords(db);
        ADD_FAILURE() << "a changed review with \"é\" was put into a record";
    } catch (const platform::Failure &failure) {
        EXPECT_TRUE(failure.message().startsWith(u"Отзыв 101 не передан. Поле \"Имя\""_s))
            << failure.message().toStdString();
    }
    cr::markReviewsRemoved(db, {101});
    // After removal the record again carries no text field, so the "é" left in the name is no
    // longer checked.
    EXPECT_EQ(cr::reviewChangeRecords(db), u"101|2||||5;"_s);
}

TEST_F(Reviews, RequestsCarryTheirValuesFormEncoded)
{
    // A fetch names the store and a day count as form values; 0 days is passed through as it is.
    const core::channel::Request fetch = cr::fetchReviewsRequest(15, 0);
    EXPECT_EQ(fetch.scriptPath, u"/admin/comment.php"_s);
    EXPECT_EQ(fetch.fields.command, u"GET_COMMENT"_s);
    EXPECT_EQ(fetch.fields.values, u"goods_id=15&last_days=0"_s);

    const core::channel::Request add =
        cr::addCommentRequest({0, u"Администратор"_s, u"admin@example.com"_s, u"Да & нет"_s}, 15);
    EXPECT_EQ(add.fields.command, u"ADD_COMMENT"_s);
    // Non-ASCII text is percent-encoded byte by byte, "&" becomes %26 and a space "+", while "@"
    // in the e-mail stays literal; the store id sits between e-mail and message.
    EXPECT_EQ(add.fields.stringData,
              u"set_voice=0&name=%C0%E4%EC%E8%ED%E8%F1%F2%F0%E0%F2%EE%F0&email=admin@example.com&store_id=15&"
              u"mess_text=%C4%E0+%26+%ED%E5%F2"_s);
    EXPECT_EQ(cr::adminEmail(db), u"admin@example.com"_s);
}

// Each address becomes four numbers between 0 and 255: a number above 255 is clamped to 255, a
// negative or non-numeric part gives 0, three parts put the last one fourth with 0 third, and of
// an IPv6 address only a trailing dotted part survives.
TEST(ReviewBlockAddress, TheDialogsFourNumbersFromAnAddress)
{
    const struct
    {
        QString address;
        std::array<int, 4> parts;
    } cases[] = {
        {u"192.168.0.15"_s, {192, 168, 0, 15}},
        {u"1.2.3"_s, {1, 2, 0, 3}},
        {u"300.1.1.1"_s, {255, 1, 1, 1}},
        {u"fe80::1"_s, {0, 0, 0, 0}},
        {u"2001:db8::1.2.3.4"_s, {0, 2, 3, 4}},
        {u"a.b.c.d"_s, {0, 0, 0, 0}},
        {u"-5.1.2.3"_s, {0, 1, 2, 3}},
        {QString(), {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cr::splitBlockAddress(c.address), c.parts) << c.address.toStdString();
    }
    EXPECT_EQ(cr::blockAddressText({10, 0, 0, 1}), u"10.0.0.1"_s);
    EXPECT_EQ(cr::blockAddressRequest(u"10.0.0.1"_s).fields.values, u"10.0.0.1"_s);
}

TEST_F(Reviews, UnblockingSendsPlainAddressesAndRemovesExactlyTheRowsSent)
{
    // The fourth address holds a ";", which the unblock list uses as its separator.
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO comment_block (ip, date_time) VALUES ('1.2.3.4', '2024-01-01 00:00:00'), "
                                 u"('5.6.7.8', '2024-01-02 00:00:00'), ('9.9.9.9', '2024-01-03 00:00:00'), "
                                 u"('1.1.1.1;2.2.2.2', '2024-01-04 00:00:00')"_s));
    const QList<qint64> keys = integers(u"SELECT rowid FROM comment_block ORDER BY rowid"_s);
    ASSERT_EQ(keys.size(), 4);
    const cr::UnblockData data =
        cr::unblockData({{keys[0], u"1.2.3.4"_s}, {keys[1], u"5.6.7.8"_s}, {keys[3], u"1.1.1.1;2.2.2.2"_s}});
    EXPECT_EQ(data.stringData, u"1.2.3.4;5.6.7.8;"_s);
    EXPECT_EQ(data.leftOut, QStringList{u"1.1.1.1;2.2.2.2"_s});
    EXPECT_EQ(cr::unblockRequest(data.stringData).fields.command, u"DEL_COMMENT_BLOCK"_s);

    // Only the keys of the addresses actually sent are removed, so both the unselected row and the
    // left-out row remain.
    cr::removeBlockedRows(db, data.sentKeys);
    EXPECT_EQ(texts(u"SELECT ip FROM comment_block ORDER BY rowid"_s),
              (QStringList{u"9.9.9.9"_s, u"1.1.1.1;2.2.2.2"_s}));
}

} // namespace
