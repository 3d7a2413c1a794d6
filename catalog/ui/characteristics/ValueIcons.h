#pragma once

// What the catalogue gives the shared icon area (core/widgets/ValueIconArea.h)
// of its value editors: a value's picture "Files/info_value<id>.jpg" (or
// "param_value<id>") of the shop, made in the shop's picture maker and removed
// with its picture record (catalog/characteristics/ValueRows.h).

#include "catalog/characteristics/ValueRows.h"
#include "core/shopdb/OpenShop.h"
#include "core/widgets/ValueIconArea.h"

namespace platform {
class KeptWindows;
}

namespace catalog {

// The picture maker ("Формирователь изображений") working on the shop: the
// catalogue's pictures are made in the shop its window shows. The maker is
// the program's, kept in `kept`.
core::PictureEditor shopPictureEditor(platform::KeptWindows &kept, const core::OpenShop &shop);

// The area's buttons for the values of one table of the shop.
core::IconActions valueIconActions(platform::KeptWindows &kept, const core::OpenShop &shop, ValueTable table);
// The picture of one value (0: a value not made yet, which shows nothing).
core::IconPicture valueIconPicture(const core::OpenShop &shop, ValueTable table, qint64 valueId);

} // namespace catalog
