/*
 * Keeps managers' passwords out of the shop by storing each one in the secret store under a random
 * reference. newPasswordReference draws 80 random bits and writes them as base32 after the marker,
 * and isPasswordReference tells such a value from a plain password. movePlainPasswords writes
 * every plain password into the store before it touches the table, then swaps in the references in
 * one transaction, and removes the secrets it wrote if anything fails. preparePasswordsForUpload
 * runs that move, then asks for every reference whose secret cannot be read.
 */
#include "core/shopdb/ManagerPasswords.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/SecretStore.h"

#include <QRandomGenerator>
#include <QSqlQuery>

#include <array>

using namespace Qt::StringLiterals;

namespace core::passwords {

namespace {

// The 32 symbols of base32; each 5-bit group of the random bits picks one.
constexpr char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

bool isBase32(QChar c)
{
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
    // Three 32-bit words give 96 bits, of which only the low 16 bits of the third word are used:
    // byte i is bits 8*(i%4) and up of word i/4.
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    quint8 bytes[10];
    for (int i = 0; i < 10; ++i)
        bytes[i] = quint8(words[size_t(i / 4)] >> (8 * (i % 4)));
    QString reference = kReferenceMarker.toString();
    // Bits are shifted in from the right and read from the top of the `bits` still pending; older
    // bits that overflow the 32-bit buffer have already been emitted. For example, a first byte of
    // 0xFF leaves bits at 8, emits (0xFF >> 3) & 31 = 31, that is '7', and keeps 3 bits pending.
    // The 80 bits make exactly 16 characters, with nothing left over.
    quint32 buffer = 0;
    int bits = 0;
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
    // A stored value is a reference only if it has exactly 20 characters: the 4 of the marker and
    // then 16 that are all base32.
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
    // Anything that is not a reference, including an empty value, is itself the password.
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
    // Rows with a null or empty pass have nothing to move.
    QSqlQuery rows = core::db::runSql(db, u"SELECT id, pass FROM manager WHERE COALESCE(pass, '') <> ''"_s);
    while (rows.next()) {
        const QString stored = rows.value(1).toString();
        if (!isPasswordReference(stored))
            plain.append({rows.value(0).toLongLong(), stored});
    }
    // Without a keyring a plain password stays where it is: moved into this
    // run's memory only, it would be lost at exit.
    if (plain.isEmpty() || !store.isAvailable())
        return 0;
    QStringList written;
    for (const Plain &row : std::as_const(plain)) {
        const QString reference = newPasswordReference();
        // All secrets are written before the table changes, so a refused write leaves the table
        // untouched and only the secrets written so far need removing.
        if (!store.write(managerSecretKey(reference), row.password)) {
            forgetSecrets(store, written);
            throw platform::Failure(storeUnavailableMessage());
        }
        written.append(reference);
    }
    try {
        core::db::Transaction transaction(db);
        // The `pass = ?` condition changes a row only while it still holds the password that was
        // read.
        QSqlQuery update = core::db::prepare(db, u"UPDATE manager SET pass = ? WHERE id = ? AND pass = ?"_s);
        for (qsizetype i = 0; i < plain.size(); ++i) {
            update.bindValue(0, written.at(i));
            update.bindValue(1, plain.at(i).id);
            update.bindValue(2, plain.at(i).password);
            core::db::execPrepared(update);
        }
        transaction.commit();
    } catch (...) {
        forgetSecrets(store, written);
        throw;
    }
    return int(plain.size());
}

namespace {

struct Unread
{
    QString name; // the name, else the login
    QString reference;
};

// The managers whose reference has no readable secret, in list order.
QList<Unread> managersWithUnreadPassword(const QSqlDatabase &db, platform::SecretStore &store)
{
    QList<Unread> missing;
    // Sorting by pos and then id gives the managers' list order.
    QSqlQuery rows = core::db::runSql(db, u"SELECT name, login, pass FROM manager ORDER BY pos, id"_s);
    while (rows.next()) {
        const QString stored = rows.value(2).toString();
        // Plain passwords and references whose secret can be read are skipped.
        if (!isPasswordReference(stored) || store.read(managerSecretKey(stored)))
            continue;
        const QString name = rows.value(0).toString().trimmed();
        // A name made only of blanks counts as missing, and the login is used instead.
        missing.append({name.isEmpty() ? rows.value(1).toString() : name, stored});
    }
    return missing;
}

} // namespace

QStringList managersWithoutPassword(const QSqlDatabase &db, platform::SecretStore &store)
{
    QStringList names;
    for (const Unread &manager : managersWithUnreadPassword(db, store))
        names.append(manager.name);
    return names;
}

void preparePasswordsForUpload(const QSqlDatabase &db, platform::SecretStore &store, const QString &shopName,
                               const platform::SecretAsker &ask)
{
    movePlainPasswords(db, store);
    const QList<Unread> missing = managersWithUnreadPassword(db, store);
    for (qsizetype i = 0; i < missing.size(); ++i) {
        const platform::SecretQuestion question{
            managerSecretKey(missing.at(i).reference),
            u"Магазин \"%1\", менеджер \"%2\""_s.arg(shopName, missing.at(i).name),
            u"Пароль менеджера не найден в хранилище паролей. Введите его для отправки данных на сервер."_s};
        // Unread already: asked at once, and kept for the rest of the run.
        if (const std::optional<QString> typed = ask ? ask(question) : std::nullopt) {
            platform::keepForThisRun(question.key, *typed);
            continue;
        }
        // The unanswered manager and every later one, none of which has been asked yet.
        QStringList names;
        for (qsizetype j = i; j < missing.size(); ++j)
            names.append(missing.at(j).name);
        throw platform::Failure(missingPasswordsMessage(names));
    }
}

QString storeUnavailableMessage()
{
    return u"Хранилище паролей недоступно. Пароли менеджеров хранятся только в нем, поэтому изменения не "
           u"сохранены."_s;
}

QString passwordsForThisRunMessage()
{
    return u"Хранилище паролей недоступно: новые и измененные пароли менеджеров действуют до выхода из "
           u"программы. Без хранилища пароли нужно будет ввести заново при следующей отправке данных."_s;
}

QString missingPasswordsMessage(const QStringList &managers)
{
    return u"Пароли менеджеров не найдены в хранилище паролей: %1. Введите их пароли заново в окне "
           u"\"Менеджеры магазина\" и повторите отправку данных."_s.arg(managers.join(u", "_s));
}

} // namespace core::passwords
