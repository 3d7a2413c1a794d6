#pragma once

// The tab-separated export: every placement of a goods in a section that
// passes the profile's limits, one line each, with the columns the profile
// chooses. Three steps: readExportData() reads the rows (the query and its
// section and characteristic limits), exportText() makes the file's bytes
// from them (the row limits and the cell rules; a pure function), and
// writeExportFile() puts the bytes in place.

#include "core/base/Money.h"
#include "exchange/tsv/TsvExportProfile.h"
#include "platform/Progress.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace exchange::tsv {

struct ExportCurrency
{
    bool present = false; // the goods names a currency the shop has
    core::Money rate;     // `multiplex`
    bool division = false;
    QString name;
};

// One placement of a goods in a section, with what its line may show.
struct ExportRow
{
    qint64 topicId = 0;
    QString topicSeoPsu;
    bool topicActive = false;
    bool topicXml = false;
    QString topicCode;
    qint64 goodsId = 0;
    QString code, name, descr, meas, goodsSeoPsu, providerName;
    qint64 how = 0, stepOrder = 0, minOrder = 0;
    int status = 0;
    core::Money price, discPrice, provPrice, partProc, tax;
    ExportCurrency priceCurrency, discCurrency, provCurrency;
    bool goodsActive = false;
    bool goodsXml = false;
    qint64 providerId = 0;
};

struct ExportData
{
    std::vector<ExportRow> rows;           // by the sections' tree positions, then the placements'
    QHash<qint64, QString> sectionPaths;   // section id -> names from the top joined by "|"
    QHash<qint64, QStringList> infoValues; // goods id -> its value of each chosen characteristic
};

// The limit value as used: without its double quotes.
QString withoutQuotes(const QString &value);

// Reads the placements, without goods of kind 1, limited to the chosen branch
// and to goods holding the limits' characteristic values. The branch is the
// section `selTopicId` and everything below it; a section that is gone throws
// platform::Failure("Раздел для экспорта не найден. Выберите его заново.").
// Other failures throw platform::Failure too.
ExportData readExportData(const QSqlDatabase &db, const ExportSettings &settings);

struct ExportTextInput
{
    const ExportSettings &settings;
    const ExportData &data;
    QString baseCurrencyName;
    QString shopAddress; // the storefront's address; "/" is added when missing
    platform::Progress progress = {};
};

// The file: a title line and one line per row that passes the row limits,
// each cell followed by a TAB, each line by CR LF, in Windows-1251 (characters
// it lacks as "&#N;"); numbers in the Russian form.
QByteArray exportText(const ExportTextInput &input);

// "Есть на складе", "Отсутствует", "Ожидается", "Под заказ" for 0 to 3, the
// number itself for any other status.
QString statusCaption(int status);

// "_" followed by the date as "yyyy_MM_dd".
QString proposedExportName(const QDate &today);

// Writes the bytes under a temporary name beside the file and then renames,
// so an existing file is replaced only by a complete one. Throws
// platform::Failure naming the file.
void writeExportFile(const QString &path, const QByteArray &bytes);

// The characteristics that are no folder, by id: "Все" of the export window.
QList<ExportInfoColumn> allCharacteristics(const QSqlDatabase &db);
struct SupplierEntry
{
    qint64 id = 0;
    QString name;
};
// The suppliers in the order of `pos`, for the supplier limit.
QList<SupplierEntry> suppliersByPosition(const QSqlDatabase &db);

} // namespace exchange::tsv
