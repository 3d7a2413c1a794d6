#pragma once

// How catalogue import and export's windows plug into Vendbase's main window. Other subsystems
// reach its windows only through this header.

#include <QString>

class QWidget;

namespace core {
class MainWindowBinder;
struct OpenShop;
} // namespace core

namespace platform {
class KeptWindows;
}

namespace exchange {

// Binds every window of the subsystem into the main window: "Экспорт в
// формате KX5" (AGoodsExport, Ctrl+F8) and "Экспорт в формате KX6"
// (AGoodsExportKX6), "Импорт в формате KX5" (AGoodsImport, F8),
// "Импорт/обновление в формате TXT" (AImport, F7) and "Экспорт в формате TXT"
// (AExport, Ctrl+F7).
void bindMainWindow(core::MainWindowBinder &binder);

// The exports as the main window runs them, on the open shop: the section
// picker of `kept` (KX5 only), the save dialog, the questions, then the export with
// `owner` disabled and its progress bar counting rows through the binder, and
// "Экспорт данных завершен" at the end. Failures are shown to the user.
void AGoodsExportExecute(core::MainWindowBinder &binder, platform::KeptWindows &kept);
void AGoodsExportKX6Execute(core::MainWindowBinder &binder);

// The program's title and version written into exported files ("generate").
QString exportVersionTitle();

} // namespace exchange
