// The delivery branch file: what is written, what is read back, and that a
// file that cannot be read whole adds nothing.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "orders/delivery/DeliveryBranchFile.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <csignal>

#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using orders::BranchPlace;

namespace {

// A folder (1) with two variants (2, 3) and, after the branch, one more
// top-level variant (4).
void fillDeliveries(const QSqlDatabase &db)
{
    // Variant 2's description has markup, quotes and '&' for the file's escaping to carry. Variant
    // 3 has a NULL percent.
    ASSERT_TRUE(exec(db, u"INSERT INTO delivery (id, name, tindex, tlevel, absindex, isfolder, descr, free_from, "
                         u"proc, suma, suma_curr_id) VALUES "
                         u"(1, 'Почта России', 0, 0, 0, 1, '', 0, 0, 0, 0), "
                         u"(2, 'Посылка', 1, 1, 1, 0, '<p class=\"note\">До двери & \"быстро\"</p>', 5000, 2.5, "
                         u"150, 2), "
                         u"(3, 'EMS', 1, 1, 2, 0, 'Экспресс', 0, NULL, 99.9, 0), "
                         u"(4, 'Самовывоз', 0, 0, 3, 0, '', 0, 0, 0, 0)"_s));
    // Variant 4's rate is outside the branch, so the table starts with four rates and a branch
    // load adds three.
    ASSERT_TRUE(exec(db, u"INSERT INTO delivery_multiplex (delivery_id, tax_from, multiplex) VALUES "
                         u"(2, 10, 1.25), (2, 0, 1.5), (3, 0, 0.0001), (4, 0, 7)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO delivery_cost (delivery_id, sum_from, cost, cost_curr_id) VALUES "
                         u"(2, 1000.5, 150, 2), (2, 0, 300, 1), (3, 0, 1250, NULL)"_s));
}

// Returns empty bytes when the file cannot be opened, which the golden test rejects.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BranchFileTest : public ShopDbTest
{
protected:
    // The tree is loaded after the rows exist so that it mirrors them.
    void SetUp() override
    {
        db = openNewShop();
        fillDeliveries(db);
        tree = std::make_unique<core::TreeTable>(db, *core::db::findShopTable(u"delivery"));
        tree->load();
    }
    // Every table a load writes, as one text, to see that nothing changed.
    QString everything()
    {
        QStringList rows;
        for (const QVariant &row : column(db, u"SELECT id || '|' || name || '|' || tindex || '|' || tlevel || '|' || "
                                              u"absindex FROM delivery ORDER BY id"_s))
            rows.append(row.toString());
        rows.append(QString::number(rowCount(db, u"delivery_multiplex"_s)));
        rows.append(QString::number(rowCount(db, u"delivery_cost"_s)));
        return rows.join(u'\n');
    }
    // The tree keeps the database and is destroyed before the handle and the base teardown.
    void TearDown() override
    {
        tree.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    QList<qint64> load(const QByteArray &bytes)
    {
        return orders::loadDeliveryBranch(db, *tree, orders::parseDeliveryBranch(bytes));
    }

    QSqlDatabase db;
    std::unique_ptr<core::TreeTable> tree;
};

// The comparison goes line by line, so a failure names the first line that differs. value()
// returns an empty string past the end, which reports missing and extra lines as well.
TEST_F(BranchFileTest, TheWrittenFileMatchesTheGoldenFile)
{
    const QByteArray written = orders::deliveryBranchXml(orders::readDeliveryBranch(db, *tree, 1));
    const QByteArray golden = fileBytes(QStringLiteral(DELIVERY_GOLDEN_DIR) + u"/branch.kxd"_s);
    ASSERT_FALSE(golden.isEmpty());
    const QStringList got = QString::fromUtf8(written).split(u'\n');
    const QStringList want = QString::fromUtf8(golden).split(u'\n');
    for (qsizetype i = 0; i < qMax(got.size(), want.size()); ++i)
        EXPECT_EQ(got.value(i), want.value(i)) << "line " << i + 1;
}

TEST_F(BranchFileTest, ASavedBranchLoadsBackEqualIntoTheSameShopAndIntoAnEmptyOne)
{
    // Reading from node 1 collects the folder and the deeper nodes after it, and stops at the next
    // top-level node, 4.
    const orders::DeliveryBranch saved = orders::readDeliveryBranch(db, *tree, 1);
    ASSERT_EQ(saved.size(), 3); // the folder and its two variants, not what follows
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Доставки.kxd"_s);
    orders::writeDeliveryBranchFile(path, orders::deliveryBranchXml(saved));

    // In the same shop, the copy goes after the four existing nodes, so its folder is the node at
    // index 4.
    const QList<qint64> ids = load(fileBytes(path));
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(orders::readDeliveryBranch(db, *tree, ids.first()), saved);
    // At the end of the top level, in the positions the tree shows.
    EXPECT_EQ(tree->nodes().at(4).id, ids.first());
    // A child's tindex holds its parent's id, as in the rows filled above, so both variants carry
    // the new folder's id.
    EXPECT_EQ(column(db, u"SELECT tlevel || '/' || tindex FROM delivery WHERE id >= ? ORDER BY absindex"_s,
                     {ids.first()}),
              (QVariantList{u"0/0"_s, u"1/%1"_s.arg(ids.first()), u"1/%1"_s.arg(ids.first())}));
    // Term 1's currency is not part of the file.
    EXPECT_TRUE(scalar(db, u"SELECT suma_curr_id FROM delivery WHERE id = ?"_s, {ids.at(1)}).isNull());

    // The second shop is opened under its own connection name and emptied of deliveries. The same
    // file must read back equal there.
    QSqlDatabase other = open(newShop(), u"other"_s);
    ASSERT_TRUE(exec(other, u"DELETE FROM delivery"_s));
    core::TreeTable empty(other, *core::db::findShopTable(u"delivery"));
    empty.load();
    const QList<qint64> otherIds = orders::loadDeliveryBranch(other, empty, orders::parseDeliveryBranch(fileBytes(path)));
    EXPECT_EQ(orders::readDeliveryBranch(other, empty, otherIds.first()), saved);
}

// Node 2 alone is one variant with two rates. Each load adds one node with a new id and the same
// content, so there are 4 + 2 + 2 rates.
TEST_F(BranchFileTest, LoadingTwiceAddsTwoEqualBranches)
{
    const QByteArray bytes = orders::deliveryBranchXml(orders::readDeliveryBranch(db, *tree, 2));
    const QList<qint64> first = load(bytes);
    const QList<qint64> second = load(bytes);
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(orders::readDeliveryBranch(db, *tree, first.first()),
              orders::readDeliveryBranch(db, *tree, second.first()));
    EXPECT_EQ(rowCount(db, u"delivery_multiplex"_s), 4 + 2 + 2);
}

// Id 3's parent is broken on purpose. An empty tree adds no node, but the load still rewrites the
// positions and puts 1 back.
TEST_F(BranchFileTest, AnEmptyTreeAddsNothingButRewritesThePositions)
{
    ASSERT_TRUE(exec(db, u"UPDATE delivery SET tindex = 0 WHERE id = 3"_s));
    tree->load();
    EXPECT_TRUE(load("<DeliveryData><DeliveryTree/></DeliveryData>").isEmpty());
    EXPECT_EQ(rowCount(db, u"delivery"_s), 4);
    EXPECT_EQ(scalar(db, u"SELECT tindex FROM delivery WHERE id = 3"_s).toInt(), 1);
}

// Variant 3's cost of 1250 is the last row the load writes. By the time it fails, the folder and
// variant 2 are already in the table, and they must be taken back out.
TEST_F(BranchFileTest, AFailureWhileWritingTakesBackWhatTheLoadAdded)
{
    const orders::DeliveryBranch branch = orders::readDeliveryBranch(db, *tree, 1);
    const QString before = everything();
    // The cost rows of the second variant cannot be written.
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER no_costs BEFORE INSERT ON delivery_cost WHEN NEW.cost = 1250 "
                         u"BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s));
    EXPECT_THROW(orders::loadDeliveryBranch(db, *tree, branch), platform::Failure);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(tree->nodes().size(), 4); // the tree in memory follows the table
}

// Type 0 makes a folder, and the rates given with it are still stored.
TEST_F(BranchFileTest, AFolderKeepsTheRatesItWasGiven)
{
    const QList<qint64> ids = load(
        u"<DeliveryData><DeliveryTree><Delivery Name=\"Склад\" Level=\"0\" Type=\"0\">"
        u"<Multiplex TaxFrom=\"1\" Multiplex=\"2\"/><Note/></Delivery></DeliveryTree></DeliveryData>"_s.toUtf8());
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(scalar(db, u"SELECT isfolder FROM delivery WHERE id = ?"_s, {ids.first()}).toInt(), 1);
    EXPECT_EQ(column(db, u"SELECT multiplex FROM delivery_multiplex WHERE delivery_id = ?"_s, {ids.first()}),
              QVariantList{2.0});
}

// One tree is parsed in three forms: without a declaration, which reads as Windows-1251 with comma
// decimals; declared Windows-1251 with point decimals; and UTF-8 with point decimals. All three
// must give the same result. An empty Proc becomes no value.
TEST(BranchFileRead, PointDecimalsAndWindows1251ReadAsTheRussianForm)
{
    const QString text = u"<DeliveryData><DeliveryTree>"
                         u"<Delivery Name=\"Курьер «Быстро»\" Level=\"0\" Type=\"2\" Descr=\"\" FreeFrom=\"1500,5\" "
                         u"Proc=\"\" Suma=\"0\"><Cost SumFrom=\"10,25\" Cost=\"3\" CostCurrID=\"2\"/></Delivery>"
                         u"</DeliveryTree></DeliveryData>"_s;
    // A file without a declaration is Windows-1251, as the earlier program wrote it.
    QStringEncoder cp1251("windows-1251");
    const orders::DeliveryBranch russian = orders::parseDeliveryBranch(QByteArray(cp1251.encode(text)));
    QString dotted = text;
    dotted.replace(u"1500,5"_s, u"1500.5"_s).replace(u"10,25"_s, u"10.25"_s);
    const QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + QByteArray(cp1251.encode(dotted));
    EXPECT_EQ(orders::parseDeliveryBranch(bytes), russian);
    EXPECT_EQ(orders::parseDeliveryBranch("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + dotted.toUtf8()), russian);
    ASSERT_EQ(russian.size(), 1);
    EXPECT_EQ(russian.first().name, u"Курьер «Быстро»"_s);
    EXPECT_EQ(russian.first().freeFrom, core::Money::parseXml(u"1500.5"));
    EXPECT_EQ(russian.first().proc, std::nullopt);
}

// Each place is the index of the node to place against, or -1 for the tree, and whether it goes
// under that node. For levels 0,1,2,1,0, node 3 goes after node 1 and node 4 after node 0. A jump
// of two levels or a negative level throws.
TEST(BranchFilePlaces, LevelsPlaceAgainstTheNodeBefore)
{
    using L = QList<int>;
    EXPECT_EQ(orders::placeDeliveryBranch(L{0, 1, 2, 1, 0}),
              (QList<BranchPlace>{{-1, false}, {0, true}, {1, true}, {1, false}, {0, false}}));
    // A first node one level down goes under the tree's first top-level node.
    EXPECT_EQ(orders::placeDeliveryBranch(L{1, 0}), (QList<BranchPlace>{{-1, true}, {-1, false}}));
    EXPECT_THROW(orders::placeDeliveryBranch(L{0, 2, 1}), platform::Failure);
    EXPECT_THROW(orders::placeDeliveryBranch(L{-1}), platform::Failure);
}

// name becomes the test's name in the instantiation below.
struct BrokenCase
{
    const char *name;
    const char *bytes;
};

class BrokenBranchFileTest : public BranchFileTest, public testing::WithParamInterface<BrokenCase>
{
};

// Every broken file must throw and leave every table as it was.
TEST_P(BrokenBranchFileTest, AddsNothing)
{
    const QString before = everything();
    EXPECT_THROW(load(GetParam().bytes), platform::Failure);
    EXPECT_EQ(everything(), before);
}

// Each file has a good node first, so a load that kept what it read would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBranchFileTest,
    testing::Values(
        BrokenCase{"NotXml", "Name;Level\nКурьер;0\n"},
        BrokenCase{"Truncated", "<DeliveryData><DeliveryTree><Delivery Name=\"A\" Level=\"0\" Type=\"2\">"},
        BrokenCase{"NoTree", "<DeliveryData><Delivery Name=\"A\" Level=\"0\"/></DeliveryData>"},
        BrokenCase{"NumberAbc", "<DeliveryData><DeliveryTree><Delivery Name=\"A\" Level=\"0\" Type=\"2\"/>"
                                "<Delivery Name=\"B\" Level=\"0\" Type=\"2\" Suma=\"abc\"/></DeliveryTree></DeliveryData>"},
        BrokenCase{"RateAbc", "<DeliveryData><DeliveryTree><Delivery Name=\"A\" Level=\"0\" Type=\"2\">"
                              "<Multiplex TaxFrom=\"1\" Multiplex=\"abc\"/></Delivery></DeliveryTree></DeliveryData>"},
        BrokenCase{"LevelMinusOne", "<DeliveryData><DeliveryTree><Delivery Name=\"A\" Level=\"0\"/>"
                                    "<Delivery Name=\"B\" Level=\"-1\"/></DeliveryTree></DeliveryData>"},
        BrokenCase{"NoLevel", "<DeliveryData><DeliveryTree><Delivery Name=\"A\" Level=\"0\"/>"
                              "<Delivery Name=\"B\" Type=\"2\"/></DeliveryTree></DeliveryData>"},
        BrokenCase{"Levels021", "<DeliveryData><DeliveryTree><Delivery Name=\"A\" Level=\"0\"/>"
                                "<Delivery Name=\"B\" Level=\"2\"/><Delivery Name=\"C\" Level=\"1\"/>"
                                "</DeliveryTree></DeliveryData>"}),
    [](const testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

// With the file size limit at 64 bytes, writing 4096 bytes fails partway. SIGXFSZ is ignored, so
// the write returns an error instead of ending the process. The limit and the signal handler are
// restored before the checks. The old contents must survive, and no second file may be left in the
// folder.
TEST(BranchFileSave, AFailedSaveLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"branch.kxd"_s);
    orders::writeDeliveryBranchFile(path, "old");
    // A file size limit makes the write fail half way, for any user.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        orders::writeDeliveryBranchFile(path, QByteArray(4096, 'x'));
    } catch (const platform::Failure &) {
        failed = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(failed);
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"branch.kxd"_s});
}

} // namespace
