#pragma once

#include <QString>

class QCoreApplication;

namespace platform {

// The programs speak Russian whatever the machine's locale: numbers and dates in
// the Russian forms, and Qt's own texts (the standard buttons "Да", "Нет",
// "Отмена" of every message box and dialog) in Russian. Call once, right after
// the application object exists. Returns whether Qt's Russian texts were found.
bool applyProgramLocale(QCoreApplication &app);

// The Russian form of a noun after the number `count`: `one` after 1, 21, 31
// ("замечание"), `few` after 2-4, 22-24 ("замечания"), `many` after the rest
// and 11-14 ("замечаний").
QString russianCountForm(qint64 count, const QString &one, const QString &few, const QString &many);

} // namespace platform
