#pragma once

class QCoreApplication;

namespace platform {

// The programs speak Russian whatever the machine's locale: numbers and dates in
// the Russian forms, and Qt's own texts (the standard buttons "Да", "Нет",
// "Отмена" of every message box and dialog) in Russian. Call once, right after
// the application object exists. Returns whether Qt's Russian texts were found.
bool applyProgramLocale(QCoreApplication &app);

} // namespace platform
