#pragma once

// Where the managers' passwords live. A password is never kept in the shop:
// it sits in the secret store (platform/SecretStore.h) under a random
// reference, and `manager`.`pass` holds that reference. The reference fits the
// column (20 characters): a 4-character marker and 16 characters of base32,
// 80 bits from the system's random generator. The marker tells a reference
// from the plain password a shop made by an earlier version holds; such a
// password is moved into the store (and replaced by a new reference) when the
// managers window opens or an upload starts, where a keyring runs. Without
// one it stays as it is (moving it would lose it at exit) and is sent as it is.
//
// The upload sends the storefront the passwords themselves: it replaces each
// reference by its secret only in what it sends, so packet files and
// snapshots keep the references. A reference whose secret cannot be read (no
// keyring runs, or the shop was copied to another machine) is asked for once
// per manager and program run before the upload locks the storefront; a
// question left unanswered stops the run there.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {
class SecretStore;
struct SecretQuestion;
using SecretAsker = std::function<std::optional<QString>(const SecretQuestion &)>;
} // namespace platform

namespace core::passwords {

inline constexpr QStringView kReferenceMarker = u"~mp:";
inline constexpr int kReferenceLength = 20;

// A new reference: the marker and 16 base32 characters from the system generator.
QString newPasswordReference();
// True only for the marker followed by exactly 16 base32 characters.
bool isPasswordReference(const QString &stored);
// The secret store's key of a reference.
QString managerSecretKey(const QString &reference);

// What `manager`.`pass` stands for: the secret of a reference (nothing when
// the store lacks it or cannot be read), or a plain password as it is.
std::optional<QString> passwordOf(platform::SecretStore &store, const QString &stored);

// Moves every plain password of `manager` into the store, giving each a new
// reference, in one transaction; returns how many were moved. Nothing to move,
// or a store that is unavailable (no keyring), leaves everything as it is and
// returns 0. A store that refuses a write throws platform::Failure
// (storeUnavailableMessage()) and changes nothing: secrets already written for
// the move are removed again.
int movePlainPasswords(const QSqlDatabase &db, platform::SecretStore &store);

// The managers (by name, else login) whose reference has no secret in the
// store, in list order.
QStringList managersWithoutPassword(const QSqlDatabase &db, platform::SecretStore &store);

// What the upload does at its start: moves plain passwords, then asks through
// `ask` (the answer kept by platform::keepForThisRun) for
// each manager whose password cannot be read, in list order, naming the shop
// and the manager. The first question left unanswered (or no asker) throws
// platform::Failure (missingPasswordsMessage) naming the managers still
// without a password; nothing further is asked.
void preparePasswordsForUpload(const QSqlDatabase &db, platform::SecretStore &store, const QString &shopName,
                               const platform::SecretAsker &ask);

QString storeUnavailableMessage();
QString missingPasswordsMessage(const QStringList &managers);
// What the managers window says once a run where no keyring runs.
QString passwordsForThisRunMessage();

} // namespace core::passwords
