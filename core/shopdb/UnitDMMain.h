#pragma once

// The data module of Vendbase: the one connection to the open shop's database,
// one handle per table with its open/closed state, the shop registry table, the
// scratch table and the scratch query. Created once at program start and kept
// until the program ends; every window reaches it through DMMain.
//
// A table handle stands for the table component of a table: opening it checks
// that the table exists, and the open/closed state tells which tables a window
// has taken. Rows are read and written with plain QSqlQuery on Database().
//
// Life of a shop: openShop() connects to the shop's database file (exclusively:
// a shop open in another program cannot be opened); the start-up then creates
// the missing tables (core::db::createMissingTables) and calls
// openStartupTables(), which opens the eleven tables that stay open while the
// shop is open. Other tables are opened by the windows that need them, and
// closeSharedTables() closes them again. closeShop() closes every table of the
// shop and the connection; openShop() of another shop does that first.

#include "core/base/Money.h"
#include "core/shopdb/ShopTables.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace core {
class ShopRegistry;
}
class TDMMain;

class TableHandle
{
public:
    // The table's name; for the scratch table the name last set (may be empty).
    const QString &name() const { return m_name; }
    // The table's definition; nullptr for the registry table and for a scratch
    // table name that is no table of the definition (such as a "z_" snapshot).
    const core::db::TableDef *definition() const { return m_definition; }
    bool isOpen() const { return m_open; }

    // Opens the table: the shop (or, for the registry table, the registry file)
    // must be open and the table must exist. Opening an open table does nothing.
    // Throws platform::Failure otherwise.
    void open();
    // Closing a closed table does nothing.
    void close();

    // Scratch table only: closes it and points it at another table.
    void setTableName(const QString &tableName);

    TableHandle(const TableHandle &) = delete;
    TableHandle &operator=(const TableHandle &) = delete;

private:
    friend class TDMMain;
    enum class Kind : unsigned char { Shop, Scratch, Registry };
    TableHandle(TDMMain *owner, Kind kind, QString name, const core::db::TableDef *definition);

    TDMMain *m_owner;
    Kind m_kind;
    QString m_name;
    const core::db::TableDef *m_definition;
    bool m_open = false;
};

class TDMMain : public QObject
{
    Q_OBJECT
public:
    // The connection name of the shop database, the database object's name.
    static QString defaultConnectionName();

    explicit TDMMain(QObject *parent = nullptr, const QString &connectionName = defaultConnectionName());
    ~TDMMain() override;

    // Connects to the shop in shopDir (its file core::db::shopDatabaseFile), after
    // closing the shop open before. Throws platform::Failure when the database
    // cannot be opened, among others when another program has the shop open.
    void openShop(const QString &shopDir);
    // Closes every table of the shop, the scratch query and the connection. The
    // registry table is no part of the shop and keeps its state.
    void closeShop();
    // The same at the program's end, while its windows still exist: the
    // connection is closed (the file is free for others at once), and its
    // name is removed later, by closeShop() or the module's end, once the
    // windows that held it are gone (removing it under them is refused with
    // "connection ... is still in use").
    void closeShopAtExit();
    bool isShopOpen() const { return m_database.isOpen(); }
    const QString &shopDir() const { return m_shopDir; }

    // The connection to the open shop's database (not valid while no shop is open).
    QSqlDatabase Database() const { return m_database; }

    // The eleven tables that stay open while the shop is open, in the order the
    // start-up opens them.
    static const QStringList &startupTableNames();
    // Opens the eleven tables (the start-up's last step before the shop is open).
    void openStartupTables();
    // Closes every table of the shop but the eleven; the registry table and the
    // scratch table keep their state.
    void closeSharedTables();

    // The handle of a table of the shop database; throws platform::Failure for a
    // name that is no table of the definition.
    TableHandle &table(QStringView tableName);
    TableHandle *findTable(QStringView tableName);
    // The shop registry table `shop_reestr`, kept in the user's folder; opening it
    // opens (and when missing creates) the registry file.
    TableHandle &TableDB() { return *m_registryTable; }
    // The scratch table: operations set its table name before use.
    TableHandle &TableTemp() { return *m_scratchTable; }
    // The scratch query on the shop's database; every operation replaces its SQL
    // before use. Only valid while a shop is open.
    QSqlQuery &QTemp();

    // The open registry (nullptr while the registry table is closed).
    core::ShopRegistry *registry() const { return m_registry.get(); }
    // The registry file the registry table opens; the user's own by default.
    void setRegistryFile(const QString &file) { m_registryFile = file; }

    // The names of the open tables: the shop's tables in creation order, then the
    // registry table, then the scratch table's current name.
    QStringList openTableNames() const;

    // Takes the next value of a counter of the `values` table
    // (core::db::nextCounter on the shop's connection).
    int NextCounter(const QString &name);
    // The amount in the shop's base currency by the rate of the `currency` row of
    // that id; a currency id without a row leaves the amount unchanged.
    core::Money ConvertToBaseCurrency(int currencyId, core::Money amount);

signals:
    // A table was opened or closed (also by openShop and closeShop).
    void openTablesChanged();

private:
    friend class TableHandle;
    class Batch;
    void requireShop() const;
    void openRegistry();
    void closeRegistry();
    void stateChanged();

    QString m_connectionName;
    QString m_shopDir;
    QString m_registryFile;
    QSqlDatabase m_database;
    std::optional<QSqlQuery> m_query;
    std::unique_ptr<core::ShopRegistry> m_registry;
    std::vector<std::unique_ptr<TableHandle>> m_tables; // creation order
    QHash<QString, TableHandle *> m_byName;
    std::unique_ptr<TableHandle> m_registryTable;
    std::unique_ptr<TableHandle> m_scratchTable;
    int m_batch = 0;        // > 0: state signals are held back
    bool m_changed = false; // a held-back change to signal
};

// The program's data module (the first one created); nullptr before it exists.
extern TDMMain *DMMain;
