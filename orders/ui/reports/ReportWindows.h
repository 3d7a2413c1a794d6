#pragma once

// Printing orders: the order file's report actions and their windows.

class ArchiveOrdersView;

namespace orders {

// Binds the report actions into the order file's panel.
void attachReportActions(ArchiveOrdersView &view);

} // namespace orders
