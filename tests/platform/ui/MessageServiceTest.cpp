#include "platform/ui/MessageService.h"
#include "tests/support/ScriptedResponder.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::FileDialogRequest;
using platform::MessageKind;
namespace Messages = platform::Messages;
using testsupport::responder;

namespace {

// A window with a title and a button inside it, to show messages from.
struct Window
{
    QWidget window;
    QPushButton *button = new QPushButton(u"Сохранить"_s, &window);
    Window() { window.setWindowTitle(u"Резервное копирование локальной базы данных"_s); }
};

// A small dialog: a line edit and OK/Cancel.
class NameDialog : public QDialog
{
public:
    NameDialog()
    {
        setWindowTitle(u"Имя"_s);
        edit = new QLineEdit(this);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    QLineEdit *edit;
    QDialogButtonBox *buttons;
};

} // namespace

TEST(MessageService, RecordsKindCaptionTextAndOwner)
{
    Window w;
    const QString title = w.window.windowTitle();
    struct Case
    {
        std::function<void()> call;
        MessageKind kind;
        QString caption;
        QString text;
        QWidget *owner;
    };
    const Case cases[] = {
        {[&] { Messages::error(w.button, u"Ошибка идентификации! Проверьте пароль."_s); }, MessageKind::Error,
         title, u"Ошибка идентификации! Проверьте пароль."_s, w.button},
        {[&] { Messages::warning(&w.window, u"Внимание"_s); }, MessageKind::Warning, title, u"Внимание"_s,
         &w.window},
        {[&] { Messages::information(w.button, u"Резервное копирование завершено"_s); },
         MessageKind::Information, title, u"Резервное копирование завершено"_s, w.button},
        {[&] { Messages::askYesNo(w.button, u"Перезаписать?"_s); }, MessageKind::YesNo, title,
         u"Перезаписать?"_s, w.button},
        {[&] { Messages::askYesNoCancel(w.button, u"Сохранить?"_s); }, MessageKind::YesNoCancel, title,
         u"Сохранить?"_s, w.button},
        // An explicit caption wins over the owner's window title.
        {[&] {
             Messages::show(w.button, MessageKind::YesNo, u"Сервер не отвечает. Повторить запрос?"_s,
                            u"Журнал Интернет-соединений"_s);
         },
         MessageKind::YesNo, u"Журнал Интернет-соединений"_s, u"Сервер не отвечает. Повторить запрос?"_s,
         w.button},
        // Without an owner the program's caption is the caption.
        {[&] { Messages::error(nullptr, u"Нет окна"_s); }, MessageKind::Error,
         Messages::programCaption(), u"Нет окна"_s, nullptr},
    };
    for (const Case &c : cases) {
        responder().reset();
        c.call();
        ASSERT_EQ(responder().messages().size(), 1) << c.text.toStdString();
        const testsupport::RecordedMessage &m = responder().messages().constFirst();
        EXPECT_EQ(m.kind, c.kind) << c.text.toStdString();
        EXPECT_EQ(m.caption, c.caption) << c.text.toStdString();
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.owner.data(), c.owner) << c.text.toStdString();
    }
    EXPECT_FALSE(QApplication::activeModalWidget()); // nothing real was shown
}

TEST(MessageService, QuestionsTakeQueuedAnswersInOrderAndDeclineByDefault)
{
    Window w;
    responder().expectAnswer(Answer::Yes);
    responder().expectAnswer(Answer::Cancel);
    responder().expectAnswer(Answer::No);

    // An information box neither takes a queued answer nor needs one.
    Messages::information(w.button, u"Готово"_s);
    EXPECT_TRUE(Messages::askYesNo(w.button, u"Первый?"_s));
    EXPECT_EQ(Messages::askYesNoCancel(w.button, u"Второй?"_s), Answer::Cancel);
    EXPECT_EQ(Messages::askYesNoCancel(w.button, u"Третий?"_s), Answer::No);
    EXPECT_TRUE(responder().scriptUsed());
    // Nothing left in the script: the declining answer.
    EXPECT_FALSE(Messages::askYesNo(w.button, u"Четвёртый?"_s));
    EXPECT_EQ(Messages::askYesNoCancel(w.button, u"Пятый?"_s), Answer::Cancel);

    const auto &m = responder().messages();
    ASSERT_EQ(m.size(), 6) << responder().describe().toStdString();
    EXPECT_EQ(m[0].answer, Answer::Ok);
    const bool scripted[] = {false, true, true, true, false, false};
    const Answer answers[] = {Answer::Ok, Answer::Yes, Answer::Cancel,
                              Answer::No, Answer::No,  Answer::Cancel};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m[i].scripted, scripted[i]) << i;
        EXPECT_EQ(m[i].answer, answers[i]) << i;
    }
    EXPECT_EQ(responder().messageTexts(), QStringList({u"Готово"_s, u"Первый?"_s, u"Второй?"_s, u"Третий?"_s,
                                                       u"Четвёртый?"_s, u"Пятый?"_s}));
}

// Each kind has its buttons; a box closed without one gives the harmless answer.
TEST(MessageService, EveryKindKnowsItsButtonsAndItsClosedAnswer)
{
    const struct
    {
        MessageKind kind;
        QList<Answer> buttons;
        Answer closed;
    } cases[] = {
        {MessageKind::Error, {Answer::Ok}, Answer::Ok},
        {MessageKind::Warning, {Answer::Ok}, Answer::Ok},
        {MessageKind::Information, {Answer::Ok}, Answer::Ok},
        {MessageKind::YesNo, {Answer::Yes, Answer::No}, Answer::No},
        {MessageKind::WarningYesNo, {Answer::Yes, Answer::No}, Answer::No},
        {MessageKind::InformationYesNo, {Answer::Yes, Answer::No}, Answer::No},
        {MessageKind::YesNoCancel, {Answer::Yes, Answer::No, Answer::Cancel}, Answer::Cancel},
        {MessageKind::OkCancel, {Answer::Ok, Answer::Cancel}, Answer::Cancel},
    };
    for (const auto &c : cases) {
        for (const Answer a : {Answer::Ok, Answer::Yes, Answer::No, Answer::Cancel})
            EXPECT_EQ(platform::hasButton(c.kind, a), c.buttons.contains(a)) << testing::PrintToString(c.kind);
        EXPECT_EQ(platform::closedAnswer(c.kind), c.closed) << testing::PrintToString(c.kind);
        EXPECT_EQ(platform::isQuestion(c.kind), c.buttons.size() > 1) << testing::PrintToString(c.kind);
    }

    responder().expectAnswer(Answer::Ok);
    EXPECT_TRUE(Messages::askOkCancel(nullptr, u"Продолжить?"_s));
    EXPECT_FALSE(Messages::askOkCancel(nullptr, u"Продолжить?"_s));
    responder().expectAnswer(Answer::Yes);
    EXPECT_TRUE(Messages::askWarningYesNo(nullptr, u"Обновить?"_s));
    ASSERT_EQ(responder().messages().size(), 3);
    EXPECT_EQ(responder().messages()[1].answer, Answer::Cancel);
    EXPECT_EQ(responder().messages()[2].kind, MessageKind::WarningYesNo);
}

TEST(MessageService, AnAnswerTheQuestionCannotGiveFailsTheTest)
{
    responder().expectAnswer(Answer::Cancel);
    bool yes = true;
    EXPECT_NONFATAL_FAILURE(yes = Messages::askYesNo(nullptr, u"Удалить?"_s), "does not fit");
    EXPECT_FALSE(yes);
}

TEST(MessageService, FileDialogsReturnQueuedPathsAndRecordTheRequest)
{
    Window w;
    responder().queueFileName(u"/tmp/Local_2010_03_05.zip"_s);
    responder().queueFileNames({u"/tmp/a.jpg"_s, u"/tmp/b.jpg"_s});
    responder().queueFileName(u"/tmp/shop"_s);
    responder().queueFileName({}); // the user cancels

    EXPECT_EQ(Messages::saveFileName(w.button, u"Имя файла архива"_s, u"Local_2010_03_05"_s, u"*.zip|*.zip"_s,
                                     u"zip"_s),
              u"/tmp/Local_2010_03_05.zip"_s);
    EXPECT_EQ(Messages::openFileNames(w.button, u"Картинки"_s, u"/tmp"_s, u"*.jpg|*.jpg"_s),
              QStringList({u"/tmp/a.jpg"_s, u"/tmp/b.jpg"_s}));
    EXPECT_EQ(Messages::existingFolder(w.button, u"Папка магазина"_s, u"/home"_s), u"/tmp/shop"_s);
    EXPECT_EQ(Messages::openFileName(w.button, u"Восстановление данных из архива"_s, {}, u"*.zip|*.zip"_s,
                                     u"zip"_s),
              QString());
    // Nothing queued: cancelled.
    EXPECT_EQ(Messages::openFileName(w.button, u"Ещё"_s, {}, {}), QString());

    const auto &d = responder().fileDialogs();
    ASSERT_EQ(d.size(), 5);
    EXPECT_EQ(d[0].request.mode, FileDialogRequest::Mode::SaveFile);
    EXPECT_EQ(d[0].request.caption, u"Имя файла архива"_s);
    EXPECT_EQ(d[0].request.directory, u"Local_2010_03_05"_s);
    EXPECT_EQ(d[0].request.filter, u"*.zip|*.zip"_s);
    EXPECT_EQ(d[0].request.defaultSuffix, u"zip"_s);
    EXPECT_EQ(d[0].request.owner, w.button);
    EXPECT_EQ(d[1].request.mode, FileDialogRequest::Mode::OpenFiles);
    EXPECT_EQ(d[2].request.mode, FileDialogRequest::Mode::ExistingFolder);
    EXPECT_EQ(d[2].request.directory, u"/home"_s);
    EXPECT_EQ(d[3].request.mode, FileDialogRequest::Mode::OpenFile);
    EXPECT_TRUE(d[3].scripted);
    EXPECT_TRUE(d[3].answer.isEmpty());
    EXPECT_FALSE(d[4].scripted);
    EXPECT_TRUE(responder().scriptUsed());
}

TEST(MessageService, PipeFiltersBecomeQtFilters)
{
    const std::pair<QString, QString> cases[] = {
        {u"*.zip|*.zip"_s, u"*.zip (*.zip)"_s},
        {u"Картинки|*.jpg;*.gif|Все файлы|*.*"_s, u"Картинки (*.jpg *.gif);;Все файлы (*)"_s},
        {u"Архивы (*.zip);;Все (*)"_s, u"Архивы (*.zip);;Все (*)"_s}, // already Qt's form
        // A caption that names its patterns itself shows them once; other
        // brackets of the caption stay.
        {u"Текстовые файлы (разделитель - табуляция) (*.txt)|*.txt"_s,
         u"Текстовые файлы (разделитель - табуляция) (*.txt)"_s},
        {u"All (*.txt;*.xls)|*.txt;*.xls"_s, u"All (*.txt *.xls)"_s},
        {QString(), QString()},
    };
    for (const auto &[pipe, qt] : cases)
        EXPECT_EQ(Messages::qtFilter(pipe), qt) << pipe.toStdString();
}

TEST(MessageService, ModalHandlerDrivesTheShownDialog)
{
    NameDialog dialog;
    bool wasVisible = false;
    responder().onModal([&](QDialog *d) {
        wasVisible = d->isVisible();
        auto *named = dynamic_cast<NameDialog *>(d);
        ASSERT_NE(named, nullptr);
        QTest::keyClicks(named->edit, u"Shop 1"_s);
        // A message shown from inside the dialog is recorded after the dialog.
        Messages::information(named->edit, u"Внутри"_s);
        QTest::mouseClick(named->buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });

    EXPECT_EQ(Messages::runModal(&dialog), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.edit->text(), u"Shop 1"_s);
    ASSERT_EQ(responder().modals().size(), 1);
    const testsupport::RecordedModal &m = responder().modals().constFirst();
    EXPECT_EQ(m.caption, u"Имя"_s);
    EXPECT_EQ(m.result, QDialog::Accepted);
    EXPECT_TRUE(m.handled);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].caption, u"Имя"_s);
}

TEST(MessageService, ModalRunsWithoutHandlerAreRejectedUnseen)
{
    NameDialog dialog;
    bool shown = false;
    QObject::connect(&dialog, &QDialog::finished, [&] { shown = true; });
    dialog.setResult(QDialog::Accepted); // a stale result from an earlier run must not leak
    EXPECT_EQ(Messages::runModal(&dialog), QDialog::Rejected);
    ASSERT_EQ(responder().modals().size(), 1);
    EXPECT_FALSE(responder().modals()[0].handled);
    EXPECT_EQ(responder().modals()[0].result, QDialog::Rejected);
    EXPECT_FALSE(shown);

    // A handler that leaves the dialog open: it is rejected afterwards.
    responder().onModal([](QDialog *) {});
    EXPECT_EQ(Messages::runModal(&dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(MessageService, DeleteOnCloseDialogIsDeletedAfterTheRun)
{
    QPointer<NameDialog> dialog = new NameDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    responder().onModal([](QDialog *d) {
        d->done(7);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // may delete it already
    });
    EXPECT_EQ(Messages::runModal(dialog), 7);
    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(responder().modals().size(), 1);
    EXPECT_EQ(responder().modals()[0].result, 7);
}

// These two run in this order: the second sees nothing of the first.
TEST(MessageService, RecordsPileUpWithinOneTest)
{
    Messages::error(nullptr, u"Остаётся до конца теста"_s);
    responder().expectAnswer(Answer::Yes);
    EXPECT_EQ(responder().messages().size(), 1);
    EXPECT_FALSE(responder().scriptUsed());
}

TEST(MessageService, EachTestStartsWithAnEmptyRecordAndScript)
{
    EXPECT_TRUE(responder().messages().isEmpty());
    EXPECT_TRUE(responder().scriptUsed());
    EXPECT_FALSE(Messages::askYesNo(nullptr, u"Продолжить?"_s));
}
