/*
 * Reads, checks, saves and deletes manager rows, resolving passwords through core::passwords and a
 * SecretStore. storeManager decides before touching the row whether to keep the stored pass value
 * or to write the password under a fresh reference. It then updates or inserts the row in one
 * transaction. If that fails it removes the new secret; after a commit it removes the old one.
 * deleteManagers collects references while deleting rows and removes their secrets only after the
 * commit.
 */
#include "orders/managers/Managers.h"

#include "core/shopdb/Counters.h"
#include "core/shopdb/ManagerPasswords.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/SecretStore.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace orders::managers {

QString managerListSql()
{
    return u"SELECT id, name, email_full, email_short, pos FROM manager ORDER BY pos, id"_s;
}

QString managerFieldsRefusal(const ManagerFields &fields)
{
    // Checked before emptiness, so the messages follow the dialog's order of checks.
    if (fields.login == u"admin"_s)
        return u"Поле логин не может иметь значение \"admin\"!"_s;
    if (fields.login.isEmpty())
        return u"Поле логин не может быть пустым!"_s;
    // An empty password passes when the stored one could not be read, since it then means
    // unchanged.
    if (fields.password.isEmpty() && !fields.passwordUnread)
        return u"Поле пароль не может быть пустым!"_s;
    return {};
}

ManagerFields readManager(const QSqlDatabase &db, platform::SecretStore &store, qint64 id)
{
    QSqlQuery row = core::db::runSql(db,
                                     u"SELECT name, login, pass, email_full, email_short, charset_full, "
                                     u"charset_short FROM manager WHERE id = ?"_s,
                                     {id});
    ManagerFields fields;
    // A missing row gives default fields: empty text with both charsets at Windows-1251.
    if (!row.next())
        return fields;
    fields.name = row.value(0).toString();
    fields.login = row.value(1).toString();
    const std::optional<QString> password = core::passwords::passwordOf(store, row.value(2).toString());
    fields.password = password.value_or(QString());
    // Set when passwordOf returns nothing, that is, when a reference's secret cannot be read.
    fields.passwordUnread = !password;
    fields.emailFull = row.value(3).toString();
    fields.emailShort = row.value(4).toString();
    fields.charsetFull = row.value(5).toString();
    fields.charsetShort = row.value(6).toString();
    return fields;
}

qint64 storeManager(const QSqlDatabase &db, platform::SecretStore &store, qint64 id, const ManagerFields &fields)
{
    QString oldStored;
    // A new manager (id 0 or less) has no old value, so oldStored stays empty.
    if (id > 0) {
        QSqlQuery old = core::db::runSql(db, u"SELECT pass FROM manager WHERE id = ?"_s, {id});
        if (old.next())
            oldStored = old.value(0).toString();
    }
    // Unread and left empty means the user did not touch the password.
    const bool untouched = fields.passwordUnread && fields.password.isEmpty();
    // The same login with the same password, among the other managers.
    if (!untouched) {
        // The login is cut to 20 characters, as it would be stored. The id condition excludes this
        // manager, and for id 0 it covers everyone. Passwords that cannot be read give nothing and
        // never match.
        QSqlQuery namesakes = core::db::runSql(db, u"SELECT pass FROM manager WHERE login = ? AND id <> ?"_s,
                                               {fields.login.left(20), id});
        while (namesakes.next()) {
            if (core::passwords::passwordOf(store, namesakes.value(0).toString()) == fields.password)
                throw platform::Failure(duplicateManagerMessage());
        }
    }
    // An unchanged password keeps what the row holds, so the upload sees no
    // change; an older shop's plain password stays plain while no keyring
    // could keep it past this run.
    const bool oldIsReference = core::passwords::isPasswordReference(oldStored);
    // Keeps the row's value in three cases: an untouched password; an old reference whose secret
    // equals the new password; or an old plain password unchanged while the store is unavailable.
    // For example, an old reference whose secret is "abc" and a typed "abc" keep the reference, so
    // nothing is written.
    const bool keep =
        untouched ||
        (oldIsReference && store.read(core::passwords::managerSecretKey(oldStored)) == fields.password) ||
        (!oldIsReference && !oldStored.isEmpty() && oldStored == fields.password && !store.isAvailable());
    const QString reference = keep ? oldStored : core::passwords::newPasswordReference();
    // A refused write is accepted when the store still gives the password back. Otherwise the
    // throw comes before any row has changed.
    if (!keep && !store.write(core::passwords::managerSecretKey(reference), fields.password) &&
        store.read(core::passwords::managerSecretKey(reference)) != fields.password)
        throw platform::Failure(core::passwords::storeUnavailableMessage());
    // Only an old reference has a secret to remove later; a plain or empty old value has none.
    const QString oldReference = oldIsReference ? oldStored : QString();

    // Each text is cut to its column width; the password is represented only by the reference.
    const QVariantList values{
        fields.name.left(50),        fields.login.left(20),      reference,
        fields.emailFull.left(75),   fields.emailShort.left(75), fields.charsetFull.left(20),
        fields.charsetShort.left(20)};
    try {
        core::db::Transaction transaction(db);
        bool stored = false;
        if (id > 0) {
            QVariantList bound = values;
            bound.append(id);
            stored = core::db::runSql(db,
                                      u"UPDATE manager SET name = ?, login = ?, pass = ?, email_full = ?, "
                                      u"email_short = ?, charset_full = ?, charset_short = ? WHERE id = ?"_s,
                                      bound)
                         .numRowsAffected() > 0;
        }
        // Also reached when an UPDATE touches no row, and in that case the manager is inserted
        // instead.
        if (!stored) {
            QVariantList bound = values;
            // A new manager takes the next manager_pos counter value, which places it by pos in
            // the list.
            bound.append(core::db::nextCounter(db, u"manager_pos"_s));
            id = core::db::runSql(db,
                                  u"INSERT INTO manager (name, login, pass, email_full, email_short, "
                                  u"charset_full, charset_short, pos) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                  bound)
                     .lastInsertId()
                     .toLongLong();
        }
        transaction.commit();
    } catch (...) {
        // A new secret is removed when its row was never committed; a kept value had no new
        // secret.
        if (!keep)
            store.remove(core::passwords::managerSecretKey(reference));
        throw;
    }
    // Only now is the old secret no longer referred to.
    if (!keep && core::passwords::isPasswordReference(oldReference))
        store.remove(core::passwords::managerSecretKey(oldReference));
    return id;
}

QString duplicateManagerMessage()
{
    return u"Менеджер с таким логином и паролем уже существует!"_s;
}

void deleteManagers(const QSqlDatabase &db, platform::SecretStore &store, const QList<qint64> &ids)
{
    // An empty list opens no transaction and touches no secret.
    if (ids.isEmpty())
        return;
    QStringList references;
    {
        core::db::Transaction transaction(db);
        QSqlQuery read = core::db::prepare(db, u"SELECT pass FROM manager WHERE id = ?"_s);
        QSqlQuery remove = core::db::prepare(db, u"DELETE FROM manager WHERE id = ?"_s);
        for (const qint64 id : ids) {
            read.bindValue(0, id);
            core::db::execPrepared(read);
            // Only references are collected, because a plain password has no secret in the store.
            if (read.next() && core::passwords::isPasswordReference(read.value(0).toString()))
                references.append(read.value(0).toString());
            // Releasing the read result before the next id lets the same prepared query be
            // executed again.
            read.finish();
            remove.bindValue(0, id);
            core::db::execPrepared(remove);
        }
        transaction.commit();
    }
    // Secrets are removed only after the commit, so a failed delete leaves them for the rows that
    // still exist.
    for (const QString &reference : std::as_const(references))
        store.remove(core::passwords::managerSecretKey(reference));
}

} // namespace orders::managers
