#pragma once

// The description windows as the main window binds them: "ADescrMaker" opens
// the batch description maker (made on first use and kept).

namespace core {
class MainWindowBinder;
}

namespace catalog {

void bindDescriptions(core::MainWindowBinder &binder);

} // namespace catalog
