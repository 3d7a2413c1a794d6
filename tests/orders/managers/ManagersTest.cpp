// The managers and their passwords: the dialog's checks, the duplicate rule,
// references that fit the column and are never mistaken for a password, and
// a shop that never holds a password.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "core/shopdb/ManagerPasswords.h"
#include "orders/managers/Managers.h"
#include "platform/Failure.h"
#include "platform/SecretStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using namespace core::passwords;
using namespace orders::managers;

namespace {

// A store that can be switched off halfway, as a keyring that gets locked.
class SwitchableStore : public platform::MemorySecretStore
{
public:
    // Turning available off makes writes fail and reads return nothing. writes counts every write
    // attempt, refused ones included.
    bool available = true;
    int writes = 0;
    bool isAvailable() override { return available; }
    bool write(const QString &key, const QString &secret) override
    {
        ++writes;
        return available && MemorySecretStore::write(key, secret);
    }
    std::optional<QString> read(const QString &key) override
    {
        return available ? MemorySecretStore::read(key) : std::nullopt;
    }
};

class ManagersTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // The shop folder's path is kept so the last test can scan its files after closing the
        // database.
        shop = newShop();
        db = open(shop);
    }
    void TearDown() override
    {
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    ManagerFields manager(const QString &login, const QString &password, const QString &name = u"Ирина"_s)
    {
        ManagerFields fields;
        fields.name = name;
        fields.login = login;
        fields.password = password;
        return fields;
    }
    QString storedPass(qint64 id)
    {
        return scalar(db, u"SELECT pass FROM manager WHERE id = ?"_s, {id}).toString();
    }
    // Returns the Failure's message, or an empty string when the work succeeds; other exception
    // types pass through.
    QString refusalOf(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const platform::Failure &failure) {
            return failure.message();
        }
        return {};
    }
    QString shop;
    QSqlDatabase db;
    SwitchableStore store;
};

// The admin check is an exact comparison: "Admin" and "admin " pass. It is made before the
// empty-password check, as is the empty-login check.
TEST(ManagerFieldsCheck, RefusesInOrderAndComparesAdminExactly)
{
    struct Case
    {
        QString login;
        QString password;
        QString refusal;
    };
    const QString admin = u"Поле логин не может иметь значение \"admin\"!"_s;
    const QString noLogin = u"Поле логин не может быть пустым!"_s;
    const QString noPassword = u"Поле пароль не может быть пустым!"_s;
    const Case cases[] = {
        {u"admin"_s, u"x"_s, admin},   {u"admin"_s, u""_s, admin},   {u"Admin"_s, u"x"_s, u""_s},
        {u"admin "_s, u"x"_s, u""_s},  {u""_s, u""_s, noLogin},      {u"ivan"_s, u""_s, noPassword},
        {u"иван"_s, u"пароль"_s, u""_s},
    };
    for (const Case &c : cases) {
        ManagerFields fields;
        fields.login = c.login;
        fields.password = c.password;
        EXPECT_EQ(managerFieldsRefusal(fields), c.refusal) << c.login.toStdString();
    }
}

// Two hundred fresh references must be distinct and at most 20 characters. Strings of that length,
// the bare "~mp:" prefix and the prefix followed by non-matching text are not taken as references.
TEST(ManagerPasswordReference, FitsTheColumnAndIsNeverAPlainPassword)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString reference = newPasswordReference();
        EXPECT_LE(reference.size(), 20);
        EXPECT_TRUE(isPasswordReference(reference)) << reference.toStdString();
        seen.insert(reference);
    }
    EXPECT_EQ(seen.size(), 200);
    for (const QString &plain : {u"abcdefghij0123456789"_s, u"ABCDEFGHIJKLMNOPQRST"_s, u"~mp:abcdefghijklmnop"_s,
                                 u"~mp:ABCDEFGHIJKLMNO1"_s, u"~mp:ABCDEFGHIJKLMNOPQ"_s, u"~mp:"_s, u""_s}) {
        EXPECT_FALSE(isPasswordReference(plain)) << plain.toStdString();
    }
}

TEST_F(ManagersTest, PlainPasswordsOfAnOlderShopMoveIntoTheStore)
{
    // Twenty characters, as long as a reference: still a password.
    const QString twenty = u"abcdefghij0123456789"_s;
    ASSERT_TRUE(exec(db, u"INSERT INTO manager (id, name, login, pass, pos) VALUES (1, 'A', 'a', ?, 1), "
                         u"(2, 'B', 'b', 'Пароль№2', 2), (3, 'C', 'c', '', 3)"_s,
                     {twenty}));
    // Only the two non-empty passwords move; manager 3's empty pass stays empty and is not
    // counted.
    EXPECT_EQ(movePlainPasswords(db, store), 2);
    for (const auto &[id, password] : {std::pair{1, twenty}, std::pair{2, u"Пароль№2"_s}}) {
        const QString reference = storedPass(id);
        EXPECT_TRUE(isPasswordReference(reference)) << reference.toStdString();
        EXPECT_EQ(store.read(managerSecretKey(reference)), password);
    }
    EXPECT_EQ(storedPass(3), u""_s);
    // Done once: the references stay.
    const QString first = storedPass(1);
    // A second run finds only references and moves nothing, leaving the first reference in place.
    EXPECT_EQ(movePlainPasswords(db, store), 0);
    EXPECT_EQ(storedPass(1), first);
    EXPECT_THAT(managersWithoutPassword(db, store), testing::IsEmpty());
}

TEST_F(ManagersTest, AStoreThatCannotTakeThePasswordsLeavesTheShopAsItWas)
{
    ASSERT_TRUE(exec(db, u"INSERT INTO manager (id, name, login, pass, pos) VALUES (1, 'A', 'a', 'one', 1)"_s));
    store.available = false;
    // Without a keyring a plain password stays: moved, it would not outlast the run.
    EXPECT_EQ(movePlainPasswords(db, store), 0);
    EXPECT_EQ(storedPass(1), u"one"_s);
    EXPECT_EQ(refusalOf([&] { storeManager(db, store, 0, manager(u"b"_s, u"two"_s)); }), storeUnavailableMessage());
    EXPECT_EQ(rowCount(db, u"manager"_s), 1);
}

// Where no keyring runs: a new password lasts for the run (from memory), an
// edit that leaves an unread password empty keeps the stored reference, and
// an older shop's plain password left unchanged stays as it is.
TEST_F(ManagersTest, WithoutAKeyringEditsWorkAndUnchangedPasswordsStay)
{
    // A process-wide in-memory store is installed for this test; the nullptr at its end resets the
    // global one.
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
    platform::SecretStore &runStore = platform::secretStore();
    // A fresh reference with no secret in this store makes readManager mark the password unread.
    const QString lost = newPasswordReference(); // its secret is on another machine
    ASSERT_TRUE(exec(db, u"INSERT INTO manager (id, name, login, pass, pos) VALUES (1, 'A', 'a', ?, 1), "
                         u"(2, 'B', 'b', 'plain', 2)"_s,
                     {lost}));

    ManagerFields unread = readManager(db, runStore, 1);
    ASSERT_TRUE(unread.passwordUnread);
    unread.name = u"Анна"_s;
    unread.emailFull = u"anna@example.com"_s;
    // Saving an unread, empty password leaves the stored reference untouched while other fields,
    // such as the name, still change.
    EXPECT_EQ(refusalOf([&] { storeManager(db, runStore, 1, unread); }), QString());
    EXPECT_EQ(storedPass(1), lost);
    EXPECT_EQ(scalar(db, u"SELECT name FROM manager WHERE id = 1"_s).toString(), u"Анна"_s);

    ManagerFields plain = readManager(db, runStore, 2);
    // A plain pass column is read back as the password itself, and saving it unchanged keeps it
    // plain.
    EXPECT_EQ(plain.password, u"plain"_s);
    plain.name = u"Борис"_s;
    storeManager(db, runStore, 2, plain);
    EXPECT_EQ(storedPass(2), u"plain"_s);

    const qint64 added = storeManager(db, runStore, 0, manager(u"c"_s, u"новый"_s));
    EXPECT_TRUE(isPasswordReference(storedPass(added)));
    EXPECT_EQ(readManager(db, runStore, added).password, u"новый"_s);
    unread = readManager(db, runStore, 1);
    unread.password = u"введен"_s;
    storeManager(db, runStore, 1, unread);
    // Typing a password for the unread manager replaces the old reference with one that resolves
    // in this store.
    EXPECT_NE(storedPass(1), lost);
    EXPECT_EQ(readManager(db, runStore, 1).password, u"введен"_s);
    platform::setSecretStore(nullptr);
}

// A duplicate needs both login and password to match another manager, compared case-sensitively.
// Saving a manager over itself is never a duplicate. A refusal or an edit must leave the row count
// unchanged.
TEST_F(ManagersTest, SameLoginNeedsAnotherPassword)
{
    const qint64 first = storeManager(db, store, 0, manager(u"ivan"_s, u"один"_s));
    struct Case
    {
        qint64 id;
        QString login;
        QString password;
        bool refused;
    };
    const Case cases[] = {
        {0, u"ivan"_s, u"два"_s, false},  // same login, another password
        {0, u"ivan"_s, u"один"_s, true},  // both the same
        {0, u"Ivan"_s, u"один"_s, false}, // logins compare case-sensitively
        {0, u"ivan"_s, u"ОДИН"_s, false}, // and so do passwords
        {first, u"ivan"_s, u"один"_s, false}, // the manager itself, unchanged
        {first, u"ivan"_s, u"два"_s, true},   // another manager's pair
    };
    for (const Case &c : cases) {
        const qsizetype before = rowCount(db, u"manager"_s);
        const QString refusal = refusalOf([&] { storeManager(db, store, c.id, manager(c.login, c.password)); });
        EXPECT_EQ(refusal, c.refused ? duplicateManagerMessage() : QString())
            << c.login.toStdString() << " " << c.password.toStdString();
        if (c.refused || c.id > 0) {
            EXPECT_EQ(rowCount(db, u"manager"_s), before);
        }
    }
}

TEST_F(ManagersTest, ANewPasswordGetsANewReferenceAndTheOldSecretGoes)
{
    ManagerFields fields = manager(u"ivan"_s, u"старый"_s);
    fields.charsetShort = u"UTF-8"_s; // typed, not offered: stored as typed
    // A typed charset is stored verbatim, and a new manager's pos equals the manager_pos value in
    // the "values" table.
    const qint64 id = storeManager(db, store, 0, fields);
    const QString first = storedPass(id);
    EXPECT_EQ(scalar(db, u"SELECT charset_short FROM manager WHERE id = ?"_s, {id}), u"UTF-8"_s);
    EXPECT_EQ(scalar(db, u"SELECT pos FROM manager WHERE id = ?"_s, {id}).toInt(),
              scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name = 'manager_pos'"_s).toInt());

    // Unchanged: the same reference, nothing written.
    const int writes = store.writes;
    fields.name = u"Иван Петров"_s;
    EXPECT_EQ(storeManager(db, store, id, fields), id);
    EXPECT_EQ(storedPass(id), first);
    EXPECT_EQ(store.writes, writes);
    EXPECT_EQ(readManager(db, store, id).password, u"старый"_s);

    // A changed password gets a new reference, and the old reference's secret is removed.
    fields.password = u"новый"_s;
    storeManager(db, store, id, fields);
    const QString second = storedPass(id);
    EXPECT_NE(second, first);
    EXPECT_EQ(store.read(managerSecretKey(second)), u"новый"_s);
    EXPECT_FALSE(store.read(managerSecretKey(first)));

    // Deleting the manager also removes its secret.
    deleteManagers(db, store, {id});
    EXPECT_EQ(rowCount(db, u"manager"_s), 0);
    EXPECT_FALSE(store.read(managerSecretKey(second)));
}

TEST_F(ManagersTest, AReferenceWithoutItsSecretIsReportedByName)
{
    const qint64 id = storeManager(db, store, 0, manager(u"ivan"_s, u"пароль"_s, u"Иван"_s));
    storeManager(db, store, 0, manager(u"olga"_s, u"пароль2"_s, u""_s));
    store.remove(managerSecretKey(storedPass(id)));
    store.remove(managerSecretKey(scalar(db, u"SELECT pass FROM manager WHERE login = 'olga'"_s).toString()));
    // Managers are listed by name, or by login when the name is empty. Preparing the upload
    // refuses with the same list in missingPasswordsMessage.
    EXPECT_EQ(managersWithoutPassword(db, store), (QStringList{u"Иван"_s, u"olga"_s}));
    EXPECT_EQ(refusalOf([&] { preparePasswordsForUpload(db, store, u"Лавка"_s, {}); }),
              missingPasswordsMessage({u"Иван"_s, u"olga"_s}));
    // The dialog then shows no password, marked unread: left empty, it stays.
    const ManagerFields unread = readManager(db, store, id);
    EXPECT_EQ(unread.password, QString());
    EXPECT_TRUE(unread.passwordUnread);
    EXPECT_EQ(managerFieldsRefusal(unread), QString());
}

TEST_F(ManagersTest, TheShopFolderNeverHoldsThePassword)
{
    const QString password = u"Тайна№9"_s;
    const qint64 id = storeManager(db, store, 0, manager(u"ivan"_s, password));
    ManagerFields fields = readManager(db, store, id);
    // The new password contains the old one, so the scan below also shows that the new one is
    // absent as plain text.
    fields.password = password + u'!';
    storeManager(db, store, id, fields);
    db.close();
    const QList<QByteArray> forms{password.toUtf8(), QByteArray("\xD2\xE0\xE9\xED\xE0", 5)};
    // Every file under the shop folder is read after the database is closed, hidden ones and
    // subfolders included. read > 0 proves the scan found files at all.
    QDirIterator files(shop, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ++read;
        for (const QByteArray &form : forms)
            EXPECT_FALSE(bytes.contains(form)) << file.fileName().toStdString();
    }
    EXPECT_GT(read, 0);
}

} // namespace
