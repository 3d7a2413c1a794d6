#include "exchange/kx5/Kx5Model.h"

#include <cstring>

namespace exchange::kx5 {

namespace {

void appendLength(QByteArray &out, quint64 length)
{
    while (length >= 0x80) {
        out.append(char((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.append(char(length));
}

} // namespace

Attributes::Attributes(std::initializer_list<Attribute> list)
{
    for (const Attribute &attribute : list)
        append(QByteArrayView(attribute.name), QByteArrayView(attribute.value.toUtf8()));
}

Attributes::Entry Attributes::entryAt(qsizetype at) const
{
    const char *data = m_packed.constData();
    const char *name = data + at;
    const char *in = name + std::strlen(name) + 1;
    quint64 length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*in++);
        length |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    const QByteArrayView value(in, qsizetype(length));
    return {name, value, qsizetype(in - data) + qsizetype(length)};
}

qsizetype Attributes::recordOf(const char *name) const
{
    for (qsizetype at = 0; at < m_packed.size();) {
        const Entry entry = entryAt(at);
        if (std::strcmp(entry.name, name) == 0)
            return at;
        at = entry.next;
    }
    return -1;
}

qsizetype Attributes::recordBytes(qsizetype nameBytes, qsizetype valueBytes)
{
    qsizetype lengthBytes = 1;
    for (quint64 length = quint64(valueBytes); length >= 0x80; length >>= 7)
        ++lengthBytes;
    return nameBytes + 1 + lengthBytes + valueBytes;
}

std::optional<QByteArrayView> Attributes::raw(const char *name) const
{
    const qsizetype at = recordOf(name);
    if (at < 0)
        return std::nullopt;
    return entryAt(at).value;
}

std::optional<QString> Attributes::find(const char *name) const
{
    if (const std::optional<QByteArrayView> value = raw(name))
        return QString::fromUtf8(*value);
    return std::nullopt;
}

QString Attributes::text(const char *name) const
{
    return find(name).value_or(QString());
}

void Attributes::append(QByteArrayView name, QByteArrayView utf8Value)
{
    m_packed.append(name);
    m_packed.append('\0');
    appendLength(m_packed, quint64(utf8Value.size()));
    m_packed.append(utf8Value);
}

void Attributes::append(const char *name, const QString &value)
{
    append(QByteArrayView(name), QByteArrayView(value.toUtf8()));
}

void Attributes::set(const char *name, const QString &value)
{
    const qsizetype at = recordOf(name);
    if (at < 0) {
        append(name, value);
        return;
    }
    // The record is made again in its place.
    const qsizetype next = entryAt(at).next;
    QByteArray record;
    std::swap(record, m_packed);
    m_packed.reserve(record.size() + value.size() * 3);
    m_packed.append(QByteArrayView(record).first(at));
    append(QByteArrayView(name), QByteArrayView(value.toUtf8()));
    m_packed.append(QByteArrayView(record).sliced(next));
}

void Attributes::remove(const char *name)
{
    // Every attribute of the name: a file may repeat one.
    for (qsizetype at = recordOf(name); at >= 0; at = recordOf(name))
        m_packed.remove(at, entryAt(at).next - at);
}

} // namespace exchange::kx5
