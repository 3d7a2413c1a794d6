/*
 * Stands in for the program's message boxes, file dialogs and modal dialogs in tests. The test
 * queues answers first (expectAnswer, queueFileName(s), onModal); each call takes the front of its
 * queue, or a default when the queue is empty, and records what was shown. describe() turns the
 * records and any unused script into text for a failure message, and scriptUsed() tells whether
 * every queued item was taken. reset() clears both and bumps a generation that modal() checks
 * before it writes a result back; responder() hands out the one instance for the process.
 */
#include "tests/support/ScriptedResponder.h"

#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::MessageKind;

namespace testsupport {
namespace {

// The mode's text in describe()'s "file dialog" lines; "?" for a value outside the enum.
const char *modeName(platform::FileDialogRequest::Mode mode)
{
    switch (mode) {
    case platform::FileDialogRequest::Mode::OpenFile:
        return "open file";
    case platform::FileDialogRequest::Mode::OpenFiles:
        return "open files";
    case platform::FileDialogRequest::Mode::SaveFile:
        return "save file";
    case platform::FileDialogRequest::Mode::ExistingFolder:
        return "folder";
    }
    return "?";
}

} // namespace

void ScriptedResponder::reset()
{
    m_answers.clear();
    m_fileAnswers.clear();
    m_modalHandlers.clear();
    m_messages.clear();
    m_fileDialogs.clear();
    m_modals.clear();
    // A modal() still running from before the reset sees the new generation and leaves m_modals
    // alone, since its index may now belong to a later dialog.
    ++m_generation;
}

void ScriptedResponder::expectAnswer(Answer answer)
{
    m_answers.push_back(answer);
}

void ScriptedResponder::queueFileName(const QString &path)
{
    // An empty path queues an empty list, which fileDialog() returns as a cancelled dialog.
    m_fileAnswers.push_back(path.isEmpty() ? QStringList() : QStringList{path});
}

void ScriptedResponder::queueFileNames(const QStringList &paths)
{
    m_fileAnswers.push_back(paths);
}

void ScriptedResponder::onModal(ModalHandler handler)
{
    m_modalHandlers.push_back(std::move(handler));
}

QStringList ScriptedResponder::messageTexts() const
{
    QStringList texts;
    for (const RecordedMessage &m : m_messages)
        texts.append(m.text);
    return texts;
}

bool ScriptedResponder::scriptUsed() const
{
    // Only the queues count: a test that scripted nothing passes however much was shown.
    return m_answers.empty() && m_fileAnswers.empty() && m_modalHandlers.empty();
}

QString ScriptedResponder::describe() const
{
    QStringList lines;
    for (const RecordedMessage &m : m_messages) {
        lines.append(u"message %1 [%2] \"%3\" -> %4%5"_s.arg(QLatin1String(kindName(m.kind)), m.caption,
                                                             m.text, QLatin1String(answerName(m.answer)),
                                                             m.scripted ? QString() : u" (default)"_s));
    }
    for (const RecordedFileDialog &f : m_fileDialogs) {
        lines.append(
            u"file dialog %1 [%2] -> %3"_s.arg(QLatin1String(modeName(f.request.mode)), f.request.caption,
                                               f.answer.isEmpty() ? u"cancelled"_s : f.answer.join(u", ")));
    }
    for (const RecordedModal &d : m_modals) {
        lines.append(u"modal %1 [%2] -> %3%4"_s.arg(d.className, d.caption)
                         .arg(d.result)
                         .arg(d.handled ? QString() : u" (rejected unseen)"_s));
    }
    if (!m_answers.empty())
        lines.append(u"unused answers: %1"_s.arg(m_answers.size()));
    if (!m_fileAnswers.empty())
        lines.append(u"unused file names: %1"_s.arg(m_fileAnswers.size()));
    if (!m_modalHandlers.empty())
        lines.append(u"unused modal handlers: %1"_s.arg(m_modalHandlers.size()));
    // With no records and no leftover script, the text is "(nothing shown)".
    return lines.isEmpty() ? u"(nothing shown)"_s : lines.join(u'\n');
}

Answer ScriptedResponder::message(QWidget *owner, MessageKind kind, const QString &caption,
                                  const QString &text)
{
    RecordedMessage record{kind, caption, text, owner, Answer::Ok, false};
    // Non-questions answer Ok, unscripted, and take nothing from the queue, so a queued answer
    // waits for the next question.
    if (platform::isQuestion(kind)) {
        record.answer = platform::closedAnswer(kind);
        if (!m_answers.empty()) {
            const Answer queued = m_answers.front();
            m_answers.pop_front();
            // A misfit answer is still popped, so later answers stay paired with later questions;
            // this question gets its closed answer.
            if (platform::hasButton(kind, queued)) {
                record.answer = queued;
                record.scripted = true;
            } else {
                ADD_FAILURE() << "queued answer " << answerName(queued) << " does not fit the "
                              << kindName(kind) << " question \"" << text.toStdString() << '"';
            }
        }
    }
    m_messages.append(record);
    return record.answer;
}

QStringList ScriptedResponder::fileDialog(const platform::FileDialogRequest &request)
{
    // With nothing queued the answer is an empty list, the same as a cancelled dialog.
    RecordedFileDialog record{request, {}, false};
    if (!m_fileAnswers.empty()) {
        record.answer = m_fileAnswers.front();
        record.scripted = true;
        m_fileAnswers.pop_front();
    }
    m_fileDialogs.append(record);
    return record.answer;
}

int ScriptedResponder::modal(QDialog *dialog)
{
    // Recorded before the handler runs, so that messages shown from inside the
    // dialog come after it in the records. A handler may reset() the responder
    // (a test starting afresh from inside the dialog): the record is then gone,
    // and its index may already be another run's.
    const qsizetype index = m_modals.size();
    const quint64 generation = m_generation;
    // Decided before the handler runs; with no handler the dialog is never shown and ends
    // Rejected, shown as "(rejected unseen)".
    const bool handled = !m_modalHandlers.empty();
    m_modals.append(RecordedModal{QString::fromLatin1(dialog->metaObject()->className()),
                                  dialog->objectName(), dialog->windowTitle(), QDialog::Rejected, handled});

    // A dialog with WA_DeleteOnClose may be gone when the handler returns (its
    // deferred delete runs when the handler lets events through), so the result
    // is taken from finished().
    QPointer<QDialog> guard(dialog);
    int finishedResult = QDialog::Rejected;
    const QMetaObject::Connection connection = QObject::connect(
        dialog, &QDialog::finished, dialog, [&finishedResult](int r) { finishedResult = r; });
    // A handler that returns without accepting or rejecting leaves Rejected as the result.
    dialog->setResult(QDialog::Rejected);
    if (handled) {
        ModalHandler handler = std::move(m_modalHandlers.front());
        m_modalHandlers.pop_front();
        // Shown before the handler so that it works on a visible window, as a user would.
        dialog->show();
        handler(dialog);
    }
    // When the dialog was deleted inside the handler, finished() is all that is left; if it never
    // fired, the result stays Rejected.
    int result = finishedResult;
    if (guard) {
        // Cut before returning, as the connection's lambda writes to finishedResult on this stack.
        QObject::disconnect(connection);
        if (dialog->isVisible())
            dialog->reject();
        result = dialog->result();
        // The caller must not use a WA_DeleteOnClose dialog after modal() returns: it is deleted
        // here.
        if (dialog->testAttribute(Qt::WA_DeleteOnClose))
            delete dialog;
    }
    // Example: a handler that calls reset() empties m_modals, so index 0 would point past the end,
    // or at a newer record.
    if (generation == m_generation)
        m_modals[index].result = result;
    return result;
}

ScriptedResponder &responder()
{
    // Made on first use and kept for the whole process, so every test shares its queues unless it
    // calls reset().
    static ScriptedResponder instance;
    return instance;
}

// The kind's name for describe() and failure text; "?" for a value outside the enum.
const char *kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error:
        return "Error";
    case MessageKind::Warning:
        return "Warning";
    case MessageKind::Information:
        return "Information";
    case MessageKind::YesNo:
        return "YesNo";
    case MessageKind::YesNoCancel:
        return "YesNoCancel";
    case MessageKind::WarningYesNo:
        return "WarningYesNo";
    case MessageKind::InformationYesNo:
        return "InformationYesNo";
    case MessageKind::OkCancel:
        return "OkCancel";
    }
    return "?";
}

// The answer's name for describe() and failure text; "?" for a value outside the enum.
const char *answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return "Ok";
    case Answer::Yes:
        return "Yes";
    case Answer::No:
        return "No";
    case Answer::Cancel:
        return "Cancel";
    }
    return "?";
}

} // namespace testsupport

namespace platform {

// Put in platform, next to the enums, so that googletest finds these PrintTo overloads by
// argument-dependent lookup and prints names instead of bytes.
void PrintTo(MessageKind kind, std::ostream *os)
{
    *os << testsupport::kindName(kind);
}

void PrintTo(Answer answer, std::ostream *os)
{
    *os << testsupport::answerName(answer);
}

} // namespace platform
