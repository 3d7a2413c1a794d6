/*
 * Picks the shop a window works on: once set is called, the stored database and folder are used;
 * otherwise each call asks the data module's open shop and throws when none is open.
 */
#include "core/shopdb/ShopSource.h"

#include "core/shopdb/UnitDMMain.h"
#include "platform/Failure.h"

using namespace Qt::StringLiterals;

namespace core {

namespace {
const TDMMain &openShop()
{
    if (!DMMain || !DMMain->isShopOpen())
        throw platform::Failure(u"Магазин не открыт."_s);
    return *DMMain;
}
} // namespace

void ShopSource::set(const QSqlDatabase &db, const QString &folder)
{
    m_db = db;
    m_folder = folder;
    m_set = true;
}

QSqlDatabase ShopSource::database() const
{
    return m_set ? m_db : openShop().Database();
}

QString ShopSource::folder() const
{
    return m_set ? m_folder : openShop().shopDir();
}

} // namespace core
