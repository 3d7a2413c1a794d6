#pragma once

// The characteristic values of one goods (`store_info`) as the goods card
// assigns them. Every change is written at once and is one transaction.
//
// Through the card a goods holds one value per characteristic. Goods that
// hold several values of one characteristic (bulk assignments, imports) are
// put right by the card's next assignment, which leaves exactly the chosen
// value; a reset removes them all.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace catalog {

struct CharacteristicValue
{
    qint64 id = 0;
    QString name;
    bool assigned = false; // held by the goods
};

// The characteristic's values in list order (`pos`), each marked when the
// goods holds it.
QList<CharacteristicValue> characteristicValues(const QSqlDatabase &db, qint64 goodsId, qint64 infoId);

// The value grid's statement: `id`, `name`, and `mark` ("*" on the value the
// goods holds, the first by position when it holds several); bound: goods
// id, characteristic id, characteristic id.
QString characteristicValuesSql();

// The goods holds exactly `valueId` of the characteristic afterwards.
void assignCharacteristic(const QSqlDatabase &db, qint64 goodsId, qint64 infoId, qint64 valueId);
// The goods holds no value of the characteristic afterwards.
void resetCharacteristic(const QSqlDatabase &db, qint64 goodsId, qint64 infoId);
// The goods holds no characteristic afterwards.
void resetAllCharacteristics(const QSqlDatabase &db, qint64 goodsId);
// The goods holds exactly what `sourceId` holds; the source is read before
// anything is deleted, so the goods itself as source changes nothing.
void copyCharacteristics(const QSqlDatabase &db, qint64 goodsId, qint64 sourceId);

// The characteristic's value named `name` without regard to letter case
// (Unicode), the first by position; 0 when none.
qint64 findCharacteristicValue(const QSqlDatabase &db, qint64 infoId, const QString &name);
// A new value of the characteristic (name cut to 255 characters, next
// "info_value_pos"), assigned to the goods, in one transaction; returns its
// id. An empty name adds nothing and returns 0: a nameless value would be a
// blank line on the storefront.
qint64 addCharacteristicValue(const QSqlDatabase &db, qint64 goodsId, qint64 infoId, const QString &name);

// The value editor's incremental search: the first value by position whose
// name contains `text` literally ("%" and "_" are plain characters), without
// regard to letter case; 0 when none.
qint64 searchCharacteristicValue(const QSqlDatabase &db, qint64 infoId, const QString &text);

// "Действительно удалить все значения характеристик?" and the namesake question.
QString resetAllCharacteristicsQuestion();
QString existingValueQuestion();

} // namespace catalog
