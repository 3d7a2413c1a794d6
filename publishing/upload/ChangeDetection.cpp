/*
 * Builds the upload instructions for the shop tables. In full mode every row is sent; in update
 * mode each table is merged against its snapshot copy in the attached "snap" schema. Detector
 * reads both sides with raw SQLite statements sorted by primary key and walks them in step: a key
 * only in the table becomes an Insert, a key only in the snapshot a Delete, and a shared key whose
 * non-key texts differ an Update. detectChanges drives Detector table by table and reports
 * progress over the total row count. makeDataPackets empties Temp, prepares the snapshots and
 * feeds the instructions into a PacketWriter, and acknowledgePacket folds a confirmed packet into
 * the snapshots before deleting its file.
 */
#include "publishing/upload/ChangeDetection.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/RawStatement.h"
#include "core/sql/RecordXml.h"
#include "core/sql/SchemaSql.h"
#include "core/sql/Sql.h"
#include "publishing/upload/Snapshots.h"
#include "publishing/upload/UploadTables.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <Version.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace publishing::upload {
namespace {

using core::db::ColumnDef;
using core::db::quoteIdentifier;
using core::db::RawStatement;
using core::db::TableDef;

// The value as Qt's SQLite driver would give it, for the shared value texts.
QVariant cellValue(sqlite3_stmt *stmt, int column)
{
    // Each branch reads the cell through the accessor of its own storage class, so SQLite applies
    // no type conversion before the value reaches xmlValueText in cellText.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        // The byte count is taken after sqlite3_column_text, so it is the length of that UTF-8
        // text; passing it explicitly keeps embedded NUL characters.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default:
        // NULL, and any other type code, becomes an invalid QVariant.
        return QVariant();
    }
}

QString cellText(sqlite3_stmt *stmt, int column, const ColumnDef &def)
{
    // Table cells and snapshot cells both pass through here, so two cells count as equal exactly
    // when their rendered texts match, whatever their storage classes.
    return core::xmlValueText(cellValue(stmt, column), def.kind);
}

// SQLite's order of storage classes: NULL, numbers, text, blobs.
int storageRank(int type)
{
    // Integers and floats share one rank, so a key of 2 and a key of 2.0 are compared by value and
    // not by storage class.
    switch (type) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 1;
    case SQLITE_TEXT:
        return 2;
    default:
        return 3;
    }
}

int compareBytes(const void *a, int aSize, const void *b, int bSize)
{
    // memcmp over the shorter length decides first. A zero common length skips memcmp, so the
    // pointers of empty values are never passed to it.
    const int common = std::min(aSize, bSize);
    const int c = common > 0 ? std::memcmp(a, b, size_t(common)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    // On an equal common prefix the shorter value sorts first: "ab" against "abc" gives -1.
    return aSize < bSize ? -1 : aSize > bSize ? 1 : 0;
}

// Compares one column of two rows the way ORDER BY with the BINARY collation
// orders them.
int compareCells(sqlite3_stmt *a, sqlite3_stmt *b, int column)
{
    // When the storage classes differ, their rank alone decides: a NULL key sorts before any
    // number, and a number before any text.
    const int ta = sqlite3_column_type(a, column), tb = sqlite3_column_type(b, column);
    const int ra = storageRank(ta), rb = storageRank(tb);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        // Two integers are compared as int64, so values beyond double precision keep their exact
        // order. A mixed integer and float pair is compared as doubles.
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
            const sqlite3_int64 x = sqlite3_column_int64(a, column), y = sqlite3_column_int64(b, column);
            return x < y ? -1 : x > y ? 1 : 0;
        } else {
            const double x = sqlite3_column_double(a, column), y = sqlite3_column_double(b, column);
            return x < y ? -1 : x > y ? 1 : 0;
        }
    // Text is compared as raw UTF-8 bytes, as the BINARY collation does, so "B" sorts before "a".
    case 2: {
        const unsigned char *x = sqlite3_column_text(a, column);
        const int xs = sqlite3_column_bytes(a, column);
        const unsigned char *y = sqlite3_column_text(b, column);
        return compareBytes(x, xs, y, sqlite3_column_bytes(b, column));
    }
    default: {
        const void *x = sqlite3_column_blob(a, column);
        const int xs = sqlite3_column_bytes(a, column);
        const void *y = sqlite3_column_blob(b, column);
        return compareBytes(x, xs, y, sqlite3_column_bytes(b, column));
    }
    }
}

// Holds the SQL pieces and key positions of one table. The table query and the snapshot query are
// built from the same pieces, so both select the same columns in the same order and sort by the
// same key, which the merge depends on.
struct TableShape
{
    const TableDef *def;
    std::vector<int> keyColumns; // indexes into def->columns, in key order
    // Indexed like def->columns. The update comparison uses it to skip key columns, which are
    // already equal whenever two rows are paired.
    std::vector<bool> isKey;
    QString columnList; // every column, quoted, in definition order
    // The key columns, quoted and comma-joined in key order, used as the ORDER BY of both queries.
    QString orderBy;
};

TableShape shapeOf(const TableDef &table)
{
    // isKey starts with one false slot per column, and the key loop then marks the key columns.
    TableShape shape{&table, {}, std::vector<bool>(table.columns.size()), {}, {}};
    for (const QLatin1String &key : table.primaryKey) {
        const int index = table.columnIndex(QString(key));
        shape.keyColumns.push_back(index);
        if (index >= 0)
            shape.isKey[size_t(index)] = true;
    }
    for (const ColumnDef &column : table.columns)
        shape.columnList += (shape.columnList.isEmpty() ? u""_s : u", "_s) + quoteIdentifier(column.name);
    for (int index : shape.keyColumns)
        shape.orderBy += (shape.orderBy.isEmpty() ? u""_s : u", "_s) +
                         quoteIdentifier(table.columns[size_t(index)].name);
    return shape;
}

// Compares the key columns in key order, and the first one that differs decides, like a
// multi-column ORDER BY. This must agree with SQLite's own sort order, or rows the merge treats as
// unmatched would be sent as an insert plus a delete.
int compareKeys(const TableShape &shape, sqlite3_stmt *a, sqlite3_stmt *b)
{
    for (int column : shape.keyColumns) {
        if (const int c = compareCells(a, b, column))
            return c;
    }
    return 0;
}

// Joins the key texts with ';' in key order: two key cells rendering as 3 and A1 give "3;A1".
QString keyValues(const TableShape &shape, sqlite3_stmt *row)
{
    QString values;
    for (size_t i = 0; i < shape.keyColumns.size(); ++i) {
        if (i > 0)
            values += u';';
        const int column = shape.keyColumns[i];
        values += cellText(row, column, shape.def->columns[size_t(column)]);
    }
    return values;
}

// Carries every column, keys included, as a pair of column index and text, in definition order.
Instruction insertOf(const TableShape &shape, sqlite3_stmt *row)
{
    Instruction insert{Operation::Insert, shape.def, {}, {}};
    insert.values.reserve(shape.def->columns.size());
    for (size_t i = 0; i < shape.def->columns.size(); ++i)
        insert.values.push_back({int(i), cellText(row, int(i), shape.def->columns[i])});
    return insert;
}

// Thrown inside the merge when the snapshot, not the table, failed to read.
struct SnapshotUnreadable
{
};

// Keeps the connection, its raw sqlite3 handle and one row count that runs across all tables, so
// the gauge climbs from 0 to the total over the whole detection. m_sink and m_progress are
// references, so the caller's objects must outlive the Detector.
class Detector
{
public:
    Detector(const QSqlDatabase &db, QString databaseFile, const InstructionSink &sink,
             const platform::Progress &progress, qint64 total)
        : m_db(db), m_handle(core::db::sqliteHandle(db)), m_databaseFile(std::move(databaseFile)),
          m_sink(sink), m_progress(progress), m_total(total)
    {
        // Reporting 0 of the total here starts the gauge before the first table is opened.
        platform::report(m_progress, 0, m_total);
    }
    void finish() { platform::report(m_progress, m_total, m_total); }

    // The table's rows in key order. The rows are read on the connection's own
    // handle: the values of millions of cells are compared as SQLite stores
    // them, without Qt's per-value boxing.
    RawStatement openTable(const TableShape &shape)
    {
        // The columns are selected in definition order, so statement column i is def->columns[i],
        // which insertOf and cellText rely on.
        RawStatement statement = RawStatement::tryPrepare(
            m_handle, u"SELECT "_s + shape.columnList + u" FROM main."_s + quoteIdentifier(shape.def->name) +
                          u" ORDER BY "_s + shape.orderBy);
        // A query that cannot be prepared means the shop table cannot be read, and DamagedTable
        // aborts the run.
        if (!statement.isValid())
            throw DamagedTable(QString(shape.def->name), m_databaseFile);
        return statement;
    }

    // Steps the shop table; DamagedTable when it cannot be read.
    bool nextTableRow(const TableShape &shape, RawStatement &table)
    {
        // Each row delivered advances the shared count and the gauge. Any result code other than
        // ROW or DONE counts as a damaged table.
        const int rc = table.step();
        if (rc == SQLITE_ROW) {
            ++m_rows;
            platform::report(m_progress, m_rows, m_total);
            return true;
        }
        if (rc == SQLITE_DONE)
            return false;
        throw DamagedTable(QString(shape.def->name), m_databaseFile);
    }

    void sendWhole(const TableShape &shape)
    {
        // Clear and DropIndx are sent before the rows and CreateIndx after them, so the whole
        // table arrives between these markers.
        m_sink({Operation::Clear, shape.def, {}, {}});
        m_sink({Operation::DropIndx, shape.def, {}, {}});
        RawStatement table = openTable(shape);
        while (nextTableRow(shape, table))
            m_sink(insertOf(shape, table.get()));
        m_sink({Operation::CreateIndx, shape.def, {}, {}});
    }

    // The differences as instructions, or SnapshotUnreadable. Collected before
    // any is written, so a snapshot found unreadable halfway leaves nothing sent
    // of the table and it can go whole instead.
    std::vector<Instruction> differences(const TableShape &shape)
    {
        RawStatement table = openTable(shape);
        RawStatement snapshot = RawStatement::tryPrepare(
            m_handle, u"SELECT "_s + shape.columnList + u" FROM \"snap\"."_s +
                          quoteIdentifier(snapshotTableName(*shape.def)) + u" ORDER BY "_s + shape.orderBy);
        if (!snapshot.isValid())
            throw SnapshotUnreadable{};
        // A failing snapshot read throws SnapshotUnreadable instead of DamagedTable, so
        // sendChanges can recover by sending the table whole. Errors on the table side still go
        // through nextTableRow.
        auto nextSnapshotRow = [&snapshot]() {
            const int rc = snapshot.step();
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                throw SnapshotUnreadable{};
            return rc == SQLITE_ROW;
        };

        std::vector<Instruction> changes;
        // Deletes are kept apart from the inserts and updates and appended only once the merge
        // ends.
        std::vector<Instruction> deletes; // the table's rows come first, then the snapshot's
        const auto &columns = shape.def->columns;
        bool haveTable = nextTableRow(shape, table);
        bool haveSnapshot = nextSnapshotRow();
        while (haveTable || haveSnapshot) {
            // An exhausted table gives 1, so the remaining snapshot rows become deletes. An
            // exhausted snapshot gives -1, so the remaining table rows become inserts. With table
            // keys 1, 2, 4 and snapshot keys 2, 3, the merge inserts 1, compares 2, deletes 3 and
            // inserts 4.
            const int order = !haveTable ? 1 : !haveSnapshot ? -1 : compareKeys(shape, table.get(), snapshot.get());
            if (order < 0) {
                changes.push_back(insertOf(shape, table.get()));
                haveTable = nextTableRow(shape, table);
            } else if (order > 0) {
                deletes.push_back({Operation::Delete, shape.def, keyValues(shape, snapshot.get()), {}});
                haveSnapshot = nextSnapshotRow();
            } else {
                Instruction update{Operation::Update, shape.def, {}, {}};
                // Only the non-key columns whose texts differ enter the Update, each with its
                // column index.
                for (size_t i = 0; i < columns.size(); ++i) {
                    if (shape.isKey[i])
                        continue;
                    QString now = cellText(table.get(), int(i), columns[i]);
                    if (now != cellText(snapshot.get(), int(i), columns[i]))
                        update.values.push_back({int(i), std::move(now)});
                }
                // A matched row whose texts all agree produces no instruction.
                if (!update.values.empty()) {
                    update.keyValues = keyValues(shape, table.get());
                    changes.push_back(std::move(update));
                }
                haveTable = nextTableRow(shape, table);
                haveSnapshot = nextSnapshotRow();
            }
        }
        // Deletes follow every insert and update of the table, in the snapshot's key order.
        std::move(deletes.begin(), deletes.end(), std::back_inserter(changes));
        return changes;
    }

    void sendChanges(const TableShape &shape, QStringList &sentWhole)
    {
        // The count is saved so a fallback can rewind the gauge before the table is read a second
        // time.
        const qint64 rowsBefore = m_rows;
        std::vector<Instruction> changes;
        try {
            changes = differences(shape);
        } catch (const SnapshotUnreadable &) {
            // differences has sent nothing yet, so after the snapshot is rebuilt the table is
            // recorded in sentWhole and sent in full with no partial changes before its Clear.
            m_rows = rowsBefore; // the gauge goes over the table once more
            recreateSnapshot(m_db, *shape.def);
            sentWhole << QString(shape.def->name);
            sendWhole(shape);
            return;
        }
        // The instructions reach the sink only after the whole merge has succeeded.
        for (const Instruction &instruction : changes)
            m_sink(instruction);
    }

private:
    QSqlDatabase m_db;
    sqlite3 *m_handle;
    QString m_databaseFile;
    const InstructionSink &m_sink;
    const platform::Progress &m_progress;
    qint64 m_total = 0;
    qint64 m_rows = 0;
};

} // namespace

// The message names the table and the database file, with native separators, and the table name
// again in parentheses.
DamagedTable::DamagedTable(const QString &table, const QString &databaseFile)
    : platform::Failure(u"Ошибка получения данных! Таблица \"%1\" повреждена!\n"
                        u"Закройте программу и удалите файлы таблицы: %2 \n"
                        u"Перед удалением таблицы, рекомендуется сделать резервную копию локальной базы данных."_s
                            .arg(table, QDir::toNativeSeparators(databaseFile) + u" ("_s + table + u')')),
      m_table(table)
{
}

// The sum only sets the gauge's maximum. A table whose count query fails adds nothing to it.
qint64 countRows(const QSqlDatabase &db, const std::vector<const TableDef *> &tables)
{
    qint64 total = 0;
    for (const TableDef *table : tables) {
        QSqlQuery query(db);
        // The "main." prefix names the shop's own schema, not the attached snapshot schema.
        if (query.exec(u"SELECT count(*) FROM main."_s + quoteIdentifier(table->name)) && query.next())
            total += query.value(0).toLongLong();
    }
    return total;
}

DetectionResult detectChanges(const QSqlDatabase &db, const QString &databaseFile,
                              const std::vector<const TableDef *> &tables, LoadType loadType, bool allStale,
                              const InstructionSink &sink, const platform::Progress &progress)
{
    DetectionResult result;
    // Rows are counted only when a progress callback is set; otherwise the total is 0 and the
    // count queries are skipped.
    Detector detector(db, databaseFile, sink, progress, progress ? countRows(db, tables) : 0);
    for (const TableDef *table : tables) {
        // A table without a primary key cannot be merged in key order, so it is reported as
        // damaged before anything of it is sent.
        if (!table->hasKey())
            throw DamagedTable(QString(table->name), databaseFile);
        const TableShape shape = shapeOf(*table);
        if (loadType == LoadType::Full) {
            detector.sendWhole(shape);
            continue;
        }
        // ensureSnapshot runs even when allStale forces a whole send, so that the snapshot exists
        // for the acknowledgements that follow.
        SnapshotState state = ensureSnapshot(db, *table);
        if (allStale) // the file was new: the snapshot was just made, its table's state is unknown
            state = SnapshotState::Recreated;
        if (state == SnapshotState::Recreated) {
            result.sentWhole << QString(table->name);
            detector.sendWhole(shape);
        } else {
            // sendChanges adds the table to sentWhole itself when its snapshot proves unreadable.
            detector.sendChanges(shape, result.sentWhole);
        }
    }
    // Always ends the gauge at total of total, even if the rows read differ from the count.
    detector.finish();
    return result;
}

MakeDataResult makeDataPackets(const QSqlDatabase &db, const QString &shopDir, LoadType loadType,
                               int doRecord, const platform::Progress &progress)
{
    const QString tempDir = shopDir + u"/Temp"_s;
    // Every file in Temp is deleted first. A file that cannot be deleted aborts the run before any
    // snapshot is touched.
    QDir().mkpath(tempDir);
    const QDir temp(tempDir);
    for (const QString &name : temp.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!QFile::remove(temp.filePath(name)))
            throw platform::Failure(u"Не удалось удалить файл %1"_s.arg(QDir::toNativeSeparators(temp.filePath(name))));
    }

    // A replaced damaged snapshot file makes every table stale, which is passed below as allStale.
    const AttachResult attached = attachSnapshots(db, shopDir);
    const std::vector<const TableDef *> tables = uploadTables();
    // Full mode sends everything; its snapshots only need the right shape to
    // take the acknowledged rows.
    if (loadType == LoadType::Full) {
        // In full mode the snapshots are only created or reshaped, and no differences are read
        // from them.
        for (const TableDef *table : tables)
            ensureSnapshot(db, *table);
    }

    MakeDataResult result;
    // Each finished packet is written into Temp under the name packetFileName gives for its
    // number.
    PacketWriter writer(
        doRecord,
        [&tempDir](int number, const QByteArray &xml) {
            writePacketFile(tempDir + u'/' + packetFileName(number), xml);
        },
        QString::fromLatin1(vb::kVersionText));
    const DetectionResult detection =
        detectChanges(db, core::db::shopDatabaseFile(shopDir), tables, loadType,
                      attached == AttachResult::ReplacedDamaged,
                      [&writer](const Instruction &instruction) { writer.add(instruction); }, progress);
    // finish writes the last open packet. When detectChanges throws, this line is never reached
    // and that packet stays unwritten.
    writer.finish();
    result.packets = writer.packets();
    result.rowInstructions = writer.rowInstructions();
    result.sentWhole = detection.sentWhole;
    return result;
}

void acknowledgePacket(const QSqlDatabase &db, const QString &packetPath)
{
    // The snapshots take the packet's instructions first, and only afterwards is the file removed.
    // A failed removal throws, but the snapshots are already updated.
    applyAcknowledgedPacket(db, readPacketFile(packetPath));
    if (!QFile::remove(packetPath))
        throw platform::Failure(u"Не удалось удалить файл %1"_s.arg(QDir::toNativeSeparators(packetPath)));
}

} // namespace publishing::upload
