// Reading and extracting zip archives; writing is in Zip.cpp.
#include "platform/Zip.h"

#include "platform/SaveFile.h"
#include "platform/Win1251.h"
#include "platform/ZipDetail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <zip.h>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace platform::Zip {
using detail::errorText;
using detail::fail;
using detail::failWrite;

namespace {

QString label(const QString &path)
{
    return path.isEmpty() ? QString() : u" «"_s + QDir::toNativeSeparators(path) + u'»';
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Entry names come from three kinds of writers: ours and other modern ones
// (UTF-8, flagged), Linux tools (UTF-8, often not flagged) and the Windows peers
// (Windows-1251, not flagged). libzip would read an unflagged name as CP437.
QString decodeName(zip_t *archive, zip_uint64_t index)
{
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    const QByteArray bytes(raw);
    QString name;
    if (isAscii(bytes)) {
        name = QString::fromLatin1(bytes);
    } else {
        // In strict mode libzip converts every name from CP437 unless the archive
        // marks it as UTF-8; an unchanged name therefore carries the UTF-8 mark.
        const char *strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString asUtf8 = utf8(bytes);
        if ((strict && bytes == strict) || !utf8.hasError())
            name = asUtf8;
        else
            name = Win1251::decode(bytes);
    }
    name.replace(u'\\', u'/');
    return name;
}

// Feeds the entry's bytes to `sink` in blocks; Failure when the data is damaged
// (libzip checks the CRC at the end).
void streamEntry(zip_t *archive, zip_uint64_t index, const QString &name,
                 const std::function<void(const char *, qint64)> &sink)
{
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file)
        fail(u"Не удалось прочитать из архива файл "_s + name, errorText(zip_get_error(archive)));
    char block[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file, block, sizeof block);
        if (n == 0)
            break;
        if (n < 0) {
            const QString detail = errorText(zip_file_get_error(file));
            zip_fclose(file);
            fail(u"Архив повреждён, не удалось прочитать файл "_s + name, detail);
        }
        try {
            sink(block, n);
        } catch (...) {
            zip_fclose(file);
            throw;
        }
    }
    const int code = zip_fclose(file);
    if (code != 0)
        fail(u"Архив повреждён, не удалось прочитать файл "_s + name, errorText(code));
}

// What an extraction changed, so that a failure half-way can put the folder
// back as it was: the files it wrote, the files it replaced (moved aside until
// the extraction ends) and the folders it made.
class Undo
{
public:
    ~Undo() { keep(); }

    void makePath(const QString &path)
    {
        // The steps that do not exist yet are the ones this extraction makes.
        QStringList missing;
        for (QString step = QDir::cleanPath(path); !QFileInfo::exists(step); step = QFileInfo(step).path()) {
            missing.prepend(step);
            if (QFileInfo(step).path() == step)
                break;
        }
        if (!QDir().mkpath(path))
            failWrite(u"Не удалось создать папку"_s + label(path), QString());
        m_folders += missing;
    }

    // A file this extraction created.
    void written(const QString &target) { m_written.append(target); }

    // Called just before the entry's file is renamed over `target`.
    void aboutToReplace(const QString &target)
    {
        const QFileInfo existing(target);
        if (existing.isDir() && !existing.isSymLink())
            fail(u"Не удалось заменить папку"_s + label(target) + u" файлом"_s, QString());
        if (existing.exists() || existing.isSymLink()) {
            const QString aside = target + u".extract-old~"_s;
            QFile::remove(aside);
            if (!QFile::rename(target, aside))
                fail(u"Не удалось заменить файл"_s + label(target), QString());
            m_replaced.append({target, aside});
        } else {
            m_written.append(target);
        }
    }

    void rollBack()
    {
        for (const QString &file : std::as_const(m_written))
            QFile::remove(file);
        for (auto it = m_replaced.crbegin(); it != m_replaced.crend(); ++it) {
            QFile::remove(it->first);
            QFile::rename(it->second, it->first);
        }
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
            QDir().rmdir(*it);
        m_written.clear();
        m_replaced.clear();
        m_folders.clear();
    }

    void keep()
    {
        for (const auto &[target, aside] : std::as_const(m_replaced))
            QFile::remove(aside);
        m_replaced.clear();
    }

private:
    QStringList m_written;
    QList<std::pair<QString, QString>> m_replaced;
    QStringList m_folders;
};

} // namespace

QString safeRelativePath(const QString &name)
{
    QString normal = name;
    normal.replace(u'\\', u'/');
    if (normal.startsWith(u'/'))
        return {};
    QStringList steps;
    for (const QString &step : normal.split(u'/', Qt::SkipEmptyParts)) {
        if (step == "."_L1)
            continue;
        if (step == ".."_L1)
            return {};
        steps.append(step);
    }
    if (steps.isEmpty())
        return {};
    const QString &first = steps.first();
    if (first.size() >= 2 && first.at(1) == u':' && first.at(0).isLetter())
        return {};
    return steps.join(u'/');
}

Reader Reader::fromMemory(const QByteArray &archive)
{
    Reader reader;
    reader.m_bytes = archive;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(reader.m_bytes.constData(), zip_uint64_t(reader.m_bytes.size()), 0, &error);
    if (source)
        reader.m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!reader.m_zip) {
        const QString detail = errorText(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        fail(u"Не удалось открыть архив"_s, detail);
    }
    zip_error_fini(&error);
    reader.load();
    return reader;
}

Reader Reader::fromFile(const QString &archivePath)
{
    Reader reader;
    reader.m_label = label(archivePath);
    int code = 0;
    reader.m_zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!reader.m_zip)
        fail(u"Не удалось открыть архив"_s + reader.m_label, errorText(code));
    reader.load();
    return reader;
}

Reader::Reader(Reader &&other) noexcept
    : m_zip(std::exchange(other.m_zip, nullptr)), m_bytes(std::move(other.m_bytes)),
      m_label(std::move(other.m_label)), m_entries(std::move(other.m_entries)),
      m_index(std::move(other.m_index))
{
}

Reader &Reader::operator=(Reader &&other) noexcept
{
    if (this != &other) {
        if (m_zip)
            zip_discard(m_zip);
        m_zip = std::exchange(other.m_zip, nullptr);
        m_bytes = std::move(other.m_bytes); // the heap block libzip reads from moves along unchanged
        m_label = std::move(other.m_label);
        m_entries = std::move(other.m_entries);
        m_index = std::move(other.m_index);
    }
    return *this;
}

Reader::~Reader()
{
    if (m_zip)
        zip_discard(m_zip);
}

void Reader::load()
{
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    m_entries.reserve(qsizetype(count));
    m_index.reserve(qsizetype(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat) != 0)
            fail(u"Архив повреждён"_s + m_label, errorText(zip_get_error(m_zip)));
        EntryInfo info;
        info.name = decodeName(m_zip, zip_uint64_t(i));
        info.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        if (stat.valid & ZIP_STAT_MTIME)
            info.modified = QDateTime::fromSecsSinceEpoch(qint64(stat.mtime));
        info.isFolder = info.name.endsWith(u'/');
        if (!m_index.contains(info.name)) // of two entries with one name the first counts
            m_index.insert(info.name, i);
        m_entries.append(info);
    }
}

QByteArray Reader::readIndex(qint64 index, qint64 limit) const
{
    const EntryInfo &info = m_entries.at(qsizetype(index));
    const auto tooLarge = [&] {
        throw TooLarge(u"Файл "_s + info.name + u" в архиве"_s + m_label +
                       u" больше допустимых %1 байт"_s.arg(limit));
    };
    if (limit >= 0 && info.size > limit)
        tooLarge();
    QByteArray bytes;
    // The stated size is only a hint: a damaged or hostile archive may claim
    // anything, so the count below is what holds. Under a limit the stated
    // size is within it already, and memory is only taken as it is written.
    const qint64 ceiling = limit >= 0 ? limit : std::numeric_limits<qsizetype>::max();
    bytes.reserve(qsizetype(std::min<qint64>(info.size, limit >= 0 ? limit : 64 * 1024 * 1024)));
    streamEntry(m_zip, zip_uint64_t(index), info.name, [&](const char *data, qint64 size) {
        const qint64 needed = bytes.size() + size;
        if (needed > ceiling)
            tooLarge();
        // Grown toward the limit by hand: doubling would reach past it.
        if (needed > bytes.capacity())
            bytes.reserve(qsizetype(std::min(std::max<qint64>(needed, bytes.capacity() * 2), ceiling)));
        bytes.append(data, qsizetype(size));
    });
    return bytes;
}

QByteArray Reader::read(const QString &name) const
{
    return read(name, -1);
}

QByteArray Reader::read(const QString &name, qint64 limit) const
{
    const auto it = m_index.constFind(name);
    if (it == m_index.constEnd())
        fail(u"В архиве"_s + m_label + u" нет файла "_s + name, QString());
    return readIndex(it.value(), limit);
}

QList<Entry> Reader::readAll() const
{
    QList<Entry> all;
    all.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        all.append(Entry{m_entries.at(i).name, readIndex(i, -1), m_entries.at(i).modified});
    return all;
}

void Reader::verify(const Progress &progress) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        streamEntry(m_zip, zip_uint64_t(i), m_entries.at(i).name, [](const char *, qint64) {});
        report(progress, (i + 1) * 100 / m_entries.size(), 100);
    }
}

void Reader::extractTo(const QString &folder, const Progress &progress, Sync sync) const
{
    // Every name is checked before the first byte is written, so a hostile
    // archive changes nothing at all.
    QStringList paths;
    paths.reserve(m_entries.size());
    for (const EntryInfo &info : m_entries) {
        const QString path = safeRelativePath(info.name);
        if (path.isEmpty())
            fail(u"Архив"_s + m_label + u" содержит недопустимое имя файла: "_s + info.name, QString());
        paths.append(path);
    }
    // A file entry whose name is also a folder of other entries ("X/file", then
    // "X") cannot be both; whichever came last would set the other aside.
    QSet<QString> folders;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        for (qsizetype slash = paths.at(i).indexOf(u'/'); slash >= 0;
             slash = paths.at(i).indexOf(u'/', slash + 1))
            folders.insert(paths.at(i).left(slash));
    }
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!m_entries.at(i).isFolder && folders.contains(paths.at(i)))
            fail(u"Архив"_s + m_label + u" содержит файл и папку с одним именем: "_s + m_entries.at(i).name,
                 QString());
    }

    const QDir root(folder);
    Undo undo;
    QString lastFolder;
    try {
        undo.makePath(root.absolutePath());
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const EntryInfo &info = m_entries.at(i);
            const QString target = root.absoluteFilePath(paths.at(i));
            if (info.isFolder) {
                undo.makePath(target);
            } else {
                const QString parent = QFileInfo(target).absolutePath();
                if (parent != lastFolder) { // entries of one folder come together
                    undo.makePath(parent);
                    lastFolder = parent;
                }
                if (sync == Sync::ByCaller) {
                    QFile out(target);
                    // A new file is the common case in a folder of the caller's
                    // own; one that is there already is set aside first.
                    if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                        undo.written(target);
                    } else {
                        undo.aboutToReplace(target);
                        if (!out.open(QIODevice::WriteOnly))
                            failWrite(u"Не удалось записать файл"_s + label(target), out.errorString());
                    }
                    bool written = true;
                    streamEntry(m_zip, zip_uint64_t(i), info.name, [&](const char *data, qint64 size) {
                        written = written && out.write(data, size) == size;
                    });
                    if (!written || !out.flush())
                        failWrite(u"Не удалось записать файл"_s + label(target), out.errorString());
                    if (info.modified.isValid())
                        out.setFileTime(info.modified, QFileDevice::FileModificationTime);
                    out.close();
                    report(progress, (i + 1) * 100 / m_entries.size(), 100);
                    continue;
                }
                // Written beside the target and renamed over it once complete: a
                // damaged entry never leaves half a file.
                QSaveFile out(target);
                if (!out.open(QIODevice::WriteOnly))
                    failWrite(u"Не удалось записать файл"_s + label(target), out.errorString());
                bool written = true;
                streamEntry(m_zip, zip_uint64_t(i), info.name, [&](const char *data, qint64 size) {
                    written = written && out.write(data, size) == size;
                });
                if (!written || !out.flush())
                    failWrite(u"Не удалось записать файл"_s + label(target), out.errorString());
                if (info.modified.isValid())
                    out.setFileTime(info.modified, QFileDevice::FileModificationTime);
                undo.aboutToReplace(target);
                if (!platform::commitSaveFile(out))
                    failWrite(u"Не удалось записать файл"_s + label(target), out.errorString());
            }
            report(progress, (i + 1) * 100 / m_entries.size(), 100);
        }
    } catch (...) {
        undo.rollBack();
        throw;
    }
    undo.keep();
}

QList<EntryInfo> listEntries(const QByteArray &archive)
{
    return Reader::fromMemory(archive).entries();
}

QByteArray readEntry(const QByteArray &archive, const QString &name)
{
    return Reader::fromMemory(archive).read(name);
}

QByteArray readEntry(const QByteArray &archive, const QString &name, qint64 limit)
{
    return Reader::fromMemory(archive).read(name, limit);
}

QList<Entry> readAllEntries(const QByteArray &archive)
{
    return Reader::fromMemory(archive).readAll();
}

void extractTo(const QByteArray &archive, const QString &folder)
{
    Reader::fromMemory(archive).extractTo(folder);
}

void extractFileTo(const QString &archivePath, const QString &folder, const Progress &progress)
{
    Reader::fromFile(archivePath).extractTo(folder, progress);
}

} // namespace platform::Zip
