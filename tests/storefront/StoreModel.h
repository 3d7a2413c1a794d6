#pragma once

// The storefront's own data as far as the tests can see it: a database with the
// shop's tables (columns and keys from the shop's table definitions), the site
// folder the storefront serves files from, and the shop lock. The upload's
// commands change it, control requests seed and dump it; the price, terminal and
// backup commands read and write the same store.
//
// Packets are read here with code of our own (pugixml over the Windows-1251
// text), never with the program's packet code, so a fault in one cannot hide
// behind the same fault in the other. The store is strict where a storefront
// would fail: an XML declaration, a byte that is no Windows-1251 character, an
// unknown operation, table or column, an "Insert" run left unclosed.

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace standin {

struct StoreFile
{
    std::string name;
    long long stamp = 0; // local wall-clock seconds of the file's last write
    std::string content;
};

// A table's rows as texts, in key order; a missing value is std::nullopt's
// stand-in, the flag below.
struct StoreTable
{
    std::vector<std::string> columns;
    struct Value
    {
        bool null = false;
        std::string text;
    };
    std::vector<std::vector<Value>> rows;
};

// What a command came to: a storefront reply body.
struct StoreResult
{
    bool ok = true;
    std::string reply; // "QUERY_EXECUTE", "PHP_ERROR ...", "SQL_ERROR ..."
};

class Store
{
public:
    // In memory, with a site folder that goes with the store; or, given a
    // folder, kept there ("store.db" and "site/"), so that a restart keeps what
    // was published.
    explicit Store(const std::string &folder = {});
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // "DO_INSTRUCTIONS": the packet archive's "Data.xml", carried out in one
    // transaction (all or nothing).
    StoreResult doInstructions(const std::string &packetZip);
    // "UNPACK_FILES": every entry into the site folder with the entry's time;
    // an archive with an unsafe entry name is refused whole.
    StoreResult unpackFiles(const std::string &packageZip);
    // "KILL_FILES": "a.jpg;b.jpg;" in Windows-1251.
    StoreResult killFiles(const std::string &list);
    // "GET_DIR_FILES": "first;count" (first from 1); the lines "name=stamp".
    StoreResult dirFiles(const std::string &values, std::string &lines);
    // "GET_PRICE_LIST": "table;columns;first;count" (first from 1) of
    // "currency", "store" or "store_add"; the reply document
    // <PRICE_LIST><TABLE total trans><ROW .../>...</TABLE></PRICE_LIST>.
    StoreResult priceList(const std::string &values, std::string &document);

    bool locked = false;
    int packetsApplied = 0;

    // Control: every table with rows (or the named one), and the files.
    std::map<std::string, StoreTable> dumpTables() const;
    std::vector<StoreFile> files(bool withContent) const;
    // Replaces the rows of the table; false with `error` set when refused.
    bool seedTable(const std::string &table, const StoreTable &rows, std::string &error);
    // Adds rows to the table, all or none; false with `error` set when refused.
    bool appendRows(const std::string &table, const StoreTable &rows, std::string &error);
    // At most `limit` rows of the table from row `offset` (from 0) in key order,
    // columns as the table's definition lists them. A read that goes on where
    // the previous one of the same table ended, with nothing written since,
    // seeks past the last key instead of skipping `offset` rows, so reading a
    // table chunk by chunk stays linear. False for an unknown table.
    bool readSlice(const std::string &table, long long offset, long long limit, StoreTable &out);
    // Per table with rows: its rows and the bytes of its values as text.
    struct Size
    {
        long long rows = 0;
        long long bytes = 0;
    };
    std::map<std::string, Size> tableSizes() const;
    bool seedFile(const StoreFile &file, std::string &error);

    const std::string &siteFolder() const { return m_site; }
    // The commands' values kept with a store in a folder (nothing in memory).
    std::map<std::string, std::string> loadValues() const;
    void saveValues(const std::map<std::string, std::string> &values);
    // The database itself, for commands that run statements of their own (the terminal).
    sqlite3 *database() const { return m_db; }
    // Empties the write-ahead log of a store kept in a folder, which otherwise
    // stays as large as the largest write made it: everything it holds that
    // was committed goes into the store first.
    void emptyLog();

private:
    bool exec(const std::string &sql, std::string *error = nullptr);
    bool insertRows(const std::string &table, const StoreTable &rows, bool replace, std::string &error);

    // Where the last slice read ended: its table, the next offset, the key of
    // its last row and the database's change count then.
    struct SliceCursor
    {
        std::string table;
        long long next = -1;
        long long changes = -1;
        std::vector<sqlite3_value *> lastKey;
    };
    void clearCursor();
    SliceCursor m_cursor;

    sqlite3 *m_db = nullptr;
    std::map<std::string, struct sqlite3_stmt *> m_statements; // prepared once per statement text
    std::unique_ptr<QTemporaryDir> m_dir; // the in-memory store's site folder
    std::string m_site;
    bool m_kept = false;
};

// The storefront's state kept between requests (in the stand-in's State):
// the store, how often each command ran, and the replies held back.
struct StoreState
{
    explicit StoreState(const std::string &folder = {}) : store(folder) {}
    Store store;
    std::map<std::string, int> calls;
    // From its `fromCall`-th run on (counting from 1), a command's reply waits
    // `delayMs` after the command has done its work: a client killed meanwhile
    // never learns that the storefront carried the request out. "*" holds
    // every command of the store.
    struct Hold
    {
        std::string command;
        int fromCall = 1;
        int delayMs = 0;
    };
    std::vector<Hold> holds;
};

struct State;
StoreState &storeState(State &state);

// A name that stays inside the site folder: no separators, drive, "." or "..".
bool safeSiteName(const std::string &name);

// A document as the storefront reads what the program sends it: Windows-1251
// text without a declaration or byte-order mark. Gives the text as UTF-8, or
// false with the reason.
bool readStorefrontDocument(const std::string &bytes, std::string &utf8, std::string &error);

} // namespace standin
