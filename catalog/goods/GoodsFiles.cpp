/*
 * Builds the paths and the picture code of one goods' files in the shop's "Files" folder, removes
 * a picture or a description as both its file and its database row, and supplies the confirmation
 * questions and the id-name lists for the card's currency and supplier boxes. The path helpers
 * feed the delete functions, and the picture code is shared by the file name and the `icons` row,
 * so the two stay paired.
 */
#include "catalog/goods/GoodsFiles.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace catalog {

namespace {

// Reads column 0 as the id and column 1 as the name, keeping the statement's row order; a
// statement with no rows gives an empty list.
QList<NamedRow> namedRows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = core::db::runSql(db, sql);
    QList<NamedRow> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString()});
    return rows;
}

} // namespace

// For goods 42 this gives "store42", which is both the picture file's base name and the
// `icons.code` of its record.
QString goodsPictureCode(qint64 goodsId)
{
    return u"store"_s + QString::number(goodsId);
}

QString goodsPictureFile(const QString &shopDir, qint64 goodsId)
{
    // QDir::filePath joins the relative part to the shop folder, so shop "D:/shop" and goods 42
    // give "D:/shop/Files/store42.jpg".
    return QDir(shopDir).filePath(u"Files/"_s + goodsPictureCode(goodsId) + u".jpg"_s);
}

QString goodsDescriptionFile(const QString &shopDir, qint64 goodsId)
{
    return QDir(shopDir).filePath(u"Files/apendix"_s + QString::number(goodsId) + u".htm"_s);
}

void deleteGoodsPicture(const QSqlDatabase &db, const QString &shopDir, qint64 goodsId)
{
    // The result of QFile::remove is not checked, so the record below is deleted even when the
    // file stays.
    QFile::remove(goodsPictureFile(shopDir, goodsId));
    // The picture record is found by its code, not by the goods id.
    core::db::runSql(db, u"DELETE FROM icons WHERE code = ?"_s, {goodsPictureCode(goodsId)});
}

void deleteGoodsDescription(const QSqlDatabase &db, const QString &shopDir, qint64 goodsId)
{
    QFile::remove(goodsDescriptionFile(shopDir, goodsId));
    // Unlike the picture record, the description row is keyed by the goods id itself.
    core::db::runSql(db, u"DELETE FROM store_apendix WHERE id = ?"_s, {goodsId});
}

QString deletePictureQuestion()
{
    return u"Действительно удалить иконку товара?"_s;
}

QString deleteDescriptionQuestion()
{
    return u"Действительно удалить описание товара?"_s;
}

QList<NamedRow> currencyChoices(const QSqlDatabase &db)
{
    // Ties on `pos` fall back to the id, so the list order is the same on every call.
    return namedRows(db, u"SELECT id, name FROM currency ORDER BY pos, id"_s);
}

QList<NamedRow> providerChoices(const QSqlDatabase &db)
{
    return namedRows(db, u"SELECT id, name FROM provider ORDER BY pos, id"_s);
}

} // namespace catalog
