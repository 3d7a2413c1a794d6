#pragma once

// Making and changing orders by hand: the order file's draft actions and the
// order editor they open.

namespace orders {

class ArchiveOrdersView;

// Binds the draft actions (new order, copies, edit) into the order file's panel.
void attachDraftActions(ArchiveOrdersView &view);

} // namespace orders
