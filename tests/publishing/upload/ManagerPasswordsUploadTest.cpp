// The upload and the managers' passwords: the storefront receives the
// password, while no file of the shop or of the user, and neither log pane,
// ever holds it; a password that is not at hand stops the run before the
// storefront is locked.
#include "tests/core/channel/QtPrinters.h"
#include "tests/publishing/upload/PlanFixture.h"

#include "core/shopdb/ManagerPasswords.h"
#include "core/shopdb/ShopDatabase.h"
#include "orders/managers/Managers.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/Win1251.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace publishing::upload;
using namespace core::passwords;
using namespace orders::managers;

namespace {

// The password mixes non-ASCII text with XML-special characters. The search below looks for both
// its UTF-8 and its Win1251 bytes.
const QString kPassword = u"Секрет№4<&2"_s;

class ManagerPasswordsUpload : public uploadtest::PlanTest
{
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        // The store object goes to the process-wide setting. The fixture keeps only a raw pointer
        // to it, and TearDown clears the setting.
        auto store = std::make_unique<platform::MemorySecretStore>();
        m_store = store.get();
        platform::setSecretStore(std::move(store));
        // The folder as the program makes it for a shop.
        QFile::setPermissions(QDir(m_shop).filePath(u"Tables"_s),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QObject::connect(m_channel.get(), &core::channel::RequestChannel::logLine,
                         [this](const QString &line) { m_log << line; });
        // Traffic reporting is switched on so the traffic signal fires and m_traffic collects
        // every byte exchanged.
        m_channel->setTrafficWanted([] { return true; });
        QObject::connect(m_channel.get(), &core::channel::RequestChannel::traffic,
                         [this](bool, const QByteArray &bytes) { m_traffic += bytes; });
    }
    void TearDown() override
    {
        PlanTest::TearDown();
        platform::setSecretStore(nullptr);
    }

    // The manager rows the storefront holds: login -> pass.
    QMap<QString, QString> storefrontManagers()
    {
        const QJsonObject tables = QJsonDocument::fromJson(standIn().control("GET", "store/tables")).object();
        const QJsonObject manager = tables.value(u"manager"_s).toObject();
        const QJsonArray columns = manager.value(u"columns"_s).toArray();
        const auto at = [&](const QString &name) {
            for (qsizetype i = 0; i < columns.size(); ++i) {
                if (columns.at(i).toString() == name)
                    return i;
            }
            return qsizetype(-1);
        };
        QMap<QString, QString> rows;
        for (const QJsonValue &row : manager.value(u"rows"_s).toArray())
            rows.insert(row.toArray().at(at(u"login"_s)).toString(), row.toArray().at(at(u"pass"_s)).toString());
        return rows;
    }

    // The files under `folder` that hold the bytes of the password.
    QStringList filesHoldingPassword(const QString &folder)
    {
        const QList<QByteArray> forms{kPassword.toUtf8(), platform::Win1251::encode(kPassword)};
        QStringList found;
        // The search covers hidden and system files in every subfolder, and skips files it cannot
        // open.
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            for (const QByteArray &form : forms) {
                if (bytes.contains(form))
                    found << file.fileName();
            }
        }
        return found;
    }

    QStringList commands()
    {
        QStringList sent;
        // Each request's "command" part, read as Latin-1, gives the sequence of commands the run
        // sent.
        for (const testsupport::RecordedRequest &request : standIn().requests()) {
            if (const testsupport::RecordedPart *command = request.part("command"))
                sent << QString::fromLatin1(command->content);
        }
        return sent;
    }

    ManagerFields manager(const QString &login, const QString &password)
    {
        ManagerFields fields;
        fields.name = u"Ирина"_s;
        fields.login = login;
        fields.password = password;
        return fields;
    }

    platform::MemorySecretStore *m_store = nullptr;
    QStringList m_log;
    QByteArray m_traffic;
};

TEST_F(ManagerPasswordsUpload, TheStorefrontGetsThePasswordAndNoFileOrPaneHoldsIt)
{
    // Storing with id 0 adds a manager. The returned id is used below to read and rewrite the same
    // row.
    const qint64 id = storeManager(m_db, *m_store, 0, manager(u"irina"_s, u"первый"_s));
    uploadtest::RunResult first = run(LoadType::Full);
    ASSERT_FALSE(first.aborted) << first.messages.join(u'\n').toStdString();
    EXPECT_EQ(storefrontManagers().value(u"irina"_s), u"первый"_s);

    // A new password reaches the storefront with the changes only.
    ManagerFields fields = readManager(m_db, *m_store, id);
    fields.password = kPassword;
    storeManager(m_db, *m_store, id, fields);
    m_log.clear();
    m_traffic.clear();
    const uploadtest::RunResult second = run(LoadType::Update);
    ASSERT_FALSE(second.aborted) << second.messages.join(u'\n').toStdString();
    EXPECT_EQ(storefrontManagers().value(u"irina"_s), kPassword);
    // The log does show the instructions step, so the absence of the password in it below is a
    // real check.
    EXPECT_TRUE(m_log.join(u'\n').contains(u"DO_INSTRUCTIONS"_s));

    // The shop keeps the reference, in its table and its snapshot.
    EXPECT_TRUE(isPasswordReference(dbtest::scalar(m_db, u"SELECT pass FROM manager"_s).toString()));
    EXPECT_THAT(filesHoldingPassword(m_shop), testing::IsEmpty());
    EXPECT_THAT(filesHoldingPassword(platform::Paths::userDir()), testing::IsEmpty());
    EXPECT_THAT(filesHoldingPassword(platform::Paths::userTempDir()), testing::IsEmpty());
    for (const QByteArray &form : {kPassword.toUtf8(), platform::Win1251::encode(kPassword)}) {
        EXPECT_FALSE(m_log.join(u'\n').toUtf8().contains(form));
        EXPECT_FALSE(m_traffic.contains(form));
    }
    // Non-empty traffic makes sure the check that the traffic holds no password bytes tested
    // something.
    EXPECT_FALSE(m_traffic.isEmpty());

    // The shop's database and its journal stay the owner's alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString tables = QDir(m_shop).filePath(u"Tables"_s);
    EXPECT_EQ(QFileInfo(tables).permissions() & others, QFileDevice::Permissions());
    int databaseFiles = 0;
    for (const QFileInfo &file : QDir(tables).entryInfoList(QDir::Files | QDir::Hidden)) {
        EXPECT_EQ(file.permissions() & others, QFileDevice::Permissions()) << file.fileName().toStdString();
        // Database files must not be executable even by the owner. At least one file named
        // shop.db... must be there.
        EXPECT_FALSE(file.permissions() & QFileDevice::ExeOwner) << file.fileName().toStdString();
        databaseFiles += file.fileName().startsWith(u"shop.db"_s) ? 1 : 0;
    }
    EXPECT_GE(databaseFiles, 1);
}

TEST_F(ManagerPasswordsUpload, APlainPasswordOfAnOlderShopIsMovedAtTheStartAndSent)
{
    // An older shop keeps the plain password in the table. The run moves it into the store, leaves
    // a reference in its place and still sends the plain value.
    const QString twenty = u"abcdefghij0123456789"_s;
    ASSERT_TRUE(dbtest::exec(m_db, u"INSERT INTO manager (id, name, login, pass, pos) VALUES (1, 'Ольга', 'olga', ?, 1)"_s,
                             {twenty}));
    const uploadtest::RunResult result = run(LoadType::Full);
    ASSERT_FALSE(result.aborted) << result.messages.join(u'\n').toStdString();
    const QString stored = dbtest::scalar(m_db, u"SELECT pass FROM manager"_s).toString();
    EXPECT_TRUE(isPasswordReference(stored));
    EXPECT_EQ(m_store->read(managerSecretKey(stored)), twenty);
    EXPECT_EQ(storefrontManagers().value(u"olga"_s), twenty);
}

TEST_F(ManagerPasswordsUpload, AMissingSecretStopsTheRunBeforeTheLock)
{
    storeManager(m_db, *m_store, 0, manager(u"irina"_s, kPassword));
    const uploadtest::RunResult full = run(LoadType::Full);
    ASSERT_FALSE(full.aborted) << full.messages.join(u'\n').toStdString();
    // The shop moved to another machine: the reference is there, the secret is not.
    m_store->remove(managerSecretKey(dbtest::scalar(m_db, u"SELECT pass FROM manager"_s).toString()));
    standIn().reset();
    const uploadtest::RunResult stopped = run(LoadType::Update);
    EXPECT_TRUE(stopped.aborted);
    // The run aborts with the message naming the manager whose secret is gone, before the
    // storefront is locked or sent any instructions.
    EXPECT_TRUE(stopped.messages.contains(u"error: "_s + missingPasswordsMessage({u"Ирина"_s})))
        << stopped.messages.join(u'\n').toStdString();
    EXPECT_FALSE(commands().contains(u"LOCK_SHOP"_s)) << commands().join(u' ').toStdString();
    EXPECT_FALSE(commands().contains(u"DO_INSTRUCTIONS"_s));
}

TEST_F(ManagerPasswordsUpload, ASecretLostAfterThePacketsWereMadeStopsTheRunBeforeTheLock)
{
    storeManager(m_db, *m_store, 0, manager(u"irina"_s, kPassword));
    // Gone between the making of the packets and their sending.
    m_intercept = [this](const core::channel::Request &request) -> std::optional<core::channel::Reply> {
        if (request.fields.command == u"GET_DIR_FILES"_s)
            m_store->remove(managerSecretKey(dbtest::scalar(m_db, u"SELECT pass FROM manager"_s).toString()));
        return std::nullopt;
    };
    const uploadtest::RunResult stopped = run(LoadType::Full);
    EXPECT_TRUE(stopped.aborted);
    EXPECT_TRUE(stopped.messages.contains(u"error: "_s + missingPasswordsMessage({u"Ирина"_s})))
        << stopped.messages.join(u'\n').toStdString();
    EXPECT_FALSE(commands().contains(u"LOCK_SHOP"_s)) << commands().join(u' ').toStdString();
}

// Where no keyring runs: each manager's password is asked for once per
// program run, before anything is sent, and the typed one is what the
// storefront gets; an unanswered question stops the run before any request.
class ManagerPasswordsWithoutKeyring : public ManagerPasswordsUpload
{
protected:
    void SetUp() override
    {
        ManagerPasswordsUpload::SetUp();
        // A store made with false stands for a machine without a keyring and replaces the one set
        // up by the base fixture.
        platform::setSecretStore(std::make_unique<platform::MemorySecretStore>(false));
        // Two managers whose secrets this machine does not have.
        ASSERT_TRUE(dbtest::exec(m_db,
                                 u"INSERT INTO manager (id, name, login, pass, pos) VALUES "
                                 u"(1, 'Ирина', 'irina', ?, 1), (2, '', 'olga', ?, 2)"_s,
                                 {newPasswordReference(), newPasswordReference()}));
        // The asker records each question and hands out the prepared answers in order. When they
        // run out it returns nullopt, which counts as a cancel.
        m_prepare = [this](UploadPlan &plan) {
            plan.setPasswordAsker(u"Чайная лавка"_s, [this](const platform::SecretQuestion &question) {
                m_questions.append(question);
                return m_answers.isEmpty() ? std::nullopt : std::optional<QString>(m_answers.takeFirst());
            });
        };
    }

    QList<platform::SecretQuestion> m_questions;
    QStringList m_answers;
};

TEST_F(ManagerPasswordsWithoutKeyring, EachManagerIsAskedOnceAndTheTypedPasswordIsSent)
{
    m_answers = {u"первый"_s, kPassword};
    const uploadtest::RunResult first = run(LoadType::Full);
    ASSERT_FALSE(first.aborted) << first.messages.join(u'\n').toStdString();
    // One question per manager, in row order. The second manager has no name, so its question
    // shows the login.
    ASSERT_EQ(m_questions.size(), 2);
    EXPECT_EQ(m_questions[0].whose, u"Магазин \"Чайная лавка\", менеджер \"Ирина\""_s);
    EXPECT_EQ(m_questions[1].whose, u"Магазин \"Чайная лавка\", менеджер \"olga\""_s);
    EXPECT_EQ(storefrontManagers().value(u"irina"_s), u"первый"_s);
    EXPECT_EQ(storefrontManagers().value(u"olga"_s), kPassword);

    // The same run of the program: nothing asked again.
    const uploadtest::RunResult second = run(LoadType::Full);
    ASSERT_FALSE(second.aborted) << second.messages.join(u'\n').toStdString();
    EXPECT_EQ(m_questions.size(), 2);
    EXPECT_EQ(storefrontManagers().value(u"olga"_s), kPassword);
    EXPECT_THAT(filesHoldingPassword(m_shop), testing::IsEmpty());
    EXPECT_THAT(filesHoldingPassword(platform::Paths::userDir()), testing::IsEmpty());
}

TEST_F(ManagerPasswordsWithoutKeyring, CancelStopsTheRunBeforeAnyRequest)
{
    // The second manager gets nullopt, so the run stops naming that manager by its login, and no
    // request at all is sent.
    m_answers = {u"первый"_s}; // the second question is cancelled
    const uploadtest::RunResult stopped = run(LoadType::Full);
    EXPECT_TRUE(stopped.aborted);
    EXPECT_EQ(m_questions.size(), 2);
    EXPECT_TRUE(stopped.messages.contains(u"error: "_s + missingPasswordsMessage({u"olga"_s})))
        << stopped.messages.join(u'\n').toStdString();
    EXPECT_THAT(commands(), testing::IsEmpty());
}

TEST_F(ManagerPasswordsWithoutKeyring, AnOlderShopsPlainPasswordStaysAndIsSentAsItIs)
{
    // A plain password is neither moved nor asked for without a keyring. It stays in the table as
    // it is, no store-unavailable message appears, and it is sent unchanged.
    ASSERT_TRUE(dbtest::exec(m_db, u"DELETE FROM manager"_s));
    ASSERT_TRUE(dbtest::exec(m_db, u"INSERT INTO manager (id, name, login, pass, pos) VALUES (1, 'Ольга', 'olga', 'plain1', 1)"_s));
    const uploadtest::RunResult result = run(LoadType::Full);
    ASSERT_FALSE(result.aborted) << result.messages.join(u'\n').toStdString();
    EXPECT_FALSE(result.messages.join(u'\n').contains(storeUnavailableMessage()))
        << result.messages.join(u'\n').toStdString();
    EXPECT_TRUE(m_questions.isEmpty());
    // Moved into this run's memory only, it would be lost at exit.
    EXPECT_EQ(dbtest::scalar(m_db, u"SELECT pass FROM manager"_s).toString(), u"plain1"_s);
    EXPECT_EQ(storefrontManagers().value(u"olga"_s), u"plain1"_s);
}

} // namespace
