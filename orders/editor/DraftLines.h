#pragma once

// A draft's basket lines (`draft_basket`) as the order editor writes them:
// a line read for the line editor, a new line inserted, a line rewritten, the
// selected lines deleted. The statement the editor's basket grid lists them
// with is the order file's (orders/archive/ArchiveLists.h, a draft tab).

#include "core/base/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orders::editor {

struct DraftLine
{
    qint64 storeId = 0;
    QString code;
    QString meas;
    QString name;
    QString paramName;
    int paramPersonal = 0;
    qint64 paramValueId = 0;
    QString modifyCode;
    core::Money price;
    core::Money newPrice;
    core::Money tax;
    core::Money insideDisc;
    int status = 0;
    qint64 how = 0;
    core::Money partProc;
    core::Money partValue;
    core::Money provPrice;
    qint64 providerId = 0;
};

// Each throws platform::Failure on an SQL error.
std::optional<DraftLine> readDraftLine(const QSqlDatabase &db, qint64 lineId);
// Returns the new line's id.
qint64 insertDraftLine(const QSqlDatabase &db, qint64 draftId, const DraftLine &line);
// Writes every column but `store_id` and `order_id`.
void updateDraftLine(const QSqlDatabase &db, qint64 lineId, const DraftLine &line);
// The lines of the draft with these ids, in one statement.
void deleteDraftLines(const QSqlDatabase &db, qint64 draftId, const QList<qint64> &lineIds);

} // namespace orders::editor
