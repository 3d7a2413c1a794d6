#pragma once

// The goods windows other windows open: the goods picker "Выбор товаров"
// (Vendbase's and the order desk's), the goods card and the percentage dialog.
// Each window is made on first use and kept, so a picker opened again starts
// on the section it showed last.
//
// Each function takes the program's kept windows (platform/ui/KeptWindow.h),
// handed to the caller by whoever made it: the window is kept there, as a
// child of the program's main window. The goods card also takes the
// program's list-window host (core/widgets/ListWindow.h), which it hands to
// the list windows its pages open.

#include "core/shopdb/OpenShop.h"
#include "core/widgets/MainServices.h"
#include "core/widgets/htmleditor/HtmlButton.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace platform {
class KeptWindows;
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
GoodsPick selectGoods(platform::KeptWindows &kept, const core::OpenShop &shop,
                      const GoodsPickRequest &request = {});

// The order desk's goods picker "Выбор товаров" over the desk's mirrored
// catalogue in `shop`, with the preview of the focused goods' page on the
// storefront at `shopAddress` (the connection's shop address); its layout, its
// two check boxes and the pane's height are kept in `layoutFolder`'s
// "FormDesign.ini". Runs modally; returns the focused goods' id when the user
// took one with OK, else 0. Made on first use and kept, like Vendbase's picker.
qint64 selectGoodsForDesk(platform::KeptWindows &kept, const core::OpenShop &shop, const QString &shopAddress,
                          const QString &layoutFolder);

// The goods picker as the HTML editors' goods links use it: the goods under
// the picker's cursor when the user took one, else 0.
core::GoodsPicker goodsLinkPicker(platform::KeptWindows &kept, const core::OpenShop &shop);
// The same for a memo's HTML button: the shop and that picker.
core::htmleditor::HtmlEditSource htmlEditSource(platform::KeptWindows &kept, const core::OpenShop &shop);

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
qint64 runGoodsCard(platform::KeptWindows &kept, const core::ListWindowHost &host, const core::OpenShop &shop,
                    const GoodsCardRequest &request);

// The percentage dialog "Расчет стоимости", one instance shared by the goods
// card and the basket line editor: the box keeps the text of its last use.
// With `text` the box shows it; otherwise a dialog made by this call starts
// with `textWhenMade`. The caller parses the text (it is not checked here).
struct PercentAnswer
{
    bool accepted = false;
    QString text;
};
PercentAnswer askGoodsPercent(platform::KeptWindows &kept, const std::optional<QString> &text = {},
                              const QString &textWhenMade = {});

} // namespace catalog
