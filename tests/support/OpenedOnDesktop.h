#pragma once

// While one lives, what the program hands to the desktop (a link to the
// site, the support page, a folder) is recorded instead of opened, as every
// test that clicks such a command needs.

#include "platform/ui/DesktopOpener.h"

#include <QStringList>
#include <QUrl>

namespace testsupport {

class OpenedOnDesktop
{
public:
    OpenedOnDesktop()
    {
        platform::setDesktopOpener([this](const QUrl &url) {
            m_opened.append(url.toString());
            return m_opens;
        });
    }
    ~OpenedOnDesktop() { platform::setDesktopOpener({}); }
    OpenedOnDesktop(const OpenedOnDesktop &) = delete;
    OpenedOnDesktop &operator=(const OpenedOnDesktop &) = delete;

    const QStringList &opened() const { return m_opened; }
    // Whether the desktop opens what it is handed from now on; false stands
    // for a machine with no browser or file manager.
    void setOpens(bool opens) { m_opens = opens; }

private:
    QStringList m_opened;
    bool m_opens = true;
};

} // namespace testsupport
