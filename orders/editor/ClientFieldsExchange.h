#pragma once

// "GET_CLIENT_FIELDS": the customer's registration field values fetched from
// the storefront into a draft. The reply is read whole before anything local
// changes; then the draft's field rows are replaced and its customer id set in
// one transaction, so a malformed reply or a failed write leaves the draft as
// it was.

#include "core/channel/RequestChannel.h"
#include "orders/editor/DraftClientFields.h"
#include "orders/sync/OrdersRequests.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>

#include <functional>

namespace orders::editor {

// "order_id=" + the draft's id + "&client_id=" + the customer id, each URL-encoded.
QString clientFieldsValues(qint64 draftId, qint64 clientId);
// The request on the program's order script.
core::channel::Request clientFieldsRequest(const sync::OrdersPolicy &policy, qint64 draftId, qint64 clientId);

// The rows of the reply's "FIELDS" section (the root's name is not looked
// at). Every row is taken for the draft asked for, whatever `order_id` it
// carries; a row whose field id is no whole number is left out, and a field
// that comes twice keeps its first row. Throws platform::Failure when the
// reply is no XML document or has no "FIELDS" section.
QList<ClientFieldRow> readClientFieldsReply(const QByteArray &answer);

// Replaces every field row of the draft (the fixed ones too) by `rows` and
// sets its `client_id`, in one transaction. progress(done, total) per row; the
// change runs to its end.
void storeClientFields(const QSqlDatabase &db, qint64 draftId, qint64 clientId,
                       const QList<ClientFieldRow> &rows, const platform::Progress &progress = {});

} // namespace orders::editor
