#pragma once

#include "platform/ui/MessageService.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <ostream>

namespace testsupport {

// One message box as the user would have seen it, with the answer it got.
struct RecordedMessage
{
    platform::MessageKind kind;
    QString caption;
    QString text;
    QPointer<QWidget> owner;
    platform::Answer answer;
    bool scripted = false; // the answer came from expectAnswer(), not the default
};

// One file or folder dialog, with what it returned (empty: cancelled).
struct RecordedFileDialog
{
    platform::FileDialogRequest request; // request.owner may dangle later: compare, do not use
    QStringList answer;
    bool scripted = false;
};

// One modal run of a window.
struct RecordedModal
{
    QString className; // the dialog's C++ class, "TFMakeBackup"
    QString objectName;
    QString caption;      // its window title when it was run
    int result = 0;       // the result code runModal returned
    bool handled = false; // an onModal() handler drove it; otherwise it was rejected unseen
};

// The responder every test process installs: it records every message, file
// dialog and modal run, and answers from what the test queued, in order.
//
// Defaults when nothing is queued (recorded with scripted == false, so a test
// can assert that nothing unexpected was asked):
// - error, warning and information boxes answer Ok (they never take a queued answer);
// - a question answers the way a box closed without a button does
//   (platform::closedAnswer: No, or Cancel where the box has it): the answer
//   that declines, so an unplanned question never lets code go on with something
//   destructive;
// - a file or folder dialog is cancelled;
// - a modal window is rejected without being shown.
class ScriptedResponder : public platform::MessageResponder
{
public:
    using ModalHandler = std::function<void(QDialog *)>;

    // Forgets every record and everything queued (done before each test, and
    // by a handler that starts afresh: the dialog it drives is not recorded).
    void reset();

    // The answer to the next question (Yes/No or Yes/No/Cancel box). An answer
    // that the question has no button for fails the test.
    void expectAnswer(platform::Answer answer);

    // What the next file dialog returns: a path, several paths (OpenFiles), or
    // an empty path for a cancelled dialog.
    void queueFileName(const QString &path);
    void queueFileNames(const QStringList &paths);

    // Drives the next modal run. The dialog is shown (not modally) before the
    // handler runs, so QTest can type and click into it; the handler ends it
    // with accept(), reject(), done() or a click on its buttons. A dialog still
    // open afterwards is rejected. A dialog with WA_DeleteOnClose is deleted
    // afterwards, as exec() does.
    void onModal(ModalHandler handler);

    const QList<RecordedMessage> &messages() const { return m_messages; }
    const QList<RecordedFileDialog> &fileDialogs() const { return m_fileDialogs; }
    const QList<RecordedModal> &modals() const { return m_modals; }

    // Texts of the recorded messages, in order.
    QStringList messageTexts() const;

    // True when every queued answer, file name and handler has been used.
    bool scriptUsed() const;

    // All records and the unused script as readable lines, for failure output.
    QString describe() const;

    platform::Answer message(QWidget *owner, platform::MessageKind kind, const QString &caption,
                             const QString &text) override;
    QStringList fileDialog(const platform::FileDialogRequest &request) override;
    int modal(QDialog *dialog) override;

private:
    std::deque<platform::Answer> m_answers;
    std::deque<QStringList> m_fileAnswers;
    std::deque<ModalHandler> m_modalHandlers;
    QList<RecordedMessage> m_messages;
    QList<RecordedFileDialog> m_fileDialogs;
    QList<RecordedModal> m_modals;
    quint64 m_generation = 0; // counts reset()s: a run's record is gone after one
};

// The process-wide responder that TestMain installs; reset at the start of
// every test.
ScriptedResponder &responder();

// Readable names in test failure output.
const char *kindName(platform::MessageKind kind);
const char *answerName(platform::Answer answer);

} // namespace testsupport

namespace platform {
// GoogleTest printers, found by argument-dependent lookup.
void PrintTo(MessageKind kind, std::ostream *os);
void PrintTo(Answer answer, std::ostream *os);
} // namespace platform
