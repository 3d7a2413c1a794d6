#pragma once

// The catalogue's windows as other subsystems reach them: the goods picker and
// the parameter-value chooser. Each window is made on first use and kept, so a
// picker opened again starts on the section it showed last.

#include <QSqlDatabase>
#include <QString>

#include <optional>

class QWidget;

namespace catalog {

// The shop a window shows: its database and its folder (where "FormDesign.ini"
// keeps the window's layout).
struct CatalogShop
{
    QSqlDatabase database;
    QString folder;
};

struct GoodsPickRequest
{
    // The section to start on; without it the picker starts on the section it
    // showed last (the kit components start on the main window's section).
    std::optional<int> startTopicId;
    // Shows "Добавить в количестве: " (kit components).
    bool showQuantity = false;
};

struct GoodsPick
{
    bool accepted = false;
    qint64 focusedGoodsId = 0; // the goods under the cursor; 0 when none
    QString focusedGoodsName;  // read only when focusedGoodsId is not 0
    QString selectedIds;       // "12/7/40/": each selected id followed by "/", in grid order
    int selectedCount = 0;
    int quantity = 1; // the quantity panel's value
};

// Runs the goods picker "Выбор товаров" modally.
GoodsPick selectGoods(QWidget *owner, const CatalogShop &shop, const GoodsPickRequest &request = {});

struct ParamValuePick
{
    bool accepted = false;
    qint64 paramId = 0;      // the selected parameter; 0 for a folder or nothing
    qint64 paramValueId = 0; // the chosen value; 0 when none was taken
    bool hasPersonalValue = false;
    bool isBaseParam = false;
    int personalHow = 0; // the personal row's `how`, or the caller's figure unchanged
};

// Runs "Выбор параметра и его значения" for one goods; personalHow is the
// caller's stock figure, replaced when the chosen value has a personal row.
ParamValuePick setParamValue(QWidget *owner, const CatalogShop &shop, qint64 goodsId, int personalHow);

} // namespace catalog
