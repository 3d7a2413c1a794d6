#pragma once

#include "sample/SampleDescriptions.h"

#include <QString>

namespace sample {

// Writes the sample shop into dataDir + "/DBSample" (replacing an older one):
// the shop database with the sample's sections, goods, placements, pictures
// records and currencies, the goods pictures, the texts of its information
// pages and its "Shop.ini". Also writes the default pictures of new shops into
// the data folder and makes sure its "FR", "Templates" and "XLReport" folders
// exist. The shop is built beside its final place and renamed at the end, so a
// broken run never leaves a half-made sample. Throws platform::Failure.
// Two goods get an extended description; `descriptionPages` writes their pages.
void writeSampleShop(const QString &dataDir, const DescriptionPages &descriptionPages = {});

} // namespace sample
