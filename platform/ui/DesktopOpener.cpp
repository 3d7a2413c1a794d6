#include "platform/ui/DesktopOpener.h"

#include <QDesktopServices>

namespace platform {

namespace {

std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> current;
    return current;
}

} // namespace

bool openWithDesktop(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setDesktopOpener(std::function<bool(const QUrl &)> replacement)
{
    opener() = std::move(replacement);
}

bool isPlainMailAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address) {
        if (c == u'?' || c == u'&' || c == u'%' || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool openMailTo(const QString &address)
{
    if (!isPlainMailAddress(address))
        return false;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    return openWithDesktop(url);
}

bool isWebPageAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool openWebPage(const QString &address)
{
    if (!isWebPageAddress(address))
        return false;
    return openWithDesktop(QUrl(address.trimmed(), QUrl::StrictMode));
}

} // namespace platform
