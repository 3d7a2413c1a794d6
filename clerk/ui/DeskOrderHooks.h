#pragma once

// The order desk's own goods picker in its windows: the catalogue's desk
// variant of "Выбор товаров" (mirrored goods, the storefront page preview)
// for the order editor's goods addition and for "Каталог товаров" (F3). The
// ownership guard of the order actions comes with the desk's orders policy.

#include "orders/ui/OrdersWindows.h"

namespace clerk {

class TFMain;

// The order editor's "Добавить товар" takes its goods from the desk's picker,
// handed to the order file when the desk makes it.
core::GoodsPicker deskGoodsPicker(TFMain &main);

// "Каталог товаров": the same picker, for browsing (its result is not used).
void bindDeskGoodsCatalogue(TFMain &main);

} // namespace clerk
