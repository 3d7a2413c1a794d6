/*
 * Keeps each picture kind's defaults and the dialog folders in Shop.ini, and reads and writes rows
 * of the icons table. It also lists the kinds a batch run offers with their row counts. Settings
 * travel as IconSettings and rows as IconRow, and settingsOfRow turns a row back into settings.
 * Row reads share the column list k_rowColumns and the reader firstRow, so the reader's index
 * order must match that list exactly.
 */
#include "core/pictures/IconSettings.h"

#include "core/base/ProgramIni.h"
#include "core/sql/Sql.h"
#include "platform/Paths.h"

#include <QHash>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace core::pictures {

namespace {

// This order is the batch list's order, and countKinds reports its counts in the same order. The
// third field marks goods kinds, whose runs can be limited to a section.
constexpr IconKind k_kinds[] = {
    {u"store", u"Иконка товара", true},
    {u"topic", u"Иконка раздела", false},
    {u"info_value", u"Иконка значения характеристики", false},
    {u"param_value", u"Иконка значения параметра", false},
    {u"store_apendix_big", u"Большое изображение в описании товара", true},
    {u"store_apendix_small", u"Маленькое изображение в описании товара", true},
    {u"store_apendix_large", u"Увеличенное изображение в описании товара", true},
};

QString boolText(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

} // namespace

QString kindSection(const QString &kind)
{
    return u"IconAuto_"_s + kind;
}

QString readBasePath(const QString &shopDir)
{
    return ReadShopIni(shopDir, u"IconAuto"_s, u"BasePath"_s,
                       QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QString readBackPath(const QString &shopDir)
{
    return ReadShopIni(shopDir, u"IconAuto"_s, u"BackPath"_s, platform::Paths::dataDir() + u"/IconMask"_s);
}

void writeBasePath(const QString &shopDir, const QString &folder)
{
    WriteShopIni(shopDir, u"IconAuto"_s, folder, u"BasePath"_s);
}

void writeBackPath(const QString &shopDir, const QString &folder)
{
    WriteShopIni(shopDir, u"IconAuto"_s, folder, u"BackPath"_s);
}

IconSettings readKindDefaults(const QString &shopDir, const QString &kind)
{
    const QString section = kindSection(kind);
    const auto read = [&](const QString &key, const QString &fallback) {
        return ReadShopIni(shopDir, section, key, fallback);
    };
    const IconSettings d;
    IconSettings s;
    // Each number falls back twice: to the default text when the key is missing, and to d's field
    // when the text does not parse. Example: "abc" for IconHeight gives 120.
    s.height = iniInt(read(u"IconHeight"_s, u"120"_s), d.height);
    s.width = iniInt(read(u"IconWidth"_s, u"150"_s), d.width);
    // Any text other than exactly "True", including "true" or "1", reads as false.
    s.center = read(u"IconCenter"_s, u"True"_s) == u"True"_s;
    s.autoPreview = read(u"AutoPreview"_s, u"True"_s) == u"True"_s;
    s.frameFile = read(u"BorderImage"_s, QString());
    // The default "$00000000" parses as 0, and "$00FFFFFF" below parses as 0x00FFFFFF, white.
    s.transColor = iniColor(read(u"TransColor"_s, u"$00000000"_s), d.transColor);
    s.backColor = iniColor(read(u"BackColor"_s, u"$00FFFFFF"_s), d.backColor);
    s.margin = iniInt(read(u"BorderWidth"_s, u"0"_s), d.margin);
    s.quality = iniInt(read(u"CompressJPEG"_s, u"80"_s), d.quality);
    return s;
}

void writeKindDefaults(const QString &shopDir, const QString &kind, const IconSettings &s)
{
    const QString section = kindSection(kind);
    const auto write = [&](const QString &key, const QString &value) {
        // WriteShopIni takes the value before the key, the reverse of the order in the read calls.
        WriteShopIni(shopDir, section, value, key);
    };
    write(u"IconHeight"_s, QString::number(s.height));
    write(u"IconWidth"_s, QString::number(s.width));
    write(u"BorderImage"_s, s.frameFile);
    write(u"IconCenter"_s, boolText(s.center));
    write(u"AutoPreview"_s, boolText(s.autoPreview));
    // Colours are written in decimal, for example white as 16777215, which parseIniNumber reads
    // back the same as "$00FFFFFF".
    write(u"TransColor"_s, QString::number(s.transColor));
    write(u"BackColor"_s, QString::number(s.backColor));
    write(u"BorderWidth"_s, QString::number(s.margin));
    write(u"CompressJPEG"_s, QString::number(s.quality));
}

void saveIconRow(const QSqlDatabase &db, const IconRow &r)
{
    // This is an upsert on code: a row with the same code gets every column replaced, so code must
    // be unique in the table for ON CONFLICT to apply.
    db::runSql(
        db,
        u"INSERT INTO icons (code, name_table, elem_id, base_url, base_x, base_y, base_w, base_h, "
        "icon_x, icon_y, icon_w, icon_h, pos_center, border_url, color_trans, color_back, border_width) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (code) DO UPDATE SET name_table = excluded.name_table, elem_id = excluded.elem_id, "
        "base_url = excluded.base_url, base_x = excluded.base_x, base_y = excluded.base_y, "
        "base_w = excluded.base_w, base_h = excluded.base_h, icon_x = excluded.icon_x, "
        "icon_y = excluded.icon_y, icon_w = excluded.icon_w, icon_h = excluded.icon_h, "
        "pos_center = excluded.pos_center, border_url = excluded.border_url, "
        "color_trans = excluded.color_trans, color_back = excluded.color_back, "
        "border_width = excluded.border_width"_s,
        {r.code, r.kind, r.elemId, r.baseUrl, r.baseX, r.baseY, r.baseW, r.baseH, r.iconX, r.iconY, r.iconW,
         r.iconH, r.center ? 1 : 0, r.borderUrl, qint64(r.colorTrans), qint64(r.colorBack), r.borderWidth});
}

namespace {

constexpr auto k_rowColumns =
    "code, name_table, elem_id, base_url, base_x, base_y, base_w, base_h, icon_x, icon_y, "
    "icon_w, icon_h, pos_center, border_url, color_trans, color_back, border_width";

std::optional<IconRow> firstRow(QSqlQuery &query)
{
    // Only the first result row is read; an empty result gives nothing.
    if (!query.next())
        return std::nullopt;
    IconRow r;
    int i = 0;
    // i walks the columns in the order of k_rowColumns; a column added there needs its read here
    // at the same place.
    r.code = query.value(i++).toString();
    r.kind = query.value(i++).toString();
    r.elemId = query.value(i++).toLongLong();
    r.baseUrl = query.value(i++).toString();
    r.baseX = query.value(i++).toInt();
    r.baseY = query.value(i++).toInt();
    r.baseW = query.value(i++).toInt();
    r.baseH = query.value(i++).toInt();
    r.iconX = query.value(i++).toInt();
    r.iconY = query.value(i++).toInt();
    r.iconW = query.value(i++).toInt();
    r.iconH = query.value(i++).toInt();
    r.center = query.value(i++).toInt() != 0;
    r.borderUrl = query.value(i++).toString();
    r.colorTrans = ColorRef(query.value(i++).toLongLong());
    r.colorBack = ColorRef(query.value(i++).toLongLong());
    r.borderWidth = query.value(i++).toInt();
    return r;
}

} // namespace

IconSettings settingsOfRow(const IconRow &row, IconSettings base)
{
    // Only the fields a row keeps are overwritten; quality and autoPreview stay as they are in
    // base.
    base.width = row.iconW;
    base.height = row.iconH;
    base.x = row.iconX;
    base.y = row.iconY;
    base.center = row.center;
    base.frameFile = row.borderUrl;
    base.transColor = row.colorTrans;
    base.backColor = row.colorBack;
    base.margin = row.borderWidth;
    return base;
}

std::optional<IconRow> loadIconRow(const QSqlDatabase &db, const QString &code)
{
    QSqlQuery query =
        db::runSql(db, u"SELECT "_s + QLatin1String(k_rowColumns) + u" FROM icons WHERE code = ?"_s, {code});
    return firstRow(query);
}

std::optional<IconRow> firstRowOfKind(const QSqlDatabase &db, const QString &kind)
{
    QSqlQuery query = db::runSql(db,
                                 u"SELECT "_s + QLatin1String(k_rowColumns) +
                                     u" FROM icons WHERE name_table = ? ORDER BY elem_id, code LIMIT 1"_s,
                                 {kind});
    return firstRow(query);
}

std::span<const IconKind> batchKinds()
{
    return k_kinds;
}

std::vector<KindCount> countKinds(const QSqlDatabase &db)
{
    QHash<QString, KindCount> found;
    QSqlQuery query = db::runSql(
        db,
        u"SELECT name_table, COUNT(*), SUM(CASE WHEN base_w > 0 THEN 0 ELSE 1 END) FROM icons GROUP BY name_table"_s);
    while (query.next())
        found.insert(query.value(0).toString(),
                     KindCount{query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt()});
    std::vector<KindCount> counts;
    // Offered kinds with no rows get 0/0. Kinds in the table but not in k_kinds are left out.
    for (const IconKind &kind : k_kinds) {
        const QString name = QString::fromUtf16(kind.kind);
        counts.push_back(found.value(name, KindCount{name, 0, 0}));
    }
    return counts;
}

QString kindEntryText(const IconKind &kind, const KindCount &count)
{
    // Example: a total of 12 with 3 unformed gives the label followed by " (12/3)".
    return QString::fromUtf16(kind.label) + u" ("_s + QString::number(count.total) + u'/' +
           QString::number(count.unformed) + u')';
}

} // namespace core::pictures
