#pragma once

// A draft's basket lines (`draft_basket`) as the order editor writes them:
// a line read for the line editor, a new line inserted, a line rewritten, the
// selected lines deleted. DraftLine is the one value of a basket line: the
// line editor fills its fields from it and hands it back. The statement the editor's basket grid lists them
// with is the order file's (orders/archive/ArchiveLists.h, a draft tab).

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders::editor {

// The `draft_basket` columns of a line, money in the base currency at two decimals.
struct DraftLine
{
    qint64 storeId = 0; // store_id, written for a new line only
    QString code;
    QString meas;
    QString name;
    QString paramName; // param_name: "name: value; " per chosen value
    int paramPersonal = 0;
    qint64 paramValueId = 0;
    QString modifyCode; // modifier value ids joined by "I"
    core::Money price;
    core::Money newPrice;
    core::Money tax;
    core::Money insideDisc;
    int status = 0; // 0..3, 10 for a gift
    qint64 how = 0;
    core::Money partProc;
    core::Money partValue;
    core::Money provPrice;
    qint64 providerId = 0;
    QString providerName; // read only: the supplier's name, empty when its row is missing

    friend bool operator==(const DraftLine &, const DraftLine &) = default;
};

// Each throws platform::Failure on an SQL error.
// The line with the name of its supplier.
std::optional<DraftLine> readDraftLine(const QSqlDatabase &db, qint64 lineId);
// Returns the new line's id.
qint64 insertDraftLine(const QSqlDatabase &db, qint64 draftId, const DraftLine &line);
// Writes every column but `store_id` and `order_id`.
void updateDraftLine(const QSqlDatabase &db, qint64 lineId, const DraftLine &line);
// The lines of the draft with these ids, in one statement.
void deleteDraftLines(const QSqlDatabase &db, qint64 draftId, const QList<qint64> &lineIds);

} // namespace orders::editor
