#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace platform {

// Where passwords live: the desktop keyring, never a plain file.
//
// Keys name a secret within this system, such as "Shop7/Password".
// Contract of every store:
// - isAvailable() tells whether secrets can be kept at all. When it is false,
//   write() returns false, read() gives nothing and nothing is written
//   anywhere else instead.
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
// made on first use.
SecretStore &secretStore();
// Installs a store (tests install a MemorySecretStore); nullptr goes back to
// the default keyring store.
void setSecretStore(std::unique_ptr<SecretStore> store);

} // namespace platform
