#include "StoreModel.h"

#include "Commands.h"
#include "ZipMemory.h"

#include "core/shopdb/ShopTables.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringEncoder>

#include <pugixml.hpp>
#include <sqlite3.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

namespace standin {

namespace {

// Wraps an identifier in double quotes and doubles any quote inside it, so a"b becomes "a""b" and
// a name taken from a packet cannot end the quoting early.
std::string quoted(const std::string &identifier)
{
    std::string out = "\"";
    for (char c : identifier) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string latin(QLatin1String text)
{
    return std::string(text.data(), std::size_t(text.size()));
}

// Keeps empty parts: "a;;b" gives three parts with an empty middle one, and an empty text gives
// one empty part, never none.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::string lowerAscii(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The stamp a storefront reports: the file's time as local wall-clock seconds.
long long wallClock(time_t t)
{
    std::tm local{};
    // localtime_r splits t into local fields and timegm reads them back as if they were UTC, so
    // the result is t shifted by the zone's offset. At UTC+3, a file changed at epoch 1000 reports
    // 11800.
    localtime_r(&t, &local);
    return static_cast<long long>(timegm(&local));
}

// Reverses wallClock: gmtime_r recovers the wall-clock fields, and mktime reads them as local
// time, choosing daylight saving itself because tm_isdst is -1. At UTC+3, 11800 gives back 1000.
time_t fromWallClock(long long stamp)
{
    const time_t t = static_cast<time_t>(stamp);
    std::tm wall{};
    gmtime_r(&t, &wall);
    wall.tm_isdst = -1;
    return mktime(&wall);
}

StoreResult phpError(const std::string &message)
{
    return {false, "PHP_ERROR " + message};
}

// Owns one raw statement and finalises it when the scope ends, so the early returns below leave
// nothing prepared. Finalising a null pointer does nothing.
struct Statement
{
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// The answer to an archive that states more than the store unpacks.
StoreResult tooLargeArchive(const std::string &what)
{
    // The bound is stated in whole megabytes, rounded down.
    return phpError(what + " unpacks to more than " + std::to_string(kMaxUnpackedBytes / (1024 * 1024)) +
                    " MB, the most the storefront unpacks; nothing of it was taken");
}

} // namespace

// Accepts one plain path component only. Empty names, "." and "..", and any name holding a slash,
// backslash, colon or NUL byte are refused, so an accepted name always lands directly in the site
// folder.
bool safeSiteName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

Store::Store(const std::string &folder)
{
    // An empty folder means a throwaway store: the database lives in memory, and the site folder
    // is a temporary directory that is removed along with the Store.
    m_kept = !folder.empty();
    const std::string file = m_kept ? folder + "/store.db" : std::string(":memory:");
    sqlite3_open(file.c_str(), &m_db);
    // The terminal runs whatever statement the owner types: nothing of SQLite
    // that loads code or trusts a schema written by hand stays switched on. The
    // full-text tokenizer registration takes a raw address (Debian's library
    // has it on by default): a forged one crashes the process at the next
    // full-text table.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Write-ahead logging is switched on for the kept file only.
    if (m_kept)
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    // All tables are created in one transaction. IF NOT EXISTS lets a kept store reopen with its
    // rows intact.
    exec("BEGIN");
    for (const core::db::TableDef &table : core::db::shopTables()) {
        std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(latin(table.name)) + " (";
        bool first = true;
        for (const core::db::ColumnDef &column : table.columns) {
            // Integral columns get INTEGER affinity and every other kind gets TEXT.
            sql += (first ? "" : ", ") + quoted(latin(column.name)) +
                   (column.isIntegral() ? " INTEGER" : " TEXT");
            first = false;
        }
        if (table.hasKey()) {
            sql += ", PRIMARY KEY (";
            for (std::size_t i = 0; i < table.primaryKey.size(); ++i)
                sql += (i ? ", " : "") + quoted(latin(table.primaryKey[i]));
            sql += ")";
        }
        exec(sql + ")");
    }
    exec("COMMIT");
    if (m_kept) {
        // The table of saved values exists only in a kept store, which is why loadValues and
        // saveValues do nothing otherwise.
        exec("CREATE TABLE IF NOT EXISTS standin_values (key TEXT PRIMARY KEY, value TEXT)");
        m_site = folder + "/site";
    } else {
        m_dir = std::make_unique<QTemporaryDir>();
        m_site = QDir(m_dir->path()).filePath(QStringLiteral("site")).toStdString();
    }
    QDir().mkpath(QString::fromStdString(m_site));
}

void Store::emptyLog()
{
    // Checkpoints the write-ahead log into the database and truncates the log to zero bytes.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

std::map<std::string, std::string> Store::loadValues() const
{
    std::map<std::string, std::string> values;
    // A throwaway store, or one whose values table cannot be read, gives an empty map. A NULL
    // value reads as empty text.
    if (!m_kept)
        return values;
    Statement st;
    if (sqlite3_prepare_v2(m_db, "SELECT key, value FROM standin_values", -1, &st.stmt, nullptr) != SQLITE_OK)
        return values;
    while (sqlite3_step(st.stmt) == SQLITE_ROW) {
        const auto text = [&](int i) {
            const unsigned char *t = sqlite3_column_text(st.stmt, i);
            return t ? std::string(reinterpret_cast<const char *>(t),
                                   std::size_t(sqlite3_column_bytes(st.stmt, i)))
                     : std::string();
        };
        values[text(0)] = text(1);
    }
    return values;
}

void Store::saveValues(const std::map<std::string, std::string> &values)
{
    if (!m_kept)
        return;
    // The whole table is replaced in one transaction, so keys missing from `values` are dropped.
    // SQLITE_STATIC is enough because each key and value outlives its step.
    exec("BEGIN");
    exec("DELETE FROM standin_values");
    Statement st;
    sqlite3_prepare_v2(m_db, "INSERT INTO standin_values (key, value) VALUES (?, ?)", -1, &st.stmt, nullptr);
    for (const auto &[key, value] : values) {
        sqlite3_bind_text(st.stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(st.stmt, 2, value.data(), int(value.size()), SQLITE_STATIC);
        sqlite3_step(st.stmt);
        sqlite3_reset(st.stmt);
    }
    exec("COMMIT");
}

Store::~Store()
{
    // The cursor's duplicated key values and every cached packet statement are freed before the
    // connection closes.
    clearCursor();
    for (auto &[sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

bool Store::exec(const std::string &sql, std::string *error)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
    // A failure without a message reports "error". With a null `error`, only the return value
    // tells of the failure.
    if (rc != SQLITE_OK && error)
        *error = message ? message : "error";
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Gives a storefront document's Windows-1251 bytes as UTF-8. A leading XML declaration or byte
// order mark is refused, and so is any byte the code page cannot hold.
bool readStorefrontDocument(const std::string &bytes, std::string &utf8, std::string &error)
{
    if (bytes.rfind("<?xml", 0) == 0 || bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        error = "starts with a declaration or a byte order mark";
        return false;
    }
    utf8 = decodeWin1251(bytes);
    // 0x98 is no character of the code page (it decodes to U+FFFD); a table
    // may still carry it as a C1 control, which no Windows-1251 text holds.
    bool foreign = utf8.find("\xEF\xBF\xBD") != std::string::npos;
    // Looks for a two-byte UTF-8 sequence that starts with 0xC2 and whose second byte lies from
    // 0x80 to 0x9F, which is how the C1 controls are encoded.
    for (size_t i = 0; !foreign && i + 1 < utf8.size(); ++i)
        foreign = utf8[i] == '\xC2' && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                  static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (foreign) {
        error = "is not Windows-1251 text";
        return false;
    }
    return true;
}

StoreResult Store::doInstructions(const std::string &packetZip)
{
    // Before any transaction, the archive must hold exactly one entry named Data.xml, whose root
    // element is KORVEXSHOP with a Version attribute. Any other shape is a PHP_ERROR, and the
    // store is left untouched.
    const Unzipped packet = unzip(packetZip);
    if (packet.status == Unzipped::Status::TooLarge)
        return tooLargeArchive("the packet");
    const std::vector<ZipEntry> &entries = packet.entries;
    if (packet.status != Unzipped::Status::Read || entries.size() != 1 || entries[0].name != "Data.xml")
        return phpError("the packet is no archive holding Data.xml alone");
    std::string utf8, unreadable;
    if (!readStorefrontDocument(entries[0].data, utf8, unreadable))
        return phpError("Data.xml " + unreadable);
    pugi::xml_document doc;
    if (!doc.load_buffer(utf8.data(), utf8.size()))
        return phpError("Data.xml is not well-formed");
    const pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "KORVEXSHOP" || !root.attribute("Version"))
        return phpError("Data.xml has no KORVEXSHOP root with its Version");

    // From here on, every failure goes through fail, which rolls back, so a packet is applied
    // whole or not at all.
    exec("BEGIN");
    auto fail = [this](StoreResult result) {
        exec("ROLLBACK");
        return result;
    };
    // Inserts must come as a run for one table, closed by a LoadData that names the same table.
    // Insert A, Insert A, LoadData A passes, while Insert A followed by Insert B or by Clear A
    // fails.
    std::string pending; // table of the unclosed run of inserts
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element || std::string(node.name()) != "DO")
            return fail(phpError("unexpected node in the packet"));
        const std::string tableName = node.attribute("TableName").value();
        const std::string operation = node.attribute("Operation").value();
        const core::db::TableDef *table = core::db::findShopTable(QString::fromStdString(tableName));
        if (!table)
            return fail(phpError("Unknown table: " + tableName));
        const std::string qtable = quoted(tableName);

        // Index operations are accepted and ignored. Because they skip the run check, they may
        // stand inside a run of inserts.
        if (operation == "DropIndx" || operation == "CreateIndx")
            continue;
        if (operation == "LoadData") {
            if (pending != tableName)
                return fail(phpError("LoadData for " + tableName + " closes no run of inserts"));
            pending.clear();
            continue;
        }
        if (!pending.empty() && !(operation == "Insert" && pending == tableName))
            return fail(phpError("the inserts of " + pending + " were not closed by LoadData"));

        // The columns named by the children, checked against the table.
        std::vector<std::pair<std::string, std::string>> values;
        // Every child must be an element named after a column of the table. Its text becomes the
        // value, which is bound as text.
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                return fail(phpError("unexpected text in an instruction"));
            const std::string column = child.name();
            if (table->columnIndex(QString::fromStdString(column)) < 0)
                return fail(phpError("Unknown column: " + tableName + "." + column));
            values.emplace_back(column, child.text().get());
        }

        std::vector<std::string> keyValues;
        if (operation == "Update" || operation == "Delete") {
            std::string names;
            for (std::size_t i = 0; i < table->primaryKey.size(); ++i)
                names += (i ? ";" : "") + latin(table->primaryKey[i]);
            // KeyNames must list the key columns in their order, separated by ';'.
            if (!table->hasKey() || names != node.attribute("KeyNames").value())
                return fail(phpError("KeyNames do not name the key of " + tableName));
            // A single-column key takes KeyValues whole, semicolons and all. A composite key
            // splits on ';', so key (a, b) with "5;7" gives "5" and "7", and a count that differs
            // from the key's fails.
            keyValues = table->primaryKey.size() == 1
                            ? std::vector<std::string>{node.attribute("KeyValues").value()}
                            : split(node.attribute("KeyValues").value(), ';');
            if (keyValues.size() != table->primaryKey.size())
                return fail(phpError("KeyValues do not match KeyNames"));
        }

        std::string sql;
        std::vector<std::string> binds;
        // Clear empties the table. Insert sets `pending`, which opens or continues a run.
        if (operation == "Clear") {
            sql = "DELETE FROM " + qtable;
        } else if (operation == "Insert") {
            pending = tableName;
            std::string columns, marks;
            for (const auto &[column, value] : values) {
                columns += (columns.empty() ? "" : ", ") + quoted(column);
                marks += marks.empty() ? "?" : ", ?";
                binds.push_back(value);
            }
            sql = "INSERT INTO " + qtable + " (" + columns + ") VALUES (" + marks + ")";
        } else if (operation == "Update" || operation == "Delete") {
            if (operation == "Update") {
                // An Update without children would have an empty SET list, so it fails instead.
                if (values.empty())
                    return fail(phpError("Update of " + tableName + " changes nothing"));
                std::string sets;
                for (const auto &[column, value] : values) {
                    sets += (sets.empty() ? "" : ", ") + quoted(column) + " = ?";
                    binds.push_back(value);
                }
                sql = "UPDATE " + qtable + " SET " + sets;
            } else {
                sql = "DELETE FROM " + qtable;
            }
            for (std::size_t i = 0; i < keyValues.size(); ++i) {
                sql += (i ? " AND " : " WHERE ") + quoted(latin(table->primaryKey[i])) + " = ?";
                binds.push_back(keyValues[i]);
            }
        } else {
            return fail(phpError("Unknown operation: " + operation));
        }

        // Statements are cached by their SQL text, so repeated inserts naming the same columns are
        // prepared once. The reset and clear_bindings after each step leave the cached statement
        // ready for reuse and holding no pointers into `binds`, which SQLITE_STATIC binding needs.
        sqlite3_stmt *&stmt = m_statements[sql];
        if (!stmt && sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            return fail({false, std::string("SQL_ERROR ") + sqlite3_errmsg(m_db)});
        for (std::size_t i = 0; i < binds.size(); ++i)
            sqlite3_bind_text(stmt, int(i) + 1, binds[i].data(), int(binds[i].size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        // A constraint failure is reported in the storefront's wording, with the key values from
        // the children joined by '-'. For key (a, b) with a = 5 and b = 7, the message reads
        // "Duplicate entry '5-7'". Key columns that are not among the children add nothing.
        if (rc == SQLITE_CONSTRAINT) {
            std::string key;
            for (const QLatin1String &column : table->primaryKey) {
                for (const auto &[name, value] : values) {
                    if (name == latin(column))
                        key += (key.empty() ? "" : "-") + value;
                }
            }
            return fail({false, "SQL_ERROR Duplicate entry '" + key + "' for key 'PRIMARY'"});
        }
        if (rc != SQLITE_DONE)
            return fail({false, std::string("SQL_ERROR ") + sqlite3_errmsg(m_db)});
    }
    // A run of inserts still open when the packet ends fails the whole packet.
    if (!pending.empty())
        return fail(phpError("the inserts of " + pending + " were not closed by LoadData"));
    std::string error;
    if (!exec("COMMIT", &error))
        return fail({false, "SQL_ERROR " + error});
    // Counted only after the commit has succeeded.
    ++packetsApplied;
    return {};
}

StoreResult Store::unpackFiles(const std::string &packageZip)
{
    const Unzipped package = unzip(packageZip);
    if (package.status == Unzipped::Status::TooLarge)
        return tooLargeArchive("the package");
    if (package.status != Unzipped::Status::Read)
        return phpError("the package is no readable archive");
    const std::vector<ZipEntry> &entries = package.entries;
    // Every name is checked before any file is written, so one unsafe entry writes nothing. A
    // failed write, though, leaves the entries already written in place.
    for (const ZipEntry &entry : entries) {
        if (!safeSiteName(entry.name))
            return phpError("unsafe entry name: " + entry.name);
    }
    for (const ZipEntry &entry : entries) {
        const std::string path = m_site + "/" + entry.name;
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(entry.data.data(), std::streamsize(entry.data.size()));
            if (!out)
                return phpError("cannot write " + entry.name);
        }
        // Both the access time and the modification time are set to the entry's stored time.
        utimbuf times{entry.modified, entry.modified};
        ::utime(path.c_str(), &times);
    }
    return {true, "QUERY_EXECUTE"};
}

StoreResult Store::killFiles(const std::string &list)
{
    std::vector<std::string> names;
    // Names are separated by ';', empty ones are skipped, and each is decoded from Windows-1251
    // before the check. All names are checked before any file is removed.
    for (const std::string &name : split(list, ';')) {
        if (name.empty())
            continue;
        const std::string utf8 = decodeWin1251(name);
        if (!safeSiteName(utf8))
            return phpError("unsafe file name: " + utf8);
        names.push_back(utf8);
    }
    // The result of each removal is not looked at, so a name with no file still answers
    // QUERY_EXECUTE.
    for (const std::string &name : names)
        std::remove((m_site + "/" + name).c_str());
    return {true, "QUERY_EXECUTE"};
}

StoreResult Store::dirFiles(const std::string &values, std::string &lines)
{
    // `values` is "first;count", with first counted from 1, and trailing text after either number
    // fails. With five files, "2;3" lists the second to the fourth, and a first beyond the end
    // lists nothing.
    const std::vector<std::string> parts = split(values, ';');
    long first = 0, count = 0;
    try {
        if (parts.size() != 2)
            throw std::invalid_argument("values");
        std::size_t used = 0;
        first = std::stol(parts[0], &used);
        if (used != parts[0].size())
            throw std::invalid_argument("first");
        count = std::stol(parts[1], &used);
        if (used != parts[1].size())
            throw std::invalid_argument("count");
    } catch (const std::exception &) {
        return phpError("GET_DIR_FILES wants first;count");
    }
    if (first < 1 || count < 1)
        return phpError("GET_DIR_FILES wants first;count");
    const std::vector<StoreFile> all = files(false);
    lines.clear();
    // Names go out in Windows-1251 as name=stamp lines ended by CRLF, in the case-blind order that
    // files() gives.
    QStringEncoder encoder("windows-1251");
    for (long i = first - 1; i < long(all.size()) && i < first - 1 + count; ++i) {
        lines += QByteArray(encoder.encode(QString::fromStdString(all[std::size_t(i)].name))).toStdString() +
                 "=" + std::to_string(all[std::size_t(i)].stamp) + "\r\n";
    }
    return {true, {}};
}

namespace {

// Strips spaces, tabs, CR and LF from both ends. Text that is all blanks gives an empty string.
std::string trimmed(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// True only when the whole text is a number that fits in a long. The blanks that std::stol skips
// at the start are still accepted.
bool wholeNumber(const std::string &text, long &value)
{
    try {
        std::size_t used = 0;
        value = std::stol(text, &used);
        return used == text.size() && !text.empty();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

StoreResult Store::priceList(const std::string &values, std::string &document)
{
    // `values` is "table;columns;first;count", with the columns separated by commas. count may be
    // 0, which gives a TABLE carrying only its total.
    const std::vector<std::string> parts = split(values, ';');
    long first = 0, count = 0;
    if (parts.size() != 4 || !wholeNumber(trimmed(parts[2]), first) ||
        !wholeNumber(trimmed(parts[3]), count) || first < 1 || count < 0)
        return phpError("GET_PRICE_LIST wants table;columns;first;count");
    const std::string tableName = trimmed(parts[0]);
    // Only currency, store and store_add may be read.
    if (tableName != "currency" && tableName != "store" && tableName != "store_add")
        return phpError("GET_PRICE_LIST: unknown table " + tableName);
    const core::db::TableDef *def = core::db::findShopTable(QString::fromStdString(tableName));
    if (!def)
        return phpError("GET_PRICE_LIST: unknown table " + tableName);

    // The storefront keeps its prices in the base columns; the reply names them so.
    static const std::map<std::string, std::string> kBaseNames = {
        {"prov_price_base", "prov_price"}, {"price_base", "price"}, {"disc_price_base", "disc_price"}};
    // Pairs the name that was asked for, which the reply uses as the attribute, with the column
    // actually read.
    struct Requested
    {
        std::string attribute;
        const core::db::ColumnDef *column;
    };
    std::vector<Requested> requested;
    std::string select;
    for (const std::string &item : split(parts[1], ',')) {
        const std::string attribute = trimmed(item);
        // Asking for price_base reads the price column and still names it price_base in the reply.
        // Any other name must be a column of the table itself.
        const auto base = kBaseNames.find(attribute);
        const std::string columnName = base == kBaseNames.end() ? attribute : base->second;
        const core::db::ColumnDef *column = nullptr;
        for (const core::db::ColumnDef &c : def->columns) {
            if (latin(c.name) == columnName)
                column = &c;
        }
        if (!column)
            return phpError("GET_PRICE_LIST: unknown column " + attribute + " of " + tableName);
        requested.push_back({attribute, column});
        select += (select.empty() ? "" : ", ") + quoted(columnName);
    }

    std::string order;
    for (const QLatin1String &key : def->primaryKey)
        order += (order.empty() ? "" : ", ") + quoted(latin(key));
    // total counts every row of the table, while trans counts only the rows of this page. A table
    // of 10 rows read with first 9 and count 5 gives total 10 and trans 2.
    long total = 0;
    {
        Statement st;
        if (sqlite3_prepare_v2(m_db, ("SELECT COUNT(*) FROM " + quoted(tableName)).c_str(), -1, &st.stmt,
                               nullptr) != SQLITE_OK ||
            sqlite3_step(st.stmt) != SQLITE_ROW)
            return {false, std::string("SQL_ERROR ") + sqlite3_errmsg(m_db)};
        total = long(sqlite3_column_int64(st.stmt, 0));
    }
    const std::string sql = "SELECT " + select + " FROM " + quoted(tableName) + " ORDER BY " + order +
                            " LIMIT " + std::to_string(count) + " OFFSET " + std::to_string(first - 1);
    Statement st;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK)
        return {false, std::string("SQL_ERROR ") + sqlite3_errmsg(m_db)};
    std::string rows;
    long sent = 0;
    while (sqlite3_step(st.stmt) == SQLITE_ROW) {
        rows += "<ROW";
        for (int i = 0; i < int(requested.size()); ++i) {
            // A value the storefront does not hold is left out. The upload sends
            // an empty integer as an empty element, which lands here as "".
            if (sqlite3_column_type(st.stmt, i) == SQLITE_NULL)
                continue;
            std::string text(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, i)),
                             std::size_t(sqlite3_column_bytes(st.stmt, i)));
            const core::db::ColumnDef &column = *requested[std::size_t(i)].column;
            // An empty value is left out, just like a NULL one.
            if (text.empty())
                continue;
            // Booleans become "1" or "0": a number is true unless it is 0, and other text is true
            // only when it reads "true" in any case, so "5" and "True" give "1" while "no" gives
            // "0". Decimals swap a comma for a dot, so "12,50" becomes "12.50".
            if (column.kind == core::db::ColumnKind::Boolean) {
                long n = 0;
                text = (wholeNumber(text, n) ? n != 0 : lowerAscii(text) == "true") ? "1" : "0";
            } else if (column.isDecimal()) {
                std::replace(text.begin(), text.end(), ',', '.');
            }
            rows += " " + requested[std::size_t(i)].attribute + "=\"" + xmlEscaped(text) + "\"";
        }
        rows += "/>";
        ++sent;
    }
    document = "<PRICE_LIST><TABLE total=\"" + std::to_string(total) + "\" trans=\"" + std::to_string(sent) +
               "\">" + rows + "</TABLE></PRICE_LIST>";
    return {true, {}};
}

// Reads every shop table in key order, each value as text with a null flag. Tables that cannot be
// read, or that hold no rows, are left out of the map.
std::map<std::string, StoreTable> Store::dumpTables() const
{
    std::map<std::string, StoreTable> tables;
    for (const core::db::TableDef &def : core::db::shopTables()) {
        StoreTable table;
        std::string columns, order;
        for (const core::db::ColumnDef &column : def.columns) {
            table.columns.push_back(latin(column.name));
            columns += (columns.empty() ? "" : ", ") + quoted(latin(column.name));
        }
        for (const QLatin1String &key : def.primaryKey)
            order += (order.empty() ? "" : ", ") + quoted(latin(key));
        const std::string sql = "SELECT " + columns + " FROM " + quoted(latin(def.name)) +
                                (order.empty() ? "" : " ORDER BY " + order);
        Statement st;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st.stmt) == SQLITE_ROW) {
            std::vector<StoreTable::Value> row;
            for (int i = 0; i < int(table.columns.size()); ++i) {
                StoreTable::Value value;
                value.null = sqlite3_column_type(st.stmt, i) == SQLITE_NULL;
                if (const unsigned char *text = sqlite3_column_text(st.stmt, i))
                    value.text.assign(reinterpret_cast<const char *>(text),
                                      std::size_t(sqlite3_column_bytes(st.stmt, i)));
                row.push_back(std::move(value));
            }
            table.rows.push_back(std::move(row));
        }
        if (!table.rows.empty())
            tables[latin(def.name)] = std::move(table);
    }
    return tables;
}

std::vector<StoreFile> Store::files(bool withContent) const
{
    std::vector<StoreFile> result;
    const QDir dir(QString::fromStdString(m_site));
    // Hidden files are listed too, and a file whose stat fails is skipped. The order is by
    // ASCII-lowercased name, so "A.txt" comes before "b.txt".
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        StoreFile file;
        file.name = name.toStdString();
        const std::string path = m_site + "/" + file.name;
        struct stat st
        {
        };
        if (::stat(path.c_str(), &st) != 0)
            continue;
        // The stamp is the modification time in wall-clock seconds, as the storefront reports it.
        file.stamp = wallClock(st.st_mtime);
        if (withContent) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream data;
            data << in.rdbuf();
            file.content = data.str();
        }
        result.push_back(std::move(file));
    }
    std::sort(result.begin(), result.end(),
              [](const StoreFile &a, const StoreFile &b) { return lowerAscii(a.name) < lowerAscii(b.name); });
    return result;
}

bool Store::seedTable(const std::string &tableName, const StoreTable &rows, std::string &error)
{
    return insertRows(tableName, rows, true, error);
}

bool Store::appendRows(const std::string &tableName, const StoreTable &rows, std::string &error)
{
    return insertRows(tableName, rows, false, error);
}

// With replace, the table is emptied first inside the same transaction, so a failed seed keeps the
// old rows. The statement is prepared only when there are rows, so an empty seed just empties the
// table. Each row's values bind by position to rows.columns, and an unknown column makes the
// prepare fail and roll back.
bool Store::insertRows(const std::string &tableName, const StoreTable &rows, bool replace, std::string &error)
{
    const core::db::TableDef *table = core::db::findShopTable(QString::fromStdString(tableName));
    if (!table) {
        error = "Unknown table: " + tableName;
        return false;
    }
    exec("BEGIN");
    if (replace)
        exec("DELETE FROM " + quoted(tableName));
    std::string columns, marks;
    for (const std::string &column : rows.columns) {
        columns += (columns.empty() ? "" : ", ") + quoted(column);
        marks += marks.empty() ? "?" : ", ?";
    }
    Statement st;
    const std::string sql = "INSERT INTO " + quoted(tableName) + " (" + columns + ") VALUES (" + marks + ")";
    if (!rows.rows.empty() && sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
        exec("ROLLBACK");
        return false;
    }
    for (const auto &row : rows.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i].null)
                sqlite3_bind_null(st.stmt, int(i) + 1);
            else
                sqlite3_bind_text(st.stmt, int(i) + 1, row[i].text.data(), int(row[i].text.size()),
                                  SQLITE_STATIC);
        }
        const int rc = sqlite3_step(st.stmt);
        sqlite3_reset(st.stmt);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(m_db);
            exec("ROLLBACK");
            return false;
        }
    }
    exec("COMMIT");
    return true;
}

// Frees the duplicated key values and empties the cursor, so the next readSlice starts again from
// OFFSET.
void Store::clearCursor()
{
    for (sqlite3_value *value : m_cursor.lastKey)
        sqlite3_value_free(value);
    m_cursor = SliceCursor{};
}

// Reads rows from offset up to offset+limit in key order, or in rowid order for a table without a
// key. When a call continues exactly where the previous one stopped, on the same table with no
// change made through this connection in between, it seeks past the last key instead of skipping
// offset rows. A read of 0..100 leaves next at 100, and a read at offset 100 then runs WHERE key >
// last LIMIT 100.
bool Store::readSlice(const std::string &tableName, long long offset, long long limit, StoreTable &out)
{
    const core::db::TableDef *def = core::db::findShopTable(QString::fromStdString(tableName));
    if (!def)
        return false;
    out = StoreTable{};
    std::string columns, keys;
    for (const core::db::ColumnDef &column : def->columns) {
        out.columns.push_back(latin(column.name));
        columns += (columns.empty() ? "" : ", ") + quoted(latin(column.name));
    }
    for (const QLatin1String &key : def->primaryKey)
        keys += (keys.empty() ? "" : ", ") + quoted(latin(key));
    if (keys.empty())
        keys = "rowid";
    const int keyCount = def->primaryKey.empty() ? 1 : int(def->primaryKey.size());
    const bool resume = m_cursor.table == tableName && m_cursor.next == offset &&
                        m_cursor.changes == sqlite3_total_changes64(m_db) &&
                        int(m_cursor.lastKey.size()) == keyCount;
    // The key columns are selected after the table's columns, so the last key can be read from
    // fixed positions even when the key columns are also among the table's columns.
    std::string sql = "SELECT " + columns + ", " + keys + " FROM " + quoted(tableName);
    if (resume)
        sql += keyCount == 1 ? " WHERE " + keys + " > ?" : " WHERE (" + keys + ") > (" + [&] {
            std::string marks;
            for (int i = 0; i < keyCount; ++i)
                marks += i ? ", ?" : "?";
            return marks;
        }() + ")";
    sql += " ORDER BY " + keys + " LIMIT ?";
    if (!resume)
        sql += " OFFSET ?";
    Statement st;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK)
        return false;
    int bound = 0;
    if (resume) {
        for (sqlite3_value *value : m_cursor.lastKey)
            sqlite3_bind_value(st.stmt, ++bound, value);
    }
    sqlite3_bind_int64(st.stmt, ++bound, limit);
    if (!resume)
        sqlite3_bind_int64(st.stmt, ++bound, offset);
    // sqlite3_bind_value copies the values it binds, so the old cursor can be freed here, before
    // any row is read.
    clearCursor();
    const int columnCount = int(out.columns.size());
    std::vector<sqlite3_value *> lastKey;
    while (sqlite3_step(st.stmt) == SQLITE_ROW) {
        std::vector<StoreTable::Value> row;
        row.reserve(std::size_t(columnCount));
        for (int i = 0; i < columnCount; ++i) {
            StoreTable::Value value;
            value.null = sqlite3_column_type(st.stmt, i) == SQLITE_NULL;
            if (const unsigned char *text = sqlite3_column_text(st.stmt, i))
                value.text.assign(reinterpret_cast<const char *>(text),
                                  std::size_t(sqlite3_column_bytes(st.stmt, i)));
            row.push_back(std::move(value));
        }
        out.rows.push_back(std::move(row));
        for (sqlite3_value *value : lastKey)
            sqlite3_value_free(value);
        lastKey.clear();
        // Only the last row's key is kept, duplicated so that it outlives the statement.
        for (int i = 0; i < keyCount; ++i)
            lastKey.push_back(sqlite3_value_dup(sqlite3_column_value(st.stmt, columnCount + i)));
    }
    // A NULL in the key compares as nothing: the next read skips rows instead.
    const bool seekable =
        !lastKey.empty() && std::all_of(lastKey.begin(), lastKey.end(), [](sqlite3_value *v) {
            return v && sqlite3_value_type(v) != SQLITE_NULL;
        });
    // An empty page, or a NULL in the key, leaves the cursor empty, so the next read falls back to
    // OFFSET.
    if (seekable) {
        m_cursor.table = tableName;
        m_cursor.next = offset + static_cast<long long>(out.rows.size());
        m_cursor.changes = sqlite3_total_changes64(m_db);
        m_cursor.lastKey = std::move(lastKey);
    } else {
        for (sqlite3_value *value : lastKey)
            sqlite3_value_free(value);
    }
    return true;
}

// For each table that has rows, counts them and adds up the byte length of every value cast to a
// blob, with NULLs counting 0. total() gives a floating sum, which is cut to whole bytes.
std::map<std::string, Store::Size> Store::tableSizes() const
{
    std::map<std::string, Size> sizes;
    for (const core::db::TableDef &def : core::db::shopTables()) {
        std::string bytes;
        for (const core::db::ColumnDef &column : def.columns)
            bytes += (bytes.empty() ? "" : " + ") + std::string("coalesce(length(CAST(") +
                     quoted(latin(column.name)) + " AS BLOB)), 0)";
        const std::string sql = "SELECT count(*), total(" + bytes + ") FROM " + quoted(latin(def.name));
        Statement st;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st.stmt, nullptr) != SQLITE_OK ||
            sqlite3_step(st.stmt) != SQLITE_ROW)
            continue;
        const long long rows = sqlite3_column_int64(st.stmt, 0);
        if (rows > 0)
            sizes[latin(def.name)] = {rows, static_cast<long long>(sqlite3_column_double(st.stmt, 1))};
    }
    return sizes;
}

bool Store::seedFile(const StoreFile &file, std::string &error)
{
    if (!safeSiteName(file.name)) {
        error = "unsafe file name: " + file.name;
        return false;
    }
    const std::string path = m_site + "/" + file.name;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.content.data(), std::streamsize(file.content.size()));
    }
    // The stamp is turned back from wall-clock seconds to epoch time, so files() reports the same
    // stamp that was seeded.
    const time_t t = fromWallClock(file.stamp);
    utimbuf times{t, t};
    ::utime(path.c_str(), &times);
    return true;
}

} // namespace standin
