#include "core/channel/MultipartBody.h"

#include <QRandomGenerator>

namespace core::channel {

namespace {

QByteArray escapedFileName(const QByteArray &name)
{
    QByteArray out = name;
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return out;
}

} // namespace

MultipartBody::MultipartBody(QByteArray boundary) : m_boundary(std::move(boundary)) {}

QByteArray MultipartBody::randomBoundary()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(26, '-') + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

void MultipartBody::addField(const QByteArray &name, const QByteArray &value)
{
    m_parts.append(Part{name, false, {}, {}, value});
}

void MultipartBody::addFile(const QByteArray &name, const QByteArray &fileName, const QByteArray &contentType,
                            const QByteArray &data)
{
    m_parts.append(Part{name, true, escapedFileName(fileName), contentType, data});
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

QByteArray MultipartBody::build(const QList<QByteArray> &masked) const
{
    static const QByteArray kMask(8, '*');
    qsizetype size = m_boundary.size() + 8;
    for (const Part &p : m_parts)
        size += p.data.size() + p.name.size() + p.fileName.size() + p.contentType.size() + m_boundary.size() + 96;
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
        out += masked.contains(p.name) ? kMask : p.data;
        out += "\r\n";
    }
    out += "--" + m_boundary + "--\r\n";
    return out;
}

} // namespace core::channel
