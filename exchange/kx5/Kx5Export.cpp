/*
 * Writes one section branch of the shop as a KX5 file with its pictures. exportBranch cleans
 * orphans, loads the section tree and takes the branch's ids. When sources are asked for, it also
 * loads the `icons` records. It then streams the file through Kx5FileWriter: all characteristics,
 * the branch's sections, the goods placed in them with their parts, and finally currencies and
 * suppliers. One ExportPictures serves all writers: a picture code with a file becomes an Icon
 * node, the picture is copied under shop_files, and sources and frames are copied under base_files
 * once per run.
 */
#include "exchange/kx5/Kx5Export.h"

#include "core/base/OperationLog.h"
#include "core/maintenance/FileNames.h"
#include "core/maintenance/OrphanCleanup.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Values.h"
#include "exchange/kx5/Kx5Writer.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

using namespace Qt::StringLiterals;
using core::db::columnText;

namespace exchange::kx5 {
namespace {

// Attribute names of the twelve picture settings, in the order of PictureRecord::settings. The
// last one, the border_width column, is written as border_w.
constexpr const char *kIconSettings[] = {"base_x",     "base_y",      "base_w",     "base_h",
                                         "icon_x",     "icon_y",      "icon_w",     "icon_h",
                                         "pos_center", "color_trans", "color_back", "border_w"};

void writeCharacteristics(sqlite3 *handle, ExportPictures &pictures, Kx5FileWriter &file,
                          const platform::Progress &progress)
{
    // Each characteristic row comes with its values' ids and names. The columns are listed in the
    // order the lambda reads them, 0 to 8.
    forEachCharacteristic(
        handle, u"id, tindex, name, descr, in_main, in_preview, in_family, isfolder, key_name"_s, progress,
        [&](sqlite3_stmt *row, const ValueNames &values) {
            Info info;
            info.attributes.append("id", integerColumn(row, 0));
            // tindex is written as parent_id, matching the import's writePositions, which stores
            // the parent id in tindex.
            info.attributes.append("parent_id", integerColumn(row, 1));
            info.attributes.append("name", columnText(row, 2));
            info.attributes.append("descr", columnText(row, 3));
            info.attributes.append("in_main", booleanColumn(row, 4));
            info.attributes.append("in_preview", booleanColumn(row, 5));
            info.attributes.append("in_family", booleanColumn(row, 6));
            info.attributes.append("is_folder", booleanColumn(row, 7));
            info.attributes.append("key_name", columnText(row, 8));
            for (const auto &[id, name] : values) {
                // Each value carries its id and name and, when a picture file exists, an Icon
                // coded "info_value" plus its id.
                Value value{{{"id", QString::number(id)}, {"name", name}}, {}};
                value.icon = pictures.AddExportIconNode(u"info_value"_s + QString::number(id));
                info.values.append(std::move(value));
            }
            file.info(info);
        });
}

// A section of the branch, of its row.
Attributes sectionAttributes(sqlite3_stmt *row)
{
    Attributes a;
    // Twenty-eight attributes, one per column of writeBranch's SELECT, read by index, so the two
    // must change together.
    a.reserve(28);
    a.append("id", integerColumn(row, 0));
    a.append("parent_id", integerColumn(row, 1));
    a.append("name", columnText(row, 2));
    a.append("full_descr", columnText(row, 3));
    a.append("active", booleanColumn(row, 4));
    a.append("is_type", integerColumn(row, 5));
    a.append("link", columnText(row, 6));
    a.append("seo_title", columnText(row, 7));
    a.append("seo_descr", columnText(row, 8));
    a.append("seo_keywords", columnText(row, 9));
    a.append("seo_link", columnText(row, 10));
    a.append("seo_psu", columnText(row, 11));
    a.append("in_xml", booleanColumn(row, 12));
    a.append("div_before", booleanColumn(row, 13));
    a.append("in_cat_left", booleanColumn(row, 14));
    a.append("in_cat_center", booleanColumn(row, 15));
    a.append("in_cat_menu", booleanColumn(row, 16));
    a.append("in_cat_down", booleanColumn(row, 17));
    a.append("template_name", columnText(row, 18));
    a.append("templates_goods", columnText(row, 19));
    a.append("main_goods_col", integerColumn(row, 20));
    a.append("step_goods", integerColumn(row, 21));
    a.append("new_goods_col", integerColumn(row, 22));
    a.append("new_goods_how", integerColumn(row, 23));
    a.append("hit_goods_col", integerColumn(row, 24));
    a.append("hit_goods_how", integerColumn(row, 25));
    a.append("sub_sec_type", integerColumn(row, 26));
    a.append("order_by_voice", booleanColumn(row, 27));
    return a;
}

void writeBranch(sqlite3 *handle, const QList<qint64> &ids, ExportPictures &pictures, Kx5FileWriter &file,
                 const platform::Progress &progress)
{
    // `i` indexes `ids`, which gives each section's picture code and tells the branch's top
    // section.
    forEachSectionInOrder(
        handle,
        u"SELECT id, tindex, name, full_descr, active, istype, link, title, descr, keywords, link_title, "
        u"seo_psu, in_xml, div_before, in_cat_left, in_cat_center, in_cat_menu, in_cat_down, template_name, "
        u"templates_goods, main_goods_col, step_goods, new_goods_col, new_goods_how, hit_goods_col, "
        u"hit_goods_how, sub_sec_type, order_by_voice FROM topic"_s,
        ids, sectionAttributes,
        [&](qsizetype i, Attributes &&attributes) {
            Topic topic{std::move(attributes), {}};
            // The branch's top section stands at the top of the file's tree,
            // wherever it stands in the shop.
            if (i == 0)
                topic.attributes.set("parent_id", u"0"_s);
            topic.icon = pictures.AddExportIconNode(u"topic"_s + QString::number(ids.at(i)));
            file.topic(topic);
        },
        progress);
}

// The goods' description, converted on a parsed copy of its own: it joins the
// goods only when the whole conversion succeeded, so a description that cannot
// be read never travels half-converted (with picture codes of this shop left in).
std::optional<Appendix> readAppendix(const QByteArray &xmlData, sqlite3_stmt *goods, ExportPictures &pictures)
{
    pugi::xml_document document;
    try {
        // An unreadable description drops the appendix, not the goods.
        document = platform::Xml::parse(xmlData, platform::Xml::Encoding::Utf8);
    } catch (const platform::Failure &) {
        return std::nullopt;
    }
    const pugi::xml_node root = document.document_element();
    // A root of another name is treated like an unreadable description.
    if (std::strcmp(root.name(), "Appendix") != 0)
        return std::nullopt;
    Appendix appendix;
    // The stored root's attributes are kept, then the five layout attributes are overwritten from
    // goods columns 27 to 31 (apendix_type, xpos, ypos, w, h).
    for (const pugi::xml_attribute &attribute : root.attributes())
        appendix.attributes.append(QByteArrayView(attribute.name()), QByteArrayView(attribute.value()));
    appendix.attributes.set("open_type", integerColumn(goods, 27));
    appendix.attributes.set("x", integerColumn(goods, 28));
    appendix.attributes.set("y", integerColumn(goods, 29));
    appendix.attributes.set("w", integerColumn(goods, 30));
    appendix.attributes.set("h", integerColumn(goods, 31));
    const pugi::xml_node images = root.child("Images");
    // Children keep their order. The first Images element gives the Image list and the first
    // Description gives the text. Every other element, including a second Images or Description,
    // travels as raw XML, and non-element nodes are skipped.
    for (const pugi::xml_node &child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (child == images) {
            for (const pugi::xml_node &element : images.children()) {
                if (element.type() != pugi::node_element)
                    continue;
                Image image;
                for (const pugi::xml_attribute &attribute : element.attributes()) {
                    // The shop's picture code is not written; the Icon node stands for it.
                    if (std::strcmp(attribute.name(), "code") != 0)
                        image.attributes.append(attribute.name(), QString::fromUtf8(attribute.value()));
                }
                // An image with no picture file gets no Icon.
                image.icon = pictures.AddExportIconNode(QString::fromUtf8(element.attribute("code").value()));
                appendix.makeContent().images.append(std::move(image));
            }
        } else if (std::strcmp(child.name(), "Description") == 0 && !appendix.hasDescription()) {
            appendix.makeContent().hasDescription = true;
            appendix.makeContent().description = platform::Xml::text(child);
        } else {
            appendix.makeContent().otherChildren.append(QByteArrayView(platform::Xml::toBytes(child)));
        }
    }
    return appendix;
}

Attributes goodsAttributes(sqlite3_stmt *row)
{
    Attributes a;
    a.reserve(27);
    a.append("id", integerColumn(row, 0));
    a.append("name", columnText(row, 1));
    a.append("code", columnText(row, 2));
    a.append("descr", columnText(row, 3));
    // Money is written rounded to 2 decimals.
    a.append("price", moneyColumn(row, 4, 2));
    a.append("curr_id", integerColumn(row, 5));
    a.append("disc_price", moneyColumn(row, 6, 2));
    a.append("disc_price_curr_id", integerColumn(row, 7));
    a.append("prov_price", moneyColumn(row, 8, 2));
    a.append("prov_price_curr_id", integerColumn(row, 9));
    a.append("provider_id", integerColumn(row, 10));
    a.append("meas", columnText(row, 11));
    a.append("status", integerColumn(row, 12));
    a.append("active", booleanColumn(row, 13));
    a.append("part_proc", moneyColumn(row, 14, 2));
    a.append("step_order", integerColumn(row, 15));
    a.append("min_order", integerColumn(row, 16));
    a.append("tax", moneyColumn(row, 17, 2));
    a.append("how", integerColumn(row, 18));
    a.append("kind", integerColumn(row, 19));
    a.append("seo_title", columnText(row, 20));
    a.append("seo_descr", columnText(row, 21));
    a.append("seo_keywords", columnText(row, 22));
    a.append("seo_link", columnText(row, 23));
    a.append("seo_alt", columnText(row, 24));
    a.append("seo_psu", columnText(row, 25));
    a.append("in_xml", booleanColumn(row, 26));
    return a;
}

void writeGoods(sqlite3 *handle, const QByteArray &json, ExportPictures &pictures, Kx5FileWriter &file,
                const platform::Progress &progress)
{
    // Column 0 is read as the goods id, and the listed columns follow from 1, in the order
    // goodsAttributes and readAppendix read them.
    GoodsOfSections rows(
        handle, json,
        u"name, code, descr, price, price_curr_id, disc_price, dprice_curr_id, prov_price, "
        u"pprice_curr_id, provider_id, meas, status, active, part_proc, step_order, min_order, "
        u"tax, how, kind, seo_title, seo_descr, seo_keywords, seo_link, seo_alt, seo_psu, "
        u"in_xml, apendix_type, xpos, ypos, w, h"_s,
        true);
    qint64 done = 0;
    while (rows.next()) {
        sqlite3_stmt *row = rows.row();
        Goods goods;
        goods.attributes = goodsAttributes(row);
        goods.icon = pictures.AddExportIconNode(u"store"_s + QString::number(idColumn(row, 0)));
        // Each handler receives this goods' data only, and readAppendix reads the layout columns
        // from the same goods row.
        rows.description([&](const QByteArray &xmlData) {
            goods.makeParts().appendix = readAppendix(xmlData, row, pictures);
        });
        rows.traits([&](Attributes &&trait) { goods.makeParts().traits.append(std::move(trait)); });
        rows.places([&](Attributes &&place) { goods.makeParts().places.append(std::move(place)); });
        rows.sets([&](Attributes &&set) { goods.makeParts().sets.append(std::move(set)); });
        file.goods(goods);
        // Progress counts the goods done against the total of the query.
        platform::report(progress, ++done, rows.total());
    }
}

} // namespace

ExportPictures::ExportPictures(const QString &shopFolder, bool withSources,
                               const QHash<QString, PictureRecord> &records, ExportOutput &output)
    : m_files(QDir(shopFolder).filePath(u"Files"_s)), m_withSources(withSources), m_records(records),
      m_output(output)
{
}

std::optional<Icon> ExportPictures::AddExportIconNode(const QString &code)
{
    // A code that is no picture code, or one with no file under Files, gives no Icon, and the
    // element is written without a picture.
    if (!core::maintenance::isPictureCode(code))
        return std::nullopt;
    // Pictures are found as the code plus ".jpg", e.g. store12.jpg.
    const QString fileName = code + u".jpg"_s;
    const QString shopPicture = m_files + u'/' + fileName;
    if (!QFileInfo(shopPicture).isFile())
        return std::nullopt;

    Icon icon;
    icon.attributes.append("icon_file", fileName);
    // Without sources the record lookup is skipped, and the Icon holds icon_file only.
    const auto record = m_withSources ? m_records.constFind(code) : m_records.constEnd();
    // A source is copied once per run, named after the first picture that uses it. Example: store5
    // and store9 with one base_url both get base_file store5.jpg, and the source is copied once.
    if (record != m_records.constEnd() && core::maintenance::isSourcePictureFile(record->baseUrl)) {
        const auto known = m_sources.constFind(record->baseUrl);
        if (known == m_sources.constEnd()) {
            m_sources.insert(record->baseUrl, fileName);
            m_output.copy(record->baseUrl, u"base_files/"_s + fileName);
            icon.attributes.append("base_file", fileName);
        } else {
            icon.attributes.append("base_file", *known);
        }
        // value gives an empty text for a missing index, so a short settings list still yields
        // twelve attributes.
        for (int i = 0; i < int(std::size(kIconSettings)); ++i)
            icon.attributes.append(kIconSettings[i], record->settings.value(i));
        // A frame keeps its own file name and is copied once per name in this
        // run, replacing whatever an earlier export left under that name.
        const QString frameName = QFileInfo(record->borderUrl).fileName();
        // A frame that fails either test is written as an empty border_file.
        if (core::maintenance::isSourcePictureFile(record->borderUrl) && isPlainFileName(frameName)) {
            if (!m_frames.contains(frameName)) {
                m_frames.insert(frameName);
                m_output.copy(record->borderUrl, u"base_files/"_s + frameName);
            }
            icon.attributes.append("border_file", frameName);
        } else {
            icon.attributes.append("border_file", QString());
        }
    }
    // The shop picture is copied for every Icon returned.
    m_output.copy(shopPicture, u"shop_files/"_s + fileName);
    return icon;
}

void exportBranch(const BranchExport &request, const platform::Progress &progress)
{
    const QString folder = pictureFolderOf(request.file);
    makeFolder(folder + u"/shop_files"_s);
    if (request.withSources)
        makeFolder(folder + u"/base_files"_s);
    core::StringListLog log;
    // Orphan cleanup runs first; its log stays in this function and is not returned.
    core::maintenance::OrphanCleanup(request.db, log, progress);

    sqlite3 *handle = core::db::sqliteHandle(request.db);
    core::TreeTable tree(request.db, *core::db::findShopTable(u"topic"));
    tree.load();
    const QList<qint64> branch = tree.branchIds(request.topicId);
    // An unknown section gives an empty branch and stops the export before the output is opened.
    if (branch.isEmpty())
        throw platform::Failure(u"Раздел %1 не найден."_s.arg(request.topicId));
    const QHash<QString, PictureRecord> records =
        request.withSources ? loadPictureRecords(request.db) : QHash<QString, PictureRecord>();

    ExportOutput output(request.file);
    ExportPictures pictures(request.shopFolder, request.withSources, records, output);
    // The header carries format version 2.1 and the program's title. The info part carries the
    // time as yyyy-MM-dd hh:mm:ss and whether source pictures are included.
    Kx5FileWriter file(output.xml(), {{"version", u"2.1"_s}, {"generate", request.versionTitle}},
                       {{"date_time", request.now.toString(u"yyyy-MM-dd hh:mm:ss"_s)},
                        {"with_base_file", booleanText(request.withSources)}});
    // The calls fix the file's order: characteristics, then sections and goods, with currencies
    // and suppliers written by finish.
    writeCharacteristics(handle, pictures, file, progress);
    writeBranch(handle, branch, pictures, file, progress);
    // Goods are those placed in any section of the branch, selected through the JSON array of its
    // ids.
    writeGoods(handle, sectionIdsJson(branch), pictures, file, progress);
    file.finish(readCurrencies(handle), readProviders(handle, true));
    // Committed last, once the file is finished.
    output.commit(progress);
}

} // namespace exchange::kx5
