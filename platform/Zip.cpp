/*
 * Builds zip archives with libzip, either in a buffer source kept in memory or straight into a
 * file. Each add call registers an entry with libzip at once and records its weight (bytes plus
 * one) in m_weights, while data from memory is held in m_data and files are read through
 * FileSource callbacks only when finish() closes the archive. finish() turns the weights into
 * running totals in m_before, so both libzip's progress callback and FileSource's byte counts can
 * report one byte-based percentage through reportFraction. A Writer takes no more entries once
 * finish() has run, because m_zip is then null.
 */
#include "platform/Zip.h"

#include "platform/SaveFile.h"
#include "platform/ZipDetail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace platform::Zip {
using detail::errorText;
using detail::fail;

namespace {

// zlib's normal level, what the peers expect of "normal" compression.
constexpr zip_uint32_t kNormalLevel = 6;

// An archive without entries: only the end-of-central-directory record. libzip
// writes nothing at all for one, but a reader expects a valid archive.
QByteArray emptyArchive()
{
    // The end-of-central-directory signature followed by 18 zero bytes, 22 bytes in all: no disk
    // numbers, no entries, a zero-sized central directory at offset 0 and no comment.
    QByteArray bytes("PK\x05\x06", 4);
    bytes.append(18, '\0');
    return bytes;
}

// Turns every "\" into "/", so "a\b.txt" is stored as "a/b.txt", then encodes the name as UTF-8
// for libzip.
QByteArray entryName(const QString &name)
{
    QString normal = name;
    normal.replace(u'\\', u'/');
    return normal.toUtf8();
}

// Gives the path in native separators between guillemets, preceded by a space, for appending to a
// message; an empty path adds nothing.
QString label(const QString &path)
{
    return path.isEmpty() ? QString() : u" «"_s + QDir::toNativeSeparators(path) + u'»';
}

} // namespace

void Writer::reportProgress(zip *, double done, void *state)
{
    // libzip reports a fraction in which every entry has the same share; it is
    // turned into one that follows the bytes, so a large file does not stand
    // the bar still while small ones would have moved it.
    auto *writer = static_cast<Writer *>(state);
    const auto count = qint64(writer->m_weights.size());
    if (count == 0 || writer->m_before.empty()) {
        writer->reportFraction(done);
        return;
    }
    // The fraction is mapped onto the entries by byte weight. With weights [1, 1, 101, 1],
    // m_before is [0, 1, 2, 103] and total is 104; done 0.6 gives scaled 2.4, index 2 and inner
    // 0.4, so the result is (2 + 0.4 × 101) / 104 ≈ 0.41.
    const double scaled = qBound(0.0, done, 1.0) * double(count);
    // The clamp keeps done = 1.0 inside the list: scaled 4 becomes index 3 with inner 1, giving
    // (103 + 1) / 104 = 1.
    const qint64 index = qMin(count - 1, qint64(scaled));
    const double inner = scaled - double(index);
    const double total = double(writer->m_before.back() + writer->m_weights.back());
    writer->reportFraction(total > 0 ? (double(writer->m_before[index]) + inner * double(writer->m_weights[index])) / total
                                     : done);
}

void Writer::reportFraction(double fraction)
{
    if (!m_progress)
        return;
    // Only forward: the bytes read and libzip's own count may differ a little.
    const int percent = qBound(0, int(fraction * 100.0), 100);
    // m_lastPercent is reset to -1 by finish(), so the first 0 % still goes out, and after that
    // the same percentage is never sent twice.
    if (percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    m_progress(percent, 100);
}

// A file read when the archive is written, counting its bytes for the
// progress, so the bar also moves while one large file is compressed.
struct Writer::FileSource
{
    Writer *writer;
    // Set to m_weights.size() just before addFile pushes this entry's weight, so it indexes both
    // m_weights and m_before.
    std::size_t index; // the entry's place among the weights
    QFile file;
    qint64 size;
    QDateTime modified;
    qint64 read = 0;
    // Holds the error that libzip fetches back through ZIP_SOURCE_ERROR after a command returns
    // -1.
    zip_error_t error;

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *self = static_cast<FileSource *>(state);
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        // The size and time come from when addFile ran, not from reading the file, so libzip knows
        // the size before it opens the file.
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE;
            st->size = zip_uint64_t(self->size);
            if (self->modified.isValid()) {
                st->valid |= ZIP_STAT_MTIME;
                st->mtime = time_t(self->modified.toSecsSinceEpoch());
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
            // libzip may open a source more than once, so the count restarts each time.
            self->read = 0;
            if (!self->file.open(QIODevice::ReadOnly)) {
                zip_error_set(&self->error, ZIP_ER_OPEN, ENOENT);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 n = self->file.read(static_cast<char *>(data), qint64(length));
            if (n < 0) {
                zip_error_set(&self->error, ZIP_ER_READ, EIO);
                return -1;
            }
            self->read += n;
            Writer *w = self->writer;
            // m_before stays empty until finish() fills it, so bytes read before that report
            // nothing.
            if (w->m_progress && !w->m_before.empty() && self->index < w->m_before.size()) {
                const double total = double(w->m_before.back() + w->m_weights.back());
                // read is capped at the size taken in addFile, so a file that has grown since
                // cannot push this entry past its share.
                w->reportFraction((double(w->m_before[self->index]) + double(qMin(self->read, self->size))) / total);
            }
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            self->file.close();
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        // The state is owned by the source once zip_source_function succeeds; libzip's FREE
        // command is its only delete from then on.
        case ZIP_SOURCE_FREE:
            zip_error_fini(&self->error);
            delete self;
            return 0;
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

Writer::Writer()
{
    open();
}

Writer::Writer(const QString &archivePath, Access access) : m_path(archivePath), m_access(access)
{
    open();
}

Writer::~Writer()
{
    if (m_zip)
        zip_discard(m_zip);
    if (m_buffer)
        zip_source_free(m_buffer);
}

void Writer::open()
{
    if (m_path.isEmpty()) {
        zip_error_t error;
        zip_error_init(&error);
        // An empty growable buffer becomes the archive's target, and ZIP_TRUNCATE makes libzip
        // write the archive into it from scratch.
        m_buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (m_buffer)
            m_zip = zip_open_from_source(m_buffer, ZIP_TRUNCATE, &error);
        if (!m_zip) {
            const QString detail = errorText(&error);
            zip_error_fini(&error);
            zip_source_free(m_buffer);
            m_buffer = nullptr;
            fail(u"Не удалось создать архив"_s, detail);
        }
        zip_error_fini(&error);
        // The archive would free its source on close; we still read the bytes from it.
        zip_source_keep(m_buffer);
        return;
    }
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even when a file is already at the path.
    m_zip = zip_open(QFile::encodeName(m_path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip)
        fail(u"Не удалось создать архив"_s + label(m_path), errorText(code));
}

void Writer::addData(const QString &name, const QByteArray &data, const QDateTime &modified)
{
    if (!m_zip)
        fail(u"Архив уже записан"_s, name);
    m_data.push_back(data); // the heap block of the bytes stays put when the vector grows
    zip_source_t *source = zip_source_buffer(m_zip, m_data.back().constData(), zip_uint64_t(data.size()), 0);
    if (!source)
        fail(u"Не удалось добавить в архив файл "_s + name, errorText(zip_get_error(m_zip)));
    const zip_int64_t index = zip_file_add(m_zip, entryName(name).constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail(u"Не удалось добавить в архив файл "_s + name, errorText(zip_get_error(m_zip)));
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, kNormalLevel);
    // The added 1 gives an empty entry a share of the progress too, so a zero total only happens
    // when there are no entries.
    m_weights.push_back(1 + data.size());
    if (modified.isValid())
        zip_file_set_mtime(m_zip, zip_uint64_t(index), time_t(modified.toSecsSinceEpoch()), 0);
    ++m_entries;
}

void Writer::addFile(const QString &name, const QString &filePath)
{
    if (!m_zip)
        fail(u"Архив уже записан"_s, name);
    // The source takes the file's size and modification time now and reads the
    // bytes when the archive is written.
    const QFileInfo info(filePath);
    if (!info.isFile())
        fail(u"Не удалось прочитать файл"_s + label(filePath), u"No such file"_s);
    // Before the source exists, nothing else owns the state, so the failure path below must free
    // it itself.
    auto *state = new FileSource{this, m_weights.size(), QFile(filePath), info.size(), info.lastModified(), 0, {}};
    zip_error_init(&state->error);
    zip_source_t *source = zip_source_function(m_zip, &FileSource::callback, state);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
        fail(u"Не удалось прочитать файл"_s + label(filePath), errorText(zip_get_error(m_zip)));
    }
    const zip_int64_t index = zip_file_add(m_zip, entryName(name).constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail(u"Не удалось добавить в архив файл "_s + name, errorText(zip_get_error(m_zip)));
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, kNormalLevel);
    m_weights.push_back(1 + QFileInfo(filePath).size());
    ++m_entries;
}

void Writer::addFolder(const QString &name)
{
    if (!m_zip)
        fail(u"Архив уже записан"_s, name);
    // libzip marks a directory entry by its trailing "/", so "docs" becomes "docs/".
    QByteArray folder = entryName(name);
    if (!folder.endsWith('/'))
        folder.append('/');
    if (zip_dir_add(m_zip, folder.constData(), ZIP_FL_ENC_UTF_8) < 0)
        fail(u"Не удалось добавить в архив папку "_s + name, errorText(zip_get_error(m_zip)));
    m_weights.push_back(1);
    ++m_entries;
}

void Writer::addTree(const QString &baseDir, const QString &relativeFolder, bool recursive,
                     const std::function<bool(const QString &)> &accept)
{
    // cleanPath turns "./" into ".", which, like an empty string, means baseDir itself; "a//b/"
    // becomes "a/b".
    const QString folder = QDir::cleanPath(relativeFolder);
    const bool atBase = relativeFolder.isEmpty() || folder == "."_L1;
    const QDir dir(atBase ? baseDir : baseDir + u'/' + folder);
    if (!dir.exists())
        return;
    const QString prefix = atBase ? QString() : folder + u'/';

    // Files are added before sub-folders, each group in name order.
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files) {
        const QString name = prefix + file.fileName();
        if (!accept || accept(name))
            addFile(name, file.absoluteFilePath());
    }
    if (!recursive)
        return;
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &sub : folders) {
        const QString name = prefix + sub.fileName();
        // A folder is offered to accept with a trailing "/"; refusing it skips the folder entry
        // and everything below it.
        if (accept && !accept(name + u'/'))
            continue;
        addFolder(name);
        addTree(baseDir, name, true, accept);
    }
}

// The callback is registered only while the archive is open, so a Progress set after finish() is
// stored but never called.
void Writer::setProgress(Progress progress)
{
    m_progress = std::move(progress);
    if (m_zip)
        zip_register_progress_callback_with_state(m_zip, 0.0001, m_progress ? reportProgress : nullptr, nullptr,
                                                  this);
}

QByteArray Writer::finish()
{
    if (!m_zip)
        fail(u"Архив уже записан"_s, QString());
    // libzip writes nothing for an archive without entries, so the 22-byte empty archive is
    // written by hand instead.
    if (m_entries == 0) {
        zip_discard(m_zip);
        m_zip = nullptr;
        if (m_path.isEmpty())
            return emptyArchive();
        QSaveFile file(m_path);
        // An existing file is narrowed to owner-only before the save file opens, and the save file
        // is narrowed too before anything goes into it.
        if (m_access == Access::OwnerOnly)
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!file.open(QIODevice::WriteOnly))
            fail(u"Не удалось записать архив"_s + label(m_path), file.errorString());
        if (m_access == Access::OwnerOnly)
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (file.write(emptyArchive()) < 0 || !platform::commitSaveFile(file))
            fail(u"Не удалось записать архив"_s + label(m_path), file.errorString());
        return {};
    }

    // libzip writes a temporary file beside the archive with the mode of the
    // file it replaces (the umask's otherwise) and renames it over that file:
    // an owner-only file in place first keeps both private from the start.
    bool placeholder = false;
    if (!m_path.isEmpty() && m_access == Access::OwnerOnly) {
        QFile target(m_path);
        if (target.exists()) {
            target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else {
            // NewOnly keeps an existing file from being taken as our placeholder, so only a file
            // made here is deleted on failure.
            placeholder = target.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            target.close();
        }
    }

    // Running totals of the weights: weights [5, 1, 3] give m_before [0, 5, 6] and a total of 6 +
    // 3 = 9.
    m_before.assign(m_weights.size(), 0);
    for (std::size_t i = 1; i < m_weights.size(); ++i)
        m_before[i] = m_before[i - 1] + m_weights[i - 1];
    m_lastPercent = -1;
    // zip_close reads every source and writes the archive; progress callbacks fire during this
    // call.
    if (zip_close(m_zip) < 0) {
        const QString detail = errorText(zip_get_error(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        // Only a placeholder this call created is removed; a file that was already there stays.
        if (placeholder)
            QFile::remove(m_path);
        fail(u"Не удалось записать архив"_s + label(m_path), detail);
    }
    m_zip = nullptr;
    // The buffers behind addData's entries are needed only until zip_close has read them.
    m_data.clear();
    if (m_path.isEmpty()) {
        QByteArray bytes;
        // The archive bytes are read back from the kept buffer source: its size from a seek to the
        // end, then one read from the start.
        if (zip_source_open(m_buffer) == 0) {
            zip_source_seek(m_buffer, 0, SEEK_END);
            const zip_int64_t size = zip_source_tell(m_buffer);
            zip_source_seek(m_buffer, 0, SEEK_SET);
            if (size > 0) {
                bytes.resize(qsizetype(size));
                if (zip_source_read(m_buffer, bytes.data(), zip_uint64_t(size)) != size)
                    bytes.clear();
            }
            zip_source_close(m_buffer);
        }
        zip_source_free(m_buffer);
        m_buffer = nullptr;
        // A read that failed or came up short leaves the array empty, and an archive with entries
        // is never empty, so that counts as failure.
        if (bytes.isEmpty())
            fail(u"Не удалось записать архив"_s, QString());
        return bytes;
    }
    return {};
}

// Builds the archive in memory; with an empty list it returns the 22-byte empty archive.
QByteArray zipToMemory(const QList<Entry> &entries)
{
    Writer writer;
    for (const Entry &entry : entries)
        writer.addData(entry.name, entry.data, entry.modified);
    return writer.finish();
}

} // namespace platform::Zip
