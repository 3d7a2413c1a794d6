/*
 * Converts between an import profile's XML element and ImportProfile. readImportProfile takes the
 * Status, Image, Topic, UpdateOption and Common settings, then the Column entries by position, and
 * stops at the first unknown column type with a message. writeImportProfile removes every child
 * and rebuilds them in a fixed order. Flags are stored as the texts "True" and "False".
 */
#include "exchange/profiles/ImportProfile.h"

#include "exchange/common/ProfileStore.h"
#include "platform/Xml.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exchange::profiles {
namespace {

using platform::Xml::attributeText;

// Only the exact text "True" is true; a missing attribute or "true" reads as false.
bool flagOf(const pugi::xml_node &element, const char *name)
{
    return attributeText(element, name) == u"True"_s;
}

QString flagText(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

} // namespace

ImportProfileReading readImportProfile(const pugi::xml_node &profile, int columnCount,
                                       const std::function<bool(qint64)> &infoExists)
{
    ImportProfileReading reading;
    ImportProfile &p = reading.profile;
    // A negative column count gives no columns instead of a negative resize.
    p.columns.resize(std::max(columnCount, 0));

    const pugi::xml_node status = profile.child("Status");
    // The four texts come from status_0 to status_3.
    for (int i = 0; i < 4; ++i)
        p.status[size_t(i)] =
            attributeText(status, QByteArray("status_" + QByteArray::number(i)).constData());
    const pugi::xml_node image = profile.child("Image");
    p.howCut = attributeText(image, "how_cut");
    p.addText = attributeText(image, "add_text");
    const pugi::xml_node topic = profile.child("Topic");
    p.divChar = attributeText(topic, "div_char");
    p.upcase = flagOf(topic, "upcase");
    const pugi::xml_node update = profile.child("UpdateOption");
    p.addNewGoods = flagOf(update, "add_new_goods");
    p.addGoodsInNew = flagOf(update, "add_goods_in_new");
    p.clearNewGoods = flagOf(update, "clear_new_goods");
    p.resetHow = flagOf(update, "reset_how");
    p.resetPrice = flagOf(update, "reset_price");
    p.resetStatus = flagOf(update, "reset_status");
    p.resetActive = flagOf(update, "reset_active");
    p.resetXml = flagOf(update, "reset_xml");
    // Example: start_row "0" reads as 1 and "25000" as 10000; when profileNumber gives no number,
    // text starting with "-" still reads as kMinStartRow, and any other text keeps the default.
    const std::optional<qint64> start = profileNumber(attributeText(profile.child("Common"), "start_row"));
    if (start)
        p.startRow = int(std::clamp<qint64>(*start, kMinStartRow, kMaxStartRow));
    else if (QString text = attributeText(profile.child("Common"), "start_row"); text.startsWith(u'-'))
        p.startRow = kMinStartRow;

    int n = 0;
    for (const pugi::xml_node &column : profile.child("ColumnList").children("Column")) {
        // Profile columns past the file's count are ignored; file columns past the profile's keep
        // type 0.
        if (n >= columnCount)
            break;
        ImportColumn &target = p.columns[n];
        const std::optional<qint64> type = profileNumber(platform::Xml::text(column).trimmed());
        if (type && *type > kLastColumnType) {
            // A type this program does not know: the rest of the profile was
            // written for other columns, so nothing more is taken from it.
            reading.stoppedEarly =
                u"Профайл прочитан не полностью: колонка %1 имеет неизвестный тип %2."_s.arg(n + 1).arg(
                    *type);
            break;
        }
        // An empty or non-numeric cell gives type 0, not imported.
        target.type = type ? int(*type) : 0;
        const std::optional<qint64> info = profileNumber(attributeText(column, "info_id"));
        // Example: info_id 42 is kept only when infoExists(42) is true; an empty infoExists, 0 or
        // a negative id gives 0.
        target.infoId = info && *info > 0 && infoExists && infoExists(*info) ? *info : 0;
        target.update = flagOf(column, "update");
        // Only Column elements advance n, so n stays the column's position in the file.
        ++n;
    }
    return reading;
}

void writeImportProfile(pugi::xml_node profile, const ImportProfile &p)
{
    // Children are removed until none is left, so a repeated write does not duplicate ColumnList
    // or Status.
    while (pugi::xml_node child = profile.first_child())
        profile.remove_child(child);
    using platform::Xml::setAttribute;
    // Every column is written, type 0 included, so the list holds one Column per file column.
    pugi::xml_node list = profile.append_child("ColumnList");
    for (const ImportColumn &column : p.columns) {
        pugi::xml_node element = list.append_child("Column");
        platform::Xml::setText(element, QString::number(column.type));
        setAttribute(element, "info_id", QString::number(column.infoId));
        setAttribute(element, "update", flagText(column.update));
    }
    pugi::xml_node status = profile.append_child("Status");
    for (int i = 0; i < 4; ++i)
        setAttribute(status, QByteArray("status_" + QByteArray::number(i)).constData(), p.status[size_t(i)]);
    pugi::xml_node image = profile.append_child("Image");
    setAttribute(image, "how_cut", p.howCut);
    setAttribute(image, "add_text", p.addText);
    pugi::xml_node topic = profile.append_child("Topic");
    setAttribute(topic, "div_char", p.divChar);
    setAttribute(topic, "upcase", flagText(p.upcase));
    pugi::xml_node update = profile.append_child("UpdateOption");
    setAttribute(update, "add_new_goods", flagText(p.addNewGoods));
    setAttribute(update, "add_goods_in_new", flagText(p.addGoodsInNew));
    setAttribute(update, "clear_new_goods", flagText(p.clearNewGoods));
    setAttribute(update, "reset_how", flagText(p.resetHow));
    setAttribute(update, "reset_price", flagText(p.resetPrice));
    setAttribute(update, "reset_status", flagText(p.resetStatus));
    setAttribute(update, "reset_active", flagText(p.resetActive));
    setAttribute(update, "reset_xml", flagText(p.resetXml));
    setAttribute(profile.append_child("Common"), "start_row", QString::number(p.startRow));
}

} // namespace exchange::profiles
