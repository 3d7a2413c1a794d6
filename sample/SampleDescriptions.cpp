/*
 * Writes extended descriptions for two sample goods. For each picture it draws a JPEG into the
 * shop's Files folder and adds an icons row. It then stores the goods' XML document in
 * store_apendix and sets the goods' window size in store, all in one transaction on a named
 * connection. Only after that connection is closed does it pass each goods id and document to the
 * optional page callback. The picture code is built the same way in documentText and in the
 * writer, so each Image code in a document names a file written here.
 */
#include "sample/SampleDescriptions.h"

#include "sample/SamplePictures.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDir>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace sample {

namespace db = core::db;

namespace {

struct SamplePicture
{
    // The type selects both the code prefix (kindOf) and the drawn square size: 0 is 200, 1 is 110
    // and 2 is 480 pixels.
    int type; // 0 big, 1 small, 2 enlarged
    int number;
    QString descr;
    PictureSpec picture;
};

struct SampleDescription
{
    // The same number serves as the store_apendix id and the store row updated, so it must be the
    // goods' position in sampleGoods.
    qint64 goodsId; // the place of the goods in the sample's list, from 1
    QString title;
    int templateType;
    QList<SamplePicture> pictures;
    QString text; // HTML, as the editor stores it
};

QList<SampleDescription> descriptions()
{
    // The colours are shared so that a goods' pictures match each other.
    const QColor green(96, 140, 70), cream(244, 236, 210), brown(120, 80, 50), gold(210, 170, 80);
    return {
        {1,
         u"Сенча — японский зелёный чай"_s,
         1,
         {{0, 1, u"Упаковка 100 г"_s, {Shape::TeaBox, green, cream, u"Сенча"_s}},
          {2, 1, u"Упаковка крупно"_s, {Shape::TeaBox, green, cream, u"Сенча"_s}},
          {1, 1, u"Заваривание"_s, {Shape::Cup, QColor(180, 200, 150), green, {}}},
          {1, 2, u"Чайник"_s, {Shape::Teapot, QColor(150, 170, 120), cream, {}}}},
         u"<p>Сенча — самый популярный чай Японии: листья пропаривают сразу после сбора, поэтому настой "
         u"остаётся ярко-зелёным, с травянистым ароматом и лёгкой сладостью.</p>"
         u"<p><b>Заваривание:</b> 1 чайная ложка на 150 мл воды 70–80 °C, 1–2 минуты. "
         u"Листья выдерживают три заварки.</p>"_s},
        {9,
         u"Бразилия Сантос — кофе в зёрнах"_s,
         2,
         {{0, 1, u"Пакет 250 г"_s, {Shape::CoffeeBag, brown, gold, u"Santos"_s}},
          {0, 2, u"Чашка эспрессо"_s, {Shape::Cup, QColor(150, 110, 80), cream, {}}}},
         u"<p>Мягкий кофе с нотами ореха и шоколада и низкой кислотностью. Средняя обжарка "
         u"подходит для эспрессо, турки и капельной кофеварки.</p>"
         u"<ul><li>Регион: Минас-Жерайс</li><li>Обработка: натуральная</li></ul>"_s},
    };
}

QString kindOf(int type)
{
    // Any type other than 0 or 1 falls to the enlarged prefix.
    return type == 0 ? u"store_apendix_big"_s : type == 1 ? u"store_apendix_small"_s : u"store_apendix_large"_s;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The document in the order every writer of descriptions keeps.
QString documentText(const SampleDescription &d)
{
    QString images;
    // For example, goods 1 with type 0 and number 1 gives the code "store_apendix_big1_1".
    for (const SamplePicture &p : d.pictures)
        images += u"<Image type=\"%1\" code=\"%2\" descr=\"%3\"/>"_s.arg(p.type)
                      .arg(kindOf(p.type) + QString::number(d.goodsId) + u'_' + QString::number(p.number),
                           escaped(p.descr));
    // Title and picture captions are HTML-escaped; the final two-string arg fills %3 and %4 in one
    // call.
    return u"<Appendix title=\"%1\" template_type=\"%2\" template=\"\" col_big=\"2\" col_small=\"3\" "
           u"font_title=\"Georgia\" font_img=\"Verdana\" size_title=\"4\" size_img=\"2\">"
           u"<Images>%3</Images><Description>%4</Description></Appendix>"_s.arg(escaped(d.title))
        .arg(d.templateType)
        .arg(images, escaped(d.text));
}

} // namespace

void writeSampleDescriptions(const QString &shopDir, const DescriptionPages &pages)
{
    const QString connection = u"sample-descriptions"_s;
    QList<std::pair<qint64, QString>> written;
    {
        // The connection name is fixed, so the scope below must close it before this function can
        // run again.
        QSqlDatabase db = db::openShopDatabase(db::shopDatabaseFile(shopDir), connection);
        try {
            db::Transaction transaction(db);
            for (const SampleDescription &d : descriptions()) {
                for (const SamplePicture &p : d.pictures) {
                    const QString code = kindOf(p.type) + QString::number(d.goodsId) + u'_' + QString::number(p.number);
                    const int size = p.type == 2 ? 480 : p.type == 0 ? 200 : 110;
                    QImageWriter writer(shopDir + u"/Files/"_s + code + u".jpg"_s, "jpeg");
                    writer.setQuality(85);
                    // Pictures are written at JPEG quality 85; a failed write throws, and the
                    // catch below closes the connection before the exception leaves.
                    if (!writer.write(drawPicture(p.picture, size)))
                        throw platform::Failure(u"Не удается записать "_s + code + u".jpg"_s);
                    // Each icons row records the code, its kind as name_table, the goods id and
                    // the square size, so the stored size matches the drawn file.
                    db::runSql(db,
                               u"INSERT INTO icons (code, name_table, elem_id, icon_w, icon_h, pos_center, color_trans, "
                               u"color_back, border_width) VALUES (?, ?, ?, ?, ?, 1, 0, 16777215, 0)"_s,
                               {code, kindOf(p.type), d.goodsId, size, size});
                }
                const QString text = documentText(d);
                db::runSql(db, u"INSERT INTO store_apendix (id, xml_data) VALUES (?, ?)"_s, {d.goodsId, text});
                // apendix_type is reset to 0 and the window set to 640×560 at 100,80 for each
                // described goods.
                db::runSql(db, u"UPDATE store SET apendix_type = 0, xpos = 100, ypos = 80, w = 640, h = 560 "
                               u"WHERE id = ?"_s,
                           {d.goodsId});
                // The documents are kept here because the pages are rendered only after the
                // database is closed.
                written.append({d.goodsId, text});
            }
            // The counters stand after the numbers used, so new pictures never reuse them.
            for (const QString &kind : {kindOf(0), kindOf(1), kindOf(2)})
                db::runSql(db, u"UPDATE \"values\" SET key_value = '2' WHERE key_name = ?"_s, {QVariant(kind + u"_num"_s)});
            transaction.commit();
        } catch (...) {
            // The handle is released before closeShopDatabase so that no copy of the connection is
            // still in use when it is removed; the original exception is then rethrown.
            db = QSqlDatabase();
            db::closeShopDatabase(connection);
            throw;
        }
        db = QSqlDatabase();
        db::closeShopDatabase(connection);
    }
    // The callback may be empty; then only the database rows and picture files are written.
    if (pages)
        for (const auto &[id, text] : written)
            pages(shopDir, id, text);
}

} // namespace sample
