/*
 * Hands out the upload dialog from its owner's kept windows, and finds a widget's main-window
 * binder by walking up its parents.
 */
#include "publishing/ui/upload/UnitUpload.h"

class TFUpload : public QDialog
{
public:
    static TFUpload *instance(QWidget *owner);
};

TFUpload *TFUpload::instance(QWidget *owner)
{
    platform::KeptWindows &kept = platform::KeptWindows::forOwner(owner);
    return kept.get<TFUpload>([](QWidget *main) { return new TFUpload(main); });
}

// Returns the first widget in the chain from window up through its parents that is a
// MainWindowBinder; when none is found, it shows TFCalc and returns null.
core::MainWindowBinder *binderOf(QWidget *window)
{
    for (QWidget *w = window; w; w = w->parentWidget())
        if (auto *binder = dynamic_cast<core::MainWindowBinder *>(w))
            return binder;
    QWidget *outermost = window;
    while (outermost && outermost->parentWidget())
        outermost = outermost->parentWidget();
    TFCalc::instance(window)->show();
    return nullptr;
}
