#include "publishing/templates/PlaceLists.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace publishing::templates {

namespace {

const PlaceList kDesignSets[] = {
    {u"Дизайн-макеты рекламной группы"_s, u"DirAdvert.txt"_s},
    {u"Дизайн-макеты фильтра"_s, u"DirFilters.txt"_s},
    {u"Дизайн-макеты выборки по характеристикам"_s, u"DirSelect.txt"_s},
    {u"Дизайн-макеты товара в каталоге"_s, u"DirGoods.txt"_s},
    {u"Дизайн-макеты окна значений параметра"_s, u"DirParam.txt"_s},
    {u"Дизайн-макеты текстового блока"_s, u"DirTextBlock.txt"_s},
    {u"Дизайн-макеты страниц каталога магазина"_s, u"TemplSection.txt"_s},
};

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
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Failure(u"Не удалось прочитать файл \"%1\": %2"_s.arg(QDir::toNativeSeparators(path),
                                                                                file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(u"\r\n"_s, u"\n"_s);
    QStringList lines = text.split(u'\n');
    // The last line's line break does not start another entry.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writePlaceList(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw platform::Failure(u"Не удалось записать файл \"%1\": %2"_s.arg(QDir::toNativeSeparators(path),
                                                                               file.errorString()));
}

QString placeLine(const QString &code, const QString &caption)
{
    return code + u'=' + caption;
}

QString codeOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.left(eq);
}

QString captionOf(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

} // namespace publishing::templates
