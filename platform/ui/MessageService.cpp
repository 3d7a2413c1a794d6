#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDialog>
#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace platform::Messages {
namespace {

MessageResponder *g_responder = nullptr;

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
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(icon, caption, shown, buttons, owner);
    // Texts may come from a server (an SQL or script error): never render them as HTML.
    box.setTextFormat(Qt::PlainText);
    if (hasButton(kind, Answer::Yes))
        box.setDefaultButton(QMessageBox::Yes);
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

// Qt's own file dialog takes two texts from elsewhere than its translation:
// the type of a folder (no Russian text in Qt's translations) and the dates
// (the machine's locale, not the program's). Both shown in Russian here.
class RussianFileTypes : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return info.isRoot() ? u"Диск"_s : u"Папка"_s;
        return QFileIconProvider::type(info);
    }
};

class RussianFileDates : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == 3) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), u"dd.MM.yyyy hh:mm"_s);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QStringList showRealFileDialog(const FileDialogRequest &request)
{
    RussianFileTypes types; // outlives the dialog that uses it
    QFileDialog dialog(request.owner, request.caption);
    // Only Qt's own dialog shows these; a desktop's dialog speaks the desktop's language.
    dialog.setIconProvider(&types);
    dialog.setProxyModel(new RussianFileDates(&dialog));
    dialog.setNameFilter(qtFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultSuffix);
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
        const QFileInfo proposed(request.directory);
        if (!request.directory.contains(u'/'))
            dialog.selectFile(request.directory);
        else {
            dialog.setDirectory(proposed.absolutePath());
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
    request.directory = directory;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    return g_responder ? g_responder->fileDialog(request) : showRealFileDialog(request);
}

} // namespace

Answer show(QWidget *owner, MessageKind kind, const QString &text, const QString &caption)
{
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
    return programCaptionText().isEmpty() ? QApplication::applicationName() : programCaptionText();
}

QString captionFor(const QWidget *owner)
{
    if (owner)
        return owner->window()->windowTitle();
    return programCaption();
}

QString qtFilter(const QString &filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList filters;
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
        static const QRegularExpression trailingPatterns(u"\\s*\\([^()]*\\*[^()]*\\)\\s*$"_s);
        caption.remove(trailingPatterns);
        filters.append(caption + " ("_L1 + masks.join(u' ') + u')');
    }
    return filters.join(";;"_L1);
}

} // namespace platform::Messages

namespace platform {

bool isQuestion(MessageKind kind)
{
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
    return hasButton(kind, Answer::Cancel) ? Answer::Cancel : Answer::No;
}

} // namespace platform
