/*
 * Keeps an element's attributes in one malloc'd block: a Header with used size and room, then
 * records of name, NUL, packed value length and value bytes. Lookups walk the records from the
 * start through entryAt, set rebuilds the block around the changed record, remove shifts later
 * records down, and a block left empty is freed.
 */
#include "exchange/ElementAttributes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace exchange {

void appendPackedLength(QByteArray &out, quint64 length)
{
    // Low seven bits first: 300 is written as 0xAC (the low bits 0x2C with the high bit set), then
    // 0x02, and readPackedLength rebuilds 0x2C | 2 << 7 = 300.
    while (length >= 0x80) {
        out.append(char((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.append(char(length));
}

quint64 readPackedLength(const char *&in)
{
    quint64 length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*in++);
        length |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return length;
}

Attributes::Attributes(std::initializer_list<Attribute> list)
{
    for (const Attribute &attribute : list)
        append(QByteArrayView(attribute.name), QByteArrayView(attribute.value.toUtf8()));
}

Attributes::Attributes(const Attributes &other)
{
    const QByteArrayView all = other.packed();
    if (all.isEmpty())
        return;
    // Reserving exactly the used size leaves the copy no spare room; the fresh block's size is set
    // only after the bytes are in.
    reserve(all.size());
    std::memcpy(records(), all.data(), size_t(all.size()));
    m_block->size = quint32(all.size());
}

Attributes &Attributes::operator=(const Attributes &other)
{
    if (this != &other) {
        // Built in a separate copy first, so a failed allocation leaves this object unchanged; the
        // old block is freed by the copy's destructor.
        Attributes copy(other);
        std::swap(m_block, copy.m_block);
    }
    return *this;
}

Attributes::~Attributes()
{
    release();
}

void Attributes::release()
{
    std::free(m_block);
    m_block = nullptr;
}

QByteArrayView Attributes::packed() const
{
    if (!m_block)
        return {};
    return QByteArrayView(records(), qsizetype(m_block->size));
}

void Attributes::grow(qsizetype bytes)
{
    const qsizetype size = m_block ? qsizetype(m_block->size) : 0;
    const qsizetype capacity = m_block ? qsizetype(m_block->capacity) : 0;
    if (size + bytes <= capacity)
        return;
    // Doubling when an element is built attribute by attribute; the reader
    // reserves the exact size first.
    const qsizetype wanted = std::max(size + bytes, capacity + capacity / 2);
    // Header keeps size and room as 32-bit numbers, so larger blocks are refused. Example: 95
    // used, room 100, 10 more wanted gives max(105, 150) = 150.
    if (wanted > qsizetype(std::numeric_limits<quint32>::max()) - qsizetype(sizeof(Header)))
        throw std::length_error("attributes too large");
    auto *block = static_cast<Header *>(std::realloc(m_block, sizeof(Header) + size_t(wanted)));
    if (!block)
        throw std::bad_alloc();
    m_block = block;
    // A block fresh from realloc of a null pointer has no header yet, so both fields are written
    // every time.
    m_block->size = quint32(size);
    m_block->capacity = quint32(wanted);
}

void Attributes::reserve(qsizetype bytes)
{
    const qsizetype size = m_block ? qsizetype(m_block->size) : 0;
    // `bytes` is the total wanted, not the extra: only the part above the used size goes to grow,
    // which returns when the room already suffices.
    if (bytes > size)
        grow(bytes - size);
}

Attributes::Entry Attributes::entryAt(QByteArrayView all, qsizetype at)
{
    const char *data = all.data();
    const char *name = data + at;
    const char *in = name + std::strlen(name) + 1;
    const quint64 length = readPackedLength(in);
    const QByteArrayView value(in, qsizetype(length));
    return {name, value, qsizetype(in - data) + qsizetype(length)};
}

qsizetype Attributes::recordOf(const char *name) const
{
    const QByteArrayView all = packed();
    for (qsizetype at = 0; at < all.size();) {
        const Entry entry = entryAt(all, at);
        // The first record of the name in document order wins, so a repeated attribute is found
        // only once.
        if (std::strcmp(entry.name, name) == 0)
            return at;
        at = entry.next;
    }
    return -1;
}

qsizetype Attributes::recordBytes(qsizetype nameBytes, qsizetype valueBytes)
{
    qsizetype lengthBytes = 1;
    // Counts the same seven-bit bytes appendPackedLength writes: a 4-byte name with a 200-byte
    // value takes 4 + 1 + 2 + 200 = 207.
    for (quint64 length = quint64(valueBytes); length >= 0x80; length >>= 7)
        ++lengthBytes;
    return nameBytes + 1 + lengthBytes + valueBytes;
}

std::optional<QByteArrayView> Attributes::raw(const char *name) const
{
    const qsizetype at = recordOf(name);
    if (at < 0)
        return std::nullopt;
    return entryAt(packed(), at).value;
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
    QByteArray length;
    appendPackedLength(length, quint64(utf8Value.size()));
    const qsizetype bytes = name.size() + 1 + length.size() + utf8Value.size();
    grow(bytes);
    char *out = records() + m_block->size;
    std::memcpy(out, name.data(), size_t(name.size()));
    out += name.size();
    *out++ = '\0';
    std::memcpy(out, length.constData(), size_t(length.size()));
    out += length.size();
    // An empty value may have no data pointer, so the copy is skipped.
    if (!utf8Value.isEmpty())
        std::memcpy(out, utf8Value.data(), size_t(utf8Value.size()));
    m_block->size += quint32(bytes);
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
    const QByteArray before = packed().toByteArray();
    const qsizetype next = entryAt(before, at).next;
    release();
    // Room for the old records plus the value at up to three UTF-8 bytes per UTF-16 unit; the
    // later grow calls add any shortfall.
    reserve(before.size() + value.size() * 3);
    if (at > 0) {
        std::memcpy(records(), before.constData(), size_t(at));
        m_block->size = quint32(at);
    }
    append(QByteArrayView(name), QByteArrayView(value.toUtf8()));
    // The records after the replaced one follow the new record, keeping document order.
    const QByteArrayView rest = QByteArrayView(before).sliced(next);
    grow(rest.size());
    if (!rest.isEmpty())
        std::memcpy(records() + m_block->size, rest.data(), size_t(rest.size()));
    m_block->size += quint32(rest.size());
}

void Attributes::remove(const char *name)
{
    // Every attribute of the name: a file may repeat one.
    for (qsizetype at = recordOf(name); at >= 0; at = recordOf(name)) {
        const qsizetype next = entryAt(packed(), at).next;
        const qsizetype size = qsizetype(m_block->size);
        // Shifts the later records down over the removed one; recordOf then searches again from
        // the start, since the offsets behind it have changed.
        std::memmove(records() + at, records() + next, size_t(size - next));
        m_block->size = quint32(size - (next - at));
    }
    // An emptied block is freed so the element again holds no block; with none held, the loop
    // never ran.
    if (m_block && m_block->size == 0)
        release();
}

} // namespace exchange
