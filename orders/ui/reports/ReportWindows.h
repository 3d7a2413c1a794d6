#pragma once

// Printing orders: the order file's report actions (the service sheet of the
// current order, its template's editor, the aggregate report of the listed
// orders with its template picker TFArchivRepOrders), over orders/reports and
// the report preview of platform/ui.

namespace orders {

class ArchiveOrdersView;

// Binds AReportOrderSys (also Enter and a double click in the order grid),
// AEditReportSys and AReportSelectOrders (F10) into the order file's panel.
void attachReportActions(ArchiveOrdersView &view);

} // namespace orders
