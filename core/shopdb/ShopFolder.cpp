#include "core/shopdb/ShopFolder.h"

#include "platform/Failure.h"
#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace core {
namespace {

using L = QLatin1String;

constexpr DefaultShopFile kDefaultFiles[] = {
    {L("HTMLStyle.css"), L("Default.css")},
    {L("PlacesAdvert.txt"), L("DefaultPlacesAdvert.txt")},
    {L("PlacesFilters.txt"), L("DefaultPlacesFilters.txt")},
    {L("PlacesTextBlock.txt"), L("DefaultPlacesTextBlock.txt")},
    {L("DirFilters.txt"), L("DefaultDirFilters.txt")},
    {L("DirAdvert.txt"), L("DefaultDirAdvert.txt")},
    {L("DirParam.txt"), L("DefaultDirParam.txt")},
    {L("DirSelect.txt"), L("DefaultDirSelect.txt")},
    {L("DirTextBlock.txt"), L("DefaultDirTextBlock.txt")},
    {L("TemplSection.txt"), L("DefaultTemplSection.txt")},
    {L("DirGoods.txt"), L("DefaultDirGoods.txt")},
    {L("PlacesNews.txt"), L("DefaultPlacesNews.txt")},
    {L("PlacesVoting.txt"), L("DefaultPlacesVoting.txt")},
    {L("PlacesInfo.txt"), L("DefaultPlacesInfo.txt")},
};

constexpr L kDefaultPictures[] = {
    L("topic_default.jpg"),
    L("store_default.jpg"),
    L("param_value_default.jpg"),
};

constexpr L kMadeFolders[] = {L("Tables"), L("Files"), L("Temp"), L("AgentTables")};
// Copied whole when the shop lacks them: a shop's own design templates and
// price-list layouts are never mixed with the shipped ones.
constexpr L kCopiedFolders[] = {L("XLReport"), L("Templates")};
// Copied file by file, whenever a file is missing: a report template shipped
// later reaches every shop, and a shop's own file of the same name stays.
constexpr L kReportFolder = L("FR");

// Copies a file unless the target exists; the copy goes to a temporary name
// first, so a run that dies half-way never leaves a truncated file under the
// real name.
bool copyFileIfMissing(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target))
        return true;
    const QString part = target + u".part"_s;
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return false;
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

QString stripTrailingSeparators(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && (path.at(end - 1) == u'/' || path.at(end - 1) == u'\\'))
        --end;
    if (end == 0 && !path.isEmpty())
        return u"/"_s; // only separators were typed: that is the root folder
    return path.left(end);
}

std::span<const DefaultShopFile> defaultShopFiles()
{
    return kDefaultFiles;
}

std::span<const QLatin1String> defaultPictures()
{
    return kDefaultPictures;
}

bool copyDirectory(const QString &source, const QString &target)
{
    const QDir from(source);
    if (!from.exists() || !QDir().mkpath(target))
        return false;
    bool ok = true;
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString destination = QDir(target).filePath(from.relativeFilePath(info.filePath()));
        if (info.isDir())
            ok = QDir().mkpath(destination) && ok;
        else
            ok = copyFileIfMissing(info.filePath(), destination) && ok;
    }
    return ok;
}

void prepareShopFolder(const QString &shopDir, const QString &dataDir)
{
    const QDir shop(shopDir);
    const QDir data(dataDir);
    if (shopDir.isEmpty() || !shop.exists())
        throw platform::Failure(u"Неверно задан путь к базе данных магазина!"_s);

    for (const DefaultShopFile &file : kDefaultFiles) {
        const QString source = data.filePath(file.defaultName);
        if (QFileInfo::exists(source))
            copyFileIfMissing(source, shop.filePath(file.shopName));
    }
    for (const L folder : kMadeFolders) {
        if (!platform::Paths::makePrivateDir(shop.filePath(folder)))
            throw platform::Failure(u"Не удается создать папку "_s + shop.filePath(folder));
    }
    for (const L folder : kCopiedFolders) {
        if (!shop.exists(folder) && data.exists(folder))
            copyDirectory(data.filePath(folder), shop.filePath(folder));
    }
    if (data.exists(kReportFolder))
        copyDirectory(data.filePath(kReportFolder), shop.filePath(kReportFolder));
    const QDir files(shop.filePath(u"Files"_s));
    for (const L picture : kDefaultPictures) {
        const QString source = data.filePath(picture);
        if (QFileInfo::exists(source))
            copyFileIfMissing(source, files.filePath(picture));
    }
}

QString provideSampleShop(const QString &dataDir, const QString &userDir)
{
    const QString source = QDir(dataDir).filePath(u"DBSample"_s);
    if (!QFileInfo(source).isDir())
        return {};
    const QString target = QDir(userDir).filePath(u"DBSample"_s);
    if (QFileInfo(target).isDir())
        return target;
    // Copied beside the target and renamed at the end, so an interrupted first
    // start never leaves half a sample shop that would be taken as complete.
    const QString partial = target + u".part"_s;
    QDir(partial).removeRecursively();
    // The sample has customers and orders like any shop: its folder is the
    // owner's alone, as the shop folders the program makes are.
    if (!platform::Paths::makePrivateDir(partial) || !copyDirectory(source, partial) ||
        !QDir().rename(partial, target)) {
        QDir(partial).removeRecursively();
        throw platform::Failure(u"Не удается скопировать образец магазина в "_s + target);
    }
    return target;
}

} // namespace core
