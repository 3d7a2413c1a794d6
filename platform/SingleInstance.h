#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// A named guard that only one running program of the user holds at a time
// (the programs' named mutexes). It is a lock file named name + ".lock" in
// Paths::runtimeDir().
//
// Contract:
// - tryLock() returns true when this guard holds the lock (also when it held
//   it already) and false at once, without waiting, when another guard holds
//   it: another process, or another guard object in this same process.
// - A lock left behind by a process that has ended does not block: it is
//   removed and taken over. A lock held by a live process is never taken over,
//   however long it has been held.
// - The lock is released when the guard is destroyed (or by release()); a
//   crash leaves a file that the next start treats as above.
class SingleInstance
{
public:
    // The name must be usable as a file name ("KorvexShopMutex").
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    bool tryLock();
    bool isLocked() const;
    void release();

    QString lockFilePath() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};

} // namespace platform
