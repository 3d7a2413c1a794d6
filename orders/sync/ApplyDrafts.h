#pragma once

// Sending the drafts of the folder "to send" as new or changed orders: the
// document the storefront takes, its reply read whole, and each answered
// order written in a transaction of its own.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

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
// result the archive does not know.
struct ApplyMessage
{
    QString text;
    bool error = false;
};
std::optional<ApplyMessage> applyResultMessage(const ApplyResult &result);

// Writes one result, in one transaction: for "AddOK" and "EditOK" the order as
// the storefront now stores it replaces any local copy (and for "EditOK" the
// order it edited), and the draft goes; other results change nothing. Throws
// platform::Failure on an SQL error (nothing written then).
void applyResult(QSqlDatabase db, const ApplyReply &reply, const ApplyResult &result);

} // namespace orders::sync
