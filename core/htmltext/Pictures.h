#pragma once

// Pictures of the shop's HTML texts: the addresses they have while a text is
// edited (file URLs of the shop's "Files" folder) and in the stored text
// (relative to the site), and the pictures brought into "Files" by an insert,
// an import or a save, under counter names.

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace core::htmltext {

// How a stored text addresses the pictures of the shop's "Files" folder.
enum class StoredForm {
    FilesFolder, // "files/" + file name: texts shown on pages at the site's root
    BareName,    // the file name alone: goods descriptions, whose pages live in "Files"
};

// The shop's "Files" folder.
QString filesFolder(const QString &shopDir);

// The address a picture has while its text is edited. A stored address of the
// shop's form ("files/" matches in any letter case, "\" counts as "/") that
// names an existing file in "Files" becomes that file's URL; any other address
// (a web address, a missing file, a path leaving "Files") stays as it is.
QString editingAddress(const QString &stored, const QString &shopDir, StoredForm form);
QStringList editingAddresses(const QStringList &stored, const QString &shopDir, StoredForm form);

// The address of a local file while its text is edited: its file URL, fully
// percent-encoded (so "#" or "?" in a name stays part of the name).
QString editingUrl(const QString &path);

// What saving does with one picture address of the edited text.
struct StoringStep
{
    enum class Kind {
        Keep,   // not a local picture, or a missing one: stored as it is
        Store,  // a file in "Files": `value` is its stored address
        CopyIn, // an existing local file elsewhere: `value` is its path, to be copied in first
    };
    Kind kind = Kind::Keep;
    QString value;
};
StoringStep storingStep(const QString &editing, const QString &shopDir, StoredForm form);

// True when the file may be brought into the shop as a picture: it is a regular
// file once symbolic links are resolved, its name ends in .jpg, .jpeg, .gif or
// .png (any letter case) and its content decodes as a picture.
bool isPictureFile(const QString &path);

// The file that a picture address of an imported text names, when it may be
// copied into the shop: the address is relative, names a regular file in the
// imported file's folder or below (symbolic links resolved) and the file passes
// isPictureFile. Empty otherwise (web and absolute addresses, "../", scripts).
QString importSource(const QString &importFolder, const QString &address);

// "descr_img" + n + the extension of `name` (from its last dot, in its own
// letter case; nothing when it has none).
QString pictureFileName(int n, const QString &name);

// Copies a picture into the shop's "Files" folder as "descr_img" + the next value
// of the counter "descr_img_num" + its extension, replacing a file of that name,
// and returns the copy's path. Throws platform::Failure, taking no counter value,
// when the file fails isPictureFile, and after taking one when the copy fails.
QString copyPictureIn(const QSqlDatabase &db, const QString &shopDir, const QString &source);

// The result of rewriting every picture address of a text, in document order.
struct AddressRewrite
{
    QStringList addresses; // the new address of every picture
    QStringList failures;  // one message per picture whose copy failed (its address kept)
};

// Saving: every address in its stored form; local pictures outside "Files" are
// copied in first (same checks as the import; one that fails them stays as it is).
// Only pictures the user put into the text while editing it are copied in: an
// address in `notCopied` (the text had it when it was loaded or imported, such
// as a private file the import refused) stays as it is.
AddressRewrite storedAddresses(const QSqlDatabase &db, const QString &shopDir, StoredForm form,
                               const QStringList &editing, const QSet<QString> &notCopied = {});
// The addresses of a text that saving would copy in from outside "Files": what
// a pane records when it loads or imports a text, for storedAddresses' `notCopied`.
QSet<QString> outsideAddresses(const QStringList &editing, const QString &shopDir, StoredForm form);

// Importing a text from a file in `importFolder`: every picture that
// importSource accepts is copied in and addressed by the copy's URL; the others
// keep their address and take no counter value.
AddressRewrite importedAddresses(const QSqlDatabase &db, const QString &shopDir, const QString &importFolder,
                                 const QStringList &addresses);

} // namespace core::htmltext
