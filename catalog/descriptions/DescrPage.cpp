#include "catalog/descriptions/DescrPage.h"

#include "core/htmltext/HtmlTexts.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

QString pagePath(const QString &shopDir, qint64 goodsId)
{
    return shopDir + u"/Files/apendix"_s + QString::number(goodsId) + u".htm"_s;
}

QByteArray pageBytes(const QString &page)
{
    // Line ends are made on the UTF-8 bytes in one pass: CR and LF never occur
    // inside a multi-byte sequence, and a page is too big to copy four times.
    const QByteArray utf8 = page.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 16 + 2);
    const char *p = utf8.constData();
    const char *const end = p + utf8.size();
    while (p < end) {
        const char *stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        out.append(p, stop - p);
        if (stop == end)
            break;
        out.append("\r\n", 2);
        p = stop + ((*stop == '\r' && stop + 1 < end && stop[1] == '\n') ? 2 : 1);
    }
    if (!out.isEmpty() && !out.endsWith('\n'))
        out.append("\r\n", 2);
    return out;
}

void writePage(const QString &path, const QString &page)
{
    writePageBytes(path, pageBytes(page));
}

namespace {

QByteArray partName(const QByteArray &target)
{
    return target + ".part";
}

platform::Failure cannotWrite(const QString &path)
{
    return platform::Failure(u"Не удается записать файл \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
}

} // namespace

void writePagePart(const QString &path, const QByteArray &bytes)
{
    // One program writes a shop's pages at a time (the shop is locked), so a
    // fixed name beside the page serves as the new file. Plain system calls:
    // a run writes a page for every goods it changes.
    const QByteArray part = partName(QFile::encodeName(path));
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw cannotWrite(path);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            ok = false;
            break;
        }
        data += done;
        left -= done;
    }
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        ::unlink(part.constData());
        throw cannotWrite(path);
    }
}

void placePagePart(const QString &path)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray part = partName(target);
    if (std::rename(part.constData(), target.constData()) != 0) {
        ::unlink(part.constData());
        throw cannotWrite(path);
    }
}

void dropPagePart(const QString &path)
{
    ::unlink(partName(QFile::encodeName(path)).constData());
}

void writePageBytes(const QString &path, const QByteArray &bytes)
{
    // A new file beside the old one, renamed over it: the upload never sees a
    // half-written page, and a crash leaves the old page or the new one. No
    // sync to disk: a page is made again from its document, and a sync per
    // page would cost more than the pages of a whole batch run.
    writePagePart(path, bytes);
    placePagePart(path);
}

void writeGoodsPage(const QString &shopDir, qint64 goodsId, const QString &page)
{
    writePage(pagePath(shopDir, goodsId), page);
}

QString infoMark()
{
    return u"<font color=\"red\">&lt;-- Здесь будет таблица характеристик --&gt;</font>"_s;
}

QString previewPage(const QString &shopDir, const QString &page)
{
    const QString framePath = shopDir + u"/Templates/Preview.htm"_s;
    QFile frame(framePath);
    if (!frame.open(QIODevice::ReadOnly))
        throw platform::Failure(u"Не удается открыть файл \"%1\"."_s.arg(QDir::toNativeSeparators(framePath)));
    QString text = core::htmltext::decodeImportedFile(frame.readAll());
    QFile css(shopDir + u"/HTMLStyle.css"_s);
    const QString style = css.open(QIODevice::ReadOnly) ? core::htmltext::decodeImportedFile(css.readAll()) : QString();
    text.replace(u"{STYLE}"_s, style);
    text.replace(u"{MAIN}"_s, page);
    text.replace(u"{INFO}"_s, infoMark());
    return text;
}

} // namespace catalog::descriptions
