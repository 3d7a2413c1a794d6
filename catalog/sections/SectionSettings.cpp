/*
 * Turns a section's settings page into a SectionSettings value and back: the load reads one
 * `topic` row through a fixed column list, its `topic_code` row and seven `shop_values` front-page
 * keys, and the save writes these back in one transaction. rowColumns ties the two together: the
 * load reads the columns in that order, and the save builds its SET list from the same list and
 * binds its values in that order. The remaining functions write the state and flag cascades over a
 * section's descendants from SectionStructure, copy display settings to every section of a kind,
 * choose which controls a kind enables, list the standard link targets, and manage the section
 * picture's file and `icons` row.
 */
#include "catalog/sections/SectionSettings.h"

#include "catalog/sections/SectionOptionLists.h"
#include "catalog/sections/SectionPages.h"
#include "catalog/sections/SectionStructure.h"
#include "core/htmltext/LinkAddresses.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// The row's columns in the order the load reads them.
const QStringList &rowColumns()
{
    // This order is shared with the next() reads in loadSectionSettings and the values list in
    // saveSectionSettings; a column added or moved in only one of the three places shifts every
    // later value.
    static const QStringList columns = {
        u"active"_s,          u"istype"_s,        u"sub_sec_type"_s,   u"div_before"_s,
        u"title"_s,           u"descr"_s,         u"keywords"_s,       u"link"_s,
        u"link_title"_s,      u"seo_psu"_s,       u"full_descr"_s,     u"template_name"_s,
        u"templates_goods"_s, u"in_cat_left"_s,   u"in_cat_center"_s,  u"in_cat_menu"_s,
        u"in_cat_down"_s,     u"in_xml"_s,        u"main_goods_col"_s, u"step_goods"_s,
        u"new_goods_col"_s,   u"new_goods_how"_s, u"hit_goods_col"_s,  u"hit_goods_how"_s,
        u"order_by_voice"_s,
    };
    return columns;
}

QString flagColumn(SectionFlag flag)
{
    switch (flag) {
    case SectionFlag::CatLeft:
        return u"in_cat_left"_s;
    case SectionFlag::CatCenter:
        return u"in_cat_center"_s;
    case SectionFlag::CatMenu:
        return u"in_cat_menu"_s;
    case SectionFlag::CatDown:
        return u"in_cat_down"_s;
    case SectionFlag::InXml:
        return u"in_xml"_s;
    }
    // Reached only for a value outside the enum.
    return u"in_cat_left"_s;
}

// One UPDATE of `column` for the ids, in one transaction.
void writeForIds(const QSqlDatabase &db, const QString &column, const QVariant &value,
                 const QList<qint64> &ids)
{
    // An empty id list opens no transaction.
    if (ids.isEmpty())
        return;
    core::db::Transaction transaction(db);
    // The column name goes into the SQL text, not a bound value; it comes only from flagColumn or
    // the literal "active".
    const QString sql = u"UPDATE topic SET %1=? WHERE id=?"_s.arg(column);
    QSqlQuery update = core::db::prepare(db, sql);
    for (qint64 id : ids) {
        update.addBindValue(value);
        update.addBindValue(id);
        core::db::execPrepared(update);
    }
    transaction.commit();
}

} // namespace

QStringList frontPageKeys()
{
    return {u"index_disc_col"_s, u"index_disc_how"_s, u"index_hit_col"_s, u"index_hit_how"_s,
            u"index_gift_col"_s, u"index_new_col"_s,  u"index_new_how"_s};
}

QString secondFrontPageWarning()
{
    return u"Ошибка! Тип \"первая страница магазина\" уже назначен другому разделу!"_s;
}

QString seoClashMessage(const QString &code)
{
    return u"Раздел с псевдокодом \"%1\" уже существует!"_s.arg(code);
}

QString priceListLinkInformation()
{
    return u"Для генерации прайс-листа используйте формирователь."_s;
}

bool otherFrontPage(const QSqlDatabase &db, qint64 topicId)
{
    // `istype` 3 is SectionKind::FrontPage.
    QSqlQuery query =
        core::db::runSql(db, u"SELECT 1 FROM topic WHERE istype=3 AND id<>? LIMIT 1"_s, {topicId});
    return query.next();
}

LoadedSettings loadSectionSettings(const QSqlDatabase &db, qint64 topicId, const SectionOptions &options)
{
    LoadedSettings loaded;
    SectionSettings &s = loaded.settings;
    QSqlQuery row =
        core::db::runSql(db, u"SELECT %1 FROM topic WHERE id=?"_s.arg(rowColumns().join(u',')), {topicId});
    if (row.next()) {
        loaded.found = true;
        int c = 0;
        // Each call reads the next column, so the reads below must follow rowColumns' order
        // exactly.
        const auto next = [&] { return row.value(c++); };
        s.active = next().toInt() != 0;
        s.kind = next().toInt();
        s.subSecType = next().toInt();
        s.divBefore = next().toInt() != 0;
        s.title = next().toString();
        s.descr = next().toString();
        s.keywords = next().toString();
        s.link = next().toString();
        s.linkTitle = next().toString();
        s.seoPsu = next().toString();
        s.fullDescr = next().toString();
        // The template keys are stored as entry codes and shown as indexes in their option lists.
        s.templateIndex = optionIndex(options.templSection, next().toString());
        s.templatesGoodsIndex = optionIndex(options.dirGoods, next().toString());
        s.inCatLeft = next().toInt() != 0;
        s.inCatCenter = next().toInt() != 0;
        s.inCatMenu = next().toInt() != 0;
        s.inCatDown = next().toInt() != 0;
        s.inXml = next().toInt() != 0;
        s.display.mainGoodsCol = next().toInt();
        s.display.stepGoods = next().toInt();
        s.display.newGoodsCol = next().toInt();
        s.display.newGoodsHow = next().toInt();
        s.display.hitGoodsCol = next().toInt();
        s.display.hitGoodsHow = next().toInt();
        s.display.orderByVoice = next().toInt() != 0;
    }
    QSqlQuery code = core::db::runSql(db, u"SELECT code FROM topic_code WHERE topic_id=?"_s, {topicId});
    if (code.next())
        s.topicCode = code.value(0).toString();

    const QStringList keys = frontPageKeys();
    // The seven placeholders are bound to the seven keys of frontPageKeys.
    QSqlQuery values = core::db::runSql(
        db, u"SELECT key_name, key_value FROM shop_values WHERE key_name IN (?,?,?,?,?,?,?)"_s,
        QVariantList(keys.cbegin(), keys.cend()));
    while (values.next()) {
        // Key names are matched exactly; a row whose name is not a key is skipped.
        const qsizetype i = keys.indexOf(values.value(0).toString());
        if (i >= 0)
            s.frontPage[std::size_t(i)] = values.value(1).toString().trimmed().toInt();
    }

    // With two front pages this one is shown as a goods section, and a save would store that kind.
    if (s.kind == int(SectionKind::FrontPage) && otherFrontPage(db, topicId)) {
        s.kind = int(SectionKind::Goods);
        loaded.frontPageRefused = true;
    }
    return loaded;
}

SaveResult saveSectionSettings(const QSqlDatabase &db, qint64 topicId, const SectionSettings &s,
                               const SectionOptions &options)
{
    SaveResult result;
    core::db::Transaction transaction(db);
    // A section without a row returns an empty result and commits nothing.
    if (!core::db::runSql(db, u"SELECT 1 FROM topic WHERE id=?"_s, {topicId}).next())
        return result;

    QString seoPsu = s.seoPsu;
    // An empty code is never checked for clashes.
    if (!seoPsu.isEmpty()) {
        // Any other holder counts, not only the first in id order: a duplicate
        // already in the table must not let a third section take the code.
        QSqlQuery clash = core::db::runSql(
            db, u"SELECT 1 FROM topic WHERE upper(seo_psu)=upper(?) AND id<>? LIMIT 1"_s, {seoPsu, topicId});
        // The refused code is reported to the caller, and the row is written with an empty
        // `seo_psu`.
        if (clash.next()) {
            result.refusedSeoPsu = seoPsu;
            seoPsu.clear();
        }
    }

    // Bound in rowColumns' order, with the id last for the WHERE clause.
    const QVariantList values = {s.active,
                                 s.kind,
                                 s.subSecType,
                                 s.divBefore,
                                 s.title,
                                 s.descr,
                                 s.keywords,
                                 s.link,
                                 s.linkTitle,
                                 seoPsu,
                                 s.fullDescr,
                                 optionCodeToStore(options.templSection, s.templateIndex),
                                 optionCodeToStore(options.dirGoods, s.templatesGoodsIndex),
                                 s.inCatLeft,
                                 s.inCatCenter,
                                 s.inCatMenu,
                                 s.inCatDown,
                                 s.inXml,
                                 s.display.mainGoodsCol,
                                 s.display.stepGoods,
                                 s.display.newGoodsCol,
                                 s.display.newGoodsHow,
                                 s.display.hitGoodsCol,
                                 s.display.hitGoodsHow,
                                 s.display.orderByVoice,
                                 topicId};
    QStringList sets;
    for (const QString &column : rowColumns())
        sets.append(column + u"=?"_s);
    core::db::runSql(db, u"UPDATE topic SET %1 WHERE id=?"_s.arg(sets.join(u',')), values);

    // An empty code leaves the stored one; otherwise the row is updated and inserted only when the
    // update changed no row.
    if (!s.topicCode.isEmpty()) {
        QSqlQuery update =
            core::db::runSql(db, u"UPDATE topic_code SET code=? WHERE topic_id=?"_s, {s.topicCode, topicId});
        if (update.numRowsAffected() == 0)
            core::db::runSql(db, u"INSERT INTO topic_code (topic_id, code) VALUES (?,?)"_s,
                             {topicId, s.topicCode});
    }

    // The front-page keys are written only for the front-page kind; for every other kind the
    // stored keys stay as they are.
    if (s.kind == int(SectionKind::FrontPage)) {
        const QStringList keys = frontPageKeys();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QString text = QString::number(s.frontPage[std::size_t(i)]);
            QSqlQuery update = core::db::runSql(db, u"UPDATE shop_values SET key_value=? WHERE key_name=?"_s,
                                                {text, keys.at(i)});
            if (update.numRowsAffected() == 0)
                core::db::runSql(db, u"INSERT INTO shop_values (key_name, key_value) VALUES (?,?)"_s,
                                 {keys.at(i), text});
        }
    }
    // The row, the code and the keys are committed together.
    transaction.commit();
    return result;
}

QList<qint64> cascadeActive(const QSqlDatabase &db, SectionStructure &structure, qint64 topicId, bool active)
{
    const QList<qint64> ids = structure.descendants(topicId);
    writeForIds(db, u"active"_s, active, ids);
    for (qint64 id : ids)
        structure.setShown(id, structure.kind(id), active);
    return ids;
}

QList<qint64> cascadeFlag(const QSqlDatabase &db, const SectionStructure &structure, qint64 topicId,
                          SectionFlag flag, bool value)
{
    const QList<qint64> ids = structure.descendants(topicId);
    writeForIds(db, flagColumn(flag), value, ids);
    return ids;
}

int setDisplayForKind(const QSqlDatabase &db, int kind, const SectionDisplay &d)
{
    // Matches by `istype` alone, so every section of the kind is written, the open one included.
    QSqlQuery update = core::db::runSql(db,
                                        u"UPDATE topic SET main_goods_col=?, step_goods=?, new_goods_col=?, "
                                        u"new_goods_how=?, hit_goods_col=?, "
                                        "hit_goods_how=?, order_by_voice=? WHERE istype=?"_s,
                                        {d.mainGoodsCol, d.stepGoods, d.newGoodsCol, d.newGoodsHow,
                                         d.hitGoodsCol, d.hitGoodsHow, d.orderByVoice, kind});
    return update.numRowsAffected();
}

SettingsControls settingsControls(int kind, int depth)
{
    SettingsControls c;
    c.linkEnabled = kind == int(SectionKind::Link);
    // The front page returns early: goodsLayoutEnabled keeps its default true and linkEnabled
    // stays false.
    if (kind == int(SectionKind::FrontPage)) {
        c.stateEnabled = false;
        c.subSecTypeEnabled = false;
        c.divBeforeEnabled = false;
        c.frontPageTab = true;
        c.displayTab = false;
        c.seoTab = true;
        c.templateEnabled = false;
        c.templatesGoodsEnabled = false;
        c.catalogueFlagsEnabled = false;
        c.menuFlagEnabled = false;
        return c;
    }
    // Example, a link section at depth 2: the display and SEO tabs are hidden, the template,
    // subsection type and goods templates are disabled, the goods layout stays enabled, the menu
    // flag is disabled and the link group is enabled. A text section disables the goods layout and
    // the goods templates but keeps its template.
    c.displayTab = kind != int(SectionKind::Link);
    c.seoTab = kind != int(SectionKind::Link);
    c.goodsLayoutEnabled = kind != int(SectionKind::Text);
    c.templateEnabled = kind == int(SectionKind::Goods) || kind == int(SectionKind::Text);
    c.subSecTypeEnabled = c.templateEnabled;
    c.templatesGoodsEnabled = kind == int(SectionKind::Goods);
    // Only the tree's top two levels (depth 0 and 1) may set the menu flag.
    c.menuFlagEnabled = depth <= 1;
    return c;
}

const QList<StandardLink> &standardLinks()
{
    // The order is fixed: PriceListLinkIndex 7 points at "Прайс-лист магазина в Excel", the eighth
    // entry.
    static const QList<StandardLink> links = {
        {u"Первая страница"_s, u"./"_s},
        {u"Идентификация покупателя"_s, u"./client.php"_s},
        {u"Регистрация покупателя"_s, u"./client.php?action=register"_s},
        {u"Карта сайта без товаров"_s, u"./map.php?nogoods"_s},
        {u"Карта сайта с товарами"_s, u"./map.php"_s},
        {u"Каталог новостных лент"_s, u"./news.php"_s},
        {u"Каталог опросов и голосований"_s, u"./vote.php"_s},
        {u"Прайс-лист магазина в Excel"_s, u"./files/price.zip"_s},
        {u"Прайс-лист магазина в XML"_s, u"./admin/to_xml.php"_s},
        {u"Диспетчер обратной связи"_s, u"./messenger.php"_s},
        {u"Конфигуратор товаров"_s, u"./config.php"_s},
        {u"Партнерская программа"_s, u"./partner.php"_s},
    };
    return links;
}

int standardLinkIndex(const QString &link)
{
    const QList<StandardLink> &links = standardLinks();
    for (qsizetype i = 0; i < links.size(); ++i) {
        // The first entry whose address matches wins, compared case-sensitively.
        if (links.at(i).address == link)
            return int(i);
    }
    return -1;
}

QString pickedGoodsLink(qint64 goodsId)
{
    using namespace core::htmltext;
    return shopPageAddress(linkPrefix(false, {}), ShopPage::Goods, goodsId, {});
}

QString pickedSectionLink(qint64 topicId)
{
    using namespace core::htmltext;
    return shopPageAddress(linkPrefix(false, {}), ShopPage::Section, topicId, {});
}

QString sectionIconCode(qint64 topicId)
{
    return u"topic"_s + QString::number(topicId);
}

QString sectionIconPath(const QString &shopFolder, qint64 topicId)
{
    // Topic 7 gives "Files/topic7.jpg" under the shop folder.
    return QDir(shopFolder).filePath(u"Files/"_s + sectionIconCode(topicId) + u".jpg"_s);
}

QSize iconPreviewSize(const QSize &picture)
{
    const QSize box(93, 93);
    // A picture that fits inside the box keeps its size. A 200 x 100 picture scales to 93 x 46,
    // and an 80 x 93 one is returned unchanged.
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    return picture.scaled(box, Qt::KeepAspectRatio);
}

void deleteSectionIcon(const QSqlDatabase &db, const QString &shopFolder, qint64 topicId)
{
    // The result of the file removal is ignored, so the `icons` row is deleted whether or not the
    // file went away.
    QFile::remove(sectionIconPath(shopFolder, topicId));
    core::db::runSql(db, u"DELETE FROM icons WHERE code=?"_s, {sectionIconCode(topicId)});
}

} // namespace catalog
