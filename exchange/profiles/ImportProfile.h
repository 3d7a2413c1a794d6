#pragma once

// The content of a profile of the tab-separated goods import
// ("ImportConfig.xml"): the settings of the file's columns by position, the
// status texts, the picture address edits, the section separator, the update
// options and the first line to read. Pure mappings over a `Profile` element
// of the profile store (exchange/common/ProfileStore.h).

#include <QList>
#include <QString>

#include <array>
#include <functional>

#include <pugixml.hpp>

namespace exchange::profiles {

inline constexpr int kLastColumnType = 18;
inline constexpr int kMinStartRow = 1;
inline constexpr int kMaxStartRow = 10000;

struct ImportColumn
{
    int type = 0;       // 0 not imported, 1 to 18 the column types
    qint64 infoId = 0;  // the characteristic of a characteristic column
    bool update = false; // "Обновлять содержимое колонки для существующих товаров"
    friend bool operator==(const ImportColumn &, const ImportColumn &) = default;
};

struct ImportProfile
{
    QList<ImportColumn> columns;
    std::array<QString, 4> status; // texts of the four goods statuses
    QString howCut;
    QString addText;
    QString divChar;
    bool upcase = false;
    bool addNewGoods = false;
    bool addGoodsInNew = false;
    bool clearNewGoods = false;
    bool resetHow = false;
    bool resetPrice = false;
    bool resetStatus = false;
    bool resetActive = false;
    bool resetXml = false;
    int startRow = 1;
    friend bool operator==(const ImportProfile &, const ImportProfile &) = default;
};

struct ImportProfileReading
{
    ImportProfile profile;
    // Empty when the whole profile was read; otherwise why the reading
    // stopped (the settings read before it stay).
    QString stoppedEarly;
};

// Reads the profile for a file of `columnCount` columns: columns beyond the
// profile's stay not imported, the profile's columns beyond the file's are
// ignored, and a characteristic for which `infoExists` is false reads as none.
ImportProfileReading readImportProfile(const pugi::xml_node &profile, int columnCount,
                                       const std::function<bool(qint64)> &infoExists);

// Replaces the profile's content (its `name` stays) by these settings.
void writeImportProfile(pugi::xml_node profile, const ImportProfile &settings);

} // namespace exchange::profiles
