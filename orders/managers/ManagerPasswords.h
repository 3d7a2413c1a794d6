#pragma once

// Where the managers' passwords live. A password is never kept in the shop:
// it sits in the secret store (platform/SecretStore.h) under a random
// reference, and `manager`.`pass` holds that reference. The reference fits the
// column (20 characters): a 4-character marker and 16 characters of base32,
// 80 bits from the system's random generator. The marker tells a reference
// from the plain password a shop made by an earlier version holds; such a
// password is moved into the store (and replaced by a new reference) when the
// managers window opens or an upload starts.
//
// The upload sends the storefront the passwords themselves: it replaces each
// reference by its secret only in what it sends, so packet files and
// snapshots keep the references. A shop copied to another machine has
// references without secrets there; the upload stops before it locks the
// storefront and names the managers whose passwords must be typed again
// (once per manager).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class SecretStore;
}

namespace orders::managers {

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
// reference, in one transaction; returns how many were moved. Nothing to move
// leaves the store untouched. A store that is unavailable or refuses a write
// throws platform::Failure (storeUnavailableMessage()) and changes nothing:
// secrets already written for the move are removed again.
int movePlainPasswords(const QSqlDatabase &db, platform::SecretStore &store);

// The managers (by name, else login) whose reference has no secret in the
// store, in list order.
QStringList managersWithoutPassword(const QSqlDatabase &db, platform::SecretStore &store);

// What the upload does at its start: moves plain passwords, then throws
// platform::Failure (missingPasswordsMessage) when a manager's password is
// not at hand.
void preparePasswordsForUpload(const QSqlDatabase &db, platform::SecretStore &store);

QString storeUnavailableMessage();
QString missingPasswordsMessage(const QStringList &managers);

} // namespace orders::managers
