#pragma once

// The files of one goods in the shop's "Files" folder: its picture
// "store<id>.jpg" with the picture record "store<id>", and its rendered
// description "apendix<id>.htm" with the description row (`store_apendix`).

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

QString goodsPictureCode(qint64 goodsId);
QString goodsPictureFile(const QString &shopDir, qint64 goodsId);
QString goodsDescriptionFile(const QString &shopDir, qint64 goodsId);

// Deletes the picture file (a file that cannot be deleted is left) and its record.
void deleteGoodsPicture(const QSqlDatabase &db, const QString &shopDir, qint64 goodsId);
// Deletes the description page and the description row.
void deleteGoodsDescription(const QSqlDatabase &db, const QString &shopDir, qint64 goodsId);

QString deletePictureQuestion();     // "Действительно удалить иконку товара?"
QString deleteDescriptionQuestion(); // "Действительно удалить описание товара?"

// A row of the card's currency and supplier lists.
struct NamedRow
{
    qint64 id = 0;
    QString name;
};
QList<NamedRow> currencyChoices(const QSqlDatabase &db); // by `pos`
QList<NamedRow> providerChoices(const QSqlDatabase &db); // by `pos`

} // namespace catalog
