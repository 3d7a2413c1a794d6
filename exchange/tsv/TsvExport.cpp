/*
 * Reads every placement of a goods in a section from the shop database, turns it into
 * tab-separated text and writes it to disk. readExportData runs one joined query, adding an EXISTS
 * clause and two bound parameters for each active characteristic limit. It drops rows outside the
 * chosen branch while stepping, then fills the goods' characteristic values with one reused
 * statement. exportText takes that data with the settings, rejects rows through passesRowLimits,
 * and writes the title line and one line per passing row, both in the same column order. It
 * encodes the whole text as Windows-1251 once, and writeExportFile commits those bytes through
 * QSaveFile.
 */
#include "exchange/tsv/TsvExport.h"

#include "core/base/SharedRoutines.h"
#include "core/htmltext/LinkAddresses.h"
#include "core/shopdb/SectionTree.h"
#include "core/sql/RawStatement.h"
#include "exchange/tsv/TsvColumns.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"
#include "platform/Win1251.h"

#include <QSaveFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace exchange::tsv {
namespace {

using core::db::columnText;
using core::db::RawStatement;
using core::htmltext::ShopPage;
using core::htmltext::shopPageAddress;

// A NULL column gives a default Money instead of the 0.0 that sqlite3_column_double reads for
// NULL. The scale goes to Money::fromStorage: 2 for the goods' amounts, 4 for currency rates.
core::Money exportMoney(sqlite3_stmt *statement, int column, int scale)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return {};
    return core::Money::fromStorage(sqlite3_column_double(statement, column), scale);
}

// Any nonzero integer counts as set; NULL reads as 0, so a missing value is off.
bool exportFlag(sqlite3_stmt *statement, int column)
{
    return sqlite3_column_int64(statement, column) != 0;
}

// Reads four consecutive columns from `first`: the currency id, multiplex as a four-decimal rate,
// division, and name. The id is only tested for NULL, which the LEFT JOIN gives when no currency
// matches. The name is read only when withName is set, which is source price mode, where priceCell
// prints it.
ExportCurrency exportCurrency(sqlite3_stmt *statement, int first, bool withName)
{
    ExportCurrency c;
    c.present = sqlite3_column_type(statement, first) != SQLITE_NULL;
    if (c.present) {
        c.rate = exportMoney(statement, first + 1, 4);
        c.division = exportFlag(statement, first + 2);
        if (withName)
            c.name = columnText(statement, first + 3);
    }
    return c;
}

// A text only when its column is written: the texts are most of a row's cost.
QString exportTextIf(bool wanted, sqlite3_stmt *statement, int column)
{
    return wanted ? columnText(statement, column) : QString();
}

// ControlCharsToSpaces, without a copy for the usual text that has none.
void appendWithoutControls(QString &out, QStringView value)
{
    // `start` marks where the appended value begins, so only the new characters are scanned and
    // TAB, CR and LF are replaced in place.
    const qsizetype start = out.size();
    out += value;
    for (qsizetype i = start; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c == u'\t' || c == u'\r' || c == u'\n')
            out[i] = u' ';
    }
}

// The ids of the section and every section below it; empty when the shop has
// no such section.
QSet<qint64> branchOf(const QList<core::SectionRow> &rows, qint64 topicId)
{
    // The single forward pass marks a row only when its own id is the topic or its parent's entry
    // is already marked. It therefore gathers the whole branch only when a parent comes before its
    // children in rows. For example, with rows A (id 5), B under A and C under B, and topicId 5,
    // all three ids are collected.
    const QList<int> parents = core::sectionParents(rows);
    QList<bool> inside(rows.size(), false);
    QSet<qint64> ids;
    for (int i = 0; i < rows.size(); ++i) {
        inside[i] = rows[i].id == topicId || (parents[i] >= 0 && inside[parents[i]]);
        if (inside[i])
            ids.insert(rows[i].id);
    }
    return ids;
}

// In Source mode the stored amount is printed with the currency name after a blank, its control
// characters turned to spaces. Otherwise the amount goes through ConvertAmount with the row's rate
// and division when a currency matched, or is printed as stored. Either way it has two decimals in
// the locale form.
QString priceCell(core::Money amount, const ExportCurrency &currency, PriceMode mode)
{
    if (mode == PriceMode::Source)
        return amount.toLocaleText(2) + u' ' + core::ControlCharsToSpaces(currency.name);
    const core::Money base =
        currency.present ? core::ConvertAmount(amount, currency.rate, currency.division) : amount;
    return base.toLocaleText(2);
}

// Each enabled limit can only reject a row; a row that no limit rejects is written.
bool passesRowLimits(const ExportRow &row, const ExportSettings &s, qint64 howMin, qint64 howMax,
                     qint64 providerId)
{
    if (s.topicActive && !row.topicActive)
        return false;
    if (s.topicXml && !row.topicXml)
        return false;
    if (s.storeActive && !row.goodsActive)
        return false;
    if (s.storeXml && !row.goodsXml)
        return false;
    // A status outside 0 to 3 is rejected before storeStatus is indexed, since that array has
    // exactly four entries.
    if (row.status < 0 || row.status > 3 || !s.storeStatus[size_t(row.status)])
        return false;
    if (s.storeHow && (row.how < howMin || row.how > howMax))
        return false;
    // A discount price above zero counts as on sale, and exactly zero as without a sale. A
    // negative one is neither, so it is dropped whatever the two flags say. With both flags off,
    // every row is dropped.
    const bool onSale = row.discPrice > core::Money();
    const bool withoutSale = row.discPrice.isZero();
    if (!((s.storeDiscPrice && onSale) || (s.storeNoDiscPrice && withoutSale)))
        return false;
    if (s.storeProvider && row.providerId != providerId)
        return false;
    return true;
}

} // namespace

// Removes every double quote wherever it stands, e.g. `"red"` becomes red; the limit values are
// compared in this form.
QString withoutQuotes(const QString &value)
{
    QString text = value;
    text.remove(u'"');
    return text;
}

QString statusCaption(int status)
{
    switch (status) {
    case 0: return u"Есть на складе"_s;
    case 1: return u"Отсутствует"_s;
    case 2: return u"Ожидается"_s;
    case 3: return u"Под заказ"_s;
    default: return QString::number(status);
    }
}

QString proposedExportName(const QDate &today)
{
    return u"_"_s + today.toString(u"yyyy_MM_dd"_s);
}

ExportData readExportData(const QSqlDatabase &db, const ExportSettings &s)
{
    sqlite3 *handle = core::db::sqliteHandle(db);
    ExportData data;
    const QList<core::SectionRow> sections = core::loadSectionRows(db);
    // Each line is "id=path" and is cut at the first '=', so an '=' inside a section name stays in
    // the path. For example, "12=Каталог|Чай" maps 12 to "Каталог|Чай".
    for (const QString &line : core::sectionPaths(sections)) {
        const qsizetype eq = line.indexOf(u'=');
        data.sectionPaths.insert(line.left(eq).toLongLong(), line.mid(eq + 1));
    }
    // The branch is found by the section's id: a position stored with the
    // profile points at another section once the tree has changed.
    QSet<qint64> branch;
    // A selTopicId of zero or less means no branch limit even when onlyTopic is set. An empty
    // branch means the id matches no current section.
    const bool branchLimit = s.onlyTopic && s.selTopicId > 0;
    if (branchLimit) {
        branch = branchOf(sections, s.selTopicId);
        if (branch.isEmpty())
            throw platform::Failure(u"Раздел для экспорта не найден. Выберите его заново."_s);
    }

    // The select order fixes the indexes read below: 0 to 4 for the section, 5 to 23 for the
    // goods, then currency blocks of four at 24, 28 and 32 as exportCurrency expects. Moving a
    // column shifts every index after it. A NULL kind counts as 0, so only kind 1 is excluded.
    QString sql =
        u"SELECT t.id, t.seo_psu, t.active, t.in_xml, tc.code, "
        u"s.id, s.code, s.name, s.descr, s.meas, s.seo_psu, p.name, s.how, s.step_order, s.min_order, s.status, "
        u"s.price, s.disc_price, s.prov_price, s.part_proc, s.tax, s.active, s.in_xml, s.provider_id, "
        u"c1.id, c1.multiplex, c1.division, c1.name, c2.id, c2.multiplex, c2.division, c2.name, "
        u"c3.id, c3.multiplex, c3.division, c3.name "
        u"FROM topic_store ts JOIN topic t ON t.id = ts.topic_id JOIN store s ON s.id = ts.store_id "
        u"LEFT JOIN topic_code tc ON tc.topic_id = t.id "
        u"LEFT JOIN currency c1 ON c1.id = s.price_curr_id "
        u"LEFT JOIN currency c2 ON c2.id = s.dprice_curr_id "
        u"LEFT JOIN currency c3 ON c3.id = s.pprice_curr_id "
        u"LEFT JOIN provider p ON p.id = s.provider_id "
        u"WHERE COALESCE(s.kind, 0) <> 1"_s;
    // Only goods holding the limit's value of the characteristic, by its exact name.
    QList<std::pair<qint64, QString>> infoLimits;
    // A limit that is off, or whose id is no positive number (toLongLong gives 0 for such text),
    // adds no clause. Each clause appended here is matched by one id/value pair, bound in the same
    // order below.
    for (const ExportSettings::InfoLimit &limit : s.infoLimits) {
        const qint64 id = limit.id.trimmed().toLongLong();
        if (!limit.on || id <= 0)
            continue;
        sql += u" AND EXISTS (SELECT 1 FROM store_info si JOIN info_value iv ON iv.id = si.value_id "
               u"WHERE si.store_id = s.id AND si.info_id = ? AND iv.name = ?)"_s;
        infoLimits.append({id, withoutQuotes(limit.value)});
    }
    // Rows follow the sections' tree order and then each placement's position within its section.
    sql += u" ORDER BY t.absindex, ts.pos"_s;
    RawStatement q(handle, sql);
    // SQLite parameters are numbered from 1, two per characteristic limit.
    int bind = 1;
    for (const auto &[id, value] : std::as_const(infoLimits)) {
        q.bindInteger(bind++, id);
        q.bindText(bind++, value);
    }
    while (q.next()) {
        sqlite3_stmt *r = q.get();
        ExportRow row;
        row.topicId = sqlite3_column_int64(r, 0);
        // The branch is filtered here instead of in SQL, and a row outside it is skipped before
        // any of its texts are read.
        if (branchLimit && !branch.contains(row.topicId))
            continue;
        row.topicSeoPsu = exportTextIf(s.topicLink, r, 1);
        row.topicActive = exportFlag(r, 2);
        row.topicXml = exportFlag(r, 3);
        row.topicCode = exportTextIf(s.topicCode, r, 4);
        row.goodsId = sqlite3_column_int64(r, 5);
        row.code = exportTextIf(s.goodsCode, r, 6);
        row.name = exportTextIf(s.goodsName, r, 7);
        row.descr = exportTextIf(s.goodsDescr, r, 8);
        row.meas = exportTextIf(s.goodsMeas, r, 9);
        // The goods' seo_psu feeds both the page link and the static-code column, so either flag
        // reads it.
        row.goodsSeoPsu = exportTextIf(s.goodsLink || s.goodsPsu, r, 10);
        row.providerName = exportTextIf(s.goodsProvider, r, 11);
        row.how = sqlite3_column_int64(r, 12);
        row.stepOrder = sqlite3_column_int64(r, 13);
        row.minOrder = sqlite3_column_int64(r, 14);
        row.status = int(sqlite3_column_int64(r, 15));
        row.price = exportMoney(r, 16, 2);
        row.discPrice = exportMoney(r, 17, 2);
        row.provPrice = exportMoney(r, 18, 2);
        row.partProc = exportMoney(r, 19, 2);
        row.tax = exportMoney(r, 20, 2);
        row.goodsActive = exportFlag(r, 21);
        row.goodsXml = exportFlag(r, 22);
        row.providerId = sqlite3_column_int64(r, 23);
        const bool names = s.priceMode == PriceMode::Source;
        row.priceCurrency = exportCurrency(r, 24, names);
        row.discCurrency = exportCurrency(r, 28, names);
        row.provCurrency = exportCurrency(r, 32, names);
        data.rows.push_back(std::move(row));
    }

    // One statement is reset and rebound for each chosen characteristic column. A goods holding
    // several values of one characteristic keeps the first by rowid, through `seen`. Each goods'
    // list is sized to the full column count, so a column without a value stays an empty string.
    if (s.goodsInfo && !s.infos.isEmpty()) {
        RawStatement values(handle, u"SELECT si.store_id, iv.name FROM store_info si "
                                    u"JOIN info_value iv ON iv.id = si.value_id WHERE si.info_id = ? ORDER BY si.rowid"_s);
        for (int column = 0; column < s.infos.size(); ++column) {
            values.reset();
            values.bindInteger(1, s.infos[column].id);
            QSet<qint64> seen;
            while (values.next()) {
                const qint64 goods = sqlite3_column_int64(values.get(), 0);
                if (seen.contains(goods))
                    continue; // the first value found is the one written
                seen.insert(goods);
                QStringList &cells = data.infoValues[goods];
                cells.resize(s.infos.size());
                cells[column] = columnText(values.get(), 1);
            }
        }
    }
    return data;
}

// Builds the whole file as a QString and encodes it once at the end. In Base mode the three price
// titles get ", " and the base currency name appended.
QByteArray exportText(const ExportTextInput &in)
{
    const ExportSettings &s = in.settings;
    const QString priceSuffix =
        s.priceMode == PriceMode::Base ? u", "_s + core::ControlCharsToSpaces(in.baseCurrencyName) : QString();
    const bool infoColumns = s.goodsInfo && !s.infos.isEmpty();

    QString text;
    text.reserve(in.data.rows.size() * 128);
    // Every cell, the last included, is followed by a TAB, so each line ends with TAB before CR
    // LF. Price cells use this plain form because priceCell already cleans the currency name.
    const auto cell = [&text](const QString &value) {
        text += value;
        text += u'\t';
    };
    // Every text of the shop goes through here: a TAB or a line break inside
    // a cell would shift the cells or lines behind it.
    const auto textCell = [&text](const QString &value) {
        appendWithoutControls(text, value);
        text += u'\t';
    };

    // This order must stay in step with the cell writes in the row loop below. A column added in
    // one place and not the other shifts every cell after it under the wrong title.
    const std::pair<bool, QString> titles[] = {
        {s.topicId, u"ID раздела"_s},
        {s.topicName, u"Раздел"_s},
        {s.topicCode, u"Код раздела"_s},
        {s.topicLink, u"Страница раздела"_s},
        {s.goodsId, u"ID товара"_s},
        {s.goodsCode, u"Артикул"_s},
        {s.goodsName, u"Наименование"_s},
        {s.goodsDescr, u"Описание"_s},
        {s.goodsHow, u"Количество"_s},
        {s.goodsMeas, u"Ед.изм."_s},
        {s.goodsPrice, u"Цена"_s + priceSuffix},
        {s.goodsDiscPrice, u"Распродажа"_s + priceSuffix},
        {s.goodsProvPrice, u"Цена поставщика"_s + priceSuffix},
        {s.goodsStep, u"Шаг заказа"_s},
        {s.goodsMinHow, u"Мин. кол-во"_s},
        {s.goodsStatus, u"Статус"_s},
        {s.goodsProvider, u"Поставщик"_s},
        {s.goodsPartnerProc, u"Парт. проц."_s},
        {s.goodsTax, u"Такса"_s},
        {s.goodsLink, u"Страница товара"_s},
        {s.goodsPsu, u"Код статики для URL"_s},
    };
    for (const auto &[on, title] : titles)
        if (on)
            textCell(title);
    if (infoColumns)
        for (const ExportInfoColumn &c : s.infos)
            textCell(c.title);
    text += u"\r\n"_s;

    // The bounds are parsed once; text wholeNumberOf rejects gives 0, e.g. "5 " bounds at 0.
    const qint64 howMin = wholeNumberOf(s.howMin);
    const qint64 howMax = wholeNumberOf(s.howMax);
    // A supplier id that is no number gives 0.
    const qint64 providerId = s.storeProviderId.trimmed().toLongLong();
    const qint64 total = in.data.rows.size();
    qint64 done = 0;
    for (const ExportRow &row : in.data.rows) {
        // Progress counts every row read, including rows the limits reject, so it reaches `total`.
        platform::report(in.progress, ++done, total);
        if (!passesRowLimits(row, s, howMin, howMax, providerId))
            continue;
        if (s.topicId)
            cell(QString::number(row.topicId));
        if (s.topicName)
            textCell(in.data.sectionPaths.value(row.topicId));
        if (s.topicCode)
            textCell(row.topicCode);
        if (s.topicLink)
            textCell(shopPageAddress(in.shopAddress, ShopPage::Section, row.topicId, row.topicSeoPsu));
        if (s.goodsId)
            cell(QString::number(row.goodsId));
        if (s.goodsCode)
            textCell(row.code);
        if (s.goodsName)
            textCell(row.name);
        if (s.goodsDescr)
            textCell(row.descr);
        if (s.goodsHow)
            cell(QString::number(row.how));
        if (s.goodsMeas)
            textCell(row.meas);
        if (s.goodsPrice)
            cell(priceCell(row.price, row.priceCurrency, s.priceMode));
        if (s.goodsDiscPrice)
            cell(priceCell(row.discPrice, row.discCurrency, s.priceMode));
        if (s.goodsProvPrice)
            cell(priceCell(row.provPrice, row.provCurrency, s.priceMode));
        if (s.goodsStep)
            cell(QString::number(row.stepOrder));
        if (s.goodsMinHow)
            cell(QString::number(row.minOrder));
        if (s.goodsStatus)
            cell(statusCaption(row.status));
        if (s.goodsProvider)
            textCell(row.providerName);
        if (s.goodsPartnerProc)
            cell(row.partProc.toLocaleText(2));
        if (s.goodsTax)
            cell(row.tax.toLocaleText(2));
        if (s.goodsLink)
            textCell(shopPageAddress(in.shopAddress, ShopPage::Goods, row.goodsId, row.goodsSeoPsu));
        if (s.goodsPsu)
            textCell(row.goodsSeoPsu);
        if (infoColumns) {
            // A goods without values gets an empty list, and value(i) then yields empty texts, so
            // every line still has one cell per chosen characteristic.
            const QStringList values = in.data.infoValues.value(row.goodsId);
            for (int i = 0; i < s.infos.size(); ++i)
                textCell(values.value(i));
        }
        text += u"\r\n"_s;
    }
    return platform::Win1251::encode(text);
}

// A short write counts as failure like a failed open or commit. The message carries the path and
// the QSaveFile's error text, and an uncommitted QSaveFile leaves the existing file untouched.
void writeExportFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !platform::commitSaveFile(file))
        throw platform::Failure(u"Не удалось записать файл %1: %2"_s.arg(path, file.errorString()));
}

QList<ExportInfoColumn> allCharacteristics(const QSqlDatabase &db)
{
    QList<ExportInfoColumn> list;
    // A NULL isfolder counts as 0, so such entries are listed as characteristics.
    RawStatement rows(core::db::sqliteHandle(db),
                      u"SELECT id, name FROM info WHERE COALESCE(isfolder, 0) = 0 ORDER BY id"_s);
    while (rows.next())
        list.append({sqlite3_column_int64(rows.get(), 0), columnText(rows.get(), 1)});
    return list;
}

QList<SupplierEntry> suppliersByPosition(const QSqlDatabase &db)
{
    QList<SupplierEntry> list;
    // Suppliers with equal pos are ordered by id.
    RawStatement rows(core::db::sqliteHandle(db), u"SELECT id, name FROM provider ORDER BY pos, id"_s);
    while (rows.next())
        list.append({sqlite3_column_int64(rows.get(), 0), columnText(rows.get(), 1)});
    return list;
}

} // namespace exchange::tsv
