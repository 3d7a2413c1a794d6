/*
 * Maps template server paths to note files and reads and writes those HTML notes. noteName turns a
 * server path into a relative name confined below the notes folder. noteReadPath prefers the
 * per-user copy over the data folder's, while noteWritePath always points at the per-user one.
 * readNote detects the charset from the HTML itself, and writeNote saves UTF-8 through QSaveFile
 * after creating any missing folders.
 */
#include "publishing/templates/TemplateNotes.h"

#include "platform/Paths.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace publishing::templates {

namespace {

QString folderIn(const QString &base)
{
    return base + u'/' + kNotesFolder;
}

} // namespace

std::optional<QString> noteName(const QString &serverPath, NoteOf kind)
{
    QString name = serverPath;
    name.replace(u'\\', u'/');
    // Example: "\catalog" becomes "/catalog", which holds none of the three extensions, so it
    // becomes "/catalog/index.htm". The test uses contains rather than endsWith, so a folder named
    // "a.js.old" is taken as a file.
    if (kind == NoteOf::TreeEntry && !name.contains(u".htm"_s) && !name.contains(u".js"_s)
        && !name.contains(u".css"_s))
        name += u"/index.htm"_s;
    // Server paths begin with "/": they name a place below "TemplHelp", never
    // the root of the disk; ".." steps may not climb out of it.
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    // cleanPath folds "a/../b" into "b" but keeps leading steps that climb out, so "a/../../x"
    // becomes "../x", which the next test rejects.
    name = QDir::cleanPath(name);
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.startsWith(u"../"_s)
        || QDir::isAbsolutePath(name) || name.endsWith(u'/'))
        return std::nullopt;
    return name;
}

QString noteReadPath(const QString &name)
{
    const QString own = noteWritePath(name);
    if (QFileInfo::exists(own))
        return own;
    return folderIn(platform::Paths::dataDir()) + u'/' + name;
}

QString noteWritePath(const QString &name)
{
    return folderIn(platform::Paths::userDir()) + u'/' + name;
}

std::optional<QString> readNote(const QString &name)
{
    QFile file(noteReadPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // decoderForHtml looks for a byte-order mark or a meta charset in the bytes; an invalid
    // decoder means it found none.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

bool writeNote(const QString &name, const QString &html)
{
    const QString path = noteWritePath(name);
    // mkpath also returns true when the folder already exists, so only a real failure to create it
    // stops the write.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(html.toUtf8());
    return platform::commitSaveFile(file);
}

} // namespace publishing::templates
