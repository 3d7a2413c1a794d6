/*
 * Moves picture addresses between their stored form, relative to the site, and their editing form,
 * file URLs in the shop's "Files" folder. It also copies outside pictures into that folder.
 * Loading maps each stored address with editingAddress. Saving sorts each editing address with
 * storingStep into keep, store or copy-in, and storedAddresses performs the copies.
 * importedAddresses does the same for a file's folder through importSource. Each copy takes the
 * next "descr_img_num" value and is named by pictureFileName. A failed copy is recorded in
 * `failures` and keeps its address, so the rest of the text is still rewritten. outsideAddresses,
 * taken when a text is loaded or imported, gives storedAddresses the addresses it must leave
 * alone.
 */
#include "core/htmltext/Pictures.h"

#include "core/shopdb/Counters.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace core::htmltext {

namespace {

const QString kFilesWord = QStringLiteral("files/");

// A relative path that stays below the folder it is taken from: no root, no
// drive or scheme, no ".." step. Separators already turned into "/".
bool staysBelow(const QString &relative)
{
    // The ':' test rejects drive letters such as "C:" and schemes such as "http:".
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(u':'))
        return false;
    const QStringList steps = relative.split(u'/');
    // Only ".." steps are refused: "a/../b" fails, while "./pic.png" passes.
    return !steps.contains(QStringLiteral(".."));
}

// The path of `path` relative to `folder` when it lies inside it, judged on the
// resolved folders (so a shop reached through a symbolic link still matches);
// the file's own name is kept as written. Empty when outside.
QString relativeInside(const QString &folder, const QString &path)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing folder or file
    // directory gives the empty result.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(path);
    const QString dir = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (base.isEmpty() || dir.isEmpty())
        return {};
    if (dir == base)
        return file.fileName();
    // Adding "/" keeps a sibling such as "/shop/Files2" from matching "/shop/Files". A file at
    // "/shop/Files/sub/pic.png" gives "sub/pic.png".
    if (dir.startsWith(base + u'/'))
        return dir.mid(base.size() + 1) + u'/' + file.fileName();
    return {};
}

QString storedPrefix(StoredForm form)
{
    return form == StoredForm::FilesFolder ? kFilesWord : QString();
}

// Takes the next counter value and copies `source` into "Files" under the counter
// name with the extension of `named`, replacing a file of that name.
QString copyUnderCounter(const QSqlDatabase &db, const QString &shopDir, const QString &source,
                         const QString &named)
{
    // The counter is taken before the copy, so a failed copy still uses up a number.
    const int n = core::db::nextCounter(db, QStringLiteral("descr_img_num"));
    const QString target = QDir(filesFolder(shopDir)).filePath(pictureFileName(n, named));
    // The old file is removed first because QFile::copy does not overwrite an existing target.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw platform::Failure(
            QStringLiteral("Не удалось скопировать рисунок \"%1\" в \"%2\".").arg(source, target));
    return target;
}

} // namespace

QString editingUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString filesFolder(const QString &shopDir)
{
    return QDir(shopDir).filePath(QStringLiteral("Files"));
}

QString editingAddress(const QString &stored, const QString &shopDir, StoredForm form)
{
    QString relative = stored.trimmed();
    relative.replace(u'\\', u'/');
    if (form == StoredForm::FilesFolder) {
        // After the backslashes are turned into slashes, "Files\pic.png" becomes "Files/pic.png",
        // matches without regard to case, and leaves "pic.png".
        if (!relative.startsWith(kFilesWord, Qt::CaseInsensitive))
            return stored;
        relative = relative.mid(kFilesWord.size());
    }
    if (!staysBelow(relative))
        return stored;
    const QString path = QDir(filesFolder(shopDir)).filePath(relative);
    // Every refusal returns `stored` untouched, even untrimmed, so a round trip does not alter an
    // address it cannot map.
    if (!QFileInfo(path).isFile())
        return stored;
    return editingUrl(path);
}

QStringList editingAddresses(const QStringList &stored, const QString &shopDir, StoredForm form)
{
    QStringList result;
    result.reserve(stored.size());
    for (const QString &address : stored)
        result.append(editingAddress(address, shopDir, form));
    return result;
}

StoringStep storingStep(const QString &editing, const QString &shopDir, StoredForm form)
{
    const QUrl url(editing.trimmed());
    // Web addresses and anything that is not a local file URL are kept.
    if (!url.isValid() || !url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    if (!QFileInfo(path).isFile())
        return {};
    // "pic.png" inside "Files" is stored as "files/pic.png" in the FilesFolder form and as
    // "pic.png" in the BareName form.
    const QString inside = relativeInside(filesFolder(shopDir), path);
    if (!inside.isEmpty())
        return {StoringStep::Kind::Store, storedPrefix(form) + inside};
    return {StoringStep::Kind::CopyIn, path};
}

bool isPictureFile(const QString &path)
{
    static const QStringList kExtensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                         QStringLiteral("png")};
    if (!kExtensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
        return false;
    // The extension is judged on the name as given, and the content on the resolved target. A
    // broken link gives an empty path and is refused.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile())
        return false;
    // The content decides, not the name: a text or a script named ".jpg" is no picture.
    QImageReader reader(target);
    reader.setDecideFormatFromContent(true);
    return !reader.read().isNull();
}

QString importSource(const QString &importFolder, const QString &address)
{
    QString relative = address.trimmed();
    relative.replace(u'\\', u'/');
    if (!staysBelow(relative))
        return {};
    const QString folder = QFileInfo(importFolder).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    // Symbolic links are resolved before the containment test, so a link in the
    // folder that points elsewhere cannot carry an outside file into the shop.
    const QString target = QFileInfo(QDir(folder).filePath(relative)).canonicalFilePath();
    // Only paths strictly below the folder pass. The folder itself and links resolving outside it
    // are refused.
    if (target.isEmpty() || !target.startsWith(folder + u'/'))
        return {};
    // The extension test runs on the address's own name, so an accepted link must also carry a
    // picture extension.
    if (!isPictureFile(QDir(folder).filePath(relative)))
        return {};
    return target;
}

QString pictureFileName(int n, const QString &name)
{
    const QString fileName = QFileInfo(name).fileName();
    // Only the file name is searched, so dots in folder names are ignored. With n 12,
    // "C:/a.b/pic.JPG" gives "descr_img12.JPG", and "pic" gives "descr_img12".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return QStringLiteral("descr_img") + QString::number(n) + (dot < 0 ? QString() : fileName.mid(dot));
}

QString copyPictureIn(const QSqlDatabase &db, const QString &shopDir, const QString &source)
{
    if (!isPictureFile(source))
        throw platform::Failure(
            QStringLiteral("Файл \"%1\" не является рисунком JPEG, GIF или PNG.").arg(source));
    // The copy is read from the resolved file but takes its extension from `source` as named.
    return copyUnderCounter(db, shopDir, QFileInfo(source).canonicalFilePath(), source);
}

QSet<QString> outsideAddresses(const QStringList &editing, const QString &shopDir, StoredForm form)
{
    QSet<QString> outside;
    for (const QString &address : editing) {
        if (storingStep(address, shopDir, form).kind == StoringStep::Kind::CopyIn)
            outside.insert(address);
    }
    return outside;
}

AddressRewrite storedAddresses(const QSqlDatabase &db, const QString &shopDir, StoredForm form,
                               const QStringList &editing, const QSet<QString> &notCopied)
{
    AddressRewrite result;
    result.addresses.reserve(editing.size());
    for (const QString &address : editing) {
        const StoringStep step = storingStep(address, shopDir, form);
        switch (step.kind) {
        case StoringStep::Kind::Keep:
            result.addresses.append(address);
            break;
        case StoringStep::Kind::Store:
            result.addresses.append(step.value);
            break;
        case StoringStep::Kind::CopyIn:
            // A non-picture is kept here without a message, and no counter value is taken. Only
            // real copy failures add to `failures`.
            if (notCopied.contains(address) || !isPictureFile(step.value)) {
                result.addresses.append(address);
                break;
            }
            try {
                const QString copy = copyPictureIn(db, shopDir, step.value);
                // Only the copy's file name is stored, behind the form's prefix.
                result.addresses.append(storedPrefix(form) + QFileInfo(copy).fileName());
            } catch (const platform::Failure &failure) {
                result.failures.append(failure.message());
                result.addresses.append(address);
            }
            break;
        }
    }
    return result;
}

AddressRewrite importedAddresses(const QSqlDatabase &db, const QString &shopDir, const QString &importFolder,
                                 const QStringList &addresses)
{
    AddressRewrite result;
    result.addresses.reserve(addresses.size());
    for (const QString &address : addresses) {
        // A refused address is kept as it is and takes no counter value.
        const QString source = importSource(importFolder, address);
        if (source.isEmpty()) {
            result.addresses.append(address);
            continue;
        }
        try {
            // The copy is named after the address's extension, which passed the check.
            result.addresses.append(editingUrl(copyUnderCounter(db, shopDir, source, address)));
        } catch (const platform::Failure &failure) {
            result.failures.append(failure.message());
            result.addresses.append(address);
        }
    }
    return result;
}

} // namespace core::htmltext
