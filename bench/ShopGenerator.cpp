/*
 * Fills one shop database with a synthetic catalogue in a single transaction. Generator::run calls
 * the parts in a fixed order. sections records the leaf sections, goods draws each item's leaf
 * from them, and placements links the items to those leaves. The characteristic, parameter and
 * order parts then work from the goods kept in the shared GeneratorContext, and settings writes
 * last the counters that the parts advanced. All random draws come from the context's one seeded
 * source, so changing the order or the number of draws changes the shop that a seed gives.
 */
#include "bench/ShopGenerator.h"

#include "bench/GeneratorContext.h"
#include "bench/ShopWords.h"
#include "core/sql/SchemaSql.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using core::Money;

namespace bench {
namespace {

// A section with no subsections, and the goods kind and brand its items are named after.
struct Leaf
{
    int topicId;
    int kind;
    int brand;
};

// The catalogue itself (sections, goods, placements) and the order of the parts.
class Generator
{
public:
    Generator(const QSqlDatabase &db, const ShopScale &scale) : c(db, scale) {}

    GeneratedShop run()
    {
        QElapsedTimer clock;
        clock.start();
        // The commit comes only after every part has run, so a throw from any part leaves it
        // undone.
        core::db::Transaction work(c.db);
        sections();
        goods();
        placements();
        // These parts use c.goods and c.firstGoodsId, so they must run after goods().
        generateCharacteristics(c);
        generateParameters(c);
        generateOrders(c);
        // This runs last because it stores the counters that the earlier parts advanced.
        settings();
        work.commit();
        c.result.seconds = double(clock.nsecsElapsed()) / 1e9;
        return std::move(c.result);
    }

private:
    // Sections: a three-level tree under the catalogue.
    void sections()
    {
        // There is about one top-level section per 200, up to eight middle sections per top one,
        // and the rest at the bottom: 5000 gives 25 top, 200 middle and 4775 bottom sections.
        const int total = std::max(1, c.scale.sections);
        const int top = std::clamp(total / 200, 1, total);
        const int middle = std::min(total - top, top * 8);
        const int bottom = total - top - middle;

        // Where the new sections go: after the last row below the catalogue (the
        // first top-level section), the rows after it moving down.
        int parentId = 0, parentLevel = -1, insertAt = 0;
        {
            // Rows come in pre-order. The first level-0 row is the parent, and the deeper rows
            // after it are its subtree. The next row at its level or above ends the scan, and
            // insertAt ends one past the subtree's last absindex. With no level-0 row the scan
            // runs to the end, parentId stays 0 and the new sections become level-0 rows after all
            // the others.
            QSqlQuery rows =
                core::db::runSql(c.db, u"SELECT id, tlevel, absindex FROM topic ORDER BY absindex"_s);
            while (rows.next()) {
                const int level = rows.value(1).toInt(), absindex = rows.value(2).toInt();
                if (parentLevel < 0 && level == 0) {
                    parentId = rows.value(0).toInt();
                    parentLevel = 0;
                } else if (parentLevel >= 0 && level <= parentLevel) {
                    break;
                }
                insertAt = absindex + 1;
            }
        }
        // This opens a gap of exactly `total` positions at insertAt, which the generated rows fill
        // in order.
        core::db::runSql(c.db, u"UPDATE topic SET absindex = absindex + ? WHERE absindex >= ?"_s,
                         {total, insertAt});

        const auto kinds = goodsKinds();
        const auto brandList = brands();
        const auto departmentList = departments();
        int nextId = c.maxId("topic") + 1;
        int absindex = insertAt;
        c.fill("topic",
               {"id",
                "name",
                "tindex",
                "tlevel",
                "absindex",
                "active",
                "istype",
                "title",
                "div_before",
                "template_name",
                "templates_goods",
                "main_goods_col",
                "new_goods_col",
                "new_goods_how",
                "hit_goods_col",
                "hit_goods_how",
                "step_goods",
                "in_cat_left",
                "in_cat_center",
                "in_cat_menu",
                "in_cat_down",
                "in_xml"},
               [&](TableWriter &topic) {
                   // Each call takes the next id and the next absindex, so the order of the calls
                   // below is the tree's pre-order. About 3 in 100 sections are inactive.
                   auto add = [&](const QString &name, int parent, int level) {
                       const int id = nextId++;
                       topic.add({id,         name,
                                  parent,     level,
                                  absindex++, c.random.percent(97) ? 1 : 0,
                                  0,          name,
                                  0,          u"main.htm"_s,
                                  u"dir"_s,   1,
                                  1,          0,
                                  1,          1,
                                  10,         1,
                                  1,          1,
                                  1,          1});
                       return id;
                   };
                   for (int d = 0; d < top; ++d) {
                       const int dId = add(numbered(departmentList[size_t(d) % departmentList.size()], d,
                                                    int(departmentList.size())),
                                           parentId, parentLevel + 1);
                       // Top section d gets the middle sections d, d+top and so on below `middle`.
                       // When d >= middle it gets none and is a leaf itself; middle m with its
                       // bottom sections works the same way.
                       if (d >= middle)
                           m_leaves.push_back({dId, d % int(kinds.size()), d % int(brandList.size())});
                       for (int m = d; m < middle; m += top) {
                           const int kind = m % int(kinds.size());
                           const int mId = add(text(kinds[size_t(kind)].plural), dId, parentLevel + 2);
                           if (m >= bottom)
                               m_leaves.push_back({mId, kind, m % int(brandList.size())});
                           // Middle m gets bottom sections m, m+middle and so on below `bottom`.
                           // With 200 middle sections, middle 0 gets bottoms 0, 200, …, 4600,
                           // whose brand indexes are b/200 = 0..23 modulo the brand count.
                           for (int b = m; b < bottom; b += middle) {
                               const int brand = (b / middle) % int(brandList.size());
                               const int bId = add(text(kinds[size_t(kind)].plural) + u' ' +
                                                       text(brandList[size_t(brand)]),
                                                   mId, parentLevel + 3);
                               m_leaves.push_back({bId, kind, brand});
                           }
                       }
                   }
               });
    }

    void goods()
    {
        const auto kinds = goodsKinds();
        const auto brandList = brands();
        const auto sentenceList = sentences();
        const Money providerShare = Money::fromRaw(7000); // 0.7
        const Money discountShare = Money::fromRaw(9000); // 0.9
        const int firstId = c.maxId("store") + 1;
        c.firstGoodsId = firstId;
        c.goods.reserve(size_t(std::max(1, c.scale.goods)));
        m_goodsLeaf.reserve(size_t(std::max(1, c.scale.goods)));
        c.fill("store",
               {"id",           "code",      "meas",   "name",        "descr",         "price",
                "step_order",   "min_order", "tax",    "disc_price",  "status",        "active",
                "apendix_type", "how",       "kind",   "family",      "price_curr_id", "dprice_curr_id",
                "conf_id",      "seo_title", "in_xml", "provider_id", "prov_price",    "pprice_curr_id"},
               [&](TableWriter &store) {
                   for (int g = 0; g < std::max(1, c.scale.goods); ++g) {
                       // Leaves are drawn uniformly. sections() always leaves at least one, since
                       // every branch ends in a leaf.
                       const Leaf &leaf = m_leaves[size_t(c.random.below(int(m_leaves.size())))];
                       const GoodsKind &kind = kinds[size_t(leaf.kind)];
                       QString name = text(kind.noun);
                       if (!kind.adjectives.empty() && c.random.percent(80))
                           name += u' ' + text(c.random.pick(kind.adjectives));
                       name +=
                           u' ' +
                           text(brandList[size_t(
                               c.random.percent(85) ? leaf.brand : c.random.below(int(brandList.size())))]);
                       if (c.random.percent(40))
                           name += u" М-"_s + QString::number(c.random.between(100, 999));
                       if (!kind.specs.empty())
                           name += u' ' + text(c.random.pick(kind.specs));
                       static constexpr int kKopecks[] = {0, 0, 0, 90, 99, 50};
                       // The price is whole units times 100 plus the hundredths, times 100 again
                       // for Money's raw units (7000 is 0.7): 1234 and 99 give 12349900, that is
                       // 1234.99. Half of the hundredths choices are 0.
                       const Money price =
                           Money::fromRaw((qint64(c.random.between(kind.minPrice, kind.maxPrice)) * 100 +
                                           c.random.pick(kKopecks)) *
                                          100);
                       // The supplier price is 0.7 of the price. One item in five gets a discount
                       // price of 0.9 of it, each rounded to cents, and the rest get a default
                       // Money.
                       const Money providerPrice = (price * providerShare).roundedToCents();
                       const Money discountPrice =
                           c.random.percent(20) ? (price * discountShare).roundedToCents() : Money();
                       // The id is padded to six digits: id 42 gives "ТВ-000042".
                       const QString code = u"ТВ-"_s + QString::number(firstId + g).rightJustified(6, u'0');
                       const QString descr = u"<p>"_s + name + u". "_s + text(c.random.pick(sentenceList)) +
                                             u' ' + text(c.random.pick(sentenceList)) + u"</p>"_s;
                       // The values follow the column list given to fill, one for one.
                       store.add({firstId + g,
                                  code,
                                  text(kind.measure),
                                  name,
                                  descr,
                                  price.toStorage(2),
                                  1,
                                  1,
                                  0.0,
                                  discountPrice.toStorage(2),
                                  c.random.percent(70) ? 0 : c.random.between(1, 3),
                                  c.random.percent(95) ? 1 : 0,
                                  0,
                                  c.random.below(200),
                                  0,
                                  0,
                                  kBaseCurrency,
                                  kBaseCurrency,
                                  0,
                                  name,
                                  1,
                                  0,
                                  providerPrice.toStorage(2),
                                  kBaseCurrency});
                       // Entry g holds store id firstGoodsId + g, and placements() and the later
                       // parts index by that.
                       c.goods.push_back({code, name, text(kind.measure), price, providerPrice});
                       m_goodsLeaf.push_back(leaf.topicId);
                   }
               });
    }

    // Every goods item in its section, one in ten also in a second one.
    void placements()
    {
        c.fill("topic_store", {"topic_id", "store_id", "pos"}, [&](TableWriter &placement) {
            for (size_t g = 0; g < c.goods.size(); ++g) {
                const int storeId = c.firstGoodsId + int(g);
                placement.add({m_goodsLeaf[g], storeId, ++c.topicStorePos});
                const int leaves = int(m_leaves.size());
                // The second section is drawn from all the leaves but the last, and taking the
                // last leaf when the draw hits the item's own leaf keeps the two apart. With a
                // single leaf, no item gets a second section.
                if (leaves > 1 && c.random.percent(10)) {
                    int other = m_leaves[size_t(c.random.below(leaves - 1))].topicId;
                    if (other == m_goodsLeaf[g])
                        other = m_leaves[size_t(leaves - 1)].topicId;
                    placement.add({other, storeId, ++c.topicStorePos});
                }
            }
        });
    }

    void settings()
    {
        const QString counter = u"UPDATE \"values\" SET key_value = ? WHERE key_name = ?"_s;
        core::db::runSql(c.db, counter, {c.topicStorePos, u"topic_store_pos"_s});
        core::db::runSql(c.db, counter, {c.infoValuePos, u"info_value_pos"_s});
        core::db::runSql(c.db, counter, {c.paramValuePos, u"param_value_pos"_s});
        // The start-up purges orders older than this many days (at most 10000).
        core::db::runSql(c.db, u"UPDATE shop_values SET key_value = ? WHERE key_name = ?"_s,
                         {u"10000"_s, u"cron_archiv_order"_s});
    }

    GeneratorContext c;
    std::vector<Leaf> m_leaves;
    std::vector<int> m_goodsLeaf; // the section of each goods item
};

} // namespace

// The name is plain in the first round. From i = listSize on, the round number is appended: with a
// list of 10, i = 13 gives the name followed by " 2".
QString numbered(const char *name, int i, int listSize)
{
    return i < listSize ? text(name) : text(name) + u' ' + QString::number(i / listSize + 1);
}

const core::db::TableDef &GeneratorContext::shopTable(const char *name)
{
    const core::db::TableDef *def = core::db::findShopTable(QString::fromLatin1(name));
    if (!def)
        throw platform::Failure(u"Нет таблицы "_s + QString::fromLatin1(name));
    return *def;
}

int GeneratorContext::maxId(const char *tableName) const
{
    // coalesce turns the NULL max of an empty table into 0, so new ids start at 1.
    QSqlQuery query = core::db::runSql(db, u"SELECT coalesce(max(id), 0) FROM "_s +
                                               core::db::quoteIdentifier(QString::fromLatin1(tableName)));
    query.next();
    return query.value(0).toInt();
}

ShopScale ShopScale::scaled(double factor)
{
    const ShopScale full;
    // Each count is rounded to the nearest integer and kept at least 1: scaled(0.01) gives 50
    // sections, 1000 goods and 200 orders.
    auto times = [factor](int n) { return std::max(1, int(std::lround(n * factor))); };
    ShopScale s;
    s.sections = times(full.sections);
    s.goods = times(full.goods);
    s.characteristicValues = times(full.characteristicValues);
    s.parameterValues = times(full.parameterValues);
    s.orders = times(full.orders);
    // Basket lines never fall below the number of orders, so every order can have one.
    s.basketLines = std::max(s.orders, times(full.basketLines));
    return s;
}

qint64 GeneratedShop::rows() const
{
    qint64 total = 0;
    for (const TableFill &t : tables)
        total += t.rows;
    return total;
}

GeneratedShop generateShop(const QSqlDatabase &db, const ShopScale &scale)
{
    return Generator(db, scale).run();
}

GeneratedShop createGeneratedShop(const QString &shopDir, const ShopScale &scale)
{
    const QString file = core::db::shopDatabaseFile(shopDir);
    if (QFileInfo::exists(file))
        throw platform::Failure(u"Файл уже есть: "_s + QDir::toNativeSeparators(file));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The unique name keeps this connection apart from any other open at the same time.
    const QString connection = u"bench-generate-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    GeneratedShop result;
    // The connection is closed on the failing path too, before the failure is rethrown.
    try {
        QSqlDatabase db = core::db::openShopDatabase(file, connection);
        core::db::createMissingTables(db);
        result = generateShop(db, scale);
    } catch (...) {
        core::db::closeShopDatabase(connection);
        throw;
    }
    core::db::closeShopDatabase(connection);
    return result;
}

} // namespace bench
