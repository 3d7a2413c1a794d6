#pragma once

// An element's attributes as the exchange files hold them: text, in document
// order, exactly as they stand in the file, so that a missing attribute and an
// empty one differ and a check can name the raw text of any attribute. Both
// formats' models and the exports' shared rows and file skeleton keep their
// elements' attributes this way.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace exchange {

struct Attribute
{
    QByteArray name;
    QString value;
    friend bool operator==(const Attribute &, const Attribute &) = default;
};

// An element's attributes in document order, packed into one block: each
// attribute's name and its value in UTF-8 one after another, so that an
// element costs about what its attributes take in the file, not a string per
// value (a file of a million characteristic values is read whole). The
// element itself holds one pointer, none for an element without attributes,
// so that a file of bare elements costs no more than its text. Lookups walk
// the attributes: no element of the format has more than thirty.
class Attributes
{
public:
    Attributes() = default;
    Attributes(std::initializer_list<Attribute> list);
    Attributes(const Attributes &other);
    Attributes(Attributes &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    Attributes &operator=(const Attributes &other);
    Attributes &operator=(Attributes &&other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~Attributes();

    bool has(const char *name) const { return raw(name).has_value(); }
    // The attribute's text, nothing when the element has no such attribute.
    std::optional<QString> find(const char *name) const;
    // The same as the UTF-8 bytes held, valid while the attributes stay as
    // they are (for reading numbers without making a string).
    std::optional<QByteArrayView> raw(const char *name) const;
    // The attribute's text; the empty text when it is missing.
    QString text(const char *name) const;
    // Replaces the value in place, or appends the attribute after the others.
    void set(const char *name, const QString &value);
    // Appends without looking for an attribute of the same name (the writer
    // adds each name once).
    void append(const char *name, const QString &value);
    void append(QByteArrayView name, QByteArrayView utf8Value);
    void remove(const char *name);

    // Calls `visit(name, utf8Value)` for each attribute in order; the name is
    // NUL-terminated.
    template <typename Visit> void forEach(Visit &&visit) const
    {
        const QByteArrayView all = packed();
        for (qsizetype at = 0; at < all.size();) {
            const Entry entry = entryAt(all, at);
            visit(entry.name, entry.value);
            at = entry.next;
        }
    }

    bool isEmpty() const { return packed().isEmpty(); }
    // Room for records of `recordBytes` each, so that a model read whole
    // keeps no spare room.
    void reserve(qsizetype bytes);
    static qsizetype recordBytes(qsizetype nameBytes, qsizetype valueBytes);

    friend bool operator==(const Attributes &a, const Attributes &b) { return a.packed() == b.packed(); }

private:
    struct Entry
    {
        const char *name;
        QByteArrayView value;
        qsizetype next;
    };
    // The block: its used size and its room, then the records.
    struct Header
    {
        quint32 size;
        quint32 capacity;
    };
    static Entry entryAt(QByteArrayView all, qsizetype at);
    // Where the attribute's record starts, -1 when there is none.
    qsizetype recordOf(const char *name) const;
    QByteArrayView packed() const;
    char *records() const { return reinterpret_cast<char *>(m_block + 1); }
    // Room for `bytes` more, the block grown if need be.
    void grow(qsizetype bytes);
    void release();

    // Per attribute: the name, a NUL, the value's length as a variable-length
    // number, the value.
    Header *m_block = nullptr;
};

} // namespace exchange
Q_DECLARE_TYPEINFO(exchange::Attributes, Q_RELOCATABLE_TYPE);

namespace exchange {

// The lengths in the packed blocks of the exchange models (an attribute's
// value here, an element text in kx5/Kx5Model.h): seven bits a byte, the high
// bit set on every byte but the last.
void appendPackedLength(QByteArray &out, quint64 length);
// The length appendPackedLength() wrote at `in`, with `in` moved past it.
quint64 readPackedLength(const char *&in);

} // namespace exchange
