// The shop queries the frame reads: the goods of a section for its grid.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/ShopQueries.h"

#include <QSqlError>
#include <QSqlQueryModel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

class ShopQueriesTest : public ShopDbTest
{
};

// The grid shows them through a QSqlQueryModel, which takes no forward-only
// query: the rows arrive in the section's placement order.
TEST_F(ShopQueriesTest, SectionGoodsFillAQueryModelInPlacementOrder)
{
    QSqlDatabase db = openNewShop();
    ASSERT_TRUE(exec(db, u"DELETE FROM store"_s));
    ASSERT_TRUE(exec(db, u"DELETE FROM topic_store"_s));
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, name) VALUES (?, ?, ?)"_s,
                         {id, u"A-%1"_s.arg(id), u"Товар %1"_s.arg(id)}));
    for (const auto &[id, pos] : {std::pair{1, 3}, std::pair{2, 1}, std::pair{3, 2}})
        ASSERT_TRUE(
            exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (7, ?, ?)"_s, {id, pos}));
    ASSERT_TRUE(exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (8, 1, 1)"_s));

    QSqlQueryModel model;
    model.setQuery(core::selectSectionGoods(db, 7));
    ASSERT_FALSE(model.lastError().isValid()) << model.lastError().text().toStdString();
    ASSERT_EQ(model.rowCount(), 3);
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes << model.index(row, 1).data().toString();
    EXPECT_EQ(codes, (QStringList{u"A-2"_s, u"A-3"_s, u"A-1"_s}));
}

} // namespace
