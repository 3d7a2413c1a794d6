#pragma once

// The picture windows as the main window reaches them.

namespace core {
class MainWindowBinder;
}

namespace core::pictures {

// Binds AIconMaker ("Переформатирование иконок") to the batch picture maker,
// made on first use and kept.
void bindMainWindow(core::MainWindowBinder &binder);

} // namespace core::pictures
