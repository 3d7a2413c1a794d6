#pragma once

// Binds the order file ("Картотека заказов", F10) into Vendbase's main window.

namespace core {
class MainWindowBinder;
}

namespace orders {

void bindArchiveWindows(core::MainWindowBinder &binder);

} // namespace orders
