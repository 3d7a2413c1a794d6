#pragma once

// The catalogue's windows as other subsystems reach them: the goods picker and
// the parameter-value chooser. Each window is made on first use and kept, so a
// picker opened again starts on the section it showed last.

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QWidget;

namespace core {
class MainWindowBinder;
}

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

// The characteristics manager "Менеджер характеристик" and the parameters
// manager "Менеджер параметров", run modally. The node and the value are
// preselected when set (0: none) and hold the ones current at closing.
struct ManagerChoice
{
    qint64 nodeId = 0;  // CurrentInfoId / CurrentParamId
    qint64 valueId = 0; // CurrentValueId
};
void runInfoManager(QWidget *owner, const CatalogShop &shop, ManagerChoice &choice);
void runParamManager(QWidget *owner, const CatalogShop &shop, ManagerChoice &choice);

struct InfoChoice
{
    bool accepted = false;
    qint64 selectedId = 0; // 0: no characteristic chosen (also a folder)
    QString selectedName;
};
// Runs the characteristic picker "Выбор характеристики" modally.
InfoChoice selectCharacteristic(QWidget *owner, const CatalogShop &shop);

// What the main window hands the bulk assignment: more than one goods row
// selected, the selected goods in grid order and the selected section.
struct GoodsGroup
{
    bool multiSelect = false;
    QList<qint64> selectedIds;
    qint64 sectionId = 0;
};
// Runs "Выбор характеристики и ее значения" modally.
void setInfoToGoods(QWidget *owner, const CatalogShop &shop, const GoodsGroup &group);

// The goods card "Карточка товара": adds a goods to a section or edits one.
enum class GoodsCardMode { Add, Edit };
struct GoodsCardRequest
{
    GoodsCardMode mode = GoodsCardMode::Edit;
    int startPage = 0;  // the card page that opens first
    qint64 topicId = 0; // the section a new goods is placed in
    qint64 goodsId = 0; // the goods edited (Edit)
};
// Runs the card modally. Returns the id of the goods saved last (with "Не
// закрывать окно" the card may save several in a row), 0 when none was saved.
qint64 runGoodsCard(QWidget *owner, const CatalogShop &shop, const GoodsCardRequest &request);

// The percentage dialog "Расчет стоимости", one instance shared by the goods
// card and the basket line editor: the box keeps the text of its last use.
// With `text` the box shows it; otherwise a dialog made by this call starts
// with `textWhenMade`. The caller parses the text (it is not checked here).
struct PercentAnswer
{
    bool accepted = false;
    QString text;
};
PercentAnswer askGoodsPercent(QWidget *owner, const std::optional<QString> &text = {},
                              const QString &textWhenMade = {});

// The extended description of one goods: the editor (true when it was saved)
// and the preview of its page.
bool editGoodsDescription(QWidget *owner, const CatalogShop &shop, qint64 goodsId);
void viewGoodsDescription(QWidget *owner, const CatalogShop &shop, qint64 goodsId);

// Binds the catalogue's actions of the main window: "Менеджер характеристик"
// (InfoManager), "Назначить характеристику группе товаров" (SetInfoToGoods)
// and "Менеджер параметров" (ParamManager).
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace catalog
