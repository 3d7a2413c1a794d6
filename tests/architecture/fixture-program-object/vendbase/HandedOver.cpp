/*
 * Works through a MainWindowBinder that is handed in: TFCalc is shown from its kept windows.
 */
#include "vendbase/BindMainWindow.h"

void bind(core::MainWindowBinder &binder, QLayout *layout, QWidget *window)
{
    platform::KeptWindows &kept = binder.keptWindows();
    TFCalc::kept(kept)->show();
    QWidget *box = layout->parentWidget();
    // The owner is the top-level window of the parent, or null for a window that has no parent.
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QCoreApplication::instance()->processEvents();
}
