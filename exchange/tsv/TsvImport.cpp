/*
 * Imports tab-separated lines of goods into the shop's SQLite database inside one transaction.
 * runTsvImport builds a TsvRun, whose run applies the profile's resets, loads case-folded lookup
 * hashes (currencies, suppliers, goods and store_add codes, characteristic values, the section
 * tree, pictures) and prepares the update statements from the profile's update marks. Each line
 * from the start row then updates a goods found by its code, updates a store_add row found by its
 * code, adds a new goods with its picture, characteristic values and sections, or is counted as
 * skipped or refused. Every insert also goes into the hashes, so later lines see earlier lines'
 * rows; at the end changed section positions and the counters are written and the transaction is
 * committed.
 */
#include "exchange/tsv/TsvImport.h"

#include "core/base/SharedRoutines.h"
#include "core/pictures/IconSettings.h"
#include "core/shopdb/TreeTable.h"
#include "core/shopdb/Counters.h"
#include "core/sql/RawStatement.h"
#include "core/sql/Transaction.h"
#include "exchange/common/Numbers.h"
#include "exchange/common/TabText.h"
#include "exchange/TextLimits.h"
#include "exchange/tsv/TsvColumns.h"
#include "platform/Failure.h"

#include <QHash>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace exchange::tsv {
namespace {

using core::db::columnText;
using core::db::RawStatement;

// A position column as stored; -1 for NULL, so that the save walk writes it.
qint64 tsvStoredInteger(sqlite3_stmt *statement, int column)
{
    // The type check is needed because sqlite3_column_int64 reads NULL as 0, and a stored 0 must
    // stay distinguishable from a missing value.
    return sqlite3_column_type(statement, column) == SQLITE_NULL ? -1 : sqlite3_column_int64(statement, column);
}

void bindTsvMoney(RawStatement &q, int index, core::Money value)
{
    // Every money column the run writes goes through here, so each is rounded to two decimals
    // before conversion to its stored form.
    q.bindReal(index, value.roundedTo(2).toStorage(2));
}

// A currency or supplier id when the cell named a known one; NULL otherwise,
// which the update statements read as "keep the stored id".
void bindKnownId(RawStatement &q, int index, qint64 id)
{
    // Any id of 0 or below, such as the 0 readValues leaves for a supplier name it did not find,
    // binds NULL.
    if (id > 0)
        q.bindInteger(index, id);
    else
        q.bindNull(index);
}

// Picture paths compare with either separator: records written by earlier
// versions hold backslashes.
QString nativePicturePath(const QString &path)
{
    QString native = path;
    native.replace(u'\\', u'/');
    return native;
}

// One line's parsed cells. Fields of types the plan has no column for keep these defaults, and
// addGoods writes them as they are: a file without step or minimum order columns gives new goods 1
// for both.
struct LineValues
{
    QString code, name, descr, meas, seoPsu;
    PriceWithCurrencyId price, discPrice, provPrice;
    core::Money tax, partProc;
    int status = 0;
    qint64 how = 0;
    qint64 stepOrder = 1;
    qint64 minOrder = 1;
    qint64 providerId = 0; // 0 when the cell named no known supplier
    int refusedColumn = -1; // a count no goods can have: the line is left out
};

// One topic row in the in-memory tree. parent and children are indexes into m_sections, with
// parent -1 for a root. The stored fields hold tlevel, tindex (the parent's id) and absindex as
// read, or -1 for NULL and for sections made during the run, so the save walk can skip rows that
// are already right.
struct SectionNode
{
    qint64 id = 0;
    int parent = -1;
    QList<int> children;
    int storedLevel = -1;
    qint64 storedParent = -1;
    qint64 storedAbsIndex = -1;
};

using GoodsInfoKey = std::pair<qint64, qint64>; // goods id, characteristic id
using PersonalKey = std::pair<qint64, qint64>;  // goods id, parameter value id

class TsvRun
{
public:
    // The members are declared in the order of this list, so m_handle is already set when
    // m_counters is built from it.
    explicit TsvRun(const TsvImportRequest &request)
        : r(request), m_handle(core::db::sqliteHandle(request.db)), m_plan(makeRunPlan(request.settings.columns)),
          m_counters(m_handle)
    {
    }

    TsvImportResult run()
    {
        // Read before anything changes: a Shop.ini that cannot be read must
        // not leave the resets behind.
        m_icon = core::pictures::readKindDefaults(r.shopFolder, u"store"_s);
        // Everything from the resets to the counters' store runs inside this transaction, and
        // commit comes only after the last write.
        core::db::Transaction transaction(r.db);
        applyResets();
        loadLookups();
        prepareStatements();
        const qsizetype first = std::max(r.settings.startRow, 1);
        const qint64 total = std::max<qsizetype>(r.lines.count() - first + 1, 0);
        r.lines.forEach(first, [&](qsizetype number, QStringView line) {
            m_lineNumber = number;
            processLine(line);
            platform::report(r.progress, number - first + 1, total);
            return true;
        });
        // The section tree exists only when the plan has section columns, because loadLookups
        // calls loadSections only then.
        if (!m_plan.sections.isEmpty())
            saveSectionPositions();
        // The counters are stored before commit, so the positions handed out by next() are written
        // in the same transaction as the rows that use them.
        m_counters.store();
        transaction.commit();
        return m_result;
    }

private:
    // Steps the statement once, which is enough for statements that return no rows.
    void exec(const QString &sql)
    {
        RawStatement statement(m_handle, sql);
        statement.next();
    }

    // store_add rows with status 4 or above keep their count, price and status through the resets;
    // active and in_xml are reset only in store.
    void applyResets()
    {
        const profiles::ImportProfile &s = r.settings;
        if (s.clearNewGoods)
            exec(u"DELETE FROM store_new"_s);
        if (s.resetHow) {
            exec(u"UPDATE store SET how = 0"_s);
            exec(u"UPDATE store_add SET how = 0 WHERE status < 4"_s);
        }
        if (s.resetPrice) {
            exec(u"UPDATE store SET price = 0, disc_price = 0, prov_price = 0"_s);
            exec(u"UPDATE store_add SET price = 0 WHERE status < 4"_s);
        }
        if (s.resetStatus) {
            exec(u"UPDATE store SET status = 1"_s);
            exec(u"UPDATE store_add SET status = 1 WHERE status < 4"_s);
        }
        if (s.resetActive)
            exec(u"UPDATE store SET active = 0"_s);
        if (s.resetXml)
            exec(u"UPDATE store SET in_xml = 0"_s);
    }

    void loadLookups()
    {
        {
            QList<CurrencyNames::Row> rows;
            // Currencies are read in id order, so the row list CurrencyNames receives is in id
            // order too.
            RawStatement q(m_handle, u"SELECT id, name FROM currency ORDER BY id"_s);
            while (q.next())
                rows.append({columnText(q.get(), 1), sqlite3_column_int64(q.get(), 0)});
            m_currencies = CurrencyNames(rows);
        }
        {
            RawStatement q(m_handle, u"SELECT id, name FROM provider ORDER BY id"_s);
            while (q.next()) {
                // Supplier names are stripped of blanks and case-folded here exactly as readValues
                // does for the cell, so the two keys match. Among suppliers of one folded name,
                // the lowest id wins.
                const QString key = core::StripBlanks(columnText(q.get(), 1)).toCaseFolded();
                if (!m_providers.contains(key))
                    m_providers.insert(key, sqlite3_column_int64(q.get(), 0));
            }
        }
        // Codes are loaded only when the plan has a code column, because processLine looks them up
        // only then. store codes are checked before store_add codes, so a code held by both
        // updates the goods.
        if (m_plan.hasCode) {
            RawStatement goods(m_handle, u"SELECT id, code FROM store WHERE code <> '' ORDER BY id"_s);
            while (goods.next()) {
                const QString key = columnText(goods.get(), 1).toCaseFolded();
                if (!m_goods.contains(key))
                    m_goods.insert(key, sqlite3_column_int64(goods.get(), 0));
            }
            RawStatement personal(m_handle, u"SELECT store_id, param_value_id, code FROM store_add "
                                            u"WHERE code <> '' ORDER BY store_id, param_value_id"_s);
            while (personal.next()) {
                const QString key = columnText(personal.get(), 2).toCaseFolded();
                if (!m_personal.contains(key))
                    m_personal.insert(key, {sqlite3_column_int64(personal.get(), 0),
                                            sqlite3_column_int64(personal.get(), 1)});
            }
        }
        // The set gives each characteristic one load, however many columns name it.
        QSet<qint64> infos;
        for (const RunPlan::InfoColumn &column : std::as_const(m_plan.infos))
            infos.insert(column.infoId);
        for (const qint64 info : std::as_const(infos)) {
            // This creates an empty hash for a characteristic without values, which valueIdOf then
            // fills.
            QHash<QString, qint64> &names = m_values[info];
            RawStatement values(m_handle, u"SELECT id, name FROM info_value WHERE info_id = ? ORDER BY id"_s);
            values.bindInteger(1, info);
            while (values.next()) {
                const QString key = columnText(values.get(), 1).toCaseFolded();
                if (!names.contains(key))
                    names.insert(key, sqlite3_column_int64(values.get(), 0));
            }
            // Reading in rowid order puts each goods' earliest row first in its list, the row
            // setFoundGoodsValue treats as the first value.
            RawStatement held(m_handle,
                              u"SELECT store_id, value_id FROM store_info WHERE info_id = ? ORDER BY rowid"_s);
            held.bindInteger(1, info);
            while (held.next())
                m_goodsValues[{sqlite3_column_int64(held.get(), 0), info}].append(
                    sqlite3_column_int64(held.get(), 1));
        }
        if (!m_plan.sections.isEmpty())
            loadSections();
        if (m_plan.pictureColumn >= 0) {
            // The goods' records only: "store" and the id (the key's range
            // keeps the read on the index).
            RawStatement icons(m_handle, u"SELECT code, base_url FROM icons WHERE code >= 'store' AND code < 'storf'"_s);
            while (icons.next())
                m_icons.insert(columnText(icons.get(), 0), nativePicturePath(columnText(icons.get(), 1)));
        }
    }

    // Builds the section tree from the topic rows in absindex order and loads the section codes,
    // the lowest rowid winning for a repeated folded code.
    void loadSections()
    {
        RawStatement rows(m_handle, u"SELECT id, name, tlevel, tindex, absindex FROM topic ORDER BY absindex"_s);
        QList<int> levels;
        QStringList names;
        while (rows.next()) {
            SectionNode node;
            node.id = sqlite3_column_int64(rows.get(), 0);
            node.storedLevel = int(tsvStoredInteger(rows.get(), 2));
            node.storedParent = tsvStoredInteger(rows.get(), 3);
            node.storedAbsIndex = tsvStoredInteger(rows.get(), 4);
            m_sections.append(node);
            names.append(columnText(rows.get(), 1));
            // A NULL level becomes 0 only for building the tree; storedLevel keeps -1, so the save
            // walk rewrites that row.
            levels.append(std::max(node.storedLevel, 0));
        }
        // The tree as the main window builds it from the same rows.
        const QList<int> parents = core::treeParents(levels);
        for (int i = 0; i < m_sections.size(); ++i)
            attachSection(i, parents[i], names[i]);
        RawStatement codes(m_handle, u"SELECT topic_id, code FROM topic_code ORDER BY rowid"_s);
        while (codes.next()) {
            const QString key = columnText(codes.get(), 1).toCaseFolded();
            if (!m_topicCodes.contains(key))
                m_topicCodes.insert(key, sqlite3_column_int64(codes.get(), 0));
        }
    }

    // Registers a node under its parent or among the roots. The name key is exact, not
    // case-folded, unlike the code keys.
    void attachSection(int index, int parent, const QString &name)
    {
        m_sections[index].parent = parent;
        (parent < 0 ? m_roots : m_sections[parent].children).append(index);
        // Of two children of one name the first in tree order is found.
        const std::pair<int, QString> key{parent, name};
        if (!m_childByName.contains(key))
            m_childByName.insert(key, index);
    }

    // Field order in each statement follows the array, and the types go into the lists in the same
    // order, so bindFields binds in step. Example: with Price and How marked, the statement is
    // "UPDATE store SET price = ?, price_curr_id = COALESCE(?, price_curr_id), how = ? WHERE id =
    // ?", and the goods id binds at index 4.
    void prepareStatements()
    {
        // The fields of found goods that the run changes: those whose type's
        // (last) column is marked for updating. A currency or supplier id
        // changes only when the cell named a known one.
        static const std::pair<int, const char16_t *> fields[] = {
            {Name, u"name = ?"},
            {Descr, u"descr = ?"},
            {Meas, u"meas = ?"},
            {Price, u"price = ?, price_curr_id = COALESCE(?, price_curr_id)"},
            {Status, u"status = ?"},
            {How, u"how = ?"},
            {StepOrder, u"step_order = ?"},
            {MinOrder, u"min_order = ?"},
            {Tax, u"tax = ?"},
            {PartProc, u"part_proc = ?"},
            {DiscPrice, u"disc_price = ?, dprice_curr_id = COALESCE(?, dprice_curr_id)"},
            {SeoPsu, u"seo_psu = ?"},
            {Provider, u"provider_id = COALESCE(?, provider_id)"},
            {ProvPrice, u"prov_price = ?, pprice_curr_id = COALESCE(?, pprice_curr_id)"},
        };
        QStringList sets;
        for (const auto &[type, set] : fields)
            if (m_plan.update[size_t(type)]) {
                m_updatedTypes.append(type);
                sets.append(QString::fromUtf16(set));
            }
        // With no marked field the statement stays invalid; updateGoods then still counts the
        // goods and handles pictures and characteristics.
        if (!sets.isEmpty())
            m_updateGoods = RawStatement(m_handle, u"UPDATE store SET "_s + sets.join(u", "_s) + u" WHERE id = ?"_s);

        QStringList personal;
        // store_add rows can change only price with its currency, status, count and tax.
        for (const auto &[type, set] : {std::pair{Price, u"price = ?, price_curr_id = COALESCE(?, price_curr_id)"},
                                        std::pair{Status, u"status = ?"}, std::pair{How, u"how = ?"},
                                        std::pair{Tax, u"tax = ?"}})
            if (m_plan.update[size_t(type)]) {
                m_personalTypes.append(type);
                personal.append(QString::fromUtf16(set));
            }
        if (!personal.isEmpty())
            m_updatePersonal = RawStatement(m_handle, u"UPDATE store_add SET "_s + personal.join(u", "_s) +
                                                          u" WHERE store_id = ? AND param_value_id = ?"_s);
    }

    // Binds the values of `types` in the order of the statement's fields;
    // returns the next index.
    int bindFields(RawStatement &q, const QList<int> &types, const LineValues &v)
    {
        // Price-like types take two indexes (value and currency id), so the returned index is not
        // simply one more than the type count.
        int i = 1;
        for (const int type : types) {
            switch (type) {
            case Name: q.bindText(i++, v.name); break;
            case Descr: q.bindText(i++, v.descr); break;
            case Meas: q.bindText(i++, v.meas); break;
            case Price:
                bindTsvMoney(q, i++, v.price.value);
                bindKnownId(q, i++, v.price.currencyId);
                break;
            case Status: q.bindInteger(i++, v.status); break;
            case How: q.bindInteger(i++, v.how); break;
            case StepOrder: q.bindInteger(i++, v.stepOrder); break;
            case MinOrder: q.bindInteger(i++, v.minOrder); break;
            case Tax: bindTsvMoney(q, i++, v.tax); break;
            case PartProc: bindTsvMoney(q, i++, v.partProc); break;
            case DiscPrice:
                bindTsvMoney(q, i++, v.discPrice.value);
                bindKnownId(q, i++, v.discPrice.currencyId);
                break;
            case SeoPsu: q.bindText(i++, v.seoPsu); break;
            case Provider: bindKnownId(q, i++, v.providerId); break;
            case ProvPrice:
                bindTsvMoney(q, i++, v.provPrice.value);
                bindKnownId(q, i++, v.provPrice.currencyId);
                break;
            default: break;
            }
        }
        return i;
    }

    // The text as its column holds it: cut at the column's size, the cut
    // named in the log.
    QString fitted(QStringView text, int size, int type)
    {
        bool cut = false;
        QString kept = cutToSize(text, size, cut);
        if (cut)
            m_result.log.append(cutTextLine(lineName(), columnTypeCaptions().value(type - 1), size));
        return kept;
    }

    QString lineName() const { return u"Строка %1"_s.arg(m_lineNumber); }

    // Only the first refused column in valueColumns order is kept, so the log names that one. The
    // value is stored even when refused, but the line is then dropped.
    static void readCount(qint64 &value, QStringView cell, int column, LineValues &v)
    {
        const CountCell count = ParseCount(cell);
        value = count.value;
        if (count.refused && v.refusedColumn < 0)
            v.refusedColumn = column;
    }

    // Cells past the line's end read as empty. The description is taken whole, while the code
    // loses its trailing blanks before it is cut to size.
    LineValues readValues(const QList<QStringView> &cells)
    {
        LineValues v;
        for (const int column : m_plan.valueColumns) {
            const QStringView cell = column < cells.size() ? cells[column] : QStringView();
            const int type = r.settings.columns[column].type;
            switch (type) {
            case Code: v.code = fitted(withoutTrailingBlanks(cell), m_sizes.code, type); break;
            case Name: v.name = fitted(cell, m_sizes.name, type); break;
            case Descr: v.descr = cell.toString(); break;
            case Meas: v.meas = fitted(cell, m_sizes.meas, type); break;
            case Price: v.price = PriceCurrNormal(cell, m_currencies); break;
            case Status: v.status = statusOfText(cell, r.settings.status); break;
            case How: readCount(v.how, cell, column, v); break;
            case StepOrder: readCount(v.stepOrder, cell, column, v); break;
            case MinOrder: readCount(v.minOrder, cell, column, v); break;
            case Tax: v.tax = ParseNumber(cell); break;
            case PartProc: v.partProc = ParseNumber(cell); break;
            case DiscPrice: v.discPrice = PriceCurrNormal(cell, m_currencies); break;
            case SeoPsu: v.seoPsu = fitted(cell, m_sizes.seoPsu, type); break;
            case Provider:
                v.providerId = m_providers.value(core::StripBlanks(cell.toString()).toCaseFolded(), 0);
                break;
            case ProvPrice: v.provPrice = PriceCurrNormal(cell, m_currencies); break;
            default: break;
            }
        }
        return v;
    }

    void processLine(QStringView line)
    {
        const QList<QStringView> cells = splitTabCells(line);
        // A blank line is no goods: adding would make a nameless visible one.
        if (std::all_of(cells.cbegin(), cells.cend(), [](QStringView c) { return c.trimmed().isEmpty(); })) {
            ++m_result.skippedLines;
            return;
        }
        const LineValues v = readValues(cells);
        if (v.refusedColumn >= 0) {
            const QStringView cell = cellAt(cells, v.refusedColumn);
            // The cell is quoted to at most 40 characters and the column is numbered from 1; the
            // limits come from kSmallestCount and kLargestCount.
            m_result.log.append(u"%1: значение \"%2\" в колонке №%3 (%4) меньше %5 или больше %6, строка пропущена."_s
                                    .arg(lineName(), cell.left(40).toString())
                                    .arg(v.refusedColumn + 1)
                                    .arg(columnTypeCaptions().value(r.settings.columns[v.refusedColumn].type - 1))
                                    .arg(kSmallestCount)
                                    .arg(kLargestCount));
            ++m_result.refusedLines;
            return;
        }
        if (m_plan.hasCode && !v.code.isEmpty()) {
            const QString key = v.code.toCaseFolded();
            // A value of 0 means the code is not a goods code, since goods ids are positive.
            if (const qint64 goods = m_goods.value(key, 0)) {
                updateGoods(goods, v, cells);
                return;
            }
            if (const auto personal = m_personal.constFind(key); personal != m_personal.constEnd()) {
                updatePersonal(*personal, v);
                return;
            }
        }
        // A line whose code matched nothing, or that has no code, is added only when the profile
        // allows; otherwise it counts as skipped.
        if (r.settings.addNewGoods)
            addGoods(v, cells);
        else
            ++m_result.skippedLines;
    }

    // The row is counted as updated even when no field is marked and nothing is written. The key's
    // two ids bind after the fields, at the index bindFields returns.
    void updatePersonal(const PersonalKey &key, const LineValues &v)
    {
        ++m_result.updatedValues;
        if (!m_updatePersonal.isValid())
            return;
        m_updatePersonal.reset();
        const int i = bindFields(m_updatePersonal, m_personalTypes, v);
        m_updatePersonal.bindInteger(i, key.first);
        m_updatePersonal.bindInteger(i + 1, key.second);
        m_updatePersonal.next();
    }

    void updateGoods(qint64 goods, const LineValues &v, const QList<QStringView> &cells)
    {
        ++m_result.updatedGoods;
        if (m_updateGoods.isValid()) {
            m_updateGoods.reset();
            const int i = bindFields(m_updateGoods, m_updatedTypes, v);
            m_updateGoods.bindInteger(i, goods);
            m_updateGoods.next();
        }
        // Unlike addGoods, a found goods gets its picture only when the picture column is marked
        // for updating, and only marked characteristic columns change its values.
        if (m_plan.update[Picture])
            setPicture(goods, cells);
        for (const RunPlan::InfoColumn &column : std::as_const(m_plan.infos))
            if (column.update)
                setFoundGoodsValue(goods, column, cells);
    }

    // The insert is prepared on the first new goods. Fields without a column get LineValues'
    // defaults, and the currency and supplier ids are bound as they are rather than through
    // bindKnownId.
    void addGoods(const LineValues &v, const QList<QStringView> &cells)
    {
        if (!m_insertGoods.isValid()) {
            m_insertGoods = RawStatement(
                m_handle,
                u"INSERT INTO store (code, name, descr, meas, price, price_curr_id, status, how, step_order, "
                u"min_order, tax, part_proc, disc_price, dprice_curr_id, seo_psu, prov_price, pprice_curr_id, "
                u"provider_id, family, active, apendix_type, xpos, ypos, w, h, kind, in_xml, seo_title, "
                u"seo_descr, seo_link, seo_alt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, "
                u"0, 0, 0, 640, 480, 0, 1, '{NAME}', '{DESCR}', '{NAME}', '{NAME}')"_s);
        }
        RawStatement &q = m_insertGoods;
        q.reset();
        q.bindText(1, v.code);
        q.bindText(2, v.name);
        q.bindText(3, v.descr);
        q.bindText(4, v.meas);
        bindTsvMoney(q, 5, v.price.value);
        q.bindInteger(6, v.price.currencyId);
        q.bindInteger(7, v.status);
        q.bindInteger(8, v.how);
        q.bindInteger(9, v.stepOrder);
        q.bindInteger(10, v.minOrder);
        bindTsvMoney(q, 11, v.tax);
        bindTsvMoney(q, 12, v.partProc);
        bindTsvMoney(q, 13, v.discPrice.value);
        q.bindInteger(14, v.discPrice.currencyId);
        q.bindText(15, v.seoPsu);
        bindTsvMoney(q, 16, v.provPrice.value);
        q.bindInteger(17, v.provPrice.currencyId);
        q.bindInteger(18, v.providerId);
        // A new goods is its own family. Its id is the one after the last
        // new goods', which is known once one was made; the first (or one
        // whose id was not the expected) is set after its insert.
        q.bindInteger(19, m_expectedGoodsId);
        q.next();
        const qint64 goods = sqlite3_last_insert_rowid(m_handle);
        if (goods != m_expectedGoodsId) {
            RawStatement &family = statement(m_setFamily, u"UPDATE store SET family = id WHERE id = ?"_s);
            family.bindInteger(1, goods);
            family.next();
        }
        m_expectedGoodsId = goods + 1;
        ++m_result.addedGoods;
        // A later line with the same code updates this goods.
        if (!v.code.isEmpty()) {
            const QString key = v.code.toCaseFolded();
            if (!m_goods.contains(key))
                m_goods.insert(key, goods);
        }

        // The position in store_new comes from the store_new_pos counter.
        if (r.settings.addGoodsInNew) {
            RawStatement &add = statement(m_insertNew, u"INSERT INTO store_new (store_id, pos) VALUES (?, ?)"_s);
            add.bindInteger(1, goods);
            add.bindInteger(2, m_counters.next(u"store_new_pos"_s));
            add.next();
        }
        // A new goods gets a picture whenever the plan has a picture column, and every
        // characteristic column's value, regardless of update marks.
        if (m_plan.pictureColumn >= 0)
            setPicture(goods, cells);
        for (const RunPlan::InfoColumn &column : std::as_const(m_plan.infos))
            addNewGoodsValue(goods, column, cells);
        placeNewGoods(goods, cells);
    }

    // Prepares a kept statement on first use and resets it before each use; the caller binds and
    // steps it.
    RawStatement &statement(RawStatement &kept, const QString &sql)
    {
        if (!kept.isValid())
            kept = RawStatement(m_handle, sql);
        kept.reset();
        return kept;
    }

    static QStringView cellAt(const QList<QStringView> &cells, int column)
    {
        return column < cells.size() ? cells[column] : QStringView();
    }

    // With no section columns, a new goods goes only to the request's topic when its id is
    // positive. Each placement takes the next topic_store_pos.
    void placeNewGoods(qint64 goods, const QList<QStringView> &cells)
    {
        QList<qint64> topics;
        if (m_plan.sections.isEmpty()) {
            if (r.newGoodsTopicId > 0)
                topics.append(r.newGoodsTopicId);
        } else {
            for (const int column : std::as_const(m_plan.sections)) {
                const QString cell = withoutTrailingBlanks(cellAt(cells, column));
                if (cell.isEmpty())
                    continue;
                const qint64 topic = findOrMakeSection(cell);
                // Two columns naming one section place the goods there once.
                if (topic > 0 && !topics.contains(topic))
                    topics.append(topic);
            }
        }
        for (const qint64 topic : std::as_const(topics)) {
            RawStatement &place =
                statement(m_insertPlacement, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (?, ?, ?)"_s);
            place.bindInteger(1, topic);
            place.bindInteger(2, goods);
            place.bindInteger(3, m_counters.next(u"topic_store_pos"_s));
            place.next();
        }
    }

    // A cell first matches a whole section code, case-folded. Otherwise its names are walked from
    // the roots, each found by exact name under its parent or made. Example: with separator "/"
    // and names "Tools" then "Saws", the walk finds or makes Tools with code "Tools", then Saws
    // under it with code "Tools/Saws". Codes join the names as cut but not capitalised.
    qint64 findOrMakeSection(const QString &whole)
    {
        const QString cell = fitted(whole, m_sizes.sectionCode, Section);
        if (const qint64 byCode = m_topicCodes.value(cell.toCaseFolded(), 0))
            return byCode;
        // Only the first character of divChar separates the names.
        const QString separator = r.settings.divChar.left(1);
        const QStringList names = sectionNames(cell, separator);
        int parent = -1;
        QStringList walked;
        for (const QString &whole : names) {
            const QString name = fitted(whole, m_sizes.sectionName, Section);
            walked.append(name);
            const QString shown = r.settings.upcase ? capitalised(name) : name;
            int found = m_childByName.value({parent, shown}, -1);
            if (found < 0)
                found = makeSection(parent, shown, walked.join(separator));
            parent = found;
        }
        // With no names, parent stays -1 and 0 is returned, which placeNewGoods ignores.
        return parent < 0 ? 0 : m_sections[parent].id;
    }

    // Inserts a topic with fixed settings and an index-keyed node whose stored fields stay -1, so
    // the save walk writes its position. Its code goes into topic_code and the hash, so a later
    // line with the same path finds it by code at the first lookup.
    int makeSection(int parent, const QString &name, const QString &code)
    {
        RawStatement &insert = statement(
            m_insertSection,
            u"INSERT INTO topic (name, active, istype, div_before, template_name, templates_goods, main_goods_col, "
            u"new_goods_col, hit_goods_col, hit_goods_how, step_goods, in_cat_left, in_cat_center, in_cat_menu, "
            u"in_cat_down, in_xml) VALUES (?, 1, 0, 0, 'main.htm', 'dir', 1, 1, 1, 1, 10, 1, 1, 1, 1, 1)"_s);
        insert.bindText(1, name);
        insert.next();
        SectionNode node;
        node.id = sqlite3_last_insert_rowid(m_handle);
        const int index = int(m_sections.size());
        m_sections.append(node);
        attachSection(index, parent, name);
        RawStatement &addCode =
            statement(m_insertTopicCode, u"INSERT INTO topic_code (topic_id, code) VALUES (?, ?)"_s);
        addCode.bindInteger(1, node.id);
        addCode.bindText(2, code);
        addCode.next();
        if (!m_topicCodes.contains(code.toCaseFolded()))
            m_topicCodes.insert(code.toCaseFolded(), node.id);
        ++m_result.addedSections;
        return index;
    }

    // The save walk over the tree with the run's new sections: every row whose
    // stored position differs from the tree gets the tree's.
    void saveSectionPositions()
    {
        RawStatement write(m_handle, u"UPDATE topic SET tlevel = ?, tindex = ?, absindex = ? WHERE id = ?"_s);
        // absindex is each section's place in pre-order, counted from 0.
        qint64 absIndex = 0;
        // Pre-order without recursion: a deep tree cannot overflow the stack.
        QList<std::pair<int, int>> stack; // node, depth
        // Roots and children are pushed in reverse, so they pop in their own order, as a recursive
        // pre-order would visit them.
        for (auto it = m_roots.crbegin(); it != m_roots.crend(); ++it)
            stack.append({*it, 0});
        while (!stack.isEmpty()) {
            const auto [index, depth] = stack.takeLast();
            const SectionNode &node = m_sections[index];
            const qint64 parentId = node.parent < 0 ? 0 : m_sections[node.parent].id;
            // Sections made during the run hold -1 in every stored field and so are always
            // written; moved or renumbered old rows are written as well.
            if (node.storedLevel != depth || node.storedParent != parentId || node.storedAbsIndex != absIndex) {
                write.reset();
                write.bindInteger(1, depth);
                write.bindInteger(2, parentId);
                write.bindInteger(3, absIndex);
                write.bindInteger(4, node.id);
                write.next();
            }
            ++absIndex;
            for (auto child = node.children.crbegin(); child != node.children.crend(); ++child)
                stack.append({*child, depth + 1});
        }
    }

    // Returns the id of the value named by the cell, cut to the column size and matched
    // case-folded. A new name is inserted at the next info_value_pos and cached, so a later cell
    // differing only in case gets the same id.
    qint64 valueIdOf(qint64 info, const QString &cell)
    {
        const QString name = fitted(cell, m_sizes.valueName, Characteristic);
        QHash<QString, qint64> &names = m_values[info];
        const QString key = name.toCaseFolded();
        if (const auto found = names.constFind(key); found != names.constEnd())
            return *found;
        RawStatement &insert =
            statement(m_insertValue, u"INSERT INTO info_value (info_id, name, pos) VALUES (?, ?, ?)"_s);
        insert.bindInteger(1, info);
        insert.bindText(2, name);
        insert.bindInteger(3, m_counters.next(u"info_value_pos"_s));
        insert.next();
        const qint64 id = sqlite3_last_insert_rowid(m_handle);
        names.insert(key, id);
        return id;
    }

    // Every insert also goes into m_goodsValues, which keeps the cache in step with store_info for
    // later lines.
    void insertGoodsValue(qint64 goods, qint64 info, qint64 value)
    {
        RawStatement &insert =
            statement(m_insertGoodsValue, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (?, ?, ?)"_s);
        insert.bindInteger(1, goods);
        insert.bindInteger(2, info);
        insert.bindInteger(3, value);
        insert.next();
        m_goodsValues[{goods, info}].append(value);
    }

    // Removes each row of this goods, characteristic and value; callers drop the value from
    // m_goodsValues themselves.
    void deleteGoodsValue(qint64 goods, qint64 info, qint64 value)
    {
        RawStatement &remove = statement(
            m_deleteGoodsValue, u"DELETE FROM store_info WHERE store_id = ? AND info_id = ? AND value_id = ?"_s);
        remove.bindInteger(1, goods);
        remove.bindInteger(2, info);
        remove.bindInteger(3, value);
        remove.next();
    }

    void addNewGoodsValue(qint64 goods, const RunPlan::InfoColumn &column, const QList<QStringView> &cells)
    {
        // An empty cell adds nothing for a new goods.
        const QString cell = withoutTrailingBlanks(cellAt(cells, column.column));
        if (cell.isEmpty())
            return;
        const qint64 value = valueIdOf(column.infoId, cell);
        // Two columns of one characteristic with one value give one row.
        if (!m_goodsValues.value({goods, column.infoId}).contains(value))
            insertGoodsValue(goods, column.infoId, value);
    }

    // A found goods: the cell replaces the goods' first value of the
    // characteristic, adds one when it has none, or (empty) removes the first.
    void setFoundGoodsValue(qint64 goods, const RunPlan::InfoColumn &column, const QList<QStringView> &cells)
    {
        // Example: with held [5, 8], a cell naming 8 deletes the row of 5, leaving [8]; a cell
        // naming 9 repoints the row of 5 to 9, giving [9, 8]; an empty cell deletes the row of 5.
        const QString cell = withoutTrailingBlanks(cellAt(cells, column.column));
        QList<qint64> &held = m_goodsValues[{goods, column.infoId}];
        if (cell.isEmpty()) {
            if (!held.isEmpty())
                deleteGoodsValue(goods, column.infoId, held.takeFirst());
            return;
        }
        const qint64 value = valueIdOf(column.infoId, cell);
        if (held.isEmpty()) {
            insertGoodsValue(goods, column.infoId, value);
            return;
        }
        const qint64 first = held.first();
        if (first == value)
            return;
        if (held.contains(value)) {
            // The goods holds the value in another row already: re-pointing
            // the first row would repeat that row, so the first row goes.
            deleteGoodsValue(goods, column.infoId, held.takeFirst());
            return;
        }
        RawStatement &repoint = statement(
            m_repointGoodsValue,
            u"UPDATE store_info SET value_id = ? WHERE store_id = ? AND info_id = ? AND value_id = ?"_s);
        repoint.bindInteger(1, value);
        repoint.bindInteger(2, goods);
        repoint.bindInteger(3, column.infoId);
        repoint.bindInteger(4, first);
        repoint.next();
        held.first() = value;
    }

    void setPicture(qint64 goods, const QList<QStringView> &cells)
    {
        const QStringView cell = cellAt(cells, m_plan.pictureColumn);
        // An empty cell or one single space leaves the picture as it is.
        if (cell.isEmpty() || cell == u" ")
            return;
        // Example: with howCut "3", addText "img/" and cell "C:\a.jpg", the path is "img/a.jpg". A
        // number below 0 cuts nothing.
        const qint64 cut = std::max<qint64>(wholeNumberOf(r.settings.howCut), 0);
        const QString path = nativePicturePath(r.settings.addText + cell.mid(cut).toString());
        const QString code = u"store"_s + QString::number(goods);
        const auto stored = m_icons.constFind(code);
        // An unchanged path writes nothing; a changed one also zeroes the base position and size.
        if (stored != m_icons.constEnd()) {
            if (*stored == path)
                return;
            RawStatement &update = statement(
                m_updateIcon,
                u"UPDATE icons SET base_url = ?, base_x = 0, base_y = 0, base_w = 0, base_h = 0 WHERE code = ?"_s);
            update.bindText(1, path);
            update.bindText(2, code);
            update.next();
        } else {
            RawStatement &insert = statement(
                m_insertIcon,
                u"INSERT INTO icons (code, base_url, name_table, elem_id, icon_h, icon_w, pos_center, border_url, "
                u"color_trans, color_back) VALUES (?, ?, 'store', ?, ?, ?, ?, ?, ?, ?)"_s);
            insert.bindText(1, code);
            insert.bindText(2, path);
            insert.bindInteger(3, goods);
            // New picture records take the kind defaults read from the shop folder at the start of
            // run.
            insert.bindInteger(4, m_icon.height);
            insert.bindInteger(5, m_icon.width);
            insert.bindInteger(6, m_icon.center ? 1 : 0);
            insert.bindText(7, m_icon.frameFile);
            insert.bindInteger(8, qint64(m_icon.transColor));
            insert.bindInteger(9, qint64(m_icon.backColor));
            insert.next();
        }
        m_icons.insert(code, path);
    }

    // The request is held by reference and must outlive the run.
    const TsvImportRequest &r;
    sqlite3 *m_handle;
    RunPlan m_plan;
    core::db::BatchedCounters m_counters;
    core::pictures::IconSettings m_icon;
    // The declared sizes of the text columns the run writes.
    struct
    {
        // Read once when the run is built; fitted cuts texts to these sizes.
        int code = declaredSize(u"store", u"code");
        int name = declaredSize(u"store", u"name");
        int meas = declaredSize(u"store", u"meas");
        int seoPsu = declaredSize(u"store", u"seo_psu");
        int valueName = declaredSize(u"info_value", u"name");
        int sectionName = declaredSize(u"topic", u"name");
        int sectionCode = declaredSize(u"topic_code", u"code");
    } m_sizes;
    TsvImportResult m_result;
    qsizetype m_lineNumber = 0; // the file's line being read, from 1
    qint64 m_expectedGoodsId = 0; // of the next new goods, 0 before the first

    CurrencyNames m_currencies;
    // Folded, blank-stripped supplier name to id.
    QHash<QString, qint64> m_providers;
    // Folded goods code to goods id, including goods added during the run.
    QHash<QString, qint64> m_goods;
    // Folded store_add code to its goods id and parameter value id.
    QHash<QString, PersonalKey> m_personal;
    QHash<qint64, QHash<QString, qint64>> m_values;        // by characteristic: folded name -> value id
    QHash<GoodsInfoKey, QList<qint64>> m_goodsValues;     // a goods' values of a characteristic, first first
    QHash<QString, QString> m_icons;                       // picture code -> source path
    // Indexes into this list are node numbers; nodes are only appended, so indexes stay valid.
    QList<SectionNode> m_sections;
    QList<int> m_roots;
    // Parent node (-1 for roots) and exact name to node; the first one attached wins.
    QHash<std::pair<int, QString>, int> m_childByName;
    QHash<QString, qint64> m_topicCodes;

    // Types in the field order of m_updateGoods and m_updatePersonal, which bindFields follows.
    QList<int> m_updatedTypes;
    QList<int> m_personalTypes;
    // The two update statements are prepared in prepareStatements, m_insertGoods in addGoods, and
    // the rest on first use through statement().
    RawStatement m_updateGoods, m_updatePersonal, m_insertGoods, m_insertNew, m_insertPlacement,
        m_setFamily, m_insertSection, m_insertTopicCode, m_insertValue, m_insertGoodsValue, m_deleteGoodsValue,
        m_repointGoodsValue, m_updateIcon, m_insertIcon;
};

} // namespace

QHash<qint64, QString> characteristicNames(const QSqlDatabase &db)
{
    QHash<qint64, QString> names;
    // Reads every characteristic's id and name; the hash needs no ordering.
    RawStatement rows(core::db::sqliteHandle(db), u"SELECT id, name FROM info"_s);
    while (rows.next())
        names.insert(sqlite3_column_int64(rows.get(), 0), columnText(rows.get(), 1));
    return names;
}

TsvImportResult runTsvImport(const TsvImportRequest &request)
{
    // Each call builds a fresh run, so no lookups or statements carry over between imports.
    return TsvRun(request).run();
}

} // namespace exchange::tsv
