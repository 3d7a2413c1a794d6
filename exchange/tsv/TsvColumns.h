#pragma once

// The columns of a suppliers' goods list as the tab-separated import reads
// them: the eighteen column types with their captions, the cell readers of
// each type, and the run plan worked out once from the column settings.

#include "exchange/profiles/ImportProfile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace exchange::tsv {

// The column types by the code the profile stores.
enum ColumnType {
    NotImported = 0,
    Code = 1,
    Name = 2,
    Descr = 3,
    Meas = 4,
    Price = 5,
    Status = 6,
    How = 7,
    StepOrder = 8,
    MinOrder = 9,
    Tax = 10,
    PartProc = 11,
    DiscPrice = 12,
    Characteristic = 13,
    Section = 14,
    Picture = 15,
    SeoPsu = 16,
    Provider = 17,
    ProvPrice = 18,
};

// "Артикул", "Наименование", ... in the order of the window's type list; the
// caption of type t is at index t - 1.
const QStringList &columnTypeCaptions();

// Whether the update flag means anything for the type: a code is the key and
// the sections of a found goods never change.
bool typeTakesUpdateFlag(int type);

// The window keeps at most this many columns of a file.
inline constexpr int kMaxColumns = 251;
// The column list is built from this many first lines.
inline constexpr int kPreviewLines = 20;

// The text without its trailing blanks and control characters.
QString withoutTrailingBlanks(QStringView text);
// A whole number with an optional sign after optional leading blanks; anything
// else (a trailing blank too) or a number out of range gives 0.
qint64 wholeNumberOf(QStringView text);
// The status of a status cell: equal (without regard to letter case) to the
// text of "Под заказ" gives 3, else of "Ожидается" 2, else of "Отсутствует" 1,
// else 0. `texts` are the four status texts in the order of the statuses.
int statusOfText(QStringView cell, const std::array<QString, 4> &texts);
// The names a section cell walks: the cell cut at the separator (none: the
// whole cell); empty names between separators are left out.
QStringList sectionNames(const QString &cell, const QString &separator);
// "Начинать имена разделов с прописной буквы": first letter upper case, the
// rest lower case.
QString capitalised(const QString &name);

// What the columns of a file make of a run, worked out once before its lines.
struct RunPlan
{
    struct InfoColumn
    {
        int column = 0;
        qint64 infoId = 0;
        bool update = false;
    };
    bool hasCode = false;
    int pictureColumn = -1; // the first picture column, -1 when none
    QList<InfoColumn> infos; // characteristic columns with a characteristic, in column order
    QList<int> sections;     // section columns, in column order
    // By type: the update flag of the last column of that type (off when the
    // type has no column).
    std::array<bool, profiles::kLastColumnType + 1> update{};
    // The columns read into the line's values (types 1 to 12 and 16 to 18),
    // in column order, so that a later column of a type wins.
    QList<int> valueColumns;
};
RunPlan makeRunPlan(const QList<profiles::ImportColumn> &columns);

} // namespace exchange::tsv
