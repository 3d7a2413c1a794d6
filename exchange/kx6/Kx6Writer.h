#pragma once

// The KX6 file as bytes: Windows-1251 (numeric references for characters the
// code page cannot hold), a declaration naming the code page, no indentation,
// written as it is read through the catalogue skeleton the KX5 file shares.

#include "exchange/CatalogueWriter.h"
#include "exchange/kx6/Kx6Model.h"

namespace exchange::kx6 {

// What KX6 writes inside the catalogue's elements: the pictures as `Files`
// (a characteristic's own always empty, its values in `Values`), a goods'
// rows without sets.
struct Kx6Elements
{
    static constexpr const char *kRoot = "KX6";
    void openValues(XmlWriter &xml) const;
    void closeValues(XmlWriter &xml) const;
    void value(XmlWriter &xml, const Value &value) const;
    void topic(XmlWriter &xml, const Topic &topic) const;
    void goods(XmlWriter &xml, const Goods &goods) const;
};

using Kx6FileWriter = CatalogueWriter<Kx6Elements>;

} // namespace exchange::kx6
