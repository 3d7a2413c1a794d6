#pragma once

// The elements of a KX6 catalogue file as plain values, with one `File` per
// picture: the export builds each as it reads it and writes it at once.
// Vendbase only writes this format; attributes are kept as text in the order
// they are written (exchange/ElementAttributes.h), in the value forms the KX5
// format uses too (both exports read them through exchange/ExportRows.h).

#include "exchange/ElementAttributes.h"

#include <QList>

namespace exchange::kx6 {

// `File`: file_name, kind_key ("kBase" a source picture, "kDefault" the
// shop's generated picture).
struct Value
{
    Attributes attributes;
    QList<Attributes> files;
    friend bool operator==(const Value &, const Value &) = default;
};

// A characteristic's own `Files` element is always empty.
struct Info
{
    Attributes attributes;
    QList<Value> values;
    friend bool operator==(const Info &, const Info &) = default;
};

struct Topic
{
    Attributes attributes;
    QList<Attributes> files;
    friend bool operator==(const Topic &, const Topic &) = default;
};

struct Goods
{
    Attributes attributes;
    QList<Attributes> files;  // the goods picture, then its description pictures
    QList<Attributes> traits; // `Trait`: info_id, value_id
    QList<Attributes> places; // `Place`: topic_id, pos
    friend bool operator==(const Goods &, const Goods &) = default;
};

} // namespace exchange::kx6
