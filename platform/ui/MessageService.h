#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace platform {

// What a message box is: its icon and its buttons.
enum class MessageKind {
    Error,            // error icon, OK
    Warning,          // warning icon, OK
    Information,      // information icon, OK
    YesNo,            // question icon, Yes and No
    YesNoCancel,      // question icon, Yes, No and Cancel
    WarningYesNo,     // warning icon, Yes and No
    InformationYesNo, // information icon, Yes and No
    OkCancel,         // warning icon, OK and Cancel
};

// The button the user pressed. An error, warning or information box answers Ok.
enum class Answer { Ok, Yes, No, Cancel };

// True for the kinds that ask the user to choose (more than one button).
bool isQuestion(MessageKind kind);
// Whether the kind's box has a button for this answer.
bool hasButton(MessageKind kind, Answer answer);
// The answer of a box closed without a button: the harmless one, No for the
// Yes/No kinds, Cancel for Yes/No/Cancel and OK/Cancel, Ok for the others.
Answer closedAnswer(MessageKind kind);

// One file or folder dialog, as the program asks for it.
struct FileDialogRequest
{
    enum class Mode {
        OpenFile,       // one existing file
        OpenFiles,      // one or more existing files
        SaveFile,       // a file name in an existing folder; the file may exist
        ExistingFolder, // an existing folder
    };

    Mode mode = Mode::OpenFile;
    QWidget *owner = nullptr;
    QString caption;       // the dialog's title
    QString directory;     // start folder, or for SaveFile the proposed name (with or without a folder);
                           // what a responder receives is already resolved by Messages::startPlace
    QString filter;        // see Messages::openFileName
    QString defaultSuffix; // added to a typed name that has no extension ("zip")
};

// Answers in place of the real dialogs while installed (tests install a scripted
// one). Every call of Messages goes to it; it must not show real windows.
class MessageResponder
{
public:
    virtual ~MessageResponder() = default;

    // `caption` is already resolved (never empty unless the owner has no title
    // and the application no name).
    virtual Answer message(QWidget *owner, MessageKind kind, const QString &caption, const QString &text) = 0;

    // The chosen paths; an empty list means the user cancelled.
    virtual QStringList fileDialog(const FileDialogRequest &request) = 0;

    // Stands for dialog->exec(): the dialog's result code (QDialog::Accepted or
    // Rejected, or what done() was given). The dialog must be closed on return.
    virtual int modal(QDialog *dialog) = 0;
};

// The one way the programs show a message box, a file dialog or a modal window,
// so that tests can read what the user would have seen and answer for the user.
namespace Messages {

// Shows a modal message box. The caption is `caption` when given, otherwise the
// title of the owner's window (the application's name when there is no owner).
// The text is plain text: markup in it (a server's HTML error page) is shown as is.
Answer show(QWidget *owner, MessageKind kind, const QString &text, const QString &caption = {});

void error(QWidget *owner, const QString &text, const QString &caption = {});
void warning(QWidget *owner, const QString &text, const QString &caption = {});
void information(QWidget *owner, const QString &text, const QString &caption = {});
bool askYesNo(QWidget *owner, const QString &text, const QString &caption = {});        // true for Yes
bool askWarningYesNo(QWidget *owner, const QString &text, const QString &caption = {}); // true for Yes
bool askOkCancel(QWidget *owner, const QString &text, const QString &caption = {});     // true for OK
Answer askYesNoCancel(QWidget *owner, const QString &text, const QString &caption = {});

// File dialogs. They return the absolute path(s) chosen, or an empty result when
// the user cancelled. A filter is written either in Qt's form
// ("Архивы (*.zip);;Все файлы (*)") or in the pipe form of the program's texts,
// pairs of title and masks: "*.zip|*.zip", "Картинки|*.jpg;*.gif"; a mask "*.*"
// means every file. Saving never asks before replacing an existing file: callers
// that must ask do so with askYesNo, where tests can see and answer it.
QString openFileName(QWidget *owner, const QString &caption, const QString &directory, const QString &filter,
                     const QString &defaultSuffix = {});
QStringList openFileNames(QWidget *owner, const QString &caption, const QString &directory,
                          const QString &filter);
QString saveFileName(QWidget *owner, const QString &caption, const QString &proposed, const QString &filter,
                     const QString &defaultSuffix = {});
QString existingFolder(QWidget *owner, const QString &caption, const QString &directory);

// Runs the dialog modally (exec()) and returns its result code. Every modal
// window of the programs is run through here.
int runModal(QDialog *dialog);

// Installs a responder that answers every call above instead of real dialogs;
// nullptr brings the real dialogs back. The responder is not owned.
void setResponder(MessageResponder *responder);
MessageResponder *responder();

// The caption a message box of this owner gets when none is given.
QString captionFor(const QWidget *owner);

// The caption of messages shown without an owner window: the program's main
// window keeps it equal to its own caption. Qt's application display name is
// not used for this, because on X11 Qt appends it to every window's title.
void setProgramCaption(const QString &caption);
QString programCaption();

// Where a file dialog opens: the caller's folder (for a file to save, the folder
// of the proposed name) when it exists; otherwise the folder chosen last in this
// run, else the user's documents folder, else the home folder, never the
// working folder. A proposed bare name is kept, in that folder. The request a
// responder receives carries this place.
QString startPlace(FileDialogRequest::Mode mode, const QString &directory);

// A file's size as the file dialogs show it, in Russian ("5 байт", "2,93 КБ").
QString fileSizeText(qint64 bytes);

// The texts of a message box's buttons: Russian, with "ОК" in Cyrillic letters
// as the programs' own dialogs write it.
QString buttonText(Answer answer);

// A filter in the pipe form turned into Qt's form; a Qt filter comes back unchanged.
QString qtFilter(const QString &filter);

} // namespace Messages
} // namespace platform
