/*
 * Implements the PlanTest fixture. One StandIn storefront is shared by the whole suite through a
 * static pointer and is reset before each test. Each test gets a new shop with empty placement
 * lists, a Files folder, an open database and a request channel aimed at the storefront. run
 * drives an UploadPlan to its finished signal inside a local event loop, passing every request
 * through m_intercept first, and gathers messages, row images and the load type the plan ends
 * with. tableDifferences and fileDifferences compare the shop against what the storefront reports
 * on its control interface, returning empty text when both sides match.
 */
#include "tests/publishing/upload/PlanFixture.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/RecordXml.h"
#include "core/sql/TableDef.h"
#include "publishing/upload/Snapshots.h"
#include "publishing/upload/UploadTables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace publishing::upload;

namespace uploadtest {

testsupport::StandIn *PlanTest::s_standIn = nullptr;

// Created once per suite and deleted in TearDownTestSuite; the pointer is nulled so nothing later
// reaches a freed storefront.
void PlanTest::SetUpTestSuite() { s_standIn = new testsupport::StandIn(); }

void PlanTest::TearDownTestSuite()
{
    delete s_standIn;
    s_standIn = nullptr;
}

void PlanTest::SetUp()
{
    // If the storefront could not start, every test stops here and shows its start error.
    ASSERT_TRUE(s_standIn->isRunning()) << s_standIn->startError().toStdString();
    // Emptied so that no test sees tables, files or call counts left by an earlier one.
    s_standIn->reset();
    m_shop = newShop();
    QDir(m_shop).mkpath(u"Files"_s);
    // Opening with WriteOnly creates each placement list as an empty file.
    for (const char *name : {"PlacesAdvert.txt", "PlacesFilters.txt", "PlacesTextBlock.txt", "PlacesNews.txt",
                             "PlacesVoting.txt"}) {
        QFile file(QDir(m_shop).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    m_db = open(m_shop);
    // Turning off SQLite's synchronous writes speeds up the test database, whose durability does
    // not matter.
    dbtest::exec(m_db, u"PRAGMA synchronous=OFF"_s);
    m_channel = std::make_unique<core::channel::RequestChannel>();
    // No offer to repeat a failed request, and errors go to m_channelErrors instead of a box, so a
    // run never waits for a user.
    m_channel->policy().askToRepeat = false;
    m_channel->policy().showError = [this](const QString &message) { m_channelErrors << message; };
    // The source is a function, so the channel reads the settings each time it sends.
    m_channel->setConnectionSource([this] { return connection(); });
}

void PlanTest::TearDown()
{
    // The channel goes first. Snapshots are detached only while the database is still open, and
    // the handle is released before the base fixture's teardown runs.
    m_channel.reset();
    if (m_db.isOpen())
        detachSnapshots(m_db);
    m_db = QSqlDatabase();
    dbtest::ShopDbTest::TearDown();
}

core::channel::ConnectionSettings PlanTest::connection() const
{
    core::channel::ConnectionSettings settings;
    settings.url = s_standIn->baseUrl();
    settings.password = u"secret"_s;
    return settings;
}

RunResult PlanTest::run(LoadType loadType, int doRecord, int packSize, bool filesRemove)
{
    RunResult result;
    m_channelErrors.clear();
    // A reply from m_intercept replaces the storefront's; when it returns nothing, the request
    // goes through the real channel.
    UploadPlan plan(m_db, m_shop, [this](const core::channel::Request &r) {
        if (m_intercept) {
            if (std::optional<core::channel::Reply> reply = m_intercept(r))
                return *reply;
        }
        return m_channel->send(r);
    });
    // An interval of 0 lets the plan's timer-driven steps follow one another without delay.
    plan.setInterval(0);
    if (m_prepare)
        m_prepare(plan);
    QEventLoop loop;
    QObject::connect(&plan, &UploadPlan::message, [&](MessageKind kind, const QString &text) {
        static const char *const kinds[] = {"information", "warning", "error"};
        // The MessageKind value is used as an index into the three labels, giving lines such as
        // "warning: text".
        result.messages << QString::fromLatin1(kinds[int(kind)]) + u": "_s + text;
    });
    // loop.exec below blocks until this handler quits the loop.
    QObject::connect(&plan, &UploadPlan::finished, [&](bool aborted) {
        result.aborted = aborted;
        loop.quit();
    });
    UploadOptions options;
    options.loadType = loadType;
    options.doRecord = doRecord;
    options.packSize = packSize;
    options.filesRemove = filesRemove;
    plan.start(options);
    loop.exec();
    // Row images and options are read after finished, so they show the state the run ended in.
    for (int row = 0; row < kPlanRows; ++row)
        result.rows[row] = plan.rowImage(row);
    result.loadTypeAfter = plan.options().loadType;
    result.channelErrors = m_channelErrors;
    return result;
}

void PlanTest::writeFile(const QString &name, const QByteArray &content, qint64 stamp)
{
    QFile file(QDir(m_shop).filePath(u"Files/"_s + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.flush(); // a later flush would give the file the time of now
    // A stamp of 0 leaves the time the write gave the file.
    if (stamp) {
        // The stamp is local wall-clock time: read it back in the local zone.
        const QDateTime wall = QDateTime::fromSecsSinceEpoch(stamp, QTimeZone::utc());
        // The UTC date and time of the stamp are reused as a zoneless local time, so the file
        // shows the same clock reading in any time zone.
        file.setFileTime(QDateTime(wall.date(), wall.time()), QFileDevice::FileModificationTime);
    }
}

std::string PlanTest::tableDifferences()
{
    // One request returns every table as a JSON object keyed by table name, each with its columns
    // and rows.
    const QJsonObject store = QJsonDocument::fromJson(standIn().control("GET", "store/tables")).object();
    QString differences;
    for (const core::db::TableDef *table : uploadTables()) {
        QList<QStringList> shopRows;
        QStringList columns;
        for (const core::db::ColumnDef &column : table->columns)
            columns << u'"' + QString(column.name) + u'"';
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        // Columns are quoted and selected in table-definition order, so shop rows line up with the
        // storefront's column order.
        if (!query.exec(u"SELECT "_s + columns.join(u", "_s) + u" FROM \""_s + QString(table->name) + u'"'))
            return "cannot read " + QString(table->name).toStdString();
        while (query.next()) {
            // The storefront is asked once to set its order counter; the shop
            // then takes the request back, and only the shop's copy changes.
            if (table->name == QLatin1String("shop_values") && query.value(0).toString() == u"order_set_num"_s)
                continue;
            QStringList row;
            for (int i = 0; i < int(table->columns.size()); ++i)
                row << core::xmlValueText(query.value(i), table->columns[std::size_t(i)].kind);
            shopRows << row;
        }
        QList<QStringList> storeRows;
        const QJsonObject dumped = store.value(QString(table->name)).toObject();
        const QJsonArray storeColumns = dumped.value(u"columns"_s).toArray();
        for (const QJsonValue &value : dumped.value(u"rows"_s).toArray()) {
            QStringList row;
            // The order counter row is dropped on the storefront side too, keeping the two lists
            // comparable.
            if (table->name == QLatin1String("shop_values") && value.toArray().at(0).toString() == u"order_set_num"_s)
                continue;
            for (const QJsonValue &cell : value.toArray())
                row << cell.toString();
            storeRows << row;
        }
        // Sorting both lists makes the comparison independent of row order; the first mismatch
        // reported is by index in the sorted lists.
        std::sort(shopRows.begin(), shopRows.end());
        std::sort(storeRows.begin(), storeRows.end());
        if (shopRows != storeRows) {
            differences += u"%1: shop %2 rows, storefront %3 rows"_s.arg(QString(table->name))
                               .arg(shopRows.size())
                               .arg(storeRows.size());
            for (qsizetype i = 0; i < std::min(shopRows.size(), storeRows.size()); ++i) {
                if (shopRows[i] != storeRows[i]) {
                    differences += u"; first difference: shop ["_s + shopRows[i].join(u'|') + u"] storefront ["_s +
                                   storeRows[i].join(u'|') + u']';
                    break;
                }
            }
            differences += u'\n';
        }
    }
    return differences.toStdString();
}

std::string PlanTest::fileDifferences()
{
    QMap<QString, QByteArray> shop;
    const QDir files(QDir(m_shop).filePath(u"Files"_s));
    for (const QString &name : files.entryList(QDir::Files)) {
        QFile file(files.filePath(name));
        file.open(QIODevice::ReadOnly);
        shop[name] = file.readAll();
    }
    QMap<QString, QByteArray> store;
    for (const QJsonValue &value :
         QJsonDocument::fromJson(standIn().control("GET", "store/files?content=1")).array()) {
        const QJsonObject o = value.toObject();
        // The storefront returns each file's content as base64 text.
        store[o.value(u"name"_s).toString()] = QByteArray::fromBase64(o.value(u"content"_s).toString().toLatin1());
    }
    // QMap equality needs the same file names with the same contents.
    if (shop == store)
        return {};
    for (auto it = shop.begin(); it != shop.end(); ++it) {
        // A shop file missing from the storefront reads as empty here and is reported the same way
        // as one whose content differs.
        if (store.value(it.key()) != it.value())
            return "content of " + it.key().toStdString() + " differs: storefront has " +
                   store.value(it.key()).left(20).toHex().toStdString();
    }
    // Reached only when every shop file matches, so the difference is extra files on the
    // storefront; both name lists are shown.
    return u"shop files [%1], storefront files [%2]"_s.arg(shop.keys().join(u','), store.keys().join(u','))
        .toStdString();
}

} // namespace uploadtest
