#include "platform/SingleInstance.h"

#include "platform/Paths.h"

#include <QLockFile>

using namespace Qt::StringLiterals;

namespace platform {

SingleInstance::SingleInstance(const QString &name) : m_path(Paths::runtimeDir() + u'/' + name + u".lock"_s)
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // A program holds this lock for hours; its age says nothing. Only a lock
    // whose owner process is gone counts as stale, which QLockFile checks by
    // the process id written in the file.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    if (m_lock->isLocked())
        return true;
    // With a zero wait QLockFile still looks at a lock it finds: when the
    // process named in it has ended, it removes the file and takes the lock.
    return m_lock->tryLock(0);
}

bool SingleInstance::isLocked() const
{
    return m_lock->isLocked();
}

void SingleInstance::release()
{
    m_lock->unlock();
}

QString SingleInstance::lockFilePath() const
{
    return m_path;
}

} // namespace platform
