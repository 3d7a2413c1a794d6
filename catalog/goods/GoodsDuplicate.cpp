#include "catalog/goods/GoodsDuplicate.h"

#include "catalog/descriptions/DescrDocument.h"
#include "catalog/descriptions/DescrPage.h"
#include "core/shopdb/Counters.h"
#include "core/shopdb/ShopTables.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Xml.h"

#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using core::db::runSql;

namespace catalog {
namespace {

// A column of a copied row that does not keep the source's value: its SQL
// expression (with at most one "?") and the value bound to it.
struct Replaced
{
    QLatin1String column;
    QString expression;
    QVariant value;
};

// Copies rows of a table by column name, each value with its stored type:
// INSERT INTO t (every column) SELECT (the column or its replacement) FROM t
// WHERE <where>. Columns left out of the copy (the autoincrement key) are
// named in `skipped`.
QSqlQuery copyRows(const QSqlDatabase &db, QLatin1String tableName, const QList<Replaced> &replaced,
                   const QString &where, const QVariantList &whereValues, QLatin1String skipped = {})
{
    const core::db::TableDef *table = core::db::findShopTable(QString(tableName));
    if (!table)
        throw platform::Failure(u"Нет таблицы %1."_s.arg(tableName));
    QStringList columns, expressions;
    QVariantList values;
    for (const core::db::ColumnDef &column : table->columns) {
        if (column.name == skipped)
            continue;
        const QString quoted = core::db::quoteIdentifier(column.name);
        columns.append(quoted);
        auto replacement = std::find_if(replaced.begin(), replaced.end(),
                                        [&](const Replaced &r) { return r.column == column.name; });
        if (replacement == replaced.end()) {
            expressions.append(quoted);
        } else {
            expressions.append(replacement->expression);
            if (replacement->expression.contains(u'?'))
                values.append(replacement->value);
        }
    }
    const QString quotedTable = core::db::quoteIdentifier(tableName);
    return runSql(db,
                  u"INSERT INTO "_s + quotedTable + u" ("_s + columns.join(u", "_s) + u") SELECT "_s +
                      expressions.join(u", "_s) + u" FROM "_s + quotedTable + u" WHERE "_s + where,
                  values + whereValues);
}

// Copies the rows of a positioned list in their order, each taking the next
// position of the list's counter.
void copyOrderedRows(const QSqlDatabase &db, QLatin1String tableName, QLatin1String ownerColumn,
                     qint64 sourceId, qint64 newId, const QString &counter)
{
    QList<qint64> rowIds;
    QSqlQuery rows = runSql(db,
                            u"SELECT rowid FROM "_s + core::db::quoteIdentifier(tableName) + u" WHERE "_s +
                                core::db::quoteIdentifier(ownerColumn) + u" = ? ORDER BY pos, rowid"_s,
                            {sourceId});
    while (rows.next())
        rowIds.append(rows.value(0).toLongLong());
    rows.finish();
    for (const qint64 rowId : rowIds) {
        const int pos = core::db::nextCounter(db, counter);
        copyRows(db, tableName, {{ownerColumn, u"?"_s, newId}, {"pos"_L1, u"?"_s, pos}}, u"rowid = ?"_s,
                 {rowId});
    }
}

// Copies the picture record `from` as `to`, owned by the new goods. False when
// the source has no such record.
bool copyPictureRecord(const QSqlDatabase &db, const QString &from, const QString &to, qint64 newId)
{
    QSqlQuery copied = copyRows(db, "icons"_L1, {{"code"_L1, u"?"_s, to}, {"elem_id"_L1, u"?"_s, newId}},
                                u"code = ?"_s, {from});
    return copied.numRowsAffected() > 0;
}

QString pictureKind(const QString &type)
{
    if (type == u"0"_s)
        return u"store_apendix_big"_s;
    if (type == u"1"_s)
        return u"store_apendix_small"_s;
    if (type == u"2"_s)
        return u"store_apendix_large"_s;
    return {};
}

QString duplicateMark(qint64 newId)
{
    return u".Double ["_s + QString::number(newId) + u']';
}

} // namespace

QString doubleCode(const QString &code, qint64 newId)
{
    // A goods without a code is allowed, and a marked empty code would be a
    // code of its own that the copy's card then refuses.
    if (code.isEmpty())
        return code;
    return code + duplicateMark(newId);
}

qint64 duplicateGoods(const QSqlDatabase &db, const QString &shopDir, qint64 sourceId, qint64 topicId,
                      const DescriptionPageRenderer &renderPage)
{
    std::vector<std::pair<QString, QString>> pictureFiles; // codes: source, copy
    QHash<QString, QString> pictureSources;                // codes: copy -> source
    QString page;
    qint64 newId = 0;
    {
        core::db::Transaction transaction(db);
        QSqlQuery source = runSql(db, u"SELECT code FROM store WHERE id = ?"_s, {sourceId});
        if (!source.next())
            return 0;
        const QString sourceCode = source.value(0).toString();
        source.finish();

        QSqlQuery goods = copyRows(db, "store"_L1, {{"seo_psu"_L1, u"''"_s, {}}, {"code"_L1, u"NULL"_s, {}}},
                                   u"id = ?"_s, {sourceId}, "id"_L1);
        newId = goods.lastInsertId().toLongLong();
        if (newId <= 0)
            throw platform::Failure(u"Не удалось добавить копию товара."_s);
        runSql(db, u"UPDATE store SET code = ? WHERE id = ?"_s, {doubleCode(sourceCode, newId), newId});

        runSql(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s,
               {topicId, newId, core::db::nextCounter(db, u"topic_store_pos"_s)});

        const QList<Replaced> owner{{"store_id"_L1, u"?"_s, newId}};
        for (QLatin1String table : {"store_info"_L1, "store_disc"_L1, "store_param"_L1})
            copyRows(db, table, owner, u"store_id = ?"_s, {sourceId});
        copyRows(db, "store_add"_L1,
                 {{"store_id"_L1, u"?"_s, newId},
                  {"code"_L1, u"CASE WHEN COALESCE(code, '') = '' THEN code ELSE code || ? END"_s,
                   duplicateMark(newId)}},
                 u"store_id = ?"_s, {sourceId});
        copyOrderedRows(db, "store_comp"_L1, "base_store_id"_L1, sourceId, newId, u"store_comp_pos"_s);
        copyOrderedRows(db, "store_adv"_L1, "store_id"_L1, sourceId, newId, u"store_adv_pos"_s);

        // The goods picture: without a record of its own the source has no
        // picture to give, so the copy gets neither record nor file.
        const QString goodsPicture = u"store"_s + QString::number(newId);
        if (copyPictureRecord(db, u"store"_s + QString::number(sourceId), goodsPicture, newId))
            pictureFiles.emplace_back(u"store"_s + QString::number(sourceId), goodsPicture);

        QSqlQuery description = runSql(db, u"SELECT xml_data FROM store_apendix WHERE id = ?"_s, {sourceId});
        if (description.next()) {
            const QString xml = description.value(0).toString();
            description.finish();
            pugi::xml_document document = platform::Xml::parse(xml.toUtf8(), platform::Xml::Encoding::Utf8);
            pugi::xml_node images = document.document_element().child("Images");
            std::vector<pugi::xml_node> pictures;
            for (pugi::xml_node picture = images.first_child(); picture; picture = picture.next_sibling()) {
                if (picture.type() == pugi::node_element)
                    pictures.push_back(picture);
            }
            for (pugi::xml_node picture : pictures) {
                const QString oldCode = platform::Xml::attributeText(picture, "code");
                const QString kind = pictureKind(platform::Xml::attributeText(picture, "type"));
                // A description picture's code is a file name in the shop's
                // "Files" folder: only the codes the writers make are copied.
                if (kind.isEmpty() || !descriptions::isSafePictureCode(oldCode)) {
                    images.remove_child(picture);
                    continue;
                }
                const QString newCode = kind + QString::number(newId) + u'_' +
                                        QString::number(core::db::nextCounter(db, kind + u"_num"_s));
                platform::Xml::setAttribute(picture, "code", newCode);
                copyPictureRecord(db, oldCode, newCode, newId);
                pictureFiles.emplace_back(oldCode, newCode);
                pictureSources.insert(newCode, oldCode);
            }
            const QString newXml = images ? QString::fromUtf8(platform::Xml::toBytes(document)) : xml;
            runSql(db, u"INSERT INTO store_apendix (id, xml_data) VALUES (?, ?)"_s, {newId, newXml});
            // The hook for the description renderer: the page is made before the
            // commit, so a page that cannot be rendered leaves no copy behind.
            if (renderPage)
                page = renderPage(shopDir, newXml, pictureSources);
        }
        transaction.commit();
    }

    // Files only after the commit: a failed transaction leaves none behind.
    const QString filesDir = shopDir + u"/Files/"_s;
    QStringList failed;
    for (const auto &[from, to] : pictureFiles) {
        const QString source = filesDir + from + u".jpg"_s;
        const QString target = filesDir + to + u".jpg"_s;
        if (!QFile::exists(source))
            continue;
        if (QFile::exists(target))
            QFile::remove(target);
        if (!QFile::copy(source, target))
            failed.append(target);
    }
    if (!page.isNull()) {
        try {
            descriptions::writeGoodsPage(shopDir, newId, page);
        } catch (const platform::Failure &) {
            failed.append(descriptions::pagePath(shopDir, newId));
        }
    }
    if (!failed.isEmpty())
        throw platform::Failure(u"Не удалось записать файлы:\n"_s + failed.join(u'\n'));
    return newId;
}

} // namespace catalog
