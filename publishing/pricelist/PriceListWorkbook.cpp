/*
 * Writes the price-list workbook with libxlsxwriter in constant-memory mode, streaming goods rows
 * from a single SQL query. Before the sheet starts, it loads the shop parameters, the section
 * paths and, for each detail source of the type, a DetailIndex of all detail rows grouped by
 * goods. For each goods row, every field is first gathered into a fixed array of cells. The
 * layout's columns then pick their cells left to right, and the goods' detail lines follow. The
 * Workbook wrapper deletes the unfinished file unless close succeeds, and turns each writer error
 * into a platform::Failure.
 */
#include "publishing/pricelist/PriceListWorkbook.h"

#include "core/shopdb/SectionTree.h"
#include "core/shopdb/ShopQueries.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <xlsxwriter.h>

#include <array>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace publishing::pricelist {

namespace {

// The fields of a goods row, in the order of the goods query's columns.
enum Field {
    // The order must match the SELECT list of kGoodsSql, because query.value(f) reads column f.
    // FSpec, the 21st, has no SQL column and is computed.
    FId, FCode, FName, FDescr, FPrice, FMeas, FStatus, FDiscPrice, FHow, FTopicName, FTlevel, FAbsindex,
    FTopicId, FPos, FNew, FHits, FMult1, FDiv1, FMult2, FDiv2, FSpec, FieldCount
};

// The names follow the Field order. They are the same 21 names that goodsFields lists, and
// parseLayout accepts only those, so every layout column finds its field.
const char *const kFieldNames[FieldCount] = {"id",       "code",     "name",   "descr", "price", "meas",  "status",
                                             "disc_price", "how",    "topic_name", "tlevel", "absindex", "topic_id",
                                             "pos",      "new",      "hits",   "mult1", "div1",  "mult2", "div2",
                                             "spec"};

Field fieldOf(const QString &name)
{
    for (int f = 0; f < FieldCount; ++f)
        if (name == QLatin1StringView(kFieldNames[f]))
            return Field(f);
    return FieldCount;
}

// Shared by the count query and the goods query, so the progress total counts the same filtered
// rows. The LEFT JOINs to the hits and new tables give NULL for goods not listed in them.
const QString kGoodsFrom =
    u" FROM topic t"
    u" LEFT JOIN topic_store ts ON ts.topic_id = t.id"
    u" LEFT JOIN store s ON s.id = ts.store_id"
    u" LEFT JOIN store_hits sh ON sh.store_id = s.id"
    u" LEFT JOIN store_new sn ON sn.store_id = s.id"
    u" LEFT JOIN currency c1 ON c1.id = s.price_curr_id"
    u" LEFT JOIN currency c2 ON c2.id = s.dprice_curr_id"
    u" WHERE t.active = 1 AND t.istype = 0 AND s.active = 1"_s;

// Ordered by section and then by position within it, so goods come out section by section. A goods
// placed in several sections is returned once for each section.
const QString kGoodsSql =
    u"SELECT s.id, s.code, s.name, s.descr, s.price, s.meas, s.status, s.disc_price, s.how,"
    u" t.name, t.tlevel, t.absindex, t.id, ts.pos, sn.store_id, sh.store_id,"
    u" c1.multiplex, c1.division, c2.multiplex, c2.division"_s +
    kGoodsFrom + u" ORDER BY t.absindex, ts.pos, s.id"_s;

// The detail rows of one source grouped by goods: index rows into a table of
// the texts, each text held once (a million characteristic values name a few
// thousand characteristics and values).
class DetailIndex
{
public:
    struct Row
    {
        int name;
        int value;
        int absindex;
    };

    // Both queries sort by store_id first, so the rows of each goods are contiguous and one range
    // per goods is enough. Param rows select NULL as the value, which interns as an empty text.
    void load(const QSqlDatabase &db, const QString &source)
    {
        const QString sql =
            source == u"Info"_s
                ? u"SELECT si.store_id, i.name, iv.name, i.absindex FROM store_info si"
                  u" JOIN info i ON i.id = si.info_id JOIN info_value iv ON iv.id = si.value_id"
                  u" WHERE i.in_preview = 1 ORDER BY si.store_id, i.absindex, iv.pos, iv.id"_s
                : u"SELECT sp.store_id, p.name, NULL, p.absindex FROM store_param sp"
                  u" JOIN param p ON p.id = sp.param_id ORDER BY sp.store_id, p.absindex, p.id"_s;
        QSqlQuery query = core::db::runSql(db, sql);
        // A new [begin, end) range opens whenever store_id changes, and its end grows with each
        // row. Example: goods 5, 5, 9 give 5→[0,2) and 9→[2,3).
        qint64 current = -1;
        while (query.next()) {
            const qint64 goods = query.value(0).toLongLong();
            if (goods != current) {
                m_ranges.insert(goods, {int(m_rows.size()), int(m_rows.size())});
                current = goods;
            }
            m_rows.push_back({intern(query.value(1).toString()), intern(query.value(2).toString()),
                              query.value(3).toInt()});
            ++m_ranges[goods].second;
        }
    }

    // A goods with no detail rows, or an index that was never loaded, gives the empty range [0,
    // 0).
    std::pair<int, int> rangeOf(qint64 goods) const { return m_ranges.value(goods, {0, 0}); }
    const Row &row(int index) const { return m_rows[size_t(index)]; }
    const QString &text(int index) const { return m_texts[index]; }

private:
    // Returns the index of an equal text already stored, or appends the text, so a name repeated
    // across many goods takes one slot.
    int intern(const QString &text)
    {
        const auto it = m_textIndex.constFind(text);
        if (it != m_textIndex.constEnd())
            return *it;
        m_texts << text;
        m_textIndex.insert(text, int(m_texts.size() - 1));
        return int(m_texts.size() - 1);
    }

    std::vector<Row> m_rows;
    QHash<qint64, std::pair<int, int>> m_ranges;
    QStringList m_texts;
    QHash<QString, int> m_textIndex;
};

// One cell's value: text, number or nothing.
struct Cell
{
    // Empty cells are skipped when writing, so they stay blank in the sheet.
    enum Kind : unsigned char { Empty, Text, Number } kind = Empty;
    QString text;
    double number = 0;
};

class Workbook
{
public:
    // With constant_memory the library flushes each row as it goes, so rows must be written in
    // increasing order and none can be revisited. An empty tempDir leaves the choice of temp
    // folder to the library.
    Workbook(const QString &path, const QString &tempDir) : m_path(path), m_tempDir(tempDir.toUtf8())
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // m_tempDir is a member, so the pointer handed to the library stays valid as long as the
        // book exists.
        options.tmpdir = m_tempDir.isEmpty() ? nullptr : m_tempDir.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            fail(u"не удалось создать книгу"_s);
        addSheet();
    }
    ~Workbook()
    {
        // m_book is still set only when close() was never reached, as after a throw in the middle
        // of writing.
        if (m_book) {
            // Closing is the only way to free the writer; the unfinished file goes.
            workbook_close(m_book);
            QFile::remove(m_path);
        }
    }

    // Formats belong to the book and are freed by the library when the book is closed.
    lxw_format *format() { return workbook_add_format(m_book); }
    lxw_worksheet *sheet() { return m_sheet; }
    // Starts the next sheet: "Прайс-лист", then "Прайс-лист (2)", ...
    lxw_worksheet *addSheet()
    {
        ++m_sheets;
        const QString name = m_sheets == 1 ? u"Прайс-лист"_s : u"Прайс-лист (%1)"_s.arg(m_sheets);
        m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!m_sheet)
            fail(u"не удалось создать лист"_s);
        return m_sheet;
    }

    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(error)));
    }

    void close()
    {
        // m_book is cleared before closing, so the destructor never closes it a second time,
        // whether this close succeeds or not.
        lxw_workbook *book = std::exchange(m_book, nullptr);
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR) {
            QFile::remove(m_path);
            fail(QString::fromUtf8(lxw_strerror(error)));
        }
    }

    [[noreturn]] void fail(const QString &why)
    {
        throw platform::Failure(u"Не удалось записать прайс-лист \"%1\": %2."_s.arg(QDir::toNativeSeparators(m_path),
                                                                                       why));
    }

private:
    QString m_path;
    QByteArray m_tempDir;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    int m_sheets = 0;
};

// The longest text a cell takes.
constexpr qsizetype kMaxCellText = 32767;

} // namespace

void writePriceListWorkbook(const WorkbookJob &job, const QString &path)
{
    const QSqlDatabase &db = job.db;
    // Parameters and the base address are read before the Workbook is created, so an SQL failure
    // here leaves no file behind.
    const QHash<QString, QString> parameters = reportParameters(db, job.now);
    const QString address = core::readShopValue(db, u"attr_base_url"_s);

    // The section paths, "id=path" lines.
    QHash<qint64, QString> paths;
    for (const QString &line : core::sectionPaths(core::loadSectionRows(db))) {
        // Each line has the form "id=path"; the path is everything after the first '='.
        const qsizetype eq = line.indexOf(u'=');
        paths.insert(line.left(eq).toLongLong(), line.mid(eq + 1));
    }

    DetailIndex info;
    DetailIndex param;
    // Only the sources of the price list's type are loaded. An index that is not loaded gives
    // empty ranges to rowsOf.
    if (job.sources.contains(u"Info"_s))
        info.load(db, u"Info"_s);
    if (job.sources.contains(u"Param"_s))
        param.load(db, u"Param"_s);

    QSqlQuery count = core::db::runSql(db, u"SELECT COUNT(*)"_s + kGoodsFrom);
    // The count is 0 when the query returns no row.
    const int goodsCount = count.next() ? count.value(0).toInt() : 0;

    Workbook book(path, job.tempDir);
    lxw_worksheet *sheet = book.sheet();
    // The first shown title is bold at 14 pt; the titles after it are only bold.
    lxw_format *titleFormat = book.format();
    format_set_bold(titleFormat);
    lxw_format *firstTitleFormat = book.format();
    format_set_bold(firstTitleFormat);
    format_set_font_size(firstTitleFormat, 14);
    lxw_format *headerFormat = book.format();
    format_set_bold(headerFormat);
    format_set_text_wrap(headerFormat);
    format_set_align(headerFormat, LXW_ALIGN_CENTER);
    format_set_align(headerFormat, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(headerFormat, LXW_BORDER_THIN);
    format_set_bg_color(headerFormat, 0xDDDDDD);
    lxw_format *detailFormat = book.format();
    format_set_italic(detailFormat);
    format_set_indent(detailFormat, 1);
    format_set_font_color(detailFormat, 0x404040);

    const Layout &layout = job.layout;
    struct Column
    {
        Field field;
        lxw_format *format;
    };
    std::vector<Column> columns;
    // One format is made per distinct number-format text and shared by every column that uses it.
    QHash<QString, lxw_format *> numberFormats;
    for (int c = 0; c < layout.columns.size(); ++c) {
        const LayoutColumn &lc = layout.columns[c];
        lxw_format *format = nullptr;
        if (!lc.numberFormat.isEmpty()) {
            format = numberFormats.value(lc.numberFormat);
            if (!format) {
                format = book.format();
                format_set_num_format(format, lc.numberFormat.toUtf8().constData());
                numberFormats.insert(lc.numberFormat, format);
            }
        }
        // A column without a number format passes nullptr, the library's default format.
        columns.push_back({fieldOf(lc.field), format});
    }
    // Column widths belong to a sheet, so each new sheet sets them again.
    auto setWidths = [&] {
        for (int c = 0; c < layout.columns.size(); ++c)
            book.check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), layout.columns[c].width, nullptr));
    };
    setWidths();

    lxw_row_t row = 0;
    // An empty text writes nothing. A longer text is cut to kMaxCellText characters, the most a
    // cell takes.
    auto writeText = [&](lxw_col_t col, const QString &text, lxw_format *format) {
        if (text.isEmpty())
            return;
        book.check(worksheet_write_string(sheet, row, col, text.left(kMaxCellText).toUtf8().constData(), format));
    };
    bool anyTitle = false;
    for (const QString &title : layout.titles) {
        // "Телефон: " without a telephone says nothing: a line whose parameters
        // are all empty in this shop is left out.
        if (!titleShown(title, parameters))
            continue;
        writeText(0, withParameters(title, parameters), anyTitle ? titleFormat : firstTitleFormat);
        anyTitle = true;
        ++row;
    }
    if (anyTitle)
        ++row; // a blank line between the titles and the table
    // Writes the header row at the current row and moves past it. It is also used at the top of
    // each continuation sheet.
    auto writeCaptions = [&] {
        for (int c = 0; c < layout.columns.size(); ++c)
            book.check(worksheet_write_string(
                sheet, row, lxw_col_t(c), withParameters(layout.columns[c].caption, parameters).toUtf8().constData(),
                headerFormat));
        ++row;
    };
    writeCaptions();
    // parseLayout allows only the Info and Param sources, so any source other than Info reads the
    // Param index.
    auto indexOf = [&](const LayoutDetail &detail) -> const DetailIndex & {
        return detail.source == u"Info"_s ? info : param;
    };
    // The rows of one goods: its own and its detail lines, kept on one sheet.
    auto rowsOf = [&](qint64 id) {
        // One row for the goods itself plus every detail line of every layout detail. Example: 3
        // Info rows listed under two Info details take 1+3+3 = 7 rows.
        qint64 rows = 1;
        for (const LayoutDetail &detail : layout.details) {
            const auto [begin, end] = indexOf(detail).rangeOf(id);
            rows += end - begin;
        }
        return rows;
    };

    QSqlQuery query = core::db::runSql(db, kGoodsSql);
    // The array is reused for every goods, and the steps below set each of its 21 fields again, so
    // no value carries over from the previous goods.
    std::array<Cell, FieldCount> cells;
    auto setText = [&](Field f, QString text) {
        cells[f].kind = text.isEmpty() ? Cell::Empty : Cell::Text;
        cells[f].text = std::move(text);
    };
    auto setNumber = [&](Field f, const QVariant &value) {
        if (value.isNull()) {
            cells[f].kind = Cell::Empty;
        } else {
            cells[f].kind = Cell::Number;
            cells[f].number = value.toDouble();
        }
    };
    // A money cell is always a number: a NULL price becomes a zero Money through money() and shows
    // as 0.
    auto setMoney = [&](Field f, core::Money amount) {
        cells[f].kind = Cell::Number;
        cells[f].number = amount.roundedToCents().toStorage(2);
    };
    // Scale 2 is used for prices and 4 for currency rates; a NULL value gives a zero Money.
    auto money = [](const QVariant &value, int scale) {
        return value.isNull() ? core::Money() : core::Money::fromStorage(value.toDouble(), scale);
    };

    int done = 0;
    while (query.next()) {
        const qint64 id = query.value(FId).toLongLong();
        // A full sheet: the list goes on on the next one, under the captions again.
        if (qint64(row) + rowsOf(id) > job.rowsPerSheet && row > 1) {
            sheet = book.addSheet();
            row = 0;
            setWidths();
            writeCaptions();
        }
        // The id column shows the goods' page link rather than its number.
        setText(FId, goodsPageLink(address, id));
        setText(FCode, query.value(FCode).toString());
        setText(FName, query.value(FName).toString());
        setText(FDescr, query.value(FDescr).toString());
        setText(FMeas, query.value(FMeas).toString());
        // A NULL status stays empty, and a number outside 0..3 also gives an empty text through
        // statusText.
        setText(FStatus, query.value(FStatus).isNull() ? QString() : statusText(query.value(FStatus).toInt()));
        setNumber(FHow, query.value(FHow));
        const qint64 topicId = query.value(FTopicId).toLongLong();
        // The section's full path from the loaded paths, or empty when the section is not among
        // them.
        setText(FTopicName, paths.value(topicId));
        for (Field f : {FTlevel, FAbsindex, FTopicId, FPos, FNew, FHits, FMult1, FDiv1, FMult2, FDiv2})
            setNumber(f, query.value(f));
        const core::Money price = money(query.value(FPrice), 2);
        const core::Money discPrice = money(query.value(FDiscPrice), 2);
        setMoney(FDiscPrice, discPrice);
        // The sale price counts only when the option is on and the discount is above zero. It then
        // converts with the sale currency's rate (c2); otherwise the regular price converts with
        // the price currency's rate (c1).
        const bool saleShown = job.discPrice && discPrice > core::Money();
        setMoney(FPrice, saleShown ? toBaseCurrency(discPrice, money(query.value(FMult2), 4),
                                                    query.value(FDiv2).toInt() != 0)
                                   : toBaseCurrency(price, money(query.value(FMult1), 4),
                                                    query.value(FDiv1).toInt() != 0));
        // New and hit come from the LEFT JOINs: a non-NULL store_id means the goods is listed in
        // that table.
        setText(FSpec, specText(saleShown, !query.value(FNew).isNull(), !query.value(FHits).isNull()));

        // Each layout column takes its field's cell, and c is both the layout index and the sheet
        // column.
        for (size_t c = 0; c < columns.size(); ++c) {
            const Column &column = columns[c];
            const Cell &cell = cells[column.field];
            if (cell.kind == Cell::Text)
                writeText(lxw_col_t(c), cell.text, column.format);
            else if (cell.kind == Cell::Number)
                book.check(worksheet_write_number(sheet, row, lxw_col_t(c), cell.number, column.format));
        }
        ++row;

        // Detail lines follow in layout order: all rows of the first detail, then all rows of the
        // next, each on its own sheet row in the detail's column.
        for (const LayoutDetail &detail : layout.details) {
            const DetailIndex &index = indexOf(detail);
            const auto [begin, end] = index.rangeOf(id);
            for (int i = begin; i < end; ++i) {
                const DetailIndex::Row &d = index.row(i);
                const lxw_col_t col = lxw_col_t(detail.column);
                // absindex is written as a number and value_name as the value alone. For the name
                // field, Info writes "name: value" and Param writes the name alone.
                if (detail.field == u"absindex"_s) {
                    book.check(worksheet_write_number(sheet, row, col, d.absindex, detailFormat));
                } else if (detail.field == u"value_name"_s) {
                    writeText(col, index.text(d.value), detailFormat);
                } else if (detail.source == u"Info"_s) {
                    writeText(col, index.text(d.name) + u": "_s + index.text(d.value), detailFormat);
                } else {
                    writeText(col, index.text(d.name), detailFormat);
                }
                ++row;
            }
        }
        ++done;
        // Progress is reported every 256 goods and again at the last counted one.
        if (done % 256 == 0 || done == goodsCount)
            platform::report(job.progress, done, goodsCount);
    }
    // Closing writes the file out, and only when it succeeds is full progress reported, which also
    // covers an empty list whose loop never reported.
    book.close();
    platform::report(job.progress, goodsCount, goodsCount);
}

} // namespace publishing::pricelist
