/*
 * Runs the KX6 export: each characteristic, section and goods row read from the shop database
 * becomes a model value that goes to the Kx6FileWriter at once, and its pictures are copied to
 * ExportOutput as they are listed. Pictures carries the shop folder, the picture records and the
 * output through the three writers. AddExportFileNode chooses, for each code, whether the source
 * picture or the shop's generated one is copied. The calls follow the file's order:
 * characteristics, sections, goods, then finish with currencies and providers, and the output is
 * committed last.
 */
#include "exchange/kx6/Kx6Export.h"

#include "core/base/OperationLog.h"
#include "core/maintenance/FileNames.h"
#include "core/maintenance/OrphanCleanup.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "exchange/PictureNames.h"
#include "exchange/kx6/Kx6Writer.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

using namespace Qt::StringLiterals;
using core::db::columnText;

namespace exchange::kx6 {
namespace {

// Shared by every writer in one export; records is loaded once, and output is a reference, so it
// must outlive this value.
struct Pictures
{
    QString shopFolder;
    QHash<QString, PictureRecord> records;
    ExportOutput &output;

    void add(QList<Attributes> &files, const QString &code)
    {
        AddExportFileNode(files, code, shopFolder, records, output);
    }
    // An unknown code gives a default record and so an empty source, which addDescription treats
    // as no source.
    QString sourceOf(const QString &code) const { return records.value(code).baseUrl; }
};

void writeCharacteristics(sqlite3 *handle, Pictures &pictures, Kx6FileWriter &file,
                          const platform::Progress &progress)
{
    forEachCharacteristic(handle, u"id, tindex, name, descr, in_main, in_preview, isfolder"_s, progress,
                          [&](sqlite3_stmt *row, const ValueNames &values) {
                              Info info;
                              info.attributes = {
                                  {"id", integerColumn(row, 0)},       {"parent_id", integerColumn(row, 1)},
                                  {"name", columnText(row, 2)},        {"descr", columnText(row, 3)},
                                  {"in_topic", booleanColumn(row, 4)}, {"in_goods", booleanColumn(row, 5)},
                                  {"folder", booleanColumn(row, 6)}};
                              for (const auto &[id, name] : values) {
                                  Value value{{{"id", QString::number(id)}, {"name", name}}, {}};
                                  // Example: value 7 lists "info_value7.jpg" when the shop has
                                  // "Files/info_value7.jpg".
                                  pictures.add(value.files, u"info_value"_s + QString::number(id));
                                  info.values.append(std::move(value));
                              }
                              file.info(info);
                          });
}

// The positions follow the SELECT in writeSections: tindex becomes parent_id, full_descr becomes
// descr, and title and descr become seo_title and seo_descr.
Attributes sectionAttributes(sqlite3_stmt *row)
{
    return {{"id", integerColumn(row, 0)},     {"parent_id", integerColumn(row, 1)},
            {"name", columnText(row, 2)},      {"descr", columnText(row, 3)},
            {"link", columnText(row, 4)},      {"seo_title", columnText(row, 5)},
            {"seo_descr", columnText(row, 6)}, {"seo_keywords", columnText(row, 7)},
            {"seo_link", columnText(row, 8)},  {"seo_psu", columnText(row, 9)},
            {"in_xml", booleanColumn(row, 10)}};
}

void writeSections(sqlite3 *handle, const QList<qint64> &ids, Pictures &pictures, Kx6FileWriter &file,
                   const platform::Progress &progress)
{
    forEachSectionInOrder(
        handle,
        u"SELECT id, tindex, name, full_descr, link, title, descr, keywords, link_title, seo_psu, in_xml "
        u"FROM topic"_s,
        ids, sectionAttributes,
        [&](qsizetype i, Attributes &&attributes) {
            Topic topic{std::move(attributes), {}};
            // The index i is a position in ids, so section 12 looks for the picture "topic12".
            pictures.add(topic.files, u"topic"_s + QString::number(ids.at(i)));
            file.topic(topic);
        },
        progress);
}

// The description's text and pictures, taken from a parsed copy: a description
// that cannot be read adds neither. A picture made from the same source file as
// the goods picture is not listed again; two pictures without a source are not
// the same picture.
void addDescription(Goods &goods, const QByteArray &xmlData, const QString &goodsSource, Pictures &pictures)
{
    pugi::xml_document document;
    try {
        // A description that fails to parse throws platform::Failure; catching it still writes the
        // goods, only without descr and description pictures.
        document = platform::Xml::parse(xmlData, platform::Xml::Encoding::Utf8);
    } catch (const platform::Failure &) {
        return;
    }
    const pugi::xml_node root = document.document_element();
    // Any root other than Appendix leaves the goods unchanged.
    if (std::strcmp(root.name(), "Appendix") != 0)
        return;
    goods.attributes.append("descr", platform::Xml::text(root.child("Description")));
    for (const pugi::xml_node &image : root.child("Images").children()) {
        if (image.type() != pugi::node_element)
            continue;
        const QString code = QString::fromUtf8(image.attribute("code").value());
        const QString source = pictures.sourceOf(code);
        // Example: when the goods picture and this image come from the same source file, the image
        // is skipped; when both sources are empty, it is still listed.
        if (!source.isEmpty() && source == goodsSource)
            continue;
        pictures.add(goods.files, code);
    }
}

void writeGoods(sqlite3 *handle, const QByteArray &json, Pictures &pictures, Kx6FileWriter &file,
                const platform::Progress &progress)
{
    GoodsOfSections rows(
        handle, json,
        u"name, code, descr, price, price_curr_id, disc_price, dprice_curr_id, prov_price, "
        u"pprice_curr_id, provider_id, meas, step_order, min_order, how, seo_title, seo_descr, "
        u"seo_keywords, seo_link, seo_alt, seo_psu, in_xml"_s,
        false);
    qint64 done = 0;
    while (rows.next()) {
        sqlite3_stmt *row = rows.row();
        Goods goods;
        // Index 0 is read as the goods id, so the 21 listed columns follow at 1 to 21.
        goods.attributes = {
            {"id", integerColumn(row, 0)},           {"name", columnText(row, 1)},
            {"code_shop", columnText(row, 2)},       {"intro", columnText(row, 3)},
            {"price", moneyColumn(row, 4, 2)},       {"price_curr_id", integerColumn(row, 5)},
            {"price2", moneyColumn(row, 6, 2)},      {"price2_curr_id", integerColumn(row, 7)},
            {"pprice", moneyColumn(row, 8, 2)},      {"pprice_curr_id", integerColumn(row, 9)},
            {"provider_id", integerColumn(row, 10)}, {"meas", columnText(row, 11)},
            {"step_order", integerColumn(row, 12)},  {"min_order", integerColumn(row, 13)},
            {"how", integerColumn(row, 14)},         {"seo_title", columnText(row, 15)},
            {"seo_descr", columnText(row, 16)},      {"seo_keywords", columnText(row, 17)},
            {"seo_link", columnText(row, 18)},       {"seo_alt", columnText(row, 19)},
            {"seo_psu", columnText(row, 20)},        {"in_xml", booleanColumn(row, 21)}};
        const QString goodsCode = u"store"_s + QString::number(idColumn(row, 0));
        // Added before the description is read, so the goods picture heads goods.files.
        pictures.add(goods.files, goodsCode);
        rows.description([&](const QByteArray &xmlData) {
            addDescription(goods, xmlData, pictures.sourceOf(goodsCode), pictures);
        });
        rows.traits([&](Attributes &&trait) { goods.traits.append(std::move(trait)); });
        rows.places([&](Attributes &&place) { goods.places.append(std::move(place)); });
        file.goods(goods);
        platform::report(progress, ++done, rows.total());
    }
}

} // namespace

void AddExportFileNode(QList<Attributes> &files, const QString &code, const QString &shopFolder,
                       const QHash<QString, PictureRecord> &records, ExportOutput &output)
{
    if (!core::maintenance::isPictureCode(code))
        return;
    const QString fileName = code + u".jpg"_s;
    const QString shopPicture = shopFolder + u"/Files/"_s + fileName;
    // Without a regular file in the shop's Files folder nothing is listed, even when a source file
    // exists.
    if (!QFileInfo(shopPicture).isFile())
        return;
    const auto record = records.constFind(code);
    // Example: code "store5" whose record names an existing source file lists "store5.jpg" as
    // kBase and copies that source; otherwise it lists "store5.jpg" as kDefault and copies the
    // shop's file, both under the same name.
    if (record != records.constEnd() && core::maintenance::isSourcePictureFile(record->baseUrl)) {
        files.append({{"file_name", fileName}, {"kind_key", u"kBase"_s}});
        output.copy(record->baseUrl, fileName);
    } else {
        files.append({{"file_name", fileName}, {"kind_key", u"kDefault"_s}});
        output.copy(shopPicture, fileName);
    }
}

void exportCatalogue(const CatalogueExport &request, const platform::Progress &progress)
{
    // The cleanup runs before the tree and rows are read, so the export sees the cleaned database.
    makeFolder(pictureFolderOf(request.file));
    core::StringListLog log;
    core::maintenance::OrphanCleanup(request.db, log, progress);

    sqlite3 *handle = core::db::sqliteHandle(request.db);
    core::TreeTable tree(request.db, *core::db::findShopTable(u"topic"));
    // The tree's node order gives the id list used both for the sections and, as JSON, for
    // choosing the goods.
    tree.load();
    QList<qint64> ids;
    ids.reserve(tree.nodes().size());
    for (const core::TreeNode &node : tree.nodes())
        ids.append(node.id);

    ExportOutput output(request.file);
    // cleanPath drops a trailing separator, so "/shop/" and "/shop" build the same picture paths.
    Pictures pictures{QDir::cleanPath(request.shopFolder), loadPictureRecords(request.db), output};
    Kx6FileWriter file(output.xml(), {{"version", u"6.1"_s}, {"generate", request.versionTitle}},
                       {{"date_time", request.now.toString(u"yyyy-MM-dd hh:mm:ss"_s)}});
    writeCharacteristics(handle, pictures, file, progress);
    writeSections(handle, ids, pictures, file, progress);
    writeGoods(handle, sectionIdsJson(ids), pictures, file, progress);
    file.finish(readCurrencies(handle), readProviders(handle, false));
    // A throw anywhere above skips commit.
    output.commit(progress);
}

} // namespace exchange::kx6
