/*
 * Converts a text block's extra columns between a row map and TextBlockDetails, in both
 * directions. The seven column names appear in textBlockColumns, textBlockDetailsOf and
 * textBlockValues, and all three lists must stay the same.
 */
#include "content/textblocks/TextBlocks.h"

using namespace Qt::StringLiterals;

namespace content {

QStringList textBlockColumns()
{
    return {u"content"_s,     u"in_firstpage"_s, u"in_catalog"_s, u"in_preview"_s,
            u"in_techpage"_s, u"place_code"_s,   u"dir_name"_s};
}

TextBlockDetails textBlockDetailsOf(const QVariantMap &row)
{
    TextBlockDetails details;
    // A missing key yields an invalid QVariant, which reads as an empty string or false.
    details.content = row.value(u"content"_s).toString();
    details.inFirstPage = row.value(u"in_firstpage"_s).toBool();
    details.inCatalog = row.value(u"in_catalog"_s).toBool();
    details.inPreview = row.value(u"in_preview"_s).toBool();
    details.inTechPage = row.value(u"in_techpage"_s).toBool();
    details.placeCode = row.value(u"place_code"_s).toString();
    details.dirName = row.value(u"dir_name"_s).toString();
    return details;
}

QVariantMap textBlockValues(const TextBlockDetails &details)
{
    return {{u"content"_s, details.content},        {u"in_firstpage"_s, details.inFirstPage},
            {u"in_catalog"_s, details.inCatalog},   {u"in_preview"_s, details.inPreview},
            {u"in_techpage"_s, details.inTechPage}, {u"place_code"_s, details.placeCode},
            {u"dir_name"_s, details.dirName}};
}

QVariantMap newTextBlockDefaults(const PlaceList &designSets)
{
    return {{u"dir_name"_s, designSets.codeToStore(-1, {})}};
}

} // namespace content
