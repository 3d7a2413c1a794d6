#pragma once

// Finding orders: the order file's search action and its window.

namespace orders {

class ArchiveOrdersView;

// Binds the search action into the order file's panel.
void attachOrderSearch(ArchiveOrdersView &view);

} // namespace orders
