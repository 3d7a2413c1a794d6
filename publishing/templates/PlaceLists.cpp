/*
 * Holds the fixed tables of design-set and placement-key list files and reads and writes those
 * files as code=caption lines. The two tables are static arrays handed out as spans, so the spans
 * stay valid for the program's lifetime. Reading defers to core::readCodeCaptionList and turns its
 * failure reason into a platform::Failure. Writing rebuilds the whole file through QSaveFile, and
 * the line helpers build and split single entries.
 */
#include "publishing/templates/PlaceLists.h"

#include "core/base/CodeCaptionList.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace publishing::templates {

namespace {

// The seven entries here are the seven that designSetLists promises, in window order; adding or
// removing one changes what the window lists.
const PlaceList kDesignSets[] = {
    {u"Дизайн-макеты рекламной группы"_s, u"DirAdvert.txt"_s},
    {u"Дизайн-макеты фильтра"_s, u"DirFilters.txt"_s},
    {u"Дизайн-макеты выборки по характеристикам"_s, u"DirSelect.txt"_s},
    {u"Дизайн-макеты товара в каталоге"_s, u"DirGoods.txt"_s},
    {u"Дизайн-макеты окна значений параметра"_s, u"DirParam.txt"_s},
    {u"Дизайн-макеты текстового блока"_s, u"DirTextBlock.txt"_s},
    {u"Дизайн-макеты страниц каталога магазина"_s, u"TemplSection.txt"_s},
};

// Six entries, matching placementKeyLists; each file name is relative to the shop folder.
const PlaceList kPlacementKeys[] = {
    {u"Значений характеристик"_s, u"PlacesInfo.txt"_s},
    {u"Рекламных групп"_s, u"PlacesAdvert.txt"_s},
    {u"Фильтров"_s, u"PlacesFilters.txt"_s},
    {u"Новостей"_s, u"PlacesNews.txt"_s},
    {u"Опросов"_s, u"PlacesVoting.txt"_s},
    {u"Текстовых блоков"_s, u"PlacesTextBlock.txt"_s},
};

} // namespace

std::span<const PlaceList> designSetLists()
{
    return kDesignSets;
}

std::span<const PlaceList> placementKeyLists()
{
    return kPlacementKeys;
}

QStringList readPlaceList(const QString &path)
{
    // The existence check and the read are separate calls, so a file removed in between reaches
    // the failure branch instead of returning empty.
    if (!QFile::exists(path))
        return {};
    QString reason;
    const std::optional<QStringList> lines = core::readCodeCaptionList(path, &reason);
    if (!lines)
        throw platform::Failure(
            u"Не удалось прочитать файл \"%1\": %2"_s.arg(QDir::toNativeSeparators(path), reason));
    return *lines;
}

void writePlaceList(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    // A short write counts as failure too, and the old file is replaced only when commitSaveFile
    // succeeds.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !platform::commitSaveFile(file))
        throw platform::Failure(u"Не удалось записать файл \"%1\": %2"_s.arg(QDir::toNativeSeparators(path),
                                                                               file.errorString()));
}

QString placeLine(const QString &code, const QString &caption)
{
    // Example: placeLine("top", "Top banner") gives "top=Top banner", which codeOf and captionOf
    // split back into the two parts.
    return code + u'=' + caption;
}

QString codeOf(const QString &line)
{
    return core::codeCaptionCode(line);
}

QString captionOf(const QString &line)
{
    return core::codeCaptionCaption(line);
}

} // namespace publishing::templates
