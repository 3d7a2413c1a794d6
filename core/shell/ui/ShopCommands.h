#pragma once

// The shell's shop commands: the options, the local backup and restore, the
// backup reminder and the update check, with the start-up hooks that open them.

#include <QString>

namespace core {

class TFMain;
class TFOptions;

// Binds AOptions, ADBMakeBackup, ADBRestore, AReminder and AVersionCheck and
// the hooks DBMakeBackup, ReminderCheck and VersionCheck. Called by bindShellActions.
void bindShopCommands(TFMain &main);

// The options dialog on the page the caller chooses (0 the main page, 1 the catalogue).
int AOptionsExecute(TFMain &main, int page);

// The restore's question and the title of its file dialog.
QString restoreQuestion();

} // namespace core
