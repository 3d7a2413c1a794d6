#pragma once

// The shop's managers (`manager`, an ordered list by `pos`): the people who
// process orders with the order desk program, which signs in to the
// storefront with a manager's login and password. Passwords live in the
// secret store (core/shopdb/ManagerPasswords.h).
//
// Kept true here: no two managers have both the same login and the same
// password (exact, case-sensitive comparison); a login is never empty and
// never exactly "admin", a password never empty.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace platform {
class SecretStore;
}

namespace orders::managers {

struct ManagerFields
{
    QString name;      // 50 characters
    QString login;     // 20
    QString password;  // the password itself, never stored in the shop
    QString emailFull; // 75
    QString emailShort;
    QString charsetFull = QStringLiteral("Windows-1251"); // 20
    QString charsetShort = QStringLiteral("Windows-1251");
    // The stored password could not be read (no keyring runs): `password` is
    // shown empty, and left empty it means "unchanged".
    bool passwordUnread = false;
};

// The grid's statement: id, name, email_full, email_short, pos by `pos`; key `id`.
QString managerListSql();

// The dialog's checks in their order; the first failing one's message, empty
// when the fields pass. "admin" is refused exactly as written: the storefront
// keeps that login for the shop's owner and compares logins case-sensitively,
// so "Admin" or "admin " are other logins there.
QString managerFieldsRefusal(const ManagerFields &fields);

// The manager `id` with its password from the store (empty and marked
// passwordUnread when it cannot be read).
ManagerFields readManager(const QSqlDatabase &db, platform::SecretStore &store, qint64 id);

// Adds (id 0) or updates the manager `id`. An unchanged password keeps what
// the row holds (its reference, or an older shop's plain password where no
// keyring could take it); a changed one gets a new reference, and the old
// secret is removed once the row is committed. A secret the store cannot
// keep but can still give back for this run (secretStore()'s memory) is
// accepted. Throws platform::Failure with the message the user sees, storing
// nothing: the store neither keeps nor gives back the password
// (core::passwords::storeUnavailableMessage()), or another manager has this login and this
// password (duplicateManagerMessage(); passwords that cannot be read are not
// compared). The texts are cut to their columns. Returns the manager's id.
qint64 storeManager(const QSqlDatabase &db, platform::SecretStore &store, qint64 id, const ManagerFields &fields);
QString duplicateManagerMessage(); // "Менеджер с таким логином и паролем уже существует!"

// Deletes the managers in one transaction, then their secrets.
void deleteManagers(const QSqlDatabase &db, platform::SecretStore &store, const QList<qint64> &ids);

} // namespace orders::managers
