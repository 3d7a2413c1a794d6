/*
 * Keeps passwords in the desktop keyring through QtKeychain, with a memory layer for this process
 * in front of it. Every public call goes through secretStore(), one static RunMemoryStore that
 * forwards to the installed store and falls back to its own hash for secrets that store refused or
 * lacks. QtKeychainSecretStore runs each QtKeychain job synchronously in run() and records in
 * m_state whether the keyring answered, so that once the keyring is judged missing, calls return
 * at once. setSecretStore() swaps the installed store and empties the memory layer; secretOrAsk()
 * reads first and asks the user only when the read gives nothing.
 */
#include "platform/SecretStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Every key of this program is stored in the keyring under this one service name.
const QString kService = u"korvex-shop"_s;
// A key no one writes: reading it tells whether the keyring answers at all.
const QString kProbeKey = u"availability-probe"_s;

// error starts as OtherError, so a job cut off by the timeout never reads as success; finished
// tells the two cases apart.
struct Outcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs one keyring job and waits for it, at most `timeout`. The job deletes
// itself when it ends, also when that happens after we stopped waiting; the
// connection dies with the local loop, so a late answer touches nothing here.
Outcome run(QKeychain::Job *job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    Outcome outcome;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        outcome.finished = true;
        outcome.error = done->error();
        // Only a read job carries text; for write and delete jobs text stays empty.
        if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome.text = reader->textData();
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    // If finished arrives during start(), outcome.finished is already true and the loop is
    // skipped; entering exec() then would wait out the whole timeout.
    job->start();
    // The keyring may take a moment (it may ask the user to unlock it); the
    // windows keep painting, but no click reaches them meanwhile.
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

// Answers that mean there is no keyring to talk to: not worth asking again.
bool meansNoKeyring(const Outcome &outcome)
{
    // Other errors, such as a refused access, leave the state as it was, so the next call asks the
    // keyring again.
    return !outcome.finished || outcome.error == QKeychain::NoBackendAvailable ||
           outcome.error == QKeychain::NotImplemented;
}

// Holds the store given to setSecretStore(); null until one is installed or inner() builds the
// default.
std::unique_ptr<SecretStore> &installedStore()
{
    static std::unique_ptr<SecretStore> store;
    return store;
}

// The installed store with this run's memory behind it (see secretStore()).
class RunMemoryStore : public SecretStore
{
public:
    // Answers for the installed store alone: memory kept for this run never makes this true.
    bool isAvailable() override { return inner().isAvailable(); }

    // The installed store wins. Example: after write("Shop7/Password", "x") is refused, the
    // keyring has nothing and "x" comes from m_typed.
    std::optional<QString> read(const QString &key) override
    {
        if (std::optional<QString> kept = inner().read(key))
            return kept;
        const auto it = m_typed.constFind(key);
        if (it == m_typed.cend())
            return std::nullopt;
        return *it;
    }

    bool write(const QString &key, const QString &secret) override
    {
        // The installed store now holds the secret, so the copy in memory is dropped.
        if (inner().write(key, secret)) {
            m_typed.remove(key);
            return true;
        }
        m_typed.insert(key, secret);
        return false;
    }

    bool remove(const QString &key) override
    {
        // Memory is emptied first, so the key stops answering from memory even when the installed
        // store fails; the result reports only that store.
        m_typed.remove(key);
        return inner().remove(key);
    }

    void keep(const QString &key, const QString &secret) { m_typed.insert(key, secret); }
    void forget(const QString &key) { m_typed.remove(key); }
    void clear() { m_typed.clear(); }

private:
    // Looks up installedStore() on every call instead of caching it, so setSecretStore() takes
    // effect at once.
    static SecretStore &inner()
    {
        std::unique_ptr<SecretStore> &store = installedStore();
        if (!store)
            store = std::make_unique<QtKeychainSecretStore>();
        return *store;
    }

    // Secrets kept only for this run, by key; never handed to any store.
    QHash<QString, QString> m_typed;
};

RunMemoryStore &runMemoryStore()
{
    static RunMemoryStore store;
    return store;
}

} // namespace

QtKeychainSecretStore::QtKeychainSecretStore(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

bool QtKeychainSecretStore::isAvailable()
{
    // After one decisive answer, the cached state replies without starting a job.
    if (m_state != State::Unknown)
        return m_state == State::Available;
    // EntryNotFound is the expected answer to the probe and proves that the keyring works.
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(kProbeKey);
    const Outcome outcome = run(job, m_timeout);
    if (outcome.finished &&
        (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)) {
        m_state = State::Available;
        return true;
    }
    if (meansNoKeyring(outcome))
        m_state = State::Unavailable;
    return false;
}

std::optional<QString> QtKeychainSecretStore::read(const QString &key)
{
    if (m_state == State::Unavailable)
        return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    const Outcome outcome = run(job, m_timeout);
    if (meansNoKeyring(outcome)) {
        m_state = State::Unavailable;
        return std::nullopt;
    }
    // A missing entry still shows that the keyring answered.
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
        m_state = State::Available;
    // Any other error gives nothing and leaves the state unchanged.
    if (outcome.error != QKeychain::NoError)
        return std::nullopt;
    return outcome.text;
}

bool QtKeychainSecretStore::write(const QString &key, const QString &secret)
{
    if (m_state == State::Unavailable)
        return false;
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    const Outcome outcome = run(job, m_timeout);
    if (meansNoKeyring(outcome)) {
        m_state = State::Unavailable;
        return false;
    }
    if (outcome.error == QKeychain::NoError)
        m_state = State::Available;
    return outcome.error == QKeychain::NoError;
}

bool QtKeychainSecretStore::remove(const QString &key)
{
    if (m_state == State::Unavailable)
        return false;
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    const Outcome outcome = run(job, m_timeout);
    if (meansNoKeyring(outcome)) {
        m_state = State::Unavailable;
        return false;
    }
    // A missing key counts as removed, but unlike read() it does not mark the keyring available.
    return outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
}

std::optional<QString> MemorySecretStore::read(const QString &key)
{
    if (!m_available)
        return std::nullopt;
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.cend())
        return std::nullopt;
    return *it;
}

bool MemorySecretStore::write(const QString &key, const QString &secret)
{
    if (!m_available)
        return false;
    m_secrets.insert(key, secret);
    return true;
}

bool MemorySecretStore::remove(const QString &key)
{
    if (!m_available)
        return false;
    // Removing a missing key also returns true.
    m_secrets.remove(key);
    return true;
}

SecretStore &secretStore()
{
    return runMemoryStore();
}

void setSecretStore(std::unique_ptr<SecretStore> store)
{
    // With nullptr, inner() later builds a fresh QtKeychainSecretStore whose state is Unknown
    // again.
    installedStore() = std::move(store);
    // Secrets typed under the previous store must not answer reads through the new one.
    runMemoryStore().clear();
}

void keepForThisRun(const QString &key, const QString &secret)
{
    runMemoryStore().keep(key, secret);
}

void forgetForThisRun(const QString &key)
{
    runMemoryStore().forget(key);
}

std::optional<QString> secretOrAsk(const SecretQuestion &question, const SecretAsker &ask)
{
    // Reads through the memory layer, so a password typed earlier in this run answers without a
    // question.
    if (std::optional<QString> known = secretStore().read(question.key))
        return known;
    if (!ask)
        return std::nullopt;
    std::optional<QString> typed = ask(question);
    // Cancel keeps nothing, so the next call asks again; a typed answer lives only in memory,
    // never in the installed store.
    if (typed)
        keepForThisRun(question.key, *typed);
    return typed;
}

} // namespace platform
