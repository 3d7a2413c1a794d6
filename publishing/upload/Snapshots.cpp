#include "publishing/upload/Snapshots.h"

#include "core/shopdb/ShopTables.h"
#include "core/sql/RawStatement.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Win1251.h"
#include "publishing/upload/Packets.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <pugixml.hpp>

#include <map>

using namespace Qt::StringLiterals;

namespace publishing::upload {
namespace {

using core::db::quoteIdentifier;
using core::db::RawStatement;
using core::db::TableDef;

const QString kSchema = u"snap"_s;

bool isAttached(const QSqlDatabase &db)
{
    QSqlQuery query = core::db::runSql(db, u"PRAGMA database_list"_s);
    while (query.next()) {
        if (query.value(1).toString() == kSchema)
            return true;
    }
    return false;
}

// Whether the attached file reads as a database.
bool readable(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(u"SELECT count(*) FROM \"snap\".sqlite_master"_s) && query.next();
}

void attach(const QSqlDatabase &db, const QString &file)
{
    // The snapshots hold the managers' logins and passwords: the file is its
    // owner's only before SQLite first writes it, and SQLite gives its journal
    // and write-ahead log the same mode.
    platform::Paths::makePrivateFile(file);
    core::db::runSql(db, u"ATTACH DATABASE ? AS \"snap\""_s, {file});
    // Every acknowledged packet is one commit: a write-ahead log without a sync
    // per commit keeps that cheap and the file consistent after a power cut (the
    // last commits may be lost; their packets are then sent again, or the next
    // run is told to reload in full).
    QSqlQuery pragma(db);
    pragma.exec(u"PRAGMA \"snap\".journal_mode = WAL"_s);
    pragma.exec(u"PRAGMA \"snap\".synchronous = NORMAL"_s);
}

// The CREATE text of a table or index as SQLite keeps it; empty when there is none.
QString storedSql(const QSqlDatabase &db, const QString &type, const QString &name)
{
    QSqlQuery query = core::db::runSql(
        db, u"SELECT sql FROM \"snap\".sqlite_master WHERE type = ? AND name = ?"_s, {type, name});
    return query.next() ? query.value(0).toString() : QString();
}

// The statements as SQLite stores them: without the schema name.
QStringList storedForm(const TableDef &table)
{
    QStringList statements = core::db::createTableStatements(table, snapshotTableName(table));
    // The snapshot keeps the ids it is given; it never hands one out.
    for (QString &statement : statements)
        statement.replace(u" AUTOINCREMENT"_s, QString());
    return statements;
}

QString qualified(const TableDef &table)
{
    return quoteIdentifier(kSchema) + u'.' + quoteIdentifier(snapshotTableName(table));
}

const TableDef &tableOf(const pugi::xml_node &node)
{
    const QString name = QString::fromUtf8(node.attribute("TableName").value());
    const TableDef *def = core::db::findShopTable(name);
    if (!def || !def->hasKey())
        throw platform::Failure(u"Пакет обновления называет неизвестную таблицу \"%1\""_s.arg(name));
    return *def;
}

int columnOf(const TableDef &table, const char *name)
{
    const int index = table.columnIndex(QString::fromUtf8(name));
    if (index < 0)
        throw platform::Failure(u"Пакет обновления называет неизвестное поле \"%1\" таблицы \"%2\""_s.arg(
            QString::fromUtf8(name), QString(table.name)));
    return index;
}

// The key texts of an "Update" or "Delete". Composite keys of the shop are all
// numbers, so ";" cannot occur inside one of their parts; a single key is taken
// whole.
QStringList keyParts(const TableDef &table, const pugi::xml_node &node)
{
    const QString values = QString::fromUtf8(node.attribute("KeyValues").value());
    if (QString::fromUtf8(node.attribute("KeyNames").value()) != keyNames(table))
        throw platform::Failure(u"Пакет обновления: неверные ключевые поля таблицы \"%1\""_s.arg(QString(table.name)));
    if (table.primaryKey.size() == 1)
        return {values};
    const QStringList parts = values.split(u';');
    if (size_t(parts.size()) != table.primaryKey.size())
        throw platform::Failure(u"Пакет обновления: неверный ключ \"%1\" таблицы \"%2\""_s.arg(values, QString(table.name)));
    return parts;
}

QString keyCondition(const TableDef &table)
{
    QString condition;
    for (const QLatin1String &column : table.primaryKey) {
        if (!condition.isEmpty())
            condition += u" AND "_s;
        condition += quoteIdentifier(column) + u" = ?"_s;
    }
    return condition;
}

// Statements reused across the rows of a packet, keyed by their shape. The
// acknowledged packets carry millions of values: they are bound as UTF-8 on
// the connection's own handle, without Qt's per-value boxing.
class StatementCache
{
public:
    explicit StatementCache(sqlite3 *db) : m_db(db) {}
    template <typename MakeSql> RawStatement &get(const QString &shape, const MakeSql &makeSql)
    {
        auto found = m_statements.find(shape);
        if (found == m_statements.end()) {
            const QString sql = makeSql();
            RawStatement statement = RawStatement::tryPrepare(m_db, sql);
            if (!statement.isValid())
                throw platform::Failure(statement.errorText() + u"\n"_s + sql);
            found = m_statements.emplace(shape, std::move(statement)).first;
        }
        return found->second;
    }

private:
    sqlite3 *m_db;
    std::map<QString, RawStatement> m_statements;
};

// Runs a statement of one row of a packet, then makes it ready for the next
// bindings; the failure names the row's table.
void runRow(RawStatement &statement, const TableDef &table)
{
    const int rc = statement.step();
    const QString error = rc == SQLITE_DONE || rc == SQLITE_ROW ? QString() : statement.errorText();
    statement.reset();
    statement.clearBindings();
    if (!error.isNull())
        throw platform::Failure(QString(table.name) + u": "_s + error);
}

} // namespace

QString snapshotFile(const QString &shopDir)
{
    return shopDir + u"/Tables/z_upload.db"_s;
}

QString snapshotTableName(const TableDef &table)
{
    return u"z_"_s + QString(table.name);
}

QStringList snapshotCreateStatements(const TableDef &table)
{
    QStringList statements = storedForm(table);
    const QString prefix = quoteIdentifier(kSchema) + u'.';
    for (QString &statement : statements) {
        for (const QString &head : {u"CREATE TABLE "_s, u"CREATE UNIQUE INDEX "_s}) {
            if (statement.startsWith(head)) {
                statement.insert(head.size(), prefix);
                break;
            }
        }
    }
    return statements;
}

AttachResult attachSnapshots(const QSqlDatabase &db, const QString &shopDir)
{
    if (isAttached(db))
        return AttachResult::Attached;
    const QString file = snapshotFile(shopDir);
    const bool existed = QFile::exists(file);
    // SQLite may refuse a file that is no database at ATTACH or only at the
    // first read; either way it is damaged.
    bool ok = false;
    try {
        attach(db, file);
        ok = readable(db);
    } catch (const platform::Failure &) {
        ok = false;
    }
    if (ok)
        return existed ? AttachResult::Attached : AttachResult::CreatedAnew;
    if (!existed)
        throw platform::Failure(u"Не удалось создать файл %1"_s.arg(QDir::toNativeSeparators(file)));
    // A damaged or foreign file: what it held cannot be trusted, so it goes and
    // every table is sent whole.
    detachSnapshots(db);
    QFile::remove(file + u"-journal"_s);
    QFile::remove(file + u"-wal"_s);
    if (!QFile::remove(file))
        throw platform::Failure(u"Не удалось удалить повреждённый файл %1"_s.arg(QDir::toNativeSeparators(file)));
    attach(db, file);
    if (!readable(db))
        throw platform::Failure(u"Не удалось создать файл %1"_s.arg(QDir::toNativeSeparators(file)));
    return AttachResult::ReplacedDamaged;
}

void detachSnapshots(const QSqlDatabase &db)
{
    if (isAttached(db))
        core::db::runSql(db, u"DETACH DATABASE \"snap\""_s);
}

void recreateSnapshot(const QSqlDatabase &db, const TableDef &table)
{
    core::db::Transaction transaction(db);
    core::db::runSql(db, u"DROP TABLE IF EXISTS "_s + qualified(table));
    for (const QString &statement : snapshotCreateStatements(table))
        core::db::runSql(db, statement);
    transaction.commit();
}

SnapshotState ensureSnapshot(const QSqlDatabase &db, const TableDef &table)
{
    const QStringList expected = storedForm(table);
    const QString name = snapshotTableName(table);
    const QString tableSql = storedSql(db, u"table"_s, name);
    if (tableSql.isEmpty()) {
        recreateSnapshot(db, table);
        return SnapshotState::Missing;
    }
    bool same = tableSql == expected[0];
    if (same && expected.size() > 1)
        same = storedSql(db, u"index"_s, name + u"_key"_s) == expected[1];
    if (same)
        return SnapshotState::Ready;
    recreateSnapshot(db, table);
    return SnapshotState::Recreated;
}

void applyAcknowledgedPacket(const QSqlDatabase &db, const QByteArray &dataXml)
{
    const QByteArray utf8 = platform::Win1251::decode(dataXml).toUtf8();
    pugi::xml_document doc;
    // Line ends are kept as sent: the snapshot must hold the wire text exactly,
    // or every text with a CR LF would differ from it, and be sent, for ever.
    const pugi::xml_parse_result parsed = doc.load_buffer(utf8.constData(), size_t(utf8.size()),
                                                          pugi::parse_default & ~pugi::parse_eol, pugi::encoding_utf8);
    const pugi::xml_node root = doc.child("KORVEXSHOP");
    if (!parsed || !root)
        throw platform::Failure(u"Пакет обновления не читается: %1"_s.arg(QString::fromUtf8(parsed.description())));

    core::db::Transaction transaction(db);
    StatementCache statements(core::db::sqliteHandle(db));
    for (pugi::xml_node node = root.child("DO"); node; node = node.next_sibling("DO")) {
        const TableDef &table = tableOf(node);
        const std::string_view operation = node.attribute("Operation").value();
        if (operation == "Clear") {
            runRow(statements.get(QString(table.name) + u'C',
                                  [&table]() -> QString { return u"DELETE FROM "_s + qualified(table); }),
                   table);
        } else if (operation == "Insert" || operation == "Update") {
            std::vector<std::pair<int, QString>> values;
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() == pugi::node_element)
                    values.emplace_back(columnOf(table, child.name()), QString::fromUtf8(child.text().get()));
            }
            if (operation == "Update" && values.empty())
                continue;
            // Rows of a packet repeat a few shapes: the statement is looked up by
            // its shape and its text made only the first time.
            QString shape = QString(table.name) + (operation == "Insert" ? u'I' : u'U');
            for (const auto &[column, text] : values)
                shape += u',' + QString::number(column);
            const auto makeSql = [&]() -> QString {
                QString sql;
                if (operation == "Insert") {
                    QString columns, marks;
                    for (const auto &[column, text] : values) {
                        columns += (columns.isEmpty() ? u""_s : u","_s) +
                                   quoteIdentifier(table.columns[size_t(column)].name);
                        marks += marks.isEmpty() ? u"?"_s : u",?"_s;
                    }
                    sql = u"INSERT OR REPLACE INTO "_s + qualified(table) + u" ("_s + columns + u") VALUES ("_s +
                          marks + u')';
                } else {
                    QString assignments;
                    for (const auto &[column, text] : values)
                        assignments += (assignments.isEmpty() ? u""_s : u", "_s) +
                                       quoteIdentifier(table.columns[size_t(column)].name) + u" = ?"_s;
                    sql = u"UPDATE "_s + qualified(table) + u" SET "_s + assignments + u" WHERE "_s +
                          keyCondition(table);
                }
                return sql;
            };
            RawStatement &statement = statements.get(shape, makeSql);
            int index = 1;
            for (const auto &[column, text] : values)
                statement.bindText(index++, text);
            if (operation == "Update") {
                for (const QString &part : keyParts(table, node))
                    statement.bindText(index++, part);
            }
            runRow(statement, table);
        } else if (operation == "Delete") {
            RawStatement &statement = statements.get(QString(table.name) + u'D', [&table]() -> QString {
                return u"DELETE FROM "_s + qualified(table) + u" WHERE "_s + keyCondition(table);
            });
            int index = 1;
            for (const QString &part : keyParts(table, node))
                statement.bindText(index++, part);
            runRow(statement, table);
        } else if (operation != "DropIndx" && operation != "CreateIndx" && operation != "LoadData") {
            throw platform::Failure(u"Пакет обновления содержит неизвестную операцию \"%1\""_s.arg(
                QString::fromUtf8(operation.data(), qsizetype(operation.size()))));
        }
    }
    transaction.commit();
}

void clearOrderSetNum(const QSqlDatabase &db)
{
    const TableDef *shopValues = core::db::findShopTable(u"shop_values");
    core::db::Transaction transaction(db);
    const QString update = u" SET key_value = 'False' WHERE key_name = 'order_set_num'"_s;
    core::db::runSql(db, u"UPDATE main.shop_values"_s + update);
    core::db::runSql(db, u"UPDATE "_s + qualified(*shopValues) + update);
    transaction.commit();
}

} // namespace publishing::upload
