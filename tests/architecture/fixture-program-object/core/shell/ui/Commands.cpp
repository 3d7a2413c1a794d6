/*
 * Fetches the FlushBuf action from the main action hub, shows TFCalc and reads the active window.
 */
#include "core/frame/ProgramFrame.h"

void FlushBufExecute(TFMain &main)
{
    QAction *action = MainActionHub::of(&main)->action(u"FlushBuf");
    TFCalc::instance(this)->show();
    QWidget *active = QApplication::activeWindow();
}
