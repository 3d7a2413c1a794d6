#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Where passwords live: the desktop keyring, never a plain file.
//
// Keys name a secret within this system, such as "Shop7/Password".
// Contract of every store:
// - isAvailable() tells whether secrets can be kept at all. When it is false,
//   write() returns false, read() gives nothing and nothing is written
//   anywhere else instead (secretStore() then keeps the secret in this
//   process's memory, see below).
// - read() gives nothing for a missing key and on any error.
// - write() and remove() return true on success; removing a missing key
//   succeeds (the secret is gone either way).
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual bool isAvailable() = 0;
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual bool write(const QString &key, const QString &secret) = 0;
    virtual bool remove(const QString &key) = 0;
};

// The desktop keyring (Secret Service or KWallet) through QtKeychain, under
// the service name "korvex-shop". Each call waits for the keyring in a local
// event loop, at most `timeout`; a keyring that does not answer in time, or
// answers that it has no back end, counts as unavailable for the rest of the
// process, so a missing keyring costs one wait, not one per call. The wait is
// long enough for the user to unlock a locked keyring in the prompt it shows
// (a missing keyring answers at once, so only a hung one costs the whole wait).
// The library's plain-file fallback is switched off.
class QtKeychainSecretStore : public SecretStore
{
public:
    explicit QtKeychainSecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    bool isAvailable() override;
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    bool remove(const QString &key) override;

private:
    enum class State { Unknown, Available, Unavailable };
    std::chrono::milliseconds m_timeout;
    State m_state = State::Unknown;
};

// Secrets in memory, for tests. A store built unavailable behaves as a
// machine without a keyring.
class MemorySecretStore : public SecretStore
{
public:
    explicit MemorySecretStore(bool available = true) : m_available(available) {}

    bool isAvailable() override { return m_available; }
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    bool remove(const QString &key) override;

private:
    bool m_available;
    QHash<QString, QString> m_secrets;
};

// The store of this process: the one installed last, or a QtKeychainSecretStore
// made on first use, seen through this run's memory. Where no keyring runs
// (containers, remote sessions, minimal desktops) a password the user typed
// must still serve until the program ends, and never land in a file: a
// write() the installed store refuses keeps the secret in memory for this run
// (write() still returns false, so the caller can say the password lasts
// only until exit), read() answers from that memory when the installed store
// has nothing, and remove() forgets both.
SecretStore &secretStore();
// Installs a store (tests install a MemorySecretStore); nullptr goes back to
// the default keyring store. This run's memory is emptied with it.
void setSecretStore(std::unique_ptr<SecretStore> store);

// Keeps a secret in this run's memory only (a password typed in answer to a
// question, which no store is asked to keep).
void keepForThisRun(const QString &key, const QString &secret);
// Forgets what this run's memory keeps under `key` (a password the storefront
// refused), leaving the installed store as it is.
void forgetForThisRun(const QString &key);

// A password the program needs and asks the user for when it cannot read it.
// `key` is its secret store key; `whose` names the shop, profile or manager;
// `purpose` says what it is for ("для отправки данных на сервер").
struct SecretQuestion
{
    QString key;
    QString whose;
    QString purpose;
};
// Shows the question and gives what the user typed, nothing on Cancel.
using SecretAsker = std::function<std::optional<QString>(const SecretQuestion &)>;

// The secret under question.key from secretStore(); when it cannot be read,
// asks through `ask` (no asker: nothing), keeps the answer for this run, so
// the question comes once per run, and gives it. Nothing: not at hand.
std::optional<QString> secretOrAsk(const SecretQuestion &question, const SecretAsker &ask);

} // namespace platform
