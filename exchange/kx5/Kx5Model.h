#pragma once

// A KX5 exchange file as plain values: what the branch export builds and writes,
// and what the reader gives the import. Every element keeps its attributes as
// text, in document order, exactly as they stand in the file: a missing
// attribute and an empty one differ, and the import's check needs the raw text
// of every attribute it demands. Kx5Values.h turns them into values, with the
// format's defaults.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace exchange::kx5 {

struct Attribute
{
    QByteArray name;
    QString value;
    friend bool operator==(const Attribute &, const Attribute &) = default;
};

// An element's attributes in document order, packed into one byte array: each
// attribute's name and its value in UTF-8 one after another, so that an
// element costs about what its attributes take in the file, not a string per
// value (a file of a million characteristic values is read whole). Lookups
// walk the attributes: no element of the format has more than thirty.
class Attributes
{
public:
    Attributes() = default;
    Attributes(std::initializer_list<Attribute> list);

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
    template <typename Visit>
    void forEach(Visit &&visit) const
    {
        for (qsizetype at = 0; at < m_packed.size();) {
            const Entry entry = entryAt(at);
            visit(entry.name, entry.value);
            at = entry.next;
        }
    }

    bool isEmpty() const { return m_packed.isEmpty(); }
    // Room for records of `recordBytes` each, so that a model read whole
    // keeps no spare room.
    void reserve(qsizetype bytes) { m_packed.reserve(bytes); }
    static qsizetype recordBytes(qsizetype nameBytes, qsizetype valueBytes);

    friend bool operator==(const Attributes &, const Attributes &) = default;

private:
    struct Entry
    {
        const char *name;
        QByteArrayView value;
        qsizetype next;
    };
    Entry entryAt(qsizetype at) const;
    // Where the attribute's record starts, -1 when there is none.
    qsizetype recordOf(const char *name) const;

    // Per attribute: the name, a NUL, the value's length as a variable-length
    // number, the value.
    QByteArray m_packed;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Attributes, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// The picture of a characteristic value, a section, a goods or a description
// picture: the file in "shop_files" and, in an export with source pictures, the
// settings it was made with and its source and frame files in "base_files".
struct Icon
{
    Attributes attributes;
    friend bool operator==(const Icon &, const Icon &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Icon, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

struct Value
{
    Attributes attributes;
    std::optional<Icon> icon;
    friend bool operator==(const Value &, const Value &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Value, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

struct Info
{
    Attributes attributes;
    QList<Value> values;
    friend bool operator==(const Info &, const Info &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Info, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

struct Topic
{
    Attributes attributes;
    std::optional<Icon> icon;
    friend bool operator==(const Topic &, const Topic &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Topic, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// One picture of a description (a child of `Images`).
struct Image
{
    Attributes attributes;
    std::optional<Icon> icon;
    friend bool operator==(const Image &, const Image &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Image, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// A goods' extended description as it travels: the description document's root
// with its attributes (and the five of the goods row), its pictures, the text
// of `Description`, and any further child kept whole as XML text.
struct Appendix
{
    Attributes attributes;
    QList<Image> images;
    bool hasDescription = false;
    QString description;
    QStringList otherChildren; // each child element as XML text, in document order
    friend bool operator==(const Appendix &, const Appendix &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Appendix, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

struct Goods
{
    Attributes attributes;
    std::optional<Icon> icon;
    std::optional<Appendix> appendix;
    QList<Attributes> traits; // `Trait`: info_id, value_id
    QList<Attributes> places; // `Place`: topic_id, pos
    QList<Attributes> sets;   // `Set`: goods_id, how
    friend bool operator==(const Goods &, const Goods &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Goods, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// A picture name of the file that the reader would not use: one that is not a
// plain file name, or whose file lies outside its folder. `where` says which
// element holds it ("<Icon>, <Goods> #3"), for the import's report.
struct RefusedName
{
    QString attribute; // "icon_file", "base_file" or "border_file"
    QString name;
    QString where;
    friend bool operator==(const RefusedName &, const RefusedName &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::RefusedName, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

struct Kx5File
{
    Attributes root;      // `KX5`: version, generate
    Attributes goodsList; // `GoodsList`: date_time, with_base_file
    QList<Info> infos;
    QList<Topic> topics;
    QList<Goods> goods;
    QList<Attributes> currencies;
    QList<Attributes> providers;
    // Filled by the reader; the refused attribute is left out of its element.
    QList<RefusedName> refusedNames;
    friend bool operator==(const Kx5File &, const Kx5File &) = default;
};

} // namespace exchange::kx5

