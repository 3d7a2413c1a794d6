// The registration fields: descriptions that never grow, value sets sorted in
// Russian order with their positions kept, the e-mail setting, and a heading
// deleted with its fields.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "orders/customers/fields/RegistrationFields.h"

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// Each test opens a fresh shop database.
class RegistrationFieldsTest : public ShopDbTest
{
protected:
    void SetUp() override { db = openNewShop(); }
    // The fixture's own handle is released before the base class tears down, so no copy of the
    // connection is still held at that point.
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    // The field's values in list order, as "text pos".
    QStringList listed(qint64 fieldId)
    {
        // Each value is rendered as "text pos", and the list is ordered by position.
        QStringList rows;
        for (const QVariant &row :
             column(db, u"SELECT set_value || ' ' || pos FROM client_field_set WHERE client_field_id = ? "
                        u"ORDER BY pos"_s,
                    {fieldId}))
            rows << row.toString();
        return rows;
    }
    // Inserts the texts at consecutive positions starting from firstPos.
    void values(qint64 fieldId, const QStringList &texts, qint64 firstPos)
    {
        for (qsizetype i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(exec(db, u"INSERT INTO client_field_set (client_field_id, set_value, pos) VALUES (?, ?, ?)"_s,
                             {fieldId, texts.at(i), firstPos + i}));
    }
    QSqlDatabase db;
};

// The stored form uses CRLF and ends with exactly one line break. The memo form uses LF and has no
// final break. "a\r\nb\r\n" becomes "a\nb" and then "a\r\nb\r\n" again. Text that only uses LF,
// such as "a\nb", gains CRLFs when stored.
TEST(RegistrationFieldDescr, ShowingAndStoringAgainNeverGrowsTheText)
{
    struct Case
    {
        QString stored;
        QString memo;
        QString storedAgain;
    };
    const Case cases[] = {
        {u""_s, u""_s, u""_s},
        {u"Одна строка\r\n"_s, u"Одна строка"_s, u"Одна строка\r\n"_s},
        {u"a\r\nb\r\n"_s, u"a\nb"_s, u"a\r\nb\r\n"_s},
        // An empty line the user left at the end stays one empty line.
        {u"a\r\n\r\n"_s, u"a\n"_s, u"a\r\n\r\n"_s},
        // Text from elsewhere without the final break gets it once.
        {u"<b>HTML</b>"_s, u"<b>HTML</b>"_s, u"<b>HTML</b>\r\n"_s},
        {u"a\nb"_s, u"a\nb"_s, u"a\r\nb\r\n"_s},
    };
    for (const Case &c : cases) {
        const QString memo = orders::fieldDescrMemoText(c.stored);
        EXPECT_EQ(memo, c.memo) << c.stored.toStdString();
        const QString stored = orders::fieldDescrStored(memo);
        EXPECT_EQ(stored, c.storedAgain) << c.stored.toStdString();
        // A second round changes nothing.
        EXPECT_EQ(orders::fieldDescrStored(orders::fieldDescrMemoText(stored)), stored) << c.stored.toStdString();
    }
    // The template key wraps the field id as {CLIENT<id>}.
    EXPECT_EQ(orders::fieldTemplateKey(17), u"{CLIENT17}"_s);
}

// Sorting reorders the texts but hands out the positions that were already there. b, a, c at 7, 8,
// 9 become a 7, b 8, c 9, and a descending sort gives c 7, b 8, a 9.
TEST_F(RegistrationFieldsTest, SortingHandsTheSamePositionsOutInTextOrder)
{
    struct Case
    {
        QStringList texts;
        bool descending;
        QStringList expected;
    };
    const Case cases[] = {
        {{u"b"_s, u"a"_s, u"c"_s}, false, {u"a 7"_s, u"b 8"_s, u"c 9"_s}},
        {{u"b"_s, u"a"_s, u"c"_s}, true, {u"c 7"_s, u"b 8"_s, u"a 9"_s}},
        // Russian order, case ignored.
        {{u"яблоко"_s, u"Арбуз"_s, u"вишня"_s, u"Банан"_s, u"груша"_s},
         false,
         {u"Арбуз 7"_s, u"Банан 8"_s, u"вишня 9"_s, u"груша 10"_s, u"яблоко 11"_s}},
        {{u"яблоко"_s, u"Арбуз"_s, u"вишня"_s, u"Банан"_s, u"груша"_s},
         true,
         {u"яблоко 7"_s, u"груша 8"_s, u"вишня 9"_s, u"Банан 10"_s, u"Арбуз 11"_s}},
    };
    // Every case uses a new field id, plus a neighbour 1000 higher whose values must keep their
    // order.
    qint64 field = 100;
    for (const Case &c : cases) {
        ++field;
        values(field, c.texts, 7);
        // Another field's values keep theirs.
        values(field + 1000, {u"z"_s, u"y"_s}, 7);
        orders::sortFieldValues(db, field, c.descending);
        EXPECT_EQ(listed(field), c.expected);
        EXPECT_EQ(listed(field + 1000), (QStringList{u"z 7"_s, u"y 8"_s}));
    }
}

TEST_F(RegistrationFieldsTest, ValuesTakeTheCounterAndTheColumnsLimit)
{
    // Every added value takes a higher position than the one before.
    const qint64 first = orders::addFieldValue(db, 5, u"Первое"_s);
    const qint64 second = orders::addFieldValue(db, 5, QString(300, u'я'));
    EXPECT_LT(scalar(db, u"SELECT pos FROM client_field_set WHERE id = ?"_s, {first}).toLongLong(),
              scalar(db, u"SELECT pos FROM client_field_set WHERE id = ?"_s, {second}).toLongLong());
    // A 300-character text is cut to the 255 characters the column holds.
    EXPECT_EQ(scalar(db, u"SELECT length(set_value) FROM client_field_set WHERE id = ?"_s, {second}).toInt(), 255);
    orders::renameFieldValue(db, first, u"Новое"_s);
    orders::deleteFieldValues(db, {second});
    EXPECT_EQ(listed(5).size(), 1);
    EXPECT_TRUE(listed(5).first().startsWith(u"Новое "_s));
}

// Only the exact text "True" counts as required. "true", "False" and an empty value all read as
// false.
TEST_F(RegistrationFieldsTest, EmailSettingIsTrueOnlyForTrue)
{
    for (const auto &[stored, expected] : {std::pair{u"True"_s, true}, std::pair{u"true"_s, false},
                                           std::pair{u"False"_s, false}, std::pair{u""_s, false}}) {
        ASSERT_TRUE(exec(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'main_email_req'"_s, {stored}));
        EXPECT_EQ(orders::emailRequired(db), expected) << stored.toStdString();
    }
    // The setting is written as "True" or "False". When the row is missing, it is inserted again.
    orders::setEmailRequired(db, true);
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM shop_values WHERE key_name = 'main_email_req'"_s), u"True"_s);
    // A shop that lost the row gets it back.
    ASSERT_TRUE(exec(db, u"DELETE FROM shop_values WHERE key_name = 'main_email_req'"_s));
    orders::setEmailRequired(db, false);
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM shop_values WHERE key_name = 'main_email_req'"_s), u"False"_s);
}

// Heading 1 is followed by fields 2 to 4 at level 1, and top-level heading 5 ends the branch.
// Removing branch 1 leaves only 5. The two set values of field 3 remain.
TEST_F(RegistrationFieldsTest, DeletingAHeadingTakesItsFieldsButNotTheirValues)
{
    ASSERT_TRUE(exec(db, u"INSERT INTO client_field (id, tindex, tlevel, absindex, isfolder, name) VALUES "
                         u"(1, 0, 0, 0, 1, 'Контакты'), (2, 1, 1, 1, 0, 'Имя'), (3, 1, 1, 2, 0, 'Телефон'), "
                         u"(4, 1, 1, 3, 0, 'Город'), (5, 0, 0, 4, 1, 'Другое')"_s));
    values(3, {u"a"_s, u"b"_s}, 1);
    core::TreeTable tree(db, *core::db::findShopTable(u"client_field"));
    tree.load();
    tree.removeBranch(1);
    EXPECT_EQ(column(db, u"SELECT id FROM client_field"_s), QVariantList{5});
    EXPECT_EQ(rowCount(db, u"client_field_set"_s), 2);
}

} // namespace
