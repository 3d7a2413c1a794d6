#pragma once

// The layout descriptions of the Excel price list: one small UTF-8 text per
// type in the shop folder's "XLReport" (copied there from the data folder), so
// the owner can change captions, widths, number formats and the order of the
// columns without a spreadsheet template.
//
// One instruction per line, its parts separated by tabs; blank lines and lines
// beginning with "#" are skipped:
//     title   <text>                               a title line above the table
//     column  <field> <caption> <width> [<format>] a goods column, left to right
//     detail  <source> <field> <column field>      a detail line under each goods
// Texts may hold the parameters {ShopName}, {ShopCurr}, {ShopURL}, {ShopEmail},
// {ShopOrg}, {ShopPhone}, {ShopICQ} and {ShopDateTime}; a title line whose
// parameters are all empty in the shop is left out. A column with a number
// format ("0.00") is written as number cells; it must be a numeric field. A
// detail line writes the source's field ("Info" or "Param") in the column of
// the named goods field, one line per detail row, right after its goods row.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace publishing::pricelist {

// The kinds of the fields of the goods rows.
enum class FieldKind { Text, Number, Money };

struct LayoutColumn
{
    QString field;
    QString caption; // parameters not yet replaced
    double width = 10;
    QString numberFormat; // empty: as the field's kind says, without a format
};

struct LayoutDetail
{
    QString source; // "Info" or "Param"
    QString field;
    int column = 0; // index into columns
};

struct Layout
{
    QStringList titles; // parameters not yet replaced
    QList<LayoutColumn> columns;
    QList<LayoutDetail> details;
};

// The goods fields a layout may name, with their kinds.
const QHash<QString, FieldKind> &goodsFields();
// The fields of the detail sources.
QStringList detailFields(const QString &source);
// The eight parameter names.
const QStringList &layoutParameters();

// Reads a layout. `allowedSources`: the detail sources of the price list's
// type; a detail line naming another is an error. Throws platform::Failure
// naming the file and the line for a missing file or a bad line.
Layout readLayout(const QString &path, const QStringList &allowedSources);
Layout parseLayout(const QString &text, const QString &fileName, const QStringList &allowedSources);

// False for a text with parameters that are all empty: such a title line is
// left out of the sheet. A text without parameters is always shown.
bool titleShown(const QString &text, const QHash<QString, QString> &parameters);

// The text with every {Parameter} replaced.
QString withParameters(QString text, const QHash<QString, QString> &parameters);

} // namespace publishing::pricelist
