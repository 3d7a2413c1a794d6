/*
 * Keeps the description settings in the shop's ini through core::ReadShopIni and
 * core::WriteShopIni. readApendixDefaults and writeApendixDefaults move a new description's
 * layout, columns, fonts and sizes. The sizes are stored as zero-based positions and turned into
 * "1" to "7" when read (sizeAt) and back when written (positionOf). The goods display fields are
 * read as raw texts, and checkDisplay turns them into numbers before writeGoodsDisplay stores
 * them.
 */
#include "catalog/descriptions/DescrSettings.h"

#include "core/base/ProgramIni.h"
#include "platform/Failure.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

namespace {

// A stored value that is not a whole number gives the fallback, just as a missing key does.
int readInt(const QString &shopDir, const QString &section, const QString &key, int fallback)
{
    bool ok = false;
    const int value = core::ReadShopIni(shopDir, section, key, QString::number(fallback)).toInt(&ok);
    return ok ? value : fallback;
}

// Position 2 gives "3". A position outside 0 to 6 gives the fallback. With SizeTitle missing,
// readInt returns 3, which gives "4".
QString sizeAt(int position, const QString &fallback)
{
    return position >= 0 && position < 7 ? QString::number(position + 1) : fallback;
}

// Turns "4" into "3". A size that does not parse, or lies outside 1 to 7, is stored as position 0,
// which reads back as "1".
QString positionOf(const QString &size)
{
    bool ok = false;
    const int n = size.toInt(&ok);
    return QString::number(ok && n >= 1 && n <= 7 ? n - 1 : 0);
}

} // namespace

QStringList fontNames()
{
    return {u"Arial"_s,   u"Courier New"_s, u"Times New Roman"_s, u"Geneva"_s,
            u"Georgia"_s, u"Helvetica"_s,   u"Verdana"_s,         u"Tahoma"_s};
}

QStringList fontSizes()
{
    return {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
}

DescrDocument readApendixDefaults(const QString &shopDir)
{
    const QString s = u"Apendix"_s;
    DescrDocument d;
    d.templateType = readInt(shopDir, s, u"ModelID"_s, 1);
    d.colBig = readInt(shopDir, s, u"BigCol"_s, 1);
    d.colSmall = readInt(shopDir, s, u"SmallCol"_s, 1);
    d.fontTitle = core::ReadShopIni(shopDir, s, u"FontTitle"_s, u"Arial"_s);
    d.fontImg = core::ReadShopIni(shopDir, s, u"FontImg"_s, u"Arial"_s);
    d.sizeTitle = sizeAt(readInt(shopDir, s, u"SizeTitle"_s, 3), u"4"_s);
    d.sizeImg = sizeAt(readInt(shopDir, s, u"SizeImg"_s, 2), u"3"_s);
    return d;
}

void writeApendixDefaults(const QString &shopDir, const DescrDocument &d)
{
    const QString s = u"Apendix"_s;
    core::WriteShopIni(shopDir, s, QString::number(d.templateType), u"ModelID"_s);
    core::WriteShopIni(shopDir, s, QString::number(d.colBig), u"BigCol"_s);
    core::WriteShopIni(shopDir, s, QString::number(d.colSmall), u"SmallCol"_s);
    core::WriteShopIni(shopDir, s, d.fontTitle, u"FontTitle"_s);
    core::WriteShopIni(shopDir, s, d.fontImg, u"FontImg"_s);
    core::WriteShopIni(shopDir, s, positionOf(d.sizeTitle), u"SizeTitle"_s);
    core::WriteShopIni(shopDir, s, positionOf(d.sizeImg), u"SizeImg"_s);
}

DisplaySettings checkDisplay(int apendixType, const DisplayTexts &t)
{
    // A value must fit in -32768 to 32767 after trimming: " 40 " gives 40, while "40000" or "4.5"
    // throws with that field's caption.
    const auto field = [](const QString &text, const QString &caption) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
            throw platform::Failure(u"Неправильное значение в поле \"%1\""_s.arg(caption));
        return value;
    };
    DisplaySettings d;
    d.apendixType = apendixType;
    d.xpos = field(t.xpos, u"Отступ слева"_s);
    d.ypos = field(t.ypos, u"Отступ сверху"_s);
    d.w = field(t.w, u"Ширина окна"_s);
    d.h = field(t.h, u"Высота окна"_s);
    return d;
}

DisplayTexts readGoodsDisplayTexts(const QString &shopDir, int *apendixType)
{
    const QString s = u"Goods"_s;
    // Any stored ApendixType other than 1, including one that does not parse, counts as 0.
    if (apendixType)
        *apendixType = readInt(shopDir, s, u"ApendixType"_s, 0) == 1 ? 1 : 0;
    return {core::ReadShopIni(shopDir, s, u"XPos"_s, u"0"_s), core::ReadShopIni(shopDir, s, u"YPos"_s, u"0"_s),
            core::ReadShopIni(shopDir, s, u"W"_s, u"500"_s), core::ReadShopIni(shopDir, s, u"H"_s, u"400"_s)};
}

void writeGoodsDisplay(const QString &shopDir, const DisplaySettings &d)
{
    const QString s = u"Goods"_s;
    core::WriteShopIni(shopDir, s, QString::number(d.apendixType), u"ApendixType"_s);
    core::WriteShopIni(shopDir, s, QString::number(d.xpos), u"XPos"_s);
    core::WriteShopIni(shopDir, s, QString::number(d.ypos), u"YPos"_s);
    core::WriteShopIni(shopDir, s, QString::number(d.w), u"W"_s);
    core::WriteShopIni(shopDir, s, QString::number(d.h), u"H"_s);
}

} // namespace catalog::descriptions
