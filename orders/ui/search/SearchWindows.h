#pragma once

// Finding orders: the order file's search action and its window.

class ArchiveOrdersView;

namespace orders {

// Binds the search action into the order file's panel.
void attachOrderSearch(ArchiveOrdersView &view);

} // namespace orders
