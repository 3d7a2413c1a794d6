#pragma once

// The main window's actions of the showcase lists, the currencies, the
// suppliers and the group links of parameters and discounts.

namespace core {
class MainWindowBinder;
}

namespace catalog {

class SectionArea;

// The group links run on the section area's goods selection.
void bindShowcaseWindows(core::MainWindowBinder &binder, SectionArea &area);

} // namespace catalog
