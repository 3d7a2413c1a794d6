/*
 * Seeds descriptions for the first count goods by id. It copies the layouts folder from dataDir
 * into the shop and adds a new top-level topic section. For each goods it writes an XML
 * description into store_apendix, places the goods in that section, and writes JPEG files for some
 * enlarged pictures. A fixed-seed generator makes the choices, so the same goods get the same
 * documents on every run; all database writes share one transaction.
 */
#include "bench/DescriptionSeed.h"

#include "catalog/descriptions/DescrDocument.h"
#include "core/shopdb/ShopFolder.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <random>

using namespace Qt::StringLiterals;
namespace descr = catalog::descriptions;

namespace bench {

namespace {

QByteArray smallJpeg(int w, int h)
{
    // A single-colour image of the given size, encoded in memory as JPEG at quality 60.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(120, 150, 190));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(60);
    writer.write(image);
    return bytes;
}

QString text(std::mt19937 &random)
{
    static const QString sentence =
        u"Плотный настой с долгим послевкусием и мягкой терпкостью, подходит для ежедневного чаепития. "_s;
    // The target length is 1024 to 3071 characters. Whole sentences are appended, so the text can
    // pass it by up to one sentence before the picture reference and storage note close it.
    const int size = 1024 + int(random() % 2048);
    QString out = u"<p>"_s;
    while (out.size() < size)
        out += sentence;
    return out + u"<img src=\"descr_img1.jpg\"></p><p><b>Хранить</b> в сухом месте.</p>"_s;
}

} // namespace

SeededDescriptions seedDescriptions(const QSqlDatabase &db, const QString &shopDir, const QString &dataDir, int count)
{
    if (!core::copyDirectory(dataDir + u"/Templates"_s, shopDir + u"/Templates"_s))
        throw platform::Failure(u"cannot copy the layouts from "_s + dataDir);
    QDir().mkpath(shopDir + u"/Files"_s);

    SeededDescriptions seeded;
    QSqlQuery goods = core::db::runSql(db, u"SELECT id, name FROM store ORDER BY id LIMIT ?"_s, {count});
    QList<std::pair<qint64, QString>> rows;
    while (goods.next())
        rows.append({goods.value(0).toLongLong(), goods.value(1).toString()});

    std::mt19937 random(0xde5c);
    // Three enlarged picture files are encoded once and reused by picture position p % 3.
    const QByteArray enlarged[3] = {smallJpeg(640, 480), smallJpeg(800, 600), smallJpeg(400, 300)};
    core::db::Transaction transaction(db);
    {
        // The section's id and absindex follow the current maxima; coalesce makes both 1 on an
        // empty topic table.
        QSqlQuery q = core::db::runSql(db, u"SELECT coalesce(max(id), 0) + 1, coalesce(max(absindex), 0) + 1 FROM topic"_s);
        q.next();
        seeded.sectionId = q.value(0).toLongLong();
        core::db::runSql(db,
                         u"INSERT INTO topic (id, name, absindex, tlevel, tindex, active) VALUES (?, 'Описания', ?, 0, 0, 1)"_s,
                         {seeded.sectionId, q.value(1)});
    }
    QSqlQuery insert(db);
    // OR REPLACE overwrites any description the goods already has; OR IGNORE below skips rows
    // topic_store rejects, while pos still advances.
    insert.prepare(u"INSERT OR REPLACE INTO store_apendix (id, xml_data) VALUES (?, ?)"_s);
    QSqlQuery place(db);
    place.prepare(u"INSERT OR IGNORE INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s);
    int n = 0;
    for (const auto &[id, name] : rows) {
        descr::DescrDocument d;
        d.title = name;
        d.templateType = 1 + int(random() % 4);
        d.colBig = 2;
        d.colSmall = 3;
        // Each goods gets a template type of 1–4 and 2–6 pictures. About one picture in three is
        // small and the rest big, and about one in four also gets an enlarged entry and its file.
        const int pictures = 2 + int(random() % 5);
        for (int p = 0; p < pictures; ++p) {
            const int type = random() % 3 == 0 ? descr::SmallPicture : descr::BigPicture;
            d.images.append({type, descr::pictureCode(descr::pictureKind(type), id, p + 1), u"Фото товара"_s});
            if (random() % 4 == 0) {
                const QString code = descr::pictureCode(descr::pictureKind(descr::EnlargedPicture), id, p + 1);
                d.images.append({descr::EnlargedPicture, code, QString()});
                QFile file(shopDir + u"/Files/"_s + code + u".jpg"_s);
                if (!file.open(QIODevice::WriteOnly) || file.write(enlarged[p % 3]) < 0)
                    throw platform::Failure(u"cannot write "_s + file.fileName());
            }
        }
        d.description = text(random);
        insert.bindValue(0, id);
        insert.bindValue(1, descr::writeDocument(d));
        core::db::execPrepared(insert);
        place.bindValue(0, seeded.sectionId);
        place.bindValue(1, id);
        place.bindValue(2, ++n);
        core::db::execPrepared(place);
        seeded.goods.append(id);
    }
    transaction.commit();
    return seeded;
}

} // namespace bench
