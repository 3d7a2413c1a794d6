/*
 * Implements the data module: a TDMMain owns one TableHandle per shop table definition, plus the
 * registry and scratch handles, the shop connection and its scratch query. A handle keeps only an
 * open flag, set after checks, and calls back into its owner to open the registry, check the shop
 * and report each change. stateChanged() emits openTablesChanged() at once or, inside a Batch,
 * once when the outermost batch ends. closeShop() closes the handles first, then the query, the
 * connection and its name.
 */
#include "core/shopdb/UnitDMMain.h"

#include "core/base/SharedRoutines.h"
#include "core/shopdb/ShopRegistry.h"
#include "core/shopdb/Counters.h"
#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

using namespace Qt::StringLiterals;

TDMMain *DMMain = nullptr;

// Holds back the state signal while several tables change at once, so a
// listener hears of the change once.
class TDMMain::Batch
{
public:
    // Batches nest through the owner's counter; only the outermost one's end emits, and only when
    // some handle reported a change in the meantime.
    explicit Batch(TDMMain *owner) : m_owner(owner) { ++m_owner->m_batch; }
    ~Batch()
    {
        if (--m_owner->m_batch == 0 && m_owner->m_changed) {
            m_owner->m_changed = false;
            emit m_owner->openTablesChanged();
        }
    }

private:
    TDMMain *m_owner;
};


TableHandle::TableHandle(TDMMain *owner, Kind kind, QString name, const core::db::TableDef *definition)
    : m_owner(owner), m_kind(kind), m_name(std::move(name)), m_definition(definition)
{
}

void TableHandle::open()
{
    if (m_open)
        return;
    // A registry handle opens the registry file; every other kind needs a table name, an open shop
    // and the table present in it.
    if (m_kind == Kind::Registry) {
        m_owner->openRegistry();
    } else {
        if (m_name.isEmpty())
            throw platform::Failure(u"Не задано имя таблицы."_s);
        m_owner->requireShop();
        if (!core::db::tableExists(m_owner->m_database, m_name))
            throw platform::Failure(u"Таблица \"%1\" отсутствует в базе данных магазина."_s.arg(m_name));
    }
    // The flag is set only after every check has passed, so a throwing open leaves the handle
    // closed and signals nothing.
    m_open = true;
    m_owner->stateChanged();
}

void TableHandle::close()
{
    if (!m_open)
        return;
    m_open = false;
    // Only the registry handle owns something to release; shop and scratch handles just drop their
    // flag.
    if (m_kind == Kind::Registry)
        m_owner->closeRegistry();
    m_owner->stateChanged();
}

void TableHandle::setTableName(const QString &tableName)
{
    Q_ASSERT(m_kind == Kind::Scratch);
    // Closing first reports the open table going away before the name changes; the new definition
    // is nullptr for a name outside the definitions.
    close();
    m_name = tableName;
    m_definition = core::db::findShopTable(tableName);
}


QString TDMMain::defaultConnectionName()
{
    return u"Korvex Shop"_s;
}

TDMMain::TDMMain(QObject *parent, const QString &connectionName)
    : QObject(parent), m_connectionName(connectionName)
{
    // The name index lets table() and findTable() find a handle without a scan; the registry and
    // scratch handles stay out of it, so neither can be found by name.
    for (const core::db::TableDef &def : core::db::shopTables()) {
        auto handle = std::unique_ptr<TableHandle>(
            new TableHandle(this, TableHandle::Kind::Shop, QString(def.name), &def));
        m_byName.insert(handle->name(), handle.get());
        m_tables.push_back(std::move(handle));
    }
    m_registryTable.reset(new TableHandle(this, TableHandle::Kind::Registry, u"shop_reestr"_s, nullptr));
    m_scratchTable.reset(new TableHandle(this, TableHandle::Kind::Scratch, QString(), nullptr));
    // Only the first module created becomes DMMain; a later one leaves it alone.
    if (!DMMain)
        DMMain = this;
}

TDMMain::~TDMMain()
{
    // No signals from a module half destroyed.
    blockSignals(true);
    // closeShop() also removes the connection name; the registry handle is closed separately
    // because it is no part of the shop.
    closeShop();
    m_registryTable->close();
    if (DMMain == this)
        DMMain = nullptr;
}

void TDMMain::openShop(const QString &shopDir)
{
    // If opening the new database throws, the old shop is already closed and no scratch query
    // exists.
    closeShop();
    m_database = core::db::openShopDatabase(core::db::shopDatabaseFile(shopDir), m_connectionName);
    m_shopDir = shopDir;
    // The scratch query is bound to the new connection only after that connection has opened.
    m_query.emplace(m_database);
}

void TDMMain::closeShop()
{
    closeShopAtExit();
    // Also the name of a connection closed at the program's end.
    core::db::closeShopDatabase(m_connectionName);
}

void TDMMain::closeShopAtExit()
{
    {
        // The batch ends with this block, so the single signal comes before the connection closes.
        Batch batch(this);
        for (const auto &handle : m_tables)
            handle->close();
        m_scratchTable->close();
    }
    // With no shop open, only the handles are closed.
    if (!m_database.isValid())
        return;
    // Queries and copies of the connection go before the connection itself.
    m_query.reset();
    m_database.close();
    m_database = QSqlDatabase();
    m_shopDir.clear();
}

const QStringList &TDMMain::startupTableNames()
{
    static const QStringList names = {u"icons"_s,      u"values"_s,       u"shop_values"_s,
                                      u"topic"_s,      u"topic_adv"_s,    u"topic_store"_s,
                                      u"topic_code"_s, u"topic_filter"_s, u"topic_filter_area"_s,
                                      u"currency"_s,   u"store"_s};
    return names;
}

void TDMMain::openStartupTables()
{
    Batch batch(this);
    // table() throws for a name outside the definitions; the batch's destructor still signals for
    // the tables opened before the throw.
    for (const QString &name : startupTableNames())
        table(name).open();
}

void TDMMain::closeSharedTables()
{
    Batch batch(this);
    const QStringList &kept = startupTableNames();
    // The registry and scratch handles are not in m_tables, so they keep their state.
    for (const auto &handle : m_tables) {
        if (!kept.contains(handle->name()))
            handle->close();
    }
}

TableHandle &TDMMain::table(QStringView tableName)
{
    if (TableHandle *handle = findTable(tableName))
        return *handle;
    throw platform::Failure(u"Таблица \"%1\" не входит в базу данных магазина."_s.arg(tableName));
}

TableHandle *TDMMain::findTable(QStringView tableName)
{
    return m_byName.value(tableName.toString(), nullptr);
}

QSqlQuery &TDMMain::QTemp()
{
    requireShop();
    return *m_query;
}

QStringList TDMMain::openTableNames() const
{
    QStringList names;
    for (const auto &handle : m_tables) {
        if (handle->isOpen())
            names.append(handle->name());
    }
    if (m_registryTable->isOpen())
        names.append(m_registryTable->name());
    if (m_scratchTable->isOpen())
        names.append(m_scratchTable->name());
    return names;
}

int TDMMain::NextCounter(const QString &name)
{
    requireShop();
    return core::db::nextCounter(m_database, name);
}

core::Money TDMMain::ConvertToBaseCurrency(int currencyId, core::Money amount)
{
    requireShop();
    QSqlQuery query = core::db::runSql(m_database, u"SELECT multiplex, division FROM currency WHERE id = ?"_s,
                                       {currencyId});
    if (!query.next())
        return amount;
    const QVariant multiplex = query.value(0);
    // The first column gives the rate and the second a flag passed on to ConvertAmount; a null
    // rate becomes a default Money.
    const core::Money rate =
        multiplex.isNull() ? core::Money() : core::Money::fromStorage(multiplex.toDouble(), 4);
    const bool division = query.value(1).toInt() != 0;
    return core::ConvertAmount(amount, rate, division);
}

void TDMMain::requireShop() const
{
    if (!m_database.isOpen())
        throw platform::Failure(u"База данных магазина не открыта."_s);
}

void TDMMain::openRegistry()
{
    m_registry = std::make_unique<core::ShopRegistry>(
        m_registryFile.isEmpty() ? core::ShopRegistry::defaultFile() : m_registryFile);
}

void TDMMain::closeRegistry()
{
    m_registry.reset();
}

void TDMMain::stateChanged()
{
    // Inside a batch the change is only noted, and Batch's destructor emits it.
    if (m_batch > 0)
        m_changed = true;
    else
        emit openTablesChanged();
}
