#pragma once

// Giving one value of a characteristic to many goods at once, or taking the
// characteristic away from them.
//
// The goods are gathered into a temporary id table (each goods once, also when
// it is placed in several of the sections), then handled by set-based
// statements in chunks, all inside one transaction: a failure leaves every
// goods as it was. The progress callback counts goods done (after each chunk);
// the change runs to its end.
//
// Per goods, as the bulk window has always worked: assigning changes the goods'
// first row of the characteristic (lowest value id) to the chosen value, or adds
// a row when it has none; further rows of the characteristic stay. When the
// goods already holds the chosen value in a further row, the first row would
// repeat it and is dropped instead. Resetting deletes the first row.

#include "platform/Progress.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace catalog {

// "Применить к товарам": "Выделенным", "Раздела и подразделов", "Всего магазина".
enum class GoodsScope { Selected = 0, SectionAndSubsections = 1, WholeShop = 2 };

struct BulkGoods
{
    GoodsScope scope = GoodsScope::Selected;
    QList<qint64> selectedIds; // Selected: the goods grid's selected ids, in grid order
    qint64 sectionId = 0;      // SectionAndSubsections: the selected `topic` row
};

// How many goods are handled per set of statements: the progress steps.
constexpr int kBulkChunk = 5000;

// Gives every goods of the set the value. Returns the number of goods handled.
qint64 assignCharacteristic(const QSqlDatabase &db, const BulkGoods &goods, qint64 infoId, qint64 valueId,
                            const platform::Progress &progress = {});

// Takes the first row of the characteristic from every goods of the set that
// has one. Returns the number of goods handled.
qint64 resetCharacteristic(const QSqlDatabase &db, const BulkGoods &goods, qint64 infoId,
                           const platform::Progress &progress = {});

// The texts of the bulk window.
QString bulkScopeMissingWarning(); // "Необходимо указать к каким товарам надо установить характеристику!"
QString bulkAssignDoneMessage();   // "Назначение характеристики выполнено!"
QString bulkResetQuestion(); // "Действительно выполнить сброс выбранной характеристики?"
QString bulkResetDoneMessage(); // "Сброс характеристики выполнен!"

} // namespace catalog
