/*
 * Every message box, file dialog and modal dialog of the programs passes through here. When a
 * MessageResponder is set with setResponder, show, askFiles and runModal hand the request to it.
 * Otherwise they build a real QMessageBox, QFileDialog or exec() the dialog. The real file dialog
 * is Qt's own, with an icon provider and a proxy model that rewrite folder types, sizes and dates.
 * The folder of the last accepted file dialog is remembered for the process and becomes the start
 * of any later dialog whose caller names no existing folder. isQuestion, hasButton and
 * closedAnswer describe each MessageKind's buttons for both paths.
 */
#include "platform/ui/MessageService.h"
#include "platform/ProgramLocale.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace platform::Messages {
namespace {

// Null means real windows are shown; nothing here deletes the responder, and it stays until
// setResponder replaces it.
MessageResponder *g_responder = nullptr;

// Each MessageKind picks an icon and a button set; Information and InformationYesNo keep the
// Information icon, and OkCancel uses the Warning icon.
Answer showRealBox(QWidget *owner, MessageKind kind, const QString &caption, const QString &text)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind) {
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Information:
        break;
    case MessageKind::YesNo:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageKind::YesNoCancel:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MessageKind::WarningYesNo:
        icon = QMessageBox::Warning;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageKind::InformationYesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageKind::OkCancel:
        icon = QMessageBox::Warning;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    // The program's texts break lines with a carriage return, which a Qt label
    // does not take for a line break.
    QString shown = text;
    // "\r\n" is replaced before a lone '\r', so a Windows line end gives one line break, not two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, caption, shown, buttons, owner);
    // Texts may come from a server (an SQL or script error): never render them as HTML.
    box.setTextFormat(Qt::PlainText);
    // Only kinds with a Yes button get it as default; the others keep the default Qt chooses.
    if (hasButton(kind, Answer::Yes))
        box.setDefaultButton(QMessageBox::Yes);
    // Qt's translation writes "OK" in Latin letters; the programs' dialogs say "ОК".
    const std::pair<QMessageBox::StandardButton, Answer> texts[] = {
        {QMessageBox::Ok, Answer::Ok},
        {QMessageBox::Yes, Answer::Yes},
        {QMessageBox::No, Answer::No},
        {QMessageBox::Cancel, Answer::Cancel},
    };
    for (const auto &[button, answer] : texts) {
        // button() gives null for a button this kind does not carry, so only the buttons in the
        // box are renamed.
        if (QAbstractButton *shown = box.button(button))
            shown->setText(buttonText(answer));
    }
    // Any result other than the four buttons falls to closedAnswer, which, for example, gives No
    // for a YesNo box.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return closedAnswer(kind);
    }
}

// Qt's own file dialog takes several texts from elsewhere than its
// translation: the type of a folder (no Russian text in Qt's translations),
// the sizes ("5 bytes", "2.93 KiB") and the dates, both in the machine's
// locale rather than the program's. All shown in Russian here.
class RussianFileTypes : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override
    {
        // A root (a drive) and a folder get their own words; files keep the type Qt's provider
        // gives.
        if (info.isDir())
            return info.isRoot() ? u"Диск"_s : u"Папка"_s;
        return QFileIconProvider::type(info);
    }
};

class RussianFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // In QFileSystemModel column 1 is the size and column 3 the modification date; a folder's
        // size and every other column keep the source model's text.
        if (role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3)) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                if (index.column() == 3)
                    return QLocale().toString(files->lastModified(source), u"dd.MM.yyyy hh:mm"_s);
                if (!files->isDir(source))
                    return fileSizeText(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The widest texts the columns of Qt's file dialog show, so that none is cut.
void widenFileColumns(QFileDialog &dialog)
{
    // The view is found by its object name; when no such child exists, the dialog keeps the sizes
    // Qt gave it.
    auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
    if (!view)
        return;
    const QFontMetrics metrics(view->font());
    // The padding is three header margins plus 16 pixels on top of each sample text's width.
    const int padding = 3 * view->style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
    const int widths[] = {
        0, // the name takes what is left
        metrics.horizontalAdvance(u"1 023,99 КБ"_s) + padding,
        metrics.horizontalAdvance(u"Простой текстовый документ"_s) + padding,
        metrics.horizontalAdvance(u"00.00.0000 00:00"_s) + padding,
    };
    QHeaderView *header = view->header();
    header->setMinimumSectionSize(40);
    // Columns only grow: a section already wider than its sample text keeps its width.
    for (int column = 1; column < 4 && column < header->count(); ++column)
        header->resizeSection(column, std::max(header->sectionSize(column), widths[column]));
    const int columns = widths[1] + widths[2] + widths[3];
    // The name column gets at least the width of 36 'x' characters.
    header->resizeSection(0, std::max(header->sectionSize(0), metrics.horizontalAdvance(u'x') * 36));
    // The dialog grows to fit the three columns, the name column and 220 pixels more, and to at
    // least 480 pixels high; it never shrinks.
    dialog.resize(std::max(dialog.width(), columns + header->sectionSize(0) + 220),
                  std::max(dialog.height(), 480));
}

QString &lastFolderUsed()
{
    // Shared by every file dialog of the process; it stays empty until a dialog is first accepted.
    static QString folder;
    return folder;
}

bool isFolder(const QString &path)
{
    const QFileInfo info(path);
    // A relative path is refused even when it names a folder under the working folder.
    return info.isAbsolute() && info.isDir();
}

// Where a dialog opens when its caller names no folder of its own.
QString usualFolder()
{
    // The order is the last folder used, then the Documents folder, then the home folder.
    if (isFolder(lastFolderUsed()))
        return lastFolderUsed();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents))
        return documents;
    return QDir::homePath();
}

void rememberFolder(FileDialogRequest::Mode mode, const QStringList &chosen)
{
    // A cancelled dialog yields an empty list, so the remembered folder stays as it was.
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return;
    const QFileInfo first(chosen.constFirst());
    // In folder mode the chosen folder itself is kept; in the file modes it is the folder that
    // holds the first chosen file.
    lastFolderUsed() =
        mode == FileDialogRequest::Mode::ExistingFolder ? first.absoluteFilePath() : first.absolutePath();
}

QStringList showRealFileDialog(const FileDialogRequest &request)
{
    RussianFileTypes types; // outlives the dialog that uses it
    QFileDialog dialog(request.owner, request.caption);
    // A desktop's own dialog would speak the desktop's language and show sizes
    // and dates in its forms: the programs' dialogs are Russian everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
    // The proxy is a child of the dialog, so it is deleted with the dialog.
    dialog.setProxyModel(new RussianFileColumns(&dialog));
    dialog.setNameFilter(qtFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Qt asks no question before the user chooses a file that already exists.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    switch (request.mode) {
    case FileDialogRequest::Mode::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDirectory(request.directory);
        break;
    case FileDialogRequest::Mode::OpenFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setDirectory(request.directory);
        break;
    case FileDialogRequest::Mode::SaveFile: {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // For SaveFile, startPlace has left either an existing folder or a full proposed file path
        // here.
        if (isFolder(request.directory)) {
            dialog.setDirectory(request.directory);
        } else {
            const QFileInfo proposed(request.directory);
            dialog.setDirectory(proposed.absolutePath());
            // For example, "/home/u/report.txt" opens in "/home/u" with "report.txt" already
            // filled in.
            dialog.selectFile(proposed.fileName());
        }
        break;
    }
    case FileDialogRequest::Mode::ExistingFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(request.directory);
        break;
    }
    widenFileColumns(dialog);
    // A rejected dialog gives an empty list, which callers turn into an empty name.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QStringList askFiles(FileDialogRequest::Mode mode, QWidget *owner, const QString &caption,
                     const QString &directory, const QString &filter, const QString &defaultSuffix)
{
    FileDialogRequest request;
    request.mode = mode;
    request.owner = owner;
    request.caption = caption;
    // startPlace runs before the responder is asked, so a responder gets the same start place as
    // the real dialog.
    request.directory = startPlace(mode, directory);
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    // The folder is remembered from a responder's answer just as from the real dialog's.
    const QStringList chosen = g_responder ? g_responder->fileDialog(request) : showRealFileDialog(request);
    rememberFolder(mode, chosen);
    return chosen;
}

} // namespace

Answer show(QWidget *owner, MessageKind kind, const QString &text, const QString &caption)
{
    // An empty caption takes the owner window's title, or the program caption when there is no
    // owner.
    const QString title = caption.isEmpty() ? captionFor(owner) : caption;
    if (g_responder)
        return g_responder->message(owner, kind, title, text);
    return showRealBox(owner, kind, title, text);
}

void error(QWidget *owner, const QString &text, const QString &caption)
{
    show(owner, MessageKind::Error, text, caption);
}

void warning(QWidget *owner, const QString &text, const QString &caption)
{
    show(owner, MessageKind::Warning, text, caption);
}

void information(QWidget *owner, const QString &text, const QString &caption)
{
    show(owner, MessageKind::Information, text, caption);
}

bool askYesNo(QWidget *owner, const QString &text, const QString &caption)
{
    return show(owner, MessageKind::YesNo, text, caption) == Answer::Yes;
}

bool askWarningYesNo(QWidget *owner, const QString &text, const QString &caption)
{
    return show(owner, MessageKind::WarningYesNo, text, caption) == Answer::Yes;
}

bool askOkCancel(QWidget *owner, const QString &text, const QString &caption)
{
    return show(owner, MessageKind::OkCancel, text, caption) == Answer::Ok;
}

Answer askYesNoCancel(QWidget *owner, const QString &text, const QString &caption)
{
    return show(owner, MessageKind::YesNoCancel, text, caption);
}

QString openFileName(QWidget *owner, const QString &caption, const QString &directory, const QString &filter,
                     const QString &defaultSuffix)
{
    const QStringList files =
        askFiles(FileDialogRequest::Mode::OpenFile, owner, caption, directory, filter, defaultSuffix);
    // value(0) gives an empty string when the dialog was cancelled.
    return files.value(0);
}

QStringList openFileNames(QWidget *owner, const QString &caption, const QString &directory,
                          const QString &filter)
{
    return askFiles(FileDialogRequest::Mode::OpenFiles, owner, caption, directory, filter, {});
}

QString saveFileName(QWidget *owner, const QString &caption, const QString &proposed, const QString &filter,
                     const QString &defaultSuffix)
{
    const QStringList files =
        askFiles(FileDialogRequest::Mode::SaveFile, owner, caption, proposed, filter, defaultSuffix);
    return files.value(0);
}

QString existingFolder(QWidget *owner, const QString &caption, const QString &directory)
{
    const QStringList folders =
        askFiles(FileDialogRequest::Mode::ExistingFolder, owner, caption, directory, {}, {});
    return folders.value(0);
}

int runModal(QDialog *dialog)
{
    if (g_responder)
        return g_responder->modal(dialog);
    // The result is the responder's value or the dialog's exec() code, unchanged.
    return dialog->exec();
}

void setResponder(MessageResponder *responder)
{
    g_responder = responder;
}

MessageResponder *responder()
{
    return g_responder;
}

namespace {
QString &programCaptionText()
{
    static QString caption;
    return caption;
}
} // namespace

void setProgramCaption(const QString &caption)
{
    programCaptionText() = caption;
}

QString programCaption()
{
    // Until a caption is set, the application name stands in its place.
    return programCaptionText().isEmpty() ? QApplication::applicationName() : programCaptionText();
}

QString captionFor(const QWidget *owner)
{
    // window() gives the top-level window, so a child widget's messages carry its window's title.
    if (owner)
        return owner->window()->windowTitle();
    return programCaption();
}

QString startPlace(FileDialogRequest::Mode mode, const QString &directory)
{
    // Outside SaveFile the start is the given folder if it is absolute and exists, otherwise the
    // usual folder.
    if (mode != FileDialogRequest::Mode::SaveFile)
        return isFolder(directory) ? directory : usualFolder();
    // A proposed name keeps its folder when that exists; a bare name (or one in
    // a folder that is gone) goes to the usual folder, not the working folder.
    if (isFolder(directory))
        return directory;
    const QFileInfo proposed(directory);
    // For example, "/tmp/a.txt" with "/tmp" existing comes back unchanged, "a.txt" becomes "a.txt"
    // in the usual folder, and an empty string gives the usual folder itself.
    if (proposed.isAbsolute() && isFolder(proposed.absolutePath()))
        return directory;
    const QString name = proposed.fileName();
    return name.isEmpty() ? usualFolder() : QDir(usualFolder()).filePath(name);
}

QString buttonText(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return u"ОК"_s;
    case Answer::Yes:
        return u"Да"_s;
    case Answer::No:
        return u"Нет"_s;
    case Answer::Cancel:
        return u"Отмена"_s;
    }
    return {};
}

QString fileSizeText(qint64 bytes)
{
    // Qt's Russian forms read "5 байты" and "2,93 кБ"; these are the ones a
    // Russian desktop shows.
    if (bytes < 1024) {
        // Below 1024 the count is shown whole, with the noun form russianCountForm picks for it.
        return QString::number(bytes) + u' ' + russianCountForm(bytes, u"байт"_s, u"байта"_s, u"байт"_s);
    }
    static const QString units[] = {u"КБ"_s, u"МБ"_s, u"ГБ"_s, u"ТБ"_s};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // The loop stops at the last unit, so sizes beyond the last step stay in that unit with a
    // value above 1024.
    while (value >= 1024.0 && unit + 1 < int(std::size(units))) {
        value /= 1024.0;
        ++unit;
    }
    // Two decimals are written, then trailing zeros and a bare comma are cut: 3000 bytes gives
    // 2.9296875, "2,93", so "2,93 КБ"; 2048 gives "2,00", then "2", so "2 КБ".
    QString number = QLocale(QLocale::Russian).toString(value, 'f', 2);
    while (number.endsWith(u'0'))
        number.chop(1);
    if (number.endsWith(u','))
        number.chop(1);
    return number + u' ' + units[unit];
}

QString qtFilter(const QString &filter)
{
    // A filter without '|' is taken to be in Qt's form already and is passed as it is.
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts come in caption/masks pairs, and an odd last part is dropped: "Text|*.txt;*.*" becomes
    // "Text (*.txt *)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &mask : masks) {
            mask = mask.trimmed();
            // "*.*" matched every file where these filters were written; for Qt it
            // would demand a dot in the name.
            if (mask == "*.*"_L1)
                mask = u"*"_s;
        }
        // A caption that already ends with its patterns ("Текст (*.txt)") keeps
        // its words only: Qt shows the patterns it is given after them.
        QString caption = parts.at(i);
        // This removes a trailing parenthesised group that holds a '*', so "Text (*.txt)|*.txt"
        // gives "Text (*.txt)" rather than "Text (*.txt) (*.txt)".
        static const QRegularExpression trailingPatterns(u"\\s*\\([^()]*\\*[^()]*\\)\\s*$"_s);
        caption.remove(trailingPatterns);
        filters.append(caption + " ("_L1 + masks.join(u' ') + u')');
    }
    // Qt separates filters with ";;".
    return filters.join(";;"_L1);
}

} // namespace platform::Messages

namespace platform {

bool isQuestion(MessageKind kind)
{
    // Only the three single-button kinds are not questions.
    switch (kind) {
    case MessageKind::Error:
    case MessageKind::Warning:
    case MessageKind::Information:
        return false;
    case MessageKind::YesNo:
    case MessageKind::YesNoCancel:
    case MessageKind::WarningYesNo:
    case MessageKind::InformationYesNo:
    case MessageKind::OkCancel:
        return true;
    }
    return false;
}

// These are the same buttons showRealBox puts on each kind, so a responder can check its answer
// against the buttons the real box would have had.
bool hasButton(MessageKind kind, Answer answer)
{
    switch (kind) {
    case MessageKind::Error:
    case MessageKind::Warning:
    case MessageKind::Information:
        return answer == Answer::Ok;
    case MessageKind::YesNo:
    case MessageKind::WarningYesNo:
    case MessageKind::InformationYesNo:
        return answer == Answer::Yes || answer == Answer::No;
    case MessageKind::YesNoCancel:
        return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case MessageKind::OkCancel:
        return answer == Answer::Ok || answer == Answer::Cancel;
    }
    return false;
}

Answer closedAnswer(MessageKind kind)
{
    if (!isQuestion(kind))
        return Answer::Ok;
    // For a plain message the answer is Ok; for a question it is Cancel when the kind has it,
    // otherwise No. For example, YesNoCancel gives Cancel and WarningYesNo gives No.
    return hasButton(kind, Answer::Cancel) ? Answer::Cancel : Answer::No;
}

} // namespace platform
