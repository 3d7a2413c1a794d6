/*
 * Builds a multipart/form-data request body from named parts (plain fields, files given in memory,
 * and files named by a path) in two forms. build() assembles the whole body into one byte array,
 * reading disk files completely and optionally replacing chosen parts with asterisks for a log.
 * toDevice() instead returns a random-access device that keeps disk files as separate pieces, read
 * only as the bytes are sent. Both write the same framing: a boundary line and headers before each
 * part, CRLF after it, and a closing boundary ending in two dashes. Open and read errors are
 * thrown as platform::Failure.
 */
#include "core/channel/MultipartBody.h"

#include "platform/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <vector>

namespace core::channel {

namespace {

// Percent-encodes the double quote, CR and LF, so a file name cannot close the quoted filename
// parameter or start a new header line; for example a"b becomes a%22b.
QByteArray escapedFileName(const QByteArray &name)
{
    QByteArray out = name;
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return out;
}

[[noreturn]] void throwReadError(const QString &path, const QString &reason)
{
    throw platform::Failure(QStringLiteral("Ошибка чтения файла \"%1\": %2").arg(path, reason));
}

// Appends the whole file to `out`, reading it directly into the array's
// storage (one read of the page cache, no intermediate buffer).
void appendFile(QByteArray &out, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw platform::Failure(QStringLiteral("Не удается открыть файл \"%1\": %2").arg(path, file.errorString()));
    // The array is grown once to the file's current size and filled in place; the loop repeats
    // because a read may return fewer bytes than asked.
    const qsizetype at = out.size();
    const qint64 expected = file.size();
    out.resize(at + expected);
    qint64 got = 0;
    while (got < expected) {
        const qint64 n = file.read(out.data() + at + got, expected - got);
        if (n < 0)
            throwReadError(path, file.errorString());
        if (n == 0)
            break; // the file became shorter meanwhile: send what is there
        got += n;
    }
    // Trims the part of the reserved space that was never read, so a shrunken file leaves no
    // unwritten bytes in the body.
    out.resize(at + got);
    // A file that grew meanwhile is sent whole, as a plain read to the end would.
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwReadError(path, file.errorString());
    out += rest;
}

// The body as consecutive pieces: bytes in memory, or a whole file read in place.
class BodyDevice : public QIODevice
{
public:
    // Empty byte runs get no piece, so readData never meets a zero-length piece; m_size is always
    // the offset where the next piece starts.
    void addBytes(const QByteArray &bytes)
    {
        if (!bytes.isEmpty())
            m_pieces.push_back(Piece{bytes, nullptr, m_size, bytes.size()});
        m_size += bytes.size();
    }
    // The file is opened and measured now, so a missing file fails while the body is built; its
    // piece keeps that size even if the file changes later.
    void addFile(const QString &path)
    {
        auto file = std::make_shared<QFile>(path);
        if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw platform::Failure(
                QStringLiteral("Не удается открыть файл \"%1\": %2").arg(path, file->errorString()));
        const qint64 size = file->size();
        if (size > 0)
            m_pieces.push_back(Piece{{}, std::move(file), m_size, size});
        m_size += size;
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    // Walks the pieces in order, skips those ending at or before pos(), and copies from each as
    // much as still fits. With 100 bytes followed by a 50-byte file, reading 80 at position 90
    // takes 10 bytes, then 50 from the file, and returns 60.
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        qint64 at = pos();
        for (const Piece &piece : m_pieces) {
            if (done == maxSize)
                break;
            if (at >= piece.start + piece.size)
                continue;
            const qint64 offset = at - piece.start;
            const qint64 count = std::min(maxSize - done, piece.size - offset);
            if (piece.file) {
                // Seeks on every read because the device is random-access: pos() may have moved
                // backward or forward since the last read of this file.
                if (!piece.file->seek(offset))
                    return fail(piece);
                qint64 got = 0;
                while (got < count) {
                    const qint64 n = piece.file->read(data + done + got, count - got);
                    if (n <= 0)
                        return fail(piece); // unreadable, or shorter than when the request was made
                    got += n;
                }
            } else {
                std::memcpy(data + done, piece.bytes.constData() + offset, size_t(count));
            }
            done += count;
            at += count;
        }
        return done;
    }
    // The device is read-only; any write fails.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Piece
    {
        QByteArray bytes;
        std::shared_ptr<QFile> file;
        qint64 start = 0;
        qint64 size = 0;
    };
    qint64 fail(const Piece &piece)
    {
        setErrorString(QStringLiteral("Ошибка чтения файла \"%1\": %2")
                           .arg(piece.file->fileName(), piece.file->errorString()));
        return -1;
    }

    std::vector<Piece> m_pieces;
    qint64 m_size = 0;
};

} // namespace

MultipartBody::MultipartBody(QByteArray boundary) : m_boundary(std::move(boundary)) {}

// Yields 26 dashes followed by 32 hex digits taken from 16 bytes of system randomness.
QByteArray MultipartBody::randomBoundary()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(26, '-') + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

void MultipartBody::addField(const QByteArray &name, const QByteArray &value)
{
    m_parts.append(Part{name, false, {}, {}, value, {}});
}

void MultipartBody::addFile(const QByteArray &name, const QByteArray &fileName, const QByteArray &contentType,
                            const QByteArray &data)
{
    // The file name is escaped once, here, so toBytes, toMaskedBytes and toDevice all emit the
    // same header.
    m_parts.append(Part{name, true, escapedFileName(fileName), contentType, data, {}});
}

void MultipartBody::addFileFromDisk(const QByteArray &name, const QByteArray &fileName,
                                    const QByteArray &contentType, const QString &path)
{
    // No data is held; the file is read only when the body is built or sent.
    m_parts.append(Part{name, true, escapedFileName(fileName), contentType, {}, path});
}

QByteArray MultipartBody::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

QList<QByteArray> MultipartBody::partNames() const
{
    QList<QByteArray> names;
    for (const Part &p : m_parts)
        names.append(p.name);
    return names;
}

QByteArray MultipartBody::toBytes() const
{
    return build({});
}

QByteArray MultipartBody::toMaskedBytes(const QList<QByteArray> &maskedParts) const
{
    return build(maskedParts);
}

bool MultipartBody::hasDiskParts() const
{
    for (const Part &p : m_parts) {
        if (!p.sourcePath.isEmpty())
            return true;
    }
    return false;
}

// Headers and in-memory data collect in `pending` and are flushed as one memory piece before each
// disk file, so the device alternates byte runs and file pieces.
std::unique_ptr<QIODevice> MultipartBody::toDevice() const
{
    auto device = std::make_unique<BodyDevice>();
    QByteArray pending;
    for (const Part &p : m_parts) {
        pending += "--" + m_boundary + "\r\n";
        pending += "Content-Disposition: form-data; name=\"" + p.name + '"';
        if (p.isFile) {
            pending += "; filename=\"" + p.fileName + "\"\r\n";
            pending += "Content-Type: " + p.contentType;
        }
        pending += "\r\n\r\n";
        if (p.sourcePath.isEmpty()) {
            pending += p.data;
        } else {
            device->addBytes(pending);
            pending.clear();
            device->addFile(p.sourcePath);
        }
        pending += "\r\n";
    }
    pending += "--" + m_boundary + "--\r\n";
    device->addBytes(pending);
    // readData is reached only through an open device, so it is opened before being handed out.
    device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return device;
}

QByteArray MultipartBody::build(const QList<QByteArray> &masked) const
{
    static const QByteArray kMask(8, '*');
    // An estimate for reserve(): boundary plus 8 covers the closing line, and 96 per part covers
    // the fixed header text; if it falls short, appending still grows the array.
    qsizetype size = m_boundary.size() + 8;
    for (const Part &p : m_parts) {
        size += p.data.size() + p.name.size() + p.fileName.size() + p.contentType.size() + m_boundary.size() + 96;
        // A masked part shows only asterisks: its file is not read at all.
        if (!p.sourcePath.isEmpty() && !masked.contains(p.name))
            size += QFileInfo(p.sourcePath).size();
    }
    QByteArray out;
    out.reserve(size);
    for (const Part &p : m_parts) {
        out += "--" + m_boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + p.name + '"';
        if (p.isFile) {
            out += "; filename=\"" + p.fileName + "\"\r\n";
            out += "Content-Type: " + p.contentType;
        }
        out += "\r\n\r\n";
        // Parts are matched by name, so every part sharing a masked name is masked, and each is
        // replaced by eight asterisks whatever its length.
        if (masked.contains(p.name))
            out += kMask;
        else if (!p.sourcePath.isEmpty())
            appendFile(out, p.sourcePath);
        else
            out += p.data;
        out += "\r\n";
    }
    out += "--" + m_boundary + "--\r\n";
    return out;
}

} // namespace core::channel
