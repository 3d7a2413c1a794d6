#pragma once

// The content of a profile of the tab-separated export ("ExportConfig.xml"):
// the columns written, the price mode, the characteristic columns and the
// limits, as attributes of the `Profile` element itself beside its `name`.

#include <QList>
#include <QString>

#include <array>

#include <pugixml.hpp>

namespace exchange::tsv {

struct ExportInfoColumn
{
    qint64 id = 0;
    QString title;
    friend bool operator==(const ExportInfoColumn &, const ExportInfoColumn &) = default;
};

enum class PriceMode { Base = 0, Source = 1 };

struct ExportSettings
{
    // Columns, in the order of the file.
    bool topicId = false;
    bool topicName = true;
    bool topicCode = false;
    bool topicLink = false;
    bool goodsId = false;
    bool goodsCode = true;
    bool goodsName = true;
    bool goodsDescr = false;
    bool goodsHow = false;
    bool goodsMeas = false;
    bool goodsPrice = true;
    bool goodsDiscPrice = true;
    bool goodsProvPrice = true;
    bool goodsStep = false;
    bool goodsMinHow = false;
    bool goodsStatus = true;
    bool goodsTax = false;
    bool goodsPartnerProc = false;
    bool goodsLink = false;
    bool goodsPsu = false;
    bool goodsProvider = true;
    bool goodsInfo = false;
    QList<ExportInfoColumn> infos;
    PriceMode priceMode = PriceMode::Base;
    // Limits.
    bool topicActive = true;
    bool topicXml = false;
    bool onlyTopic = false;
    qint64 selTopicId = 0;
    qint64 topicAbsIndex = 0;
    QString sectionName;
    bool storeActive = true;
    bool storeXml = false;
    std::array<bool, 4> storeStatus{true, false, false, true};
    bool storeHow = false;
    QString howMin = QStringLiteral("0");
    QString howMax = QStringLiteral("1000");
    bool storeDiscPrice = true;
    bool storeNoDiscPrice = true;
    bool storeProvider = false;
    QString storeProviderId = QStringLiteral("0");
    struct InfoLimit
    {
        bool on = false;
        QString id = QStringLiteral("0");
        QString name;
        QString value;
        friend bool operator==(const InfoLimit &, const InfoLimit &) = default;
    };
    std::array<InfoLimit, 2> infoLimits;
    friend bool operator==(const ExportSettings &, const ExportSettings &) = default;
};

// Reads the attributes of the profile; a missing one takes its default, a
// flag is set only by "True".
ExportSettings readExportProfile(const pugi::xml_node &profile);
// Writes every attribute in the order of the profile (the `name` stays first).
void writeExportProfile(pugi::xml_node profile, const ExportSettings &settings);

} // namespace exchange::tsv
