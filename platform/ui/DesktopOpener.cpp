/*
 * Sends every desktop open through openWithDesktop. That function calls a replaceable function
 * kept in a function-local static, and otherwise QDesktopServices::openUrl. openLocalFile and
 * openAddress turn a false result into a Failure whose text comes from notOpenedText or
 * addressNotOpenedText. openMailTo and openWebPage first check the text with isPlainMailAddress or
 * isWebPageAddress. When that check fails they return false without opening anything; if the check
 * passes and the desktop refuses, they still throw.
 */
#include "platform/ui/DesktopOpener.h"

#include "platform/Failure.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

std::function<bool(const QUrl &)> &opener()
{
    // Created on first use. An empty function, set by default or by setDesktopOpener, means the
    // desktop handles the address.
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

QString notOpenedText(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    // For a folder the message names the folder itself. For a file it names the file and,
    // separately, the folder that holds it.
    if (info.isDir())
        return u"Не удалось открыть папку \"%1\": не найдена программа для просмотра папок."_s.arg(
            QDir::toNativeSeparators(info.absoluteFilePath()));
    return u"Не удалось открыть файл \"%1\": не найдена программа для просмотра файлов этого типа.\n"
           u"Файл находится в папке \"%2\"."_s.arg(info.fileName(), folder);
}

void openLocalFile(const QString &path)
{
    if (!openWithDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        throw Failure(notOpenedText(path));
}

QString addressNotOpenedText(const QUrl &address)
{
    if (address.scheme().compare(u"mailto"_s, Qt::CaseInsensitive) == 0)
        return u"Не удалось написать письмо по адресу \"%1\": не найдена почтовая программа.\n"
               u"Скопируйте адрес из этого сообщения в свою почтовую программу."_s.arg(address.path());
    // A password in the address stays off the screen: the browser asks for it.
    return u"Не удалось открыть адрес \"%1\": не найдена программа для просмотра веб-страниц.\n"
           u"Скопируйте адрес из этого сообщения и откройте его в браузере."_s.arg(
               address.toDisplayString(QUrl::RemovePassword));
}

void openAddress(const QUrl &address)
{
    if (!openWithDesktop(address))
        throw Failure(addressNotOpenedText(address));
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
        // Rejects blanks and control characters as well as the three URL delimiters. No other
        // check of the address's form is made, so non-ASCII letters pass.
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
    openAddress(url);
    return true;
}

bool isWebPageAddress(const QString &address)
{
    // StrictMode rejects malformed text instead of repairing it. openWebPage parses the same
    // trimmed text in the same mode, so what is opened is what was checked.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool openWebPage(const QString &address)
{
    if (!isWebPageAddress(address))
        return false;
    openAddress(QUrl(address.trimmed(), QUrl::StrictMode));
    return true;
}

} // namespace platform
