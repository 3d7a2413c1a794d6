#pragma once

// A KX5 exchange file as plain values: what the branch export builds and writes,
// and what the reader gives the import. Every element keeps its attributes as
// text, in document order, exactly as they stand in the file
// (exchange/ElementAttributes.h): a missing attribute and an empty one differ,
// and the import's check needs the raw text of every attribute it demands.
// Kx5Values.h turns them into values, with the format's defaults.

#include "exchange/ElementAttributes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace exchange::kx5 {

// An element the format allows at most once, kept apart from its owner: an
// owner without one holds a null pointer, where std::optional would hold the
// whole element's room. Used as std::optional is.
template <typename T> class Held
{
public:
    Held() = default;
    Held(std::nullopt_t) {}
    Held(const T &value) : m_value(new T(value)) {}
    Held(T &&value) : m_value(new T(std::move(value))) {}
    Held(const std::optional<T> &value) : m_value(value ? new T(*value) : nullptr) {}
    Held(std::optional<T> &&value) : m_value(value ? new T(std::move(*value)) : nullptr) {}
    Held(const Held &other) : m_value(other.m_value ? new T(*other.m_value) : nullptr) {}
    Held(Held &&other) noexcept : m_value(std::exchange(other.m_value, nullptr)) {}
    Held &operator=(Held other) noexcept
    {
        std::swap(m_value, other.m_value);
        return *this;
    }
    ~Held() { delete m_value; }

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return m_value != nullptr; }
    T &operator*() { return *m_value; }
    const T &operator*() const { return *m_value; }
    T *operator->() { return m_value; }
    const T *operator->() const { return m_value; }
    void reset()
    {
        delete m_value;
        m_value = nullptr;
    }

    friend bool operator==(const Held &a, const Held &b)
    {
        return a.m_value && b.m_value ? *a.m_value == *b.m_value : a.m_value == b.m_value;
    }
    friend bool operator==(const Held &a, std::nullopt_t) { return !a.m_value; }

private:
    T *m_value = nullptr;
};

// A picture name of the file that the reader would not use: one that is not a
// plain file name, or whose file lies outside its folder.
enum class RefusedName : quint8 {
    IconFile = 1u << 0,   // "icon_file"
    BaseFile = 1u << 1,   // "base_file"
    BorderFile = 1u << 2, // "border_file"
};
Q_DECLARE_FLAGS(RefusedNames, RefusedName)
Q_DECLARE_OPERATORS_FOR_FLAGS(RefusedNames)

// The picture of a characteristic value, a section, a goods or a description
// picture: the file in "shop_files" and, in an export with source pictures, the
// settings it was made with and its source and frame files in "base_files".
struct Icon
{
    Attributes attributes;
    // The names the reader left out of `attributes`, for the import's check
    // to name at this picture. A mark on the picture rather than a list of
    // the file's refusals: a file of a million refused names then costs no
    // more than its pictures (the smallest block the allocator gives a picture
    // has room for the mark).
    RefusedNames refused;
    friend bool operator==(const Icon &, const Icon &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Icon, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

struct Value
{
    Attributes attributes;
    Held<Icon> icon;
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
    Held<Icon> icon;
    friend bool operator==(const Topic &, const Topic &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Topic, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// One picture of a description (a child of `Images`).
struct Image
{
    Attributes attributes;
    Held<Icon> icon;
    friend bool operator==(const Image &, const Image &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Image, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// Child elements kept whole as XML text, in document order: packed into one
// block of UTF-8, each text after its length, so that a description of a
// great many small children costs about their text, not a string apiece.
// Read in order (forEach, toList); the writer and the import walk them once.
class ElementTexts
{
public:
    ElementTexts() = default;
    ElementTexts(std::initializer_list<QString> texts);

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    void append(QByteArrayView utf8);
    void append(const QString &text) { append(QByteArrayView(text.toUtf8())); }

    // Calls `visit(utf8Text)` for each text in order.
    template <typename Visit> void forEach(Visit &&visit) const
    {
        for (qsizetype at = 0; at < m_packed.size();) {
            const QByteArrayView text = textAt(at);
            visit(text);
            at = qsizetype(text.data() - m_packed.constData()) + text.size();
        }
    }
    QStringList toList() const;

    friend bool operator==(const ElementTexts &, const ElementTexts &) = default;

private:
    // The text whose length starts at `at`.
    QByteArrayView textAt(qsizetype at) const;

    QByteArray m_packed;
    qsizetype m_count = 0;
};

// What a description holds besides its attributes: its pictures, the text of
// `Description`, and any further child kept whole as XML text.
struct AppendixContent
{
    QList<Image> images;
    bool hasDescription = false;
    QString description;
    ElementTexts otherChildren;
    friend bool operator==(const AppendixContent &, const AppendixContent &) = default;
};

// A goods' extended description as it travels: the description document's root
// with its attributes (and the five of the goods row), and its content. A file
// may hold a great many goods with a bare description, so the content is kept
// behind one pointer, made only for a description that has some.
struct Appendix
{
    Attributes attributes;

    const QList<Image> &images() const { return content().images; }
    bool hasDescription() const { return content().hasDescription; }
    const QString &description() const { return content().description; }
    const ElementTexts &otherChildren() const { return content().otherChildren; }
    const AppendixContent &content() const { return m_content ? *m_content : kNoContent; }
    // The content to fill in, made on first use (as Goods::makeParts()).
    AppendixContent &makeContent()
    {
        if (!m_content)
            m_content = AppendixContent();
        return *m_content;
    }

    // A description whose content is empty equals one that never had it.
    friend bool operator==(const Appendix &a, const Appendix &b)
    {
        return a.attributes == b.attributes && a.content() == b.content();
    }

private:
    static const AppendixContent kNoContent;
    Held<AppendixContent> m_content;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Appendix, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// The rows of a goods (`Trait`, `Place`, `Set`) as a list that costs one
// pointer while it is empty, as most goods have no sets and a file may hold
// a great many goods. Used as a QList of them is.
class Rows
{
public:
    Rows() = default;
    Rows(std::initializer_list<Attributes> rows);
    Rows(QList<Attributes> rows);

    qsizetype size() const { return m_rows ? m_rows->size() : 0; }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    const Attributes &at(qsizetype i) const { return m_rows->at(i); }
    const Attributes &operator[](qsizetype i) const { return m_rows->at(i); }
    Attributes &operator[](qsizetype i) { return (*m_rows)[i]; }
    const Attributes *begin() const { return m_rows ? m_rows->constData() : nullptr; }
    const Attributes *end() const { return begin() + size(); }
    const Attributes *cbegin() const { return begin(); }
    const Attributes *cend() const { return end(); }
    void append(const Attributes &row);
    void append(Attributes &&row);
    void reserve(qsizetype rows);
    void squeeze();

    friend bool operator==(const Rows &a, const Rows &b);

private:
    Held<QList<Attributes>> m_rows;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Rows, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// What a goods holds besides its attributes and picture. A file may hold a
// great many goods with none of it, so a goods keeps it behind one pointer,
// made only for a goods that has some.
struct GoodsParts
{
    // Held in place: a bare description then costs only its two pointers.
    std::optional<Appendix> appendix;
    Rows traits; // `Trait`: info_id, value_id
    Rows places; // `Place`: topic_id, pos
    Rows sets;   // `Set`: goods_id, how
    friend bool operator==(const GoodsParts &, const GoodsParts &) = default;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::GoodsParts, Q_RELOCATABLE_TYPE);
namespace exchange::kx5 {

// A goods costs three pointers in the model, plus its attributes, picture
// and whatever parts it has: the reader may hold a file of a million bare
// goods. The picture is held apart from the parts, as most goods have one
// and many nothing else.
struct Goods
{
    Attributes attributes;
    Held<Icon> icon;

    // The parts as read; an empty one where the goods has none.
    const std::optional<Appendix> &appendix() const { return parts().appendix; }
    const Rows &traits() const { return parts().traits; }
    const Rows &places() const { return parts().places; }
    const Rows &sets() const { return parts().sets; }
    const GoodsParts &parts() const { return m_parts ? *m_parts : kNoParts; }
    // The parts to fill in, made on first use: for building a goods, never
    // for reading one (a goods read through it keeps a block it did not need).
    GoodsParts &makeParts()
    {
        if (!m_parts)
            m_parts = GoodsParts();
        return *m_parts;
    }

    // A goods whose parts are all empty equals one that never had them.
    friend bool operator==(const Goods &a, const Goods &b)
    {
        return a.attributes == b.attributes && a.icon == b.icon && a.parts() == b.parts();
    }

private:
    static const GoodsParts kNoParts;
    Held<GoodsParts> m_parts;
};

} // namespace exchange::kx5
Q_DECLARE_TYPEINFO(exchange::kx5::Goods, Q_RELOCATABLE_TYPE);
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
    friend bool operator==(const Kx5File &, const Kx5File &) = default;
};

} // namespace exchange::kx5
