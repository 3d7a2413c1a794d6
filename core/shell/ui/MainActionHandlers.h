#pragma once

// The handlers of the main window's own actions (the shell: shop switch, buffer
// flush, exit, server menu, calculator, links). Only the action table uses them.

#include <functional>

class QUrl;
class TFMain;

namespace core::hub {

void ReestrShopsExecute(TFMain &main);
void CloseShopExecute(TFMain &main);
void FlushBufExecute(TFMain &main);
void AConnectParamExecute(TFMain &main);
void ALogViewExecute(TFMain &main);
void ACalcExecute(TFMain &main);
void AEditPriceTemplExecute(TFMain &main);
void AHomeSiteExecute(TFMain &main);
void ASupportExecute(TFMain &main);
void AHelpExecute(TFMain &main);
void ALicenseExecute(TFMain &main);
void AAboutExecute(TFMain &main);
void AFormDesignGoodsExecute(TFMain &main);
void AOptimizeDataRunExecute(TFMain &main);
void ARepeatTablesExecute(TFMain &main);
void AUnionImgExecute(TFMain &main);

// How the links and documents are opened (the desktop's handler by default;
// tests record instead). An empty function brings the default back.
void setUrlOpener(std::function<void(const QUrl &)> opener);

} // namespace core::hub
