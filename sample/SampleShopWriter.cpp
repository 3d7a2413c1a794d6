/*
 * Builds the sample shop in the data folder: database, goods pictures, section texts, settings,
 * description pages and supplier price files, followed by default pictures for new shops.
 * writeSampleShop writes everything into DBSample.part and renames it to DBSample only after every
 * step has succeeded, so a failed step leaves any existing DBSample untouched. The database is
 * filled in one transaction in a fixed order. Sections, currencies and goods come before the
 * features, content, checkout, customers and orders, which refer to goods by their 1-based
 * position in sampleGoods(). Every failure is thrown as platform::Failure.
 */
#include "sample/SampleShopWriter.h"

#include "core/base/Money.h"
#include "core/base/ProgramIni.h"
#include "sample/SampleCatalogue.h"
#include "sample/SampleFeatures.h"
#include "sample/SampleContent.h"
#include "sample/SampleCheckout.h"
#include "sample/SampleCustomers.h"
#include "sample/SampleOrders.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace sample {

namespace db = core::db;
using core::Money;
using core::WriteShopIni;
namespace {

// Goods pictures are 240 pixels square. The same size is recorded in the icons table, so the
// records match the JPEG files.
constexpr int kGoodsPictureSize = 240;
constexpr int kDefaultPictureSize = 160;
// The colour reference of white (0x00BBGGRR), as the picture maker stores it.
constexpr int kWhiteBackground = 0x00ffffff;
// The shop database is opened and closed under this connection name; both calls must use it.
const QString kConnection = u"vb-sample-shop"_s;

void saveJpeg(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "jpg");
    writer.setQuality(90);
    // A failed write throws with the writer's own error text, naming the file.
    if (!writer.write(image))
        throw platform::Failure(u"Не удается записать рисунок "_s + path + u": "_s + writer.errorString());
}

void saveText(const QString &path, const QString &text)
{
    QFile file(path);
    // Overwrites any existing file and writes the text as UTF-8.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw platform::Failure(u"Не удается записать файл "_s + path);
}

QVariant money(const QString &text, int scale)
{
    // Text that does not parse throws instead of storing a value. scale is 4 for currency
    // multipliers and 2 for goods prices.
    const std::optional<Money> value = Money::parseXml(text);
    if (!value)
        throw platform::Failure(u"Неверная сумма в образце магазина: "_s + text);
    return value->toStorage(scale);
}

void fillSections(const QSqlDatabase &db)
{
    // Emptying the table first leaves only the sample's sections, even when the database already
    // held some.
    db::runSql(db, u"DELETE FROM topic"_s);
    int absIndex = 0;
    for (const SampleSection &s : sampleSections()) {
        const int shown = s.active ? 1 : 0;
        // in_xml is 1 only for active sections of kind 0, otherwise NULL. An empty link is
        // likewise stored as NULL.
        const QVariant inXml = s.kind == 0 && s.active ? QVariant(1) : QVariant();
        db::runSql(db,
                   u"INSERT INTO topic (id, name, tindex, tlevel, absindex, istype, active, title, in_cat_left, "
                   "in_cat_center, in_cat_menu, in_cat_down, in_xml, link, template_name, templates_goods, "
                   "div_before, main_goods_col, new_goods_col, hit_goods_col, hit_goods_how, step_goods) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'main.htm', 'dir', 0, 3, 1, 1, 1, 10)"_s,
                   {s.id, s.name, s.parentId, s.level, absIndex++, s.kind, shown, s.name, shown, shown, shown, shown,
                    inXml, s.link.isEmpty() ? QVariant() : QVariant(s.link)});
    }
    // The id of the first inactive section is stored under dir_find_page_id.
    const auto search = std::find_if(sampleSections().begin(), sampleSections().end(),
                                     [](const SampleSection &s) { return !s.active; });
    db::runSql(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'dir_find_page_id'"_s,
               {QString::number(search->id)});
}

void fillCurrencies(const QSqlDatabase &db)
{
    db::runSql(db, u"DELETE FROM currency"_s);
    // Ids and positions are 1-based list positions, and the final pos is the count. For example,
    // three currencies get ids 1..3 and currency_pos is set to 3.
    int pos = 0;
    for (const SampleCurrency &c : sampleCurrencies()) {
        ++pos;
        db::runSql(db, u"INSERT INTO currency (id, name, multiplex, division, pos) VALUES (?, ?, ?, ?, ?)"_s,
                   {pos, c.name, money(c.multiplex, 4), c.division ? 1 : 0, pos});
    }
    db::runSql(db, u"UPDATE \"values\" SET key_value = ? WHERE key_name = 'currency_pos'"_s, {pos});
    db::runSql(db, u"UPDATE shop_values SET key_value = ? WHERE key_name = 'main_base_curr'"_s,
               {sampleBaseCurrencyName()});
}

void fillGoods(const QSqlDatabase &db)
{
    // The top section shows a few featured goods first; every goods then stands
    // in its own section. Positions are unique in the whole table, as the
    // counter "topic_store_pos" hands them out.
    const int top = sampleSections().front().id;
    // One position counter serves both passes. With two featured goods, they take positions 1 and
    // 2 in the top section, and the first goods' own section row takes 3.
    int pos = 0;
    int id = 0;
    for (const SampleGoods &g : sampleGoods()) {
        // Goods ids are 1-based positions in sampleGoods(), the same numbering writeFiles uses for
        // store<id>.jpg and the icon codes here.
        ++id;
        if (g.featured)
            db::runSql(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s, {top, id, ++pos});
    }
    id = 0;
    for (const SampleGoods &g : sampleGoods()) {
        ++id;
        db::runSql(db,
                   u"INSERT INTO store (id, code, meas, name, descr, price, part_proc, step_order, min_order, tax, "
                   "disc_price, status, active, apendix_type, how, kind, family, price_curr_id, dprice_curr_id, "
                   "conf_id, in_xml, provider_id, prov_price, pprice_curr_id) "
                   "VALUES (?, ?, ?, ?, ?, ?, 0, 1, 1, 0, 0, ?, ?, 0, ?, ?, 0, 1, 1, 0, 1, 0, 0, 1)"_s,
                   {id, g.code, g.meas, g.name, g.descr, money(g.price, 2), g.status, g.active ? 1 : 0, g.stock,
                    g.kind});
        db::runSql(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s,
                   {g.sectionId, id, ++pos});
        // A picture formed again from its record keeps the white around it.
        db::runSql(db,
                   u"INSERT INTO icons (code, name_table, elem_id, icon_w, icon_h, pos_center, color_back) "
                   "VALUES (?, 'store', ?, ?, ?, 1, ?)"_s,
                   {QString(u"store"_s + QString::number(id)), id, kGoodsPictureSize, kGoodsPictureSize,
                    kWhiteBackground});
    }
    // Stores the last position handed out, so the counter continues after it.
    db::runSql(db, u"UPDATE \"values\" SET key_value = ? WHERE key_name = 'topic_store_pos'"_s, {pos});
    // The kits' components, found by article; one of each, in the listed order.
    QHash<QString, int> idOfCode;
    id = 0;
    for (const SampleGoods &g : sampleGoods())
        idOfCode.insert(g.code, ++id);
    // Component positions run across all kits; the last one becomes store_comp_pos.
    int compPos = 0;
    for (const SampleGoods &g : sampleGoods()) {
        for (const QString &code : g.kitOf)
            db::runSql(db, u"INSERT INTO store_comp (base_store_id, inc_store_id, how, pos) VALUES (?, ?, 1, ?)"_s,
                       {idOfCode.value(g.code), idOfCode.value(code), ++compPos});
    }
    db::runSql(db, u"UPDATE \"values\" SET key_value = ? WHERE key_name = 'store_comp_pos'"_s, {compPos});
}

void writeDatabase(const QString &shopDir)
{
    QSqlDatabase db = db::openShopDatabase(db::shopDatabaseFile(shopDir), kConnection);
    // The try block makes sure the connection is closed on failure as well as on success. The
    // handle is released first so no copy of it is held when the connection is closed.
    try {
        db::createMissingTables(db);
        // All fill steps share one transaction, committed only after every step has returned.
        db::Transaction transaction(db);
        fillSections(db);
        fillCurrencies(db);
        fillGoods(db);
        fillCatalogueFeatures(db);
        fillSiteContent(db);
        fillSampleCheckout(db);
        fillSampleCustomers(db);
        fillSampleOrders(db, QDateTime::currentDateTime());
        transaction.commit();
    } catch (...) {
        db = QSqlDatabase();
        db::closeShopDatabase(kConnection);
        throw;
    }
    db = QSqlDatabase();
    db::closeShopDatabase(kConnection);
}

void writeFiles(const QString &shopDir)
{
    const QDir files(shopDir + u"/Files"_s);
    int id = 0;
    for (const SampleGoods &g : sampleGoods())
        saveJpeg(drawPicture(g.picture, kGoodsPictureSize), files.filePath(u"store%1.jpg"_s.arg(++id)));
    for (const SampleSection &s : sampleSections()) {
        // Only sections with text get a topic<id>.htm file.
        if (!s.text.isEmpty())
            saveText(files.filePath(u"topic%1.htm"_s.arg(s.id)), s.text);
    }
    WriteShopIni(shopDir, u"Connect"_s, sampleShopUrl(), u"ShopUrl"_s);
    WriteShopIni(shopDir, u"System"_s, u"Logout"_s, u"Status"_s);
}

// A supplier's files for the price-list updater's sample profile, as suppliers
// send them (Windows-1251, TAB between cells, CR LF): goods code, count and
// price with its currency, a little above the sample's; the rates of the
// sample's other currencies, a little moved.
void writeSupplierFiles(const QString &shopDir)
{
    const QDir prices(shopDir + u"/Prices"_s);
    if (!prices.mkpath(u"."_s))
        throw platform::Failure(u"Не удается создать папку "_s + prices.path());
    QString list;
    int n = 0;
    for (const SampleGoods &g : sampleGoods()) {
        const std::optional<Money> price = Money::parseXml(g.price);
        const Money raised = (*price + Money::fromUnits(5).percentOf(*price)).roundedTo(0);
        // The count is stock + (++n % 4). With a stock of 10, the first goods gets 11 and the
        // fourth gets 10. The price is the sample price plus its percentOf amount, rounded by
        // roundedTo(0), and is quoted in the first sample currency.
        list += g.code + u'\t' + QString::number(g.stock + ++n % 4) + u'\t' + raised.toXmlText() + u' ' +
                sampleCurrencies().front().name + u"\r\n"_s;
    }
    QString rates;
    // subspan(1) skips the first currency. Each other rate is its multiplier plus one unit.
    for (const SampleCurrency &c : sampleCurrencies().subspan(1))
        rates += c.name + u'\t' + (*Money::parseXml(c.multiplex) + Money::fromUnits(1)).toXmlText() + u"\r\n"_s;
    for (const auto &[name, text] : {std::pair{u"pricelist.txt"_s, list}, std::pair{u"currency.txt"_s, rates}}) {
        QFile file(prices.filePath(name));
        // The text is encoded as Windows-1251 before writing, as the files' format requires.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(platform::Win1251::encode(text)) < 0)
            throw platform::Failure(u"Не удается записать файл "_s + file.fileName());
    }
}

void writeDefaults(const QDir &data)
{
    // The default pictures go into the data folder itself, outside DBSample, with empty labels and
    // at 160 pixels.
    saveJpeg(drawPicture({Shape::Section, QColor(120, 150, 110), QColor(250, 248, 240), {}}, kDefaultPictureSize),
             data.filePath(u"topic_default.jpg"_s));
    saveJpeg(drawPicture({Shape::NoPhoto, QColor(170, 170, 176), QColor(120, 150, 110), {}}, kDefaultPictureSize),
             data.filePath(u"store_default.jpg"_s));
    saveJpeg(drawPicture({Shape::Swatch, QColor(200, 200, 206), QColor(255, 255, 255), {}}, kDefaultPictureSize),
             data.filePath(u"param_value_default.jpg"_s));
    for (const QString &folder : {u"FR"_s, u"Templates"_s, u"XLReport"_s})
        data.mkpath(folder);
}

} // namespace

void writeSampleShop(const QString &dataDir, const DescriptionPages &descriptionPages)
{
    const QDir data(dataDir);
    if (!data.mkpath(u"."_s))
        throw platform::Failure(u"Не удается создать папку "_s + dataDir);
    const QString target = data.filePath(u"DBSample"_s);
    const QString part = target + u".part"_s;
    // Removes a .part folder left behind by an earlier failed run before writing into it.
    QDir(part).removeRecursively();
    if (!QDir().mkpath(part + u"/Tables"_s) || !QDir().mkpath(part + u"/Files"_s))
        throw platform::Failure(u"Не удается создать папку "_s + part);

    writeDatabase(part);
    writeFiles(part);
    writeSampleDescriptions(part, descriptionPages);
    writeSupplierFiles(part);
    // The shop routines make these two private, but the data folder is read by
    // every user of the machine; each user's copy is made private again.
    for (const QString &file : QStringList{db::shopDatabaseFile(part), part + u"/Shop.ini"_s})
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
    writeDefaults(data);

    // The old DBSample is removed only now, after every write into part has succeeded. The rename
    // then puts the new shop in its place.
    QDir(target).removeRecursively();
    if (!QDir().rename(part, target))
        throw platform::Failure(u"Не удается переименовать "_s + part + u" в "_s + target);
}

} // namespace sample
