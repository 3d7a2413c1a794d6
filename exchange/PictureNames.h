#pragma once

// The picture names of the exchange files. A name in a file is only ever a
// plain file name inside the picture folder's "shop_files" or "base_files": a
// file that names anything else ("../x.jpg", "C:x.jpg", an absolute path, a
// symbolic link that leads out of the folder) could make an import read, or an
// export write, a file the user never chose.

#include <QString>

namespace exchange {

// The picture folder that travels beside an exchange file: the file's folder,
// "files_" and the file's name with its extension.
QString pictureFolderOf(const QString &exchangeFile);

// True for a plain file name: not empty, not beginning with "." (no hidden
// file such as ".bashrc", no "." or ".."), without "/", "\", ":", NUL or any
// other control character.
bool isPlainFileName(const QString &name);

// True for a name as the writers make it for generated and source pictures:
// a picture code followed by ".jpg".
bool isCodeFileName(const QString &name);

// The path of `name` directly inside `folder` (a package's "shop_files" or
// "base_files") when the name is plain, neither the package's picture folder,
// nor `folder`, nor the file is a symbolic link, and the file is an ordinary
// file lying in that folder (a name whose file does not exist is accepted:
// nothing can be read through it). Empty otherwise.
QString pictureFileIn(const QString &folder, const QString &name);

// The same for many names of one folder: the folder is looked at once.
class PictureFolder
{
public:
    explicit PictureFolder(const QString &folder);
    QString fileFor(const QString &name) const;

private:
    QString m_folder;
    bool m_linked = false;
};

} // namespace exchange
