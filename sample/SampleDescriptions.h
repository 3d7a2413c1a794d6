#pragma once

// The extended descriptions of two sample goods: their documents, picture
// records and picture files. The pages are rendered by the catalogue, which
// the build tool hands in (the sample library itself knows no catalogue).

#include <QString>

#include <functional>

namespace sample {

// Renders and writes the page of one goods from its stored document.
using DescriptionPages = std::function<void(const QString &shopDir, qint64 goodsId, const QString &xmlText)>;

// Writes the descriptions into the shop at `shopDir` (its database and
// "Files"), then their pages through `pages` when given. Throws platform::Failure.
void writeSampleDescriptions(const QString &shopDir, const DescriptionPages &pages);

} // namespace sample
