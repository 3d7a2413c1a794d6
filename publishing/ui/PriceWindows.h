#pragma once

// The price windows of publishing and what the upload window calls of them:
// the price update from the storefront and the build of the Excel price list.

#include <QString>

#include <functional>

class QMenu;
class QWidget;
class TFLogView;

namespace core {
class MainWindowBinder;
struct OpenShop;
}

namespace publishing {

// Binds "APriceUpdate", "APriceList" and "APlaceCode" into the main window.
void bindPriceWindows(core::MainWindowBinder &binder);

// Shows the price update window "Обновление прайс-листа с сервера" modally and
// returns its result (QDialog::Accepted after a complete update). The window
// takes the program's request log `log` (and its `serverMenu`); opened while
// the main window is active it closes the shared tables again when it closes,
// opened from the upload window it leaves them open.
int runPriceUpdate(QWidget *owner, const core::OpenShop &shop, TFLogView *log, QMenu *serverMenu);

// Where a price list build shows itself: the owner of its messages and the
// progress bar (position of maximum; a negative maximum hides it).
struct PriceListContext
{
    QWidget *owner = nullptr;
    QString shopDir;
    std::function<void(int value, int maximum)> progress;
};

// Builds the price list with the options of Shop.ini [PriceList]. Interactive
// (from the main window): without Pack the workbook opens in the desktop's
// spreadsheet; with Pack it goes into "Files/price.zip" and the owner is told.
// Not interactive (the upload): always packed, nothing is said. Throws
// platform::Failure; "Files/price.zip" then stays as it was.
void BuildPriceList(const PriceListContext &context, bool interactive);

} // namespace publishing
