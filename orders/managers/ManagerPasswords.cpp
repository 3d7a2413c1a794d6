/*
 * Keeps manager passwords out of the manager table by storing a random reference in pass and the
 * secret in a SecretStore. newPasswordReference makes references and isPasswordReference
 * recognizes them. movePlainPasswords migrates plain values: it writes every secret first, then
 * rewrites the rows in one transaction, and removes the secrets it wrote if any step fails.
 * managersWithoutPassword lists references with no readable secret, and preparePasswordsForUpload
 * runs the move and then that check.
 */
#include "orders/managers/ManagerPasswords.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/SecretStore.h"

#include <QRandomGenerator>
#include <QSqlQuery>

#include <array>

using namespace Qt::StringLiterals;

namespace orders::managers {

namespace {

constexpr char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

bool isBase32(QChar c)
{
    // Accepts exactly the characters of kBase32; lowercase letters and the digits 0, 1, 8 and 9
    // are rejected.
    return (c >= u'A' && c <= u'Z') || (c >= u'2' && c <= u'7');
}

// Removes secrets written for a change that did not go through.
void forgetSecrets(platform::SecretStore &store, const QStringList &references)
{
    for (const QString &reference : references)
        store.remove(managerSecretKey(reference));
}

} // namespace

QString newPasswordReference()
{
    // 10 bytes = 80 bits = 16 characters of 5 bits.
    std::array<quint32, 3> words{};
    // Three words give 12 random bytes, of which only the first 10 are used.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    quint8 bytes[10];
    for (int i = 0; i < 10; ++i)
        bytes[i] = quint8(words[size_t(i / 4)] >> (8 * (i % 4)));
    QString reference = kReferenceMarker.toString();
    quint32 buffer = 0;
    int bits = 0;
    // Each byte adds 8 bits, and every complete 5-bit group is emitted from the top. The first
    // byte yields one character with 3 bits left; the second yields two characters with 1 bit
    // left. 80 bits end with none left over.
    for (quint8 byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            reference += QLatin1Char(kBase32[(buffer >> (bits - 5)) & 31u]);
            bits -= 5;
        }
    }
    return reference;
}

bool isPasswordReference(const QString &stored)
{
    // Length exactly 20 means the 4-character marker plus 16 characters.
    if (stored.size() != kReferenceLength || !stored.startsWith(kReferenceMarker))
        return false;
    for (qsizetype i = kReferenceMarker.size(); i < stored.size(); ++i) {
        if (!isBase32(stored.at(i)))
            return false;
    }
    return true;
}

QString managerSecretKey(const QString &reference)
{
    return u"Managers/"_s + reference;
}

std::optional<QString> passwordOf(platform::SecretStore &store, const QString &stored)
{
    // Anything that is not a reference, including an empty value, counts as the plain password
    // itself.
    if (!isPasswordReference(stored))
        return stored;
    return store.read(managerSecretKey(stored));
}

int movePlainPasswords(const QSqlDatabase &db, platform::SecretStore &store)
{
    struct Plain
    {
        qint64 id;
        QString password;
    };
    QList<Plain> plain;
    // Rows with an empty or NULL pass hold nothing to move.
    QSqlQuery rows = core::db::runSql(db, u"SELECT id, pass FROM manager WHERE COALESCE(pass, '') <> ''"_s);
    while (rows.next()) {
        const QString stored = rows.value(1).toString();
        if (!isPasswordReference(stored))
            plain.append({rows.value(0).toLongLong(), stored});
    }
    if (plain.isEmpty())
        return 0;
    // Availability is checked only once there is something to move.
    if (!store.isAvailable())
        throw platform::Failure(storeUnavailableMessage());
    QStringList written;
    // All secrets are written before any row changes. A failed write removes the ones already
    // written.
    for (const Plain &row : std::as_const(plain)) {
        const QString reference = newPasswordReference();
        if (!store.write(managerSecretKey(reference), row.password)) {
            forgetSecrets(store, written);
            throw platform::Failure(storeUnavailableMessage());
        }
        written.append(reference);
    }
    try {
        core::db::Transaction transaction(db);
        // The extra pass = ? condition leaves a row alone if its value changed after it was read.
        QSqlQuery update = core::db::prepare(db, u"UPDATE manager SET pass = ? WHERE id = ? AND pass = ?"_s);
        for (qsizetype i = 0; i < plain.size(); ++i) {
            // written and plain share indexes, because both grow in the same loop.
            update.bindValue(0, written.at(i));
            update.bindValue(1, plain.at(i).id);
            update.bindValue(2, plain.at(i).password);
            core::db::execPrepared(update);
        }
        transaction.commit();
    } catch (...) {
        // Any failure in the transaction removes every secret written for this move, then
        // rethrows.
        forgetSecrets(store, written);
        throw;
    }
    return int(plain.size());
}

QStringList managersWithoutPassword(const QSqlDatabase &db, platform::SecretStore &store)
{
    QStringList missing;
    QSqlQuery rows = core::db::runSql(db, u"SELECT name, login, pass FROM manager ORDER BY pos, id"_s);
    // The store is asked only when there is a reference to look up.
    std::optional<bool> available;
    while (rows.next()) {
        const QString stored = rows.value(2).toString();
        if (!isPasswordReference(stored))
            continue;
        if (!available)
            available = store.isAvailable();
        // An unavailable store makes every referenced manager count as missing.
        if (*available && store.read(managerSecretKey(stored)))
            continue;
        const QString name = rows.value(0).toString().trimmed();
        // The name is trimmed; a blank name falls back to the login.
        missing.append(name.isEmpty() ? rows.value(1).toString() : name);
    }
    return missing;
}

void preparePasswordsForUpload(const QSqlDatabase &db, platform::SecretStore &store)
{
    // Moving first means passwords just moved are counted as present by the check below.
    movePlainPasswords(db, store);
    const QStringList missing = managersWithoutPassword(db, store);
    if (!missing.isEmpty())
        throw platform::Failure(missingPasswordsMessage(missing));
}

QString storeUnavailableMessage()
{
    return u"Хранилище паролей недоступно. Пароли менеджеров хранятся только в нем, поэтому изменения не "
           u"сохранены."_s;
}

QString missingPasswordsMessage(const QStringList &managers)
{
    return u"Пароли менеджеров не найдены в хранилище паролей: %1. Введите их пароли заново в окне "
           u"\"Менеджеры магазина\" и повторите отправку данных."_s.arg(managers.join(u", "_s));
}

} // namespace orders::managers
