/*
 * Implements the UploadTest fixture and the operations() helper. SetUp opens a new shop with its
 * snapshots attached. packets() runs detectChanges into a PacketWriter that collects each finished
 * packet in memory, and acknowledge() applies packets to the snapshots as the storefront's
 * confirmation would. operations() turns packets back into "Table:Operation" strings for
 * comparison.
 */
#include "tests/publishing/upload/UploadFixture.h"

#include "core/shopdb/ShopTables.h"
#include "publishing/upload/Snapshots.h"

#include <pugixml.hpp>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace publishing::upload;

namespace uploadtest {

void UploadTest::SetUp()
{
    m_shop = newShop();
    m_db = open(m_shop);
    // Skips syncing to disk so that tests writing many rows run faster.
    dbtest::exec(m_db, u"PRAGMA synchronous=OFF"_s);
    attachSnapshots(m_db, m_shop);
}

void UploadTest::TearDown()
{
    // The snapshots are detached before the connection is dropped and the base fixture tears down.
    detachSnapshots(m_db);
    m_db = QSqlDatabase();
    dbtest::ShopDbTest::TearDown();
}

std::vector<const core::db::TableDef *> UploadTest::tables(std::initializer_list<const char *> names)
{
    std::vector<const core::db::TableDef *> defs;
    for (const char *name : names) {
        const core::db::TableDef *def = core::db::findShopTable(QString::fromLatin1(name));
        // An unknown table name throws, so a misspelt name fails the test at once.
        if (!def)
            throw std::logic_error(name);
        defs.push_back(def);
    }
    return defs;
}

QList<QByteArray> UploadTest::packets(const std::vector<const core::db::TableDef *> &defs, LoadType loadType,
                                      int doRecord, DetectionResult *result)
{
    // Only a Full run makes sure each snapshot exists first; an Update leaves a missing snapshot
    // to detectChanges.
    if (loadType == LoadType::Full) {
        for (const auto *def : defs)
            ensureSnapshot(m_db, *def);
    }
    QList<QByteArray> packets;
    // Collects every packet the writer completes; "5.4.0" is the version written into the packets.
    PacketWriter writer(doRecord, [&packets](int, const QByteArray &xml) { packets << xml; }, u"5.4.0"_s);
    const DetectionResult detection = detectChanges(m_db, u"shop.db"_s, defs, loadType, false,
                                                    [&writer](const Instruction &i) { writer.add(i); });
    // Flushes the last, partly filled packet.
    writer.finish();
    if (result)
        *result = detection;
    return packets;
}

void UploadTest::acknowledge(const QList<QByteArray> &packets)
{
    for (const QByteArray &packet : packets)
        applyAcknowledgedPacket(m_db, packet);
}

QStringList operations(const QList<QByteArray> &packets)
{
    QStringList result;
    for (const QByteArray &xml : packets) {
        pugi::xml_document doc;
        // EXPECT rather than ASSERT: a packet that fails to parse adds no entries, and the test
        // goes on to report the mismatch.
        EXPECT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
        for (pugi::xml_node node : doc.child("KORVEXSHOP").children("DO")) {
            QString text = QString::fromUtf8(node.attribute("TableName").value()) + u':' +
                           QString::fromUtf8(node.attribute("Operation").value());
            // Only instructions that carry KeyValues get the third part.
            if (node.attribute("KeyValues"))
                text += u':' + QString::fromUtf8(node.attribute("KeyValues").value());
            result << text;
        }
    }
    return result;
}

} // namespace uploadtest
