#pragma once

// The storefront's lock around a long exchange (the catalogue upload, the
// server backup and restore): while locked, the storefront answers other
// requests with its shop-locked reply, so its visitors never see a half-loaded
// catalogue. A lock that is never lifted keeps the shop closed, so once
// "LOCK_SHOP" succeeded, "UNLOCK_SHOP" goes out on every way out of the scope:
// the normal end, a failed request, an exception, an abort.

#include "core/channel/SendRequest.h"

namespace publishing {

class ServerLock
{
public:
    ServerLock(core::channel::SendRequest send, QString scriptPath);
    ~ServerLock();
    ServerLock(const ServerLock &) = delete;
    ServerLock &operator=(const ServerLock &) = delete;

    // Sends "LOCK_SHOP"; true when the storefront locked the shop. The channel
    // has already told the user of a failure.
    bool lock();
    // Sends "UNLOCK_SHOP" when the shop is locked by this guard; true when it
    // was unlocked (or was not locked). Done at most once.
    bool unlock();
    bool isLocked() const { return m_locked; }

private:
    core::channel::SendRequest m_send;
    QString m_scriptPath;
    bool m_locked = false;
};

} // namespace publishing
