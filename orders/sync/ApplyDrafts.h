#pragma once

// Sending the drafts of the folder "to send" as new or changed orders: the
// document the storefront takes, its reply read whole, and each answered
// order written in a transaction of its own; sendDrafts() runs it all over
// the program's request channel.

#include "core/channel/RequestChannel.h"
#include "core/channel/SendRequest.h"
#include "orders/sync/OrdersRequests.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pugi {
class xml_document;
}

namespace orders::sync {

// "KORVEXSHOP" (attribute "Version") with one "ORDER" per draft in the given
// order: every column of its row, then "STORE" with a "GOODS" per line (its
// columns and the four computed sums, lines in id order) and "CLIENT" with a
// "FIELD" per customer field (in display order). Windows-1251, no declaration.
QByteArray applyDocument(const QSqlDatabase &db, const QList<qint64> &draftIds, const QString &versionText);

struct ApplyResult
{
    QString result;
    std::optional<qint64> draftId; // the draft as sent
    std::optional<qint64> orderId; // the placed order an edit replaces
    QString orderCode;
    QString orderDateTime;
    QString goodsName;
    QString goodsHow;
    int index = 0; // the element's place in the reply
};

struct ApplyReply
{
    ApplyReply();
    ~ApplyReply();
    ApplyReply(ApplyReply &&) noexcept;
    ApplyReply &operator=(ApplyReply &&) noexcept;

    std::unique_ptr<pugi::xml_document> document;
    QList<ApplyResult> results;
};

// Reads the reply. Throws platform::Failure when it is not well-formed XML.
ApplyReply readApplyReply(const QByteArray &bytes);

// The message a result shows (title: the archive's caption); nothing for a
// result the program does not know. "ErrorManagerExists" (an order that
// another manager has accepted) is known only where the policy says so (the
// order desk, whose script alone answers it).
struct ApplyMessage
{
    QString text;
    bool error = false;
};
std::optional<ApplyMessage> applyResultMessage(const ApplyResult &result, const OrdersPolicy &policy);

// The drafts one request sends: each draft's id and the placed order it edits
// (0 for a new order), read before sending.
using SentDrafts = QHash<qint64, qint64>;
SentDrafts sentDrafts(const QSqlDatabase &db, const QList<qint64> &draftIds);

// Writes one result. For "AddOK" and "EditOK" the order as the storefront now
// stores it replaces any local copy (and for "EditOK" the order it edited),
// and the draft goes, in one transaction; other results change nothing.
// A result is taken only for a draft this request sent, and "EditOK" only
// with the `order_id` that draft edits: anything else changes nothing here.
// Once the storefront has taken the order, its draft goes even when the rows
// it sent back cannot be written (the next refresh brings them), so a second
// send cannot place the order twice: that failure is then thrown as
// platform::Failure after the draft was removed.
void applyResult(QSqlDatabase db, const ApplyReply &reply, const ApplyResult &result, const SentDrafts &sent);

struct DraftSendHooks
{
    core::channel::SendRequest send;
    // Each result's message in the reply's order; a result that could not be
    // written is told as an error (its failure's text) before its own message.
    std::function<void(const ApplyMessage &)> tell;
};

// The send as one run: the drafts' document in one "APPLY_ORDERS" request,
// the reply read whole, then each result written and told in turn (one that
// cannot be written does not stop the others). False when the request failed
// (the channel has told the user): nothing is written. Throws
// platform::Failure when the reply cannot be read (nothing written either).
bool sendDrafts(QSqlDatabase db, const OrdersPolicy &policy, const QList<qint64> &draftIds,
                const QString &versionText, const DraftSendHooks &hooks);

} // namespace orders::sync
