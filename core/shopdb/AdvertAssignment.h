#pragma once

// Assigning one advert group to a group of goods (the main window's "Назначить
// рекламную группу для группы товаров", after its dialog was confirmed).

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace core {

// The advert group and the settings every goods gets in it (`store_adv`).
struct AdvertAssignment
{
    int advertId = 0;
    QString newName;   // new_name
    QString placeCode; // place_code
    QString dirName;   // dir_name
    int columns = 1;   // col_num
    bool compare = false; // iscompare
};

// For each goods, in order: its `store_adv` row in the group takes the settings;
// a goods not yet in the group gets a new row at the next position of the
// counter "store_adv_pos". No goods: nothing is written. All of it is one
// transaction; a failure throws platform::Failure and writes nothing.
void assignAdvertToGoods(const QSqlDatabase &db, const QList<int> &goodsIds, const AdvertAssignment &assignment);

} // namespace core
