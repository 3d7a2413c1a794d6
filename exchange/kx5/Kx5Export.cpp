#include "exchange/kx5/Kx5Export.h"

#include "core/base/OperationLog.h"
#include "core/maintenance/FileNames.h"
#include "core/maintenance/OrphanCleanup.h"
#include "core/shopdb/ShopTables.h"
#include "core/shopdb/TreeTable.h"
#include "exchange/kx5/Kx5Values.h"
#include "exchange/kx5/Kx5Writer.h"
#include "exchange/kx5/PictureNames.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

using namespace Qt::StringLiterals;
using core::db::columnText;

namespace exchange::kx5 {
namespace {

constexpr const char *kIconSettings[] = {"base_x",     "base_y",      "base_w",     "base_h",
                                         "icon_x",     "icon_y",      "icon_w",     "icon_h",
                                         "pos_center", "color_trans", "color_back", "border_w"};

QList<Info> readCharacteristics(sqlite3 *handle, ExportPictures &pictures, const platform::Progress &progress)
{
    QHash<qint64, QList<std::pair<qint64, QString>>> values;
    core::db::RawStatement valueRows(handle,
                                     u"SELECT info_id, id, name FROM info_value ORDER BY info_id, pos"_s);
    while (valueRows.next())
        values[idColumn(valueRows.get(), 0)].append(
            {idColumn(valueRows.get(), 1), columnText(valueRows.get(), 2)});

    core::db::RawStatement count(handle, u"SELECT COUNT(*) FROM info"_s);
    const qint64 total = count.next() ? idColumn(count.get(), 0) : 0;
    core::db::RawStatement rows(handle,
                                u"SELECT id, tindex, name, descr, in_main, in_preview, in_family, isfolder, "
                                u"key_name FROM info ORDER BY absindex"_s);
    QList<Info> infos;
    while (rows.next()) {
        sqlite3_stmt *row = rows.get();
        Info info;
        info.attributes.append("id", integerColumn(row, 0));
        info.attributes.append("parent_id", integerColumn(row, 1));
        info.attributes.append("name", columnText(row, 2));
        info.attributes.append("descr", columnText(row, 3));
        info.attributes.append("in_main", booleanColumn(row, 4));
        info.attributes.append("in_preview", booleanColumn(row, 5));
        info.attributes.append("in_family", booleanColumn(row, 6));
        info.attributes.append("is_folder", booleanColumn(row, 7));
        info.attributes.append("key_name", columnText(row, 8));
        for (const auto &[id, name] : values.value(idColumn(row, 0))) {
            Value value{{{"id", QString::number(id)}, {"name", name}}, {}};
            value.icon = pictures.AddExportIconNode(u"info_value"_s + QString::number(id));
            info.values.append(std::move(value));
        }
        infos.append(std::move(info));
        platform::report(progress, infos.size(), total);
    }
    return infos;
}

QList<Topic> readBranch(sqlite3 *handle, const QList<qint64> &ids, const QByteArray &json,
                        ExportPictures &pictures, const platform::Progress &progress)
{
    QHash<qint64, Attributes> rows;
    core::db::RawStatement query(
        handle,
        u"SELECT id, tindex, name, full_descr, active, istype, link, title, descr, keywords, link_title, "
        u"seo_psu, in_xml, div_before, in_cat_left, in_cat_center, in_cat_menu, in_cat_down, template_name, "
        u"templates_goods, main_goods_col, step_goods, new_goods_col, new_goods_how, hit_goods_col, "
        u"hit_goods_how, sub_sec_type, order_by_voice FROM topic WHERE id IN (SELECT value FROM json_each(?1))"_s);
    if (sqlite3_bind_text(query.get(), 1, json.constData(), int(json.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        query.fail();
    while (query.next()) {
        sqlite3_stmt *row = query.get();
        Attributes a;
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
        rows.insert(idColumn(row, 0), std::move(a));
    }
    QList<Topic> topics;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto found = rows.find(ids.at(i));
        if (found == rows.end())
            continue;
        Topic topic{std::move(*found), {}};
        // The branch's top section stands at the top of the file's tree,
        // wherever it stands in the shop.
        if (i == 0)
            topic.attributes.set("parent_id", u"0"_s);
        topic.icon = pictures.AddExportIconNode(u"topic"_s + QString::number(ids.at(i)));
        topics.append(std::move(topic));
        platform::report(progress, i + 1, ids.size());
    }
    return topics;
}

// The goods' description, converted on a parsed copy of its own: it joins the
// goods only when the whole conversion succeeded, so a description that cannot
// be read never travels half-converted (with picture codes of this shop left in).
std::optional<Appendix> readAppendix(const QByteArray &xmlData, sqlite3_stmt *goods, ExportPictures &pictures)
{
    pugi::xml_document document;
    try {
        document = platform::Xml::parse(xmlData, platform::Xml::Encoding::Utf8);
    } catch (const platform::Failure &) {
        return std::nullopt;
    }
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "Appendix") != 0)
        return std::nullopt;
    Appendix appendix;
    for (const pugi::xml_attribute &attribute : root.attributes())
        appendix.attributes.append(QByteArrayView(attribute.name()), QByteArrayView(attribute.value()));
    appendix.attributes.set("open_type", integerColumn(goods, 27));
    appendix.attributes.set("x", integerColumn(goods, 28));
    appendix.attributes.set("y", integerColumn(goods, 29));
    appendix.attributes.set("w", integerColumn(goods, 30));
    appendix.attributes.set("h", integerColumn(goods, 31));
    const pugi::xml_node images = root.child("Images");
    for (const pugi::xml_node &child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (child == images) {
            for (const pugi::xml_node &element : images.children()) {
                if (element.type() != pugi::node_element)
                    continue;
                Image image;
                for (const pugi::xml_attribute &attribute : element.attributes()) {
                    if (std::strcmp(attribute.name(), "code") != 0)
                        image.attributes.append(attribute.name(), QString::fromUtf8(attribute.value()));
                }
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

QList<Goods> readGoods(sqlite3 *handle, const QByteArray &json, ExportPictures &pictures,
                       const platform::Progress &progress)
{
    const QString inBranch = goodsOfSectionsSql();
    const qint64 total = countGoodsOfSections(handle, json);
    GoodsScan traits(handle,
                     u"SELECT store_id, info_id, value_id FROM store_info WHERE store_id "_s + inBranch +
                         u" ORDER BY store_id, info_id, value_id"_s,
                     json);
    GoodsScan places(handle,
                     u"SELECT store_id, topic_id, pos FROM topic_store WHERE store_id "_s + inBranch +
                         u" ORDER BY store_id, topic_id"_s,
                     json);
    GoodsScan sets(handle,
                   u"SELECT base_store_id, inc_store_id, how FROM store_comp WHERE base_store_id "_s +
                       inBranch + u" ORDER BY base_store_id, pos"_s,
                   json);
    GoodsScan descriptions(
        handle, u"SELECT id, xml_data FROM store_apendix WHERE id "_s + inBranch + u" ORDER BY id"_s, json);
    core::db::RawStatement goodsRows(
        handle,
        u"SELECT id, name, code, descr, price, price_curr_id, disc_price, dprice_curr_id, prov_price, "
        u"pprice_curr_id, provider_id, meas, status, active, part_proc, step_order, min_order, tax, "
        u"how, kind, seo_title, seo_descr, seo_keywords, seo_link, seo_alt, seo_psu, in_xml, "
        u"apendix_type, xpos, ypos, w, h FROM store WHERE id "_s +
            inBranch + u" ORDER BY id"_s);
    if (sqlite3_bind_text(goodsRows.get(), 1, json.constData(), int(json.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        goodsRows.fail();

    // The goods scan drives the others: each hands over the rows of the goods
    // in hand, so every table is read once, in one pass.
    QList<Goods> list;
    list.reserve(total);
    while (goodsRows.next()) {
        sqlite3_stmt *row = goodsRows.get();
        const qint64 id = idColumn(row, 0);
        Goods goods;
        goods.attributes = goodsAttributes(row);
        goods.icon = pictures.AddExportIconNode(u"store"_s + QString::number(id));
        descriptions.rows(id, [&](sqlite3_stmt *description) {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(description, 1));
            const QByteArray bytes = QByteArray::fromRawData(data, sqlite3_column_bytes(description, 1));
            goods.makeParts().appendix = readAppendix(bytes, row, pictures);
        });
        traits.rows(id, [&](sqlite3_stmt *trait) {
            goods.makeParts().traits.append(
                {{"info_id", integerColumn(trait, 1)}, {"value_id", integerColumn(trait, 2)}});
        });
        places.rows(id, [&](sqlite3_stmt *place) {
            goods.makeParts().places.append(
                {{"topic_id", integerColumn(place, 1)}, {"pos", integerColumn(place, 2)}});
        });
        sets.rows(id, [&](sqlite3_stmt *set) {
            goods.makeParts().sets.append(
                {{"goods_id", integerColumn(set, 1)}, {"how", integerColumn(set, 2)}});
        });
        list.append(std::move(goods));
        platform::report(progress, list.size(), total);
    }
    return list;
}

QList<Attributes> readCurrencies(sqlite3 *handle)
{
    QList<Attributes> list;
    core::db::RawStatement rows(handle, u"SELECT id, name, multiplex, division FROM currency ORDER BY pos"_s);
    while (rows.next()) {
        sqlite3_stmt *row = rows.get();
        list.append({{"id", integerColumn(row, 0)},
                     {"name", columnText(row, 1)},
                     {"multiplex", moneyColumn(row, 2, 4)},
                     {"division", booleanColumn(row, 3)}});
    }
    return list;
}

QList<Attributes> readProviders(sqlite3 *handle)
{
    QList<Attributes> list;
    core::db::RawStatement rows(handle,
                                u"SELECT id, name, manager, email, phone FROM provider ORDER BY pos"_s);
    while (rows.next()) {
        sqlite3_stmt *row = rows.get();
        list.append({{"id", integerColumn(row, 0)},
                     {"name", columnText(row, 1)},
                     {"manager", columnText(row, 2)},
                     {"email", columnText(row, 3)},
                     {"phone", columnText(row, 4)}});
    }
    return list;
}

} // namespace

ExportPictures::ExportPictures(const QString &shopFolder, const QString &pictureFolder, bool withSources,
                               const QHash<QString, PictureRecord> &records, QList<FileCopy> &copies)
    : m_files(QDir(shopFolder).filePath(u"Files"_s)),
      m_shopFiles(QDir(pictureFolder).filePath(u"shop_files"_s)),
      m_baseFiles(QDir(pictureFolder).filePath(u"base_files"_s)), m_withSources(withSources),
      m_records(records), m_copies(copies)
{
}

std::optional<Icon> ExportPictures::AddExportIconNode(const QString &code)
{
    if (!core::maintenance::isPictureCode(code))
        return std::nullopt;
    const QString fileName = code + u".jpg"_s;
    const QString shopPicture = m_files + u'/' + fileName;
    if (!QFileInfo(shopPicture).isFile())
        return std::nullopt;

    Icon icon;
    icon.attributes.append("icon_file", fileName);
    const auto record = m_withSources ? m_records.constFind(code) : m_records.constEnd();
    if (record != m_records.constEnd() && core::maintenance::isSourcePictureFile(record->baseUrl)) {
        const auto known = m_sources.constFind(record->baseUrl);
        if (known == m_sources.constEnd()) {
            m_sources.insert(record->baseUrl, fileName);
            m_copies.append({record->baseUrl, m_baseFiles + u'/' + fileName});
            icon.attributes.append("base_file", fileName);
        } else {
            icon.attributes.append("base_file", *known);
        }
        for (int i = 0; i < int(std::size(kIconSettings)); ++i)
            icon.attributes.append(kIconSettings[i], record->settings.value(i));
        // A frame keeps its own file name and is copied once per name in this
        // run, replacing whatever an earlier export left under that name.
        const QString frameName = QFileInfo(record->borderUrl).fileName();
        if (core::maintenance::isSourcePictureFile(record->borderUrl) && isPlainFileName(frameName)) {
            if (!m_frames.contains(frameName)) {
                m_frames.insert(frameName);
                m_copies.append({record->borderUrl, m_baseFiles + u'/' + frameName});
            }
            icon.attributes.append("border_file", frameName);
        } else {
            icon.attributes.append("border_file", QString());
        }
    }
    m_copies.append({shopPicture, m_shopFiles + u'/' + fileName});
    return icon;
}

BuiltExport buildBranchExport(const BranchExport &request, const platform::Progress &progress)
{
    sqlite3 *handle = core::db::sqliteHandle(request.db);
    core::TreeTable tree(request.db, *core::db::findShopTable(u"topic"));
    tree.load();
    const QList<qint64> branch = tree.branchIds(request.topicId);
    if (branch.isEmpty())
        throw platform::Failure(u"Раздел %1 не найден."_s.arg(request.topicId));
    const QByteArray json = sectionIdsJson(branch);

    BuiltExport built;
    const QHash<QString, PictureRecord> records =
        request.withSources ? loadPictureRecords(request.db) : QHash<QString, PictureRecord>();
    ExportPictures pictures(request.shopFolder, pictureFolderOf(request.file), request.withSources, records,
                            built.copies);
    Kx5File &file = built.file;
    file.root = {{"version", u"2.1"_s}, {"generate", request.versionTitle}};
    file.goodsList = {{"date_time", request.now.toString(u"yyyy-MM-dd hh:mm:ss"_s)},
                      {"with_base_file", booleanText(request.withSources)}};
    file.infos = readCharacteristics(handle, pictures, progress);
    file.topics = readBranch(handle, branch, json, pictures, progress);
    file.goods = readGoods(handle, json, pictures, progress);
    file.currencies = readCurrencies(handle);
    file.providers = readProviders(handle);
    return built;
}

void exportBranch(const BranchExport &request, const platform::Progress &progress)
{
    const QString folder = pictureFolderOf(request.file);
    makeFolder(folder + u"/shop_files"_s);
    if (request.withSources)
        makeFolder(folder + u"/base_files"_s);
    core::StringListLog log;
    core::maintenance::OrphanCleanup(request.db, log, progress);
    const BuiltExport built = buildBranchExport(request, progress);
    writeExport(request.file, writeKx5(built.file), built.copies, progress);
}

} // namespace exchange::kx5
