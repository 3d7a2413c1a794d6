/*
 * Opens the maker's web pages in the desktop's browser and the documents in the data folder with
 * the desktop's viewer.
 */
#include "core/widgets/MakerLinks.h"

#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/ui/DesktopOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace core {

void openMakerPage(QStringView address)
{
    platform::openAddress(QUrl(address.toString()));
}

void openDataDocument(QStringView name)
{
    const QString path = QDir(platform::Paths::dataDir()).filePath(name.toString());
    // A missing path, or one that is a directory, throws before the desktop is asked to open
    // anything.
    if (!QFileInfo(path).isFile())
        throw platform::Failure(
            u"Не найден файл \"%1\". Переустановите программу."_s.arg(QDir::toNativeSeparators(path)));
    platform::openLocalFile(path);
}

} // namespace core
