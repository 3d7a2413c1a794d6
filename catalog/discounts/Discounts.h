#pragma once

// The discounts tree (`discount`) and the buyer discount categories
// (`category`): what the discount manager adds to the shared tree editor, how
// its panel's texts become stored values, the category list, and the goods
// card's tree of discounts switched on for one goods (`store_disc`).

#include "catalog/goods/GoodsFiles.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace catalog {

inline constexpr char16_t kNewDiscountCaption[] = u"Новая скидка ";
QVariantMap newDiscountDefaults(); // descr empty, from_how 1, proc 0, suma 0
QString deleteDiscountQuestion();  // "Удалить скидку?"
QStringList discountPanelColumns(); // descr, from_how, category_id, proc, suma, suma_curr_id

// The panel's texts as the user left them.
struct DiscountPanel
{
    QString descr;
    QString fromHow;
    qint64 categoryId = 0;
    QString proc;
    QString suma;
    qint64 sumaCurrId = 0;
};

// The values written back: a quantity that is not a whole number stores 1, a
// percentage or sum that is no number in the Russian form stores 0 (rounded
// to two decimals). `suma_curr_id` is written only when the shop has
// currencies, so an empty currency list never clears it.
QVariantMap discountPanelValues(const DiscountPanel &panel, bool hasCurrencies);
// A stored percentage or sum as the panel shows it: two decimals, "0,00".
QString discountAmountText(const QVariant &stored);

// The goods card's text of a discount: its name and " (от 10: 5%; 0)" with the
// quantity, percentage and sum as whole numbers, rounded half to even like
// every rounding of the program (7,5 gives 8).
QString discountItemText(const QString &name, qint64 fromHow, double proc, double suma);

// One node of the card's discount tree, in tree order.
struct GoodsDiscountRow
{
    qint64 id = 0;
    int level = 0; // stored tlevel
    QString text;  // discountItemText, or the bare name of a folder
    bool folder = true;
    bool assigned = false; // a store_disc row of the goods exists
};
// The whole tree with the goods' assignments, in one statement.
QList<GoodsDiscountRow> goodsDiscountRows(const QSqlDatabase &db, qint64 goodsId);
// Switches a discount on (inserted unless there) or off for the goods.
// Folders are never switched: false and nothing written.
bool setGoodsDiscount(const QSqlDatabase &db, qint64 goodsId, qint64 discountId, bool on);

// The buyer categories.
QString categoryListSql();                                       // every column, by `pos`, key `id`
QList<NamedRow> categoryChoices(const QSqlDatabase &db);         // by `pos`
qint64 addCategory(const QSqlDatabase &db, const QString &name); // at the next "category_pos"
void renameCategory(const QSqlDatabase &db, qint64 id, const QString &name);
int deleteCategories(const QSqlDatabase &db, const QList<qint64> &ids);
QString deleteCategoriesQuestion(); // "Действительно удалить выбранные категории?"

} // namespace catalog
