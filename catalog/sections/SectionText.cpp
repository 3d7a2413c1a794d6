/*
 * Reads and writes a section's free text as a UTF-8 file at the path from sectionTextPath. A
 * missing file and an empty text mean the same thing: reading a missing file gives an empty text,
 * and writing an empty text deletes the file.
 */
#include "catalog/sections/SectionText.h"

#include "catalog/sections/SectionPages.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace catalog {

QString readSectionText(const QString &shopFolder, qint64 topicId)
{
    const QString path = sectionTextPath(shopFolder, topicId);
    // A missing file is no error; it reads as an empty text.
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Failure(u"Не удалось прочитать файл \"%1\": %2"_s.arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // The three UTF-8 byte-order-mark bytes are stripped so they do not become a U+FEFF at the
    // start of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

void writeSectionText(const QString &shopFolder, qint64 topicId, const QString &stored)
{
    const QString path = sectionTextPath(shopFolder, topicId);
    if (stored.isEmpty()) {
        // Only a file that exists and then fails to delete is an error.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw platform::Failure(u"Не удалось удалить файл \"%1\"."_s.arg(path));
        return;
    }
    // A shop copied without its "Files" folder still takes the text.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit. A short write
    // or a failed commit leaves the previous file in place.
    QSaveFile file(path);
    const QByteArray bytes = stored.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !platform::commitSaveFile(file))
        throw platform::Failure(u"Не удалось записать файл \"%1\": %2"_s.arg(path, file.errorString()));
}

} // namespace catalog
