#pragma once

// The catalogue's windows as other subsystems reach them: the goods picker and
// the parameter-value chooser. Each window is made on first use and kept, so a
// picker opened again starts on the section it showed last.
//
// Each function takes the program's kept windows (platform/ui/KeptWindow.h),
// handed to the caller by whoever made it: the window is kept there, as a
// child of the program's main window. The forms taking a `QWidget *owner` are
// for callers not yet handed the registry: they use the registry of the
// owner's main window (a window of its own outside any program).

#include "catalog/goods/GoodsGroup.h"
// The goods' storefront page (catalog::goodsAddress), which other subsystems open.
#include "catalog/goods/GoodsPage.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "core/widgets/htmleditor/HtmlButton.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace platform {
class KeptWindows;
}

namespace pugi {
class xml_node;
}

namespace core {
class MainWindowBinder;
}

namespace catalog {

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
    QList<qint64> selectedIds; // the goods selected, in grid order
    int selectedCount = 0;
    int quantity = 1; // the quantity panel's value
};

// Runs the goods picker "Выбор товаров" modally.
GoodsPick selectGoods(QWidget *owner, const core::OpenShop &shop, const GoodsPickRequest &request = {});
GoodsPick selectGoods(platform::KeptWindows &kept, const core::OpenShop &shop,
                      const GoodsPickRequest &request = {});

// The order desk's goods picker "Выбор товаров" over the desk's mirrored
// catalogue in `shop`, with the preview of the focused goods' page on the
// storefront at `shopAddress` (the connection's shop address); its layout, its
// two check boxes and the pane's height are kept in `layoutFolder`'s
// "FormDesign.ini". Runs modally; returns the focused goods' id when the user
// took one with OK, else 0. Made on first use and kept, like Vendbase's picker.
qint64 selectGoodsForDesk(QWidget *owner, const core::OpenShop &shop, const QString &shopAddress,
                          const QString &layoutFolder);
qint64 selectGoodsForDesk(platform::KeptWindows &kept, const core::OpenShop &shop, const QString &shopAddress,
                          const QString &layoutFolder);

// The goods picker as the HTML editors' goods links use it: the goods under
// the picker's cursor when the user took one, else 0.
core::GoodsPicker goodsLinkPicker(platform::KeptWindows &kept, const core::OpenShop &shop);
core::GoodsPicker goodsLinkPicker(const core::OpenShop &shop);
// The same for a memo's HTML button: the shop and that picker.
core::htmleditor::HtmlEditSource htmlEditSource(platform::KeptWindows &kept, const core::OpenShop &shop);
core::htmleditor::HtmlEditSource htmlEditSource(const core::OpenShop &shop);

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
ParamValuePick setParamValue(QWidget *owner, const core::OpenShop &shop, qint64 goodsId, int personalHow);
ParamValuePick setParamValue(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 goodsId,
                             int personalHow);

// The characteristics manager "Менеджер характеристик" and the parameters
// manager "Менеджер параметров", run modally. The node and the value are
// preselected when set (0: none) and hold the ones current at closing.
struct ManagerChoice
{
    qint64 nodeId = 0;  // CurrentInfoId / CurrentParamId
    qint64 valueId = 0; // CurrentValueId
};
void runInfoManager(QWidget *owner, const core::OpenShop &shop, ManagerChoice &choice);
void runInfoManager(platform::KeptWindows &kept, const core::OpenShop &shop, ManagerChoice &choice);
void runParamManager(QWidget *owner, const core::OpenShop &shop, ManagerChoice &choice);
void runParamManager(platform::KeptWindows &kept, const core::OpenShop &shop, ManagerChoice &choice);

struct InfoChoice
{
    bool accepted = false;
    qint64 selectedId = 0; // 0: no characteristic chosen (also a folder)
    QString selectedName;
};
// Runs the characteristic picker "Выбор характеристики" modally.
InfoChoice selectCharacteristic(QWidget *owner, const core::OpenShop &shop);
InfoChoice selectCharacteristic(platform::KeptWindows &kept, const core::OpenShop &shop);

// Runs "Выбор характеристики и ее значения" modally over the goods page's group.
void setInfoToGoods(QWidget *owner, const core::OpenShop &shop, const GoodsGroup &group);
void setInfoToGoods(platform::KeptWindows &kept, const core::OpenShop &shop, const GoodsGroup &group);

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
qint64 runGoodsCard(QWidget *owner, const core::OpenShop &shop, const GoodsCardRequest &request);
qint64 runGoodsCard(platform::KeptWindows &kept, const core::OpenShop &shop, const GoodsCardRequest &request);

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
PercentAnswer askGoodsPercent(platform::KeptWindows &kept, const std::optional<QString> &text = {},
                              const QString &textWhenMade = {});

// The extended description of one goods: the editor (true when it was saved)
// and the preview of its page.
bool editGoodsDescription(QWidget *owner, const core::OpenShop &shop, qint64 goodsId);
bool editGoodsDescription(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 goodsId);
void viewGoodsDescription(QWidget *owner, const core::OpenShop &shop, qint64 goodsId);
void viewGoodsDescription(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 goodsId);

// --- Discounts, buyer categories, advert groups, configurations ---------------

// The discount manager "Менеджер скидок". discountId: the discount to select
// (the goods card passes its own; without it the manager opens on the one
// selected when it last closed). Returns the discount selected at closing.
qint64 runDiscountManager(QWidget *owner, const core::OpenShop &shop, std::optional<qint64> discountId = {});
qint64 runDiscountManager(platform::KeptWindows &kept, const core::OpenShop &shop,
                          std::optional<qint64> discountId = {});
// The discount the manager showed when it last closed; 0 before its first use
// (the goods card selects it when it fills its discount tree).
qint64 lastDiscountManagerId(const platform::KeptWindows &kept);
// The buyer categories "Категории скидок для покупателей".
void runCategoryManager(QWidget *owner, const core::OpenShop &shop);
void runCategoryManager(platform::KeptWindows &kept, const core::OpenShop &shop);

// The advert group manager "Менеджер рекламных групп", opened on the group
// preselectId (0: the first node). Returns the group selected at closing.
qint64 runAdvertManager(QWidget *owner, const core::OpenShop &shop, qint64 preselectId);
qint64 runAdvertManager(platform::KeptWindows &kept, const core::OpenShop &shop, qint64 preselectId);

struct AdvertGroupChoice
{
    bool accepted = false;
    qint64 selectedId = 0; // 0: none
    QString selectedName;
};
// The advert group picker "Выбор рекламной группы" (never returns a folder).
AdvertGroupChoice selectAdvertGroup(QWidget *owner, const core::OpenShop &shop, qint64 preselectId = 0);
AdvertGroupChoice selectAdvertGroup(platform::KeptWindows &kept, const core::OpenShop &shop,
                                    qint64 preselectId = 0);

// The placement dialog "Параметры вывода рекламной группы". The caller sets
// every field each time (the dialog writes no table).
struct AdvertPlacementRequest
{
    qint64 advertId = 0;  // 0: the user is to choose the group
    QString advertName;   // the group's name, or empty
    QString newName;      // block title
    int placeType = 0;    // 0..2, -1 for none chosen
    int colNum = 1;       // 1..100
    bool compare = false; // iscompare
    bool oneTime = false; // one_time
    QString placeCode;    // stored key; empty: the first entry of "PlacesAdvert.txt"
    QString dirName;      // stored key; empty: the first entry of "DirAdvert.txt"
    // The goods card's add keeps the keys the dialog held last instead.
    bool keepLastKeys = false;
    bool placeTypeEnabled = true; // off the front page / not on a goods page
    bool oneTimeEnabled = true;
    bool groupChoiceEnabled = true; // editing a placement fixes its group
};
struct AdvertPlacementResult
{
    bool accepted = false; // OK needs a group
    qint64 advertId = 0;
    QString advertName;
    QString newName;
    int placeType = -1;
    int colNum = 1;
    bool compare = false;
    bool oneTime = false;
    // The chosen entries' keys (the first entries' when none was chosen); with
    // a missing or empty list the request's key unchanged.
    QString placeCode;
    QString dirName;
};
AdvertPlacementResult editAdvertPlacement(QWidget *owner, const core::OpenShop &shop,
                                          const AdvertPlacementRequest &request);
AdvertPlacementResult editAdvertPlacement(platform::KeptWindows &kept, const core::OpenShop &shop,
                                          const AdvertPlacementRequest &request);

// "Назначить рекламную группу для группы товаров": the placement dialog (no
// place type), then the group with its settings for every goods given.
void setAdvertToGoods(QWidget *owner, const core::OpenShop &shop, const QList<qint64> &goodsIds);
void setAdvertToGoods(platform::KeptWindows &kept, const core::OpenShop &shop, const QList<qint64> &goodsIds);

// A page that lists advert placements (the section's advert page, the goods
// card's advert page), as "Менеджер рекламных групп" run over it sees it.
struct AdvertListPage
{
    std::function<bool()> showing;                // the page is on screen now
    std::function<qint64()> currentAdvertId;      // the group under the cursor, 0 none
    std::function<void(qint64)> refreshAndLocate; // AdvRefreshExecute, then that group current
};
// "Менеджер рекламных групп" over `page` (the main window's AAdvert over the
// section's page, the card's button over the card's): while the page is on
// screen the manager preselects its group, and the page is refreshed with
// that group current after.
void runAdvertManagerAction(QWidget *owner, const core::OpenShop &shop, const AdvertListPage &page);
void runAdvertManagerAction(platform::KeptWindows &kept, const core::OpenShop &shop,
                            const AdvertListPage &page);

// The goods configurator "Конфигуратор товаров".
void runConfigurator(QWidget *owner, const core::OpenShop &shop);
void runConfigurator(platform::KeptWindows &kept, const core::OpenShop &shop);
// The configuration picker "Выбор конфигурации": a configuration's id, 0
// when cancelled or none.
qint64 selectConfiguration(QWidget *owner, const core::OpenShop &shop);
qint64 selectConfiguration(platform::KeptWindows &kept, const core::OpenShop &shop);

// Binds the catalogue's actions of the main window: "Менеджер характеристик"
// (InfoManager), "Назначить характеристику группе товаров" (SetInfoToGoods)
// and "Менеджер параметров" (ParamManager).
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace catalog
