// Windows of the catalogue that other windows already call but that are not
// built yet: each answers with a clear failure until its own file replaces it.

#include "catalog/ui/CatalogWindows.h"
#include "platform/Failure.h"

using namespace Qt::StringLiterals;

namespace catalog {

namespace {
[[noreturn]] void notBuilt(const QString &window)
{
    throw platform::Failure(u"Окно \"%1\" ещё не готово."_s.arg(window));
}
} // namespace

bool editGoodsDescription(QWidget *, const CatalogShop &, qint64)
{
    notBuilt(u"Редактор описания"_s);
}

void viewGoodsDescription(QWidget *, const CatalogShop &, qint64)
{
    notBuilt(u"Описание товара"_s);
}

} // namespace catalog
