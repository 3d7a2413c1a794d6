#include "publishing/ServerLock.h"

using namespace Qt::StringLiterals;

namespace publishing {

namespace {

core::channel::Request command(const QString &scriptPath, const QString &name)
{
    core::channel::Request request;
    request.scriptPath = scriptPath;
    request.fields.command = name;
    request.fields.dataFileType = u"application/msword"_s;
    return request;
}

} // namespace

ServerLock::ServerLock(core::channel::SendRequest send, QString scriptPath)
    : m_send(std::move(send)), m_scriptPath(std::move(scriptPath))
{
}

ServerLock::~ServerLock()
{
    // A destructor must not throw; a channel failure has been shown by the
    // channel itself, and nothing more can be done about it here.
    try {
        unlock();
    } catch (...) {
    }
}

bool ServerLock::lock()
{
    m_locked = m_send(command(m_scriptPath, u"LOCK_SHOP"_s)).ok();
    return m_locked;
}

bool ServerLock::unlock()
{
    if (!m_locked)
        return true;
    // Cleared first: a second attempt (the destructor after a failed unlock)
    // would only repeat the failure message.
    m_locked = false;
    return m_send(command(m_scriptPath, u"UNLOCK_SHOP"_s)).ok();
}

} // namespace publishing
