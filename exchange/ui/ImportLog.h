#pragma once

// The lines an import left out or cut (texts longer than their columns, lines
// it could not read), shown in the log window before the import window
// closes, for the KX5 and the tab-separated imports alike.

#include <QStringList>

class QWidget;

namespace exchange {

// Shows the lines modally over `owner`; nothing when there are none.
void showImportLog(QWidget *owner, const QStringList &lines);

} // namespace exchange
