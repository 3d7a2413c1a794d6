/*
 * Checks the message service with the scripted responder installed: message boxes, questions, file
 * dialogs and modal runs are recorded with their kind, caption, text and owner, and questions and
 * file dialogs take answers queued on the responder in order, falling back to a declining or empty
 * answer when the queue runs dry. The RealDialogs fixture removes the responder so the real Qt box
 * and file dialog open, and reads them from a zero-delay timer while they are modal. Size text,
 * filter conversion and the start folder of file dialogs are checked from tables. The last two
 * tests rely on running in this order to show the record and script are emptied between tests.
 */
#include "platform/ui/MessageService.h"
#include "tests/support/ScriptedResponder.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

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
    // The button is a child of window; messages owned by it are expected to take window's title as
    // caption, as the first test checks.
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
        // OK and Cancel are wired so a click on OK ends a run as Accepted.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // Public so a modal handler can type into the edit and press OK.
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
             // Question kind given explicitly, with a caption that overrides the title of the
             // button's window.
             Messages::show(w.button, MessageKind::YesNo, u"Сервер не отвечает. Повторить запрос?"_s,
                            u"Журнал Интернет-соединений"_s);
         },
         MessageKind::YesNo, u"Журнал Интернет-соединений"_s, u"Сервер не отвечает. Повторить запрос?"_s,
         w.button},
        // Without an owner the program's caption is the caption.
        {[&] { Messages::error(nullptr, u"Нет окна"_s); }, MessageKind::Error, Messages::programCaption(),
         u"Нет окна"_s, nullptr},
    };
    for (const Case &c : cases) {
        // Cleared per case so exactly one message is recorded for each call.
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
    // Three answers queued; the next three questions take them in order, while the information box
    // in between leaves them untouched.
    responder().expectAnswer(Answer::Yes);
    responder().expectAnswer(Answer::Cancel);
    responder().expectAnswer(Answer::No);

    // An information box neither takes a queued answer nor needs one.
    Messages::information(w.button, u"Готово"_s);
    EXPECT_TRUE(Messages::askYesNo(w.button, u"Первый?"_s));
    EXPECT_EQ(Messages::askYesNoCancel(w.button, u"Второй?"_s), Answer::Cancel);
    EXPECT_EQ(Messages::askYesNoCancel(w.button, u"Третий?"_s), Answer::No);
    // scriptUsed is true once every queued answer has been taken.
    EXPECT_TRUE(responder().scriptUsed());
    // Nothing left in the script: the declining answer.
    EXPECT_FALSE(Messages::askYesNo(w.button, u"Четвёртый?"_s));
    EXPECT_EQ(Messages::askYesNoCancel(w.button, u"Пятый?"_s), Answer::Cancel);

    const auto &m = responder().messages();
    ASSERT_EQ(m.size(), 6) << responder().describe().toStdString();
    EXPECT_EQ(m[0].answer, Answer::Ok);
    // Only the three questions that met a queued answer are marked scripted; the information box
    // records Ok, and the two later questions fall back to No and Cancel, the closed answers of
    // their kinds.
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
    // A kind counts as a question exactly when it has more than one button.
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
            EXPECT_EQ(platform::hasButton(c.kind, a), c.buttons.contains(a))
                << testing::PrintToString(c.kind);
        EXPECT_EQ(platform::closedAnswer(c.kind), c.closed) << testing::PrintToString(c.kind);
        EXPECT_EQ(platform::isQuestion(c.kind), c.buttons.size() > 1) << testing::PrintToString(c.kind);
    }

    responder().expectAnswer(Answer::Ok);
    EXPECT_TRUE(Messages::askOkCancel(nullptr, u"Продолжить?"_s));
    // Nothing queued any more, so this second question gets Cancel, the closed answer of OkCancel,
    // and returns false; the record below confirms Cancel.
    EXPECT_FALSE(Messages::askOkCancel(nullptr, u"Продолжить?"_s));
    responder().expectAnswer(Answer::Yes);
    EXPECT_TRUE(Messages::askWarningYesNo(nullptr, u"Обновить?"_s));
    ASSERT_EQ(responder().messages().size(), 3);
    EXPECT_EQ(responder().messages()[1].answer, Answer::Cancel);
    EXPECT_EQ(responder().messages()[2].kind, MessageKind::WarningYesNo);
}

TEST(MessageService, AnAnswerTheQuestionCannotGiveFailsTheTest)
{
    // Cancel is not a button of a yes/no question; EXPECT_NONFATAL_FAILURE catches the failure
    // whose message contains "does not fit", so this test still passes, and the call returns
    // false.
    responder().expectAnswer(Answer::Cancel);
    bool yes = true;
    EXPECT_NONFATAL_FAILURE(yes = Messages::askYesNo(nullptr, u"Удалить?"_s), "does not fit");
    EXPECT_FALSE(yes);
}

TEST(MessageService, FileDialogsReturnQueuedPathsAndRecordTheRequest)
{
    Window w;
    // Answers are taken by the dialogs in call order; the list goes whole to openFileNames, and
    // the empty name stands for a cancelled dialog.
    responder().queueFileName(u"/tmp/Local_2010_03_05.zip"_s);
    responder().queueFileNames({u"/tmp/a.jpg"_s, u"/tmp/b.jpg"_s});
    responder().queueFileName(u"/tmp/shop"_s);
    responder().queueFileName({}); // the user cancels

    EXPECT_EQ(Messages::saveFileName(w.button, u"Имя файла архива"_s, u"Local_2010_03_05"_s, u"*.zip|*.zip"_s,
                                     u"zip"_s),
              u"/tmp/Local_2010_03_05.zip"_s);
    EXPECT_EQ(Messages::openFileNames(w.button, u"Картинки"_s, u"/tmp"_s, u"*.jpg|*.jpg"_s),
              QStringList({u"/tmp/a.jpg"_s, u"/tmp/b.jpg"_s}));
    EXPECT_EQ(Messages::existingFolder(w.button, u"Папка магазина"_s, QDir::homePath()), u"/tmp/shop"_s);
    EXPECT_EQ(Messages::openFileName(w.button, u"Восстановление данных из архива"_s, {}, u"*.zip|*.zip"_s,
                                     u"zip"_s),
              QString());
    // Nothing queued: cancelled.
    EXPECT_EQ(Messages::openFileName(w.button, u"Ещё"_s, {}, {}), QString());

    const auto &d = responder().fileDialogs();
    ASSERT_EQ(d.size(), 5);
    EXPECT_EQ(d[0].request.mode, FileDialogRequest::Mode::SaveFile);
    EXPECT_EQ(d[0].request.caption, u"Имя файла архива"_s);
    // A bare proposed name is placed in a real folder, never the working one.
    EXPECT_EQ(QFileInfo(d[0].request.directory).fileName(), u"Local_2010_03_05"_s);
    EXPECT_TRUE(QFileInfo(d[0].request.directory).isAbsolute());
    EXPECT_EQ(d[0].request.filter, u"*.zip|*.zip"_s);
    EXPECT_EQ(d[0].request.defaultSuffix, u"zip"_s);
    EXPECT_EQ(d[0].request.owner, w.button);
    EXPECT_EQ(d[1].request.mode, FileDialogRequest::Mode::OpenFiles);
    EXPECT_EQ(d[2].request.mode, FileDialogRequest::Mode::ExistingFolder);
    EXPECT_EQ(d[2].request.directory, QDir::homePath());
    EXPECT_EQ(d[3].request.mode, FileDialogRequest::Mode::OpenFile);
    // The fourth dialog took the queued empty name, so it is scripted with an empty answer; the
    // fifth found the queue empty and is not scripted.
    EXPECT_TRUE(d[3].scripted);
    EXPECT_TRUE(d[3].answer.isEmpty());
    EXPECT_FALSE(d[4].scripted);
    EXPECT_TRUE(responder().scriptUsed());
}

TEST(MessageService, FileDialogsOpenInTheFolderUsedLastElseDocumentsElseHome)
{
    // chosen is where a file gets picked; callers is a folder the caller names explicitly and
    // which exists.
    QTemporaryDir chosen;
    QTemporaryDir callers;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder is created so the fallback has an existing folder to land on; it is
    // removed at the end to reach home.
    ASSERT_TRUE(QDir().mkpath(documents));
    using Mode = FileDialogRequest::Mode;

    // A file picked in a folder makes that folder the place of the next dialogs
    // whose caller names none (or one that does not exist).
    responder().queueFileName(chosen.filePath(u"goods.zip"_s));
    // Picking goods.zip inside chosen makes chosen the folder used last.
    Messages::openFileName(nullptr, u"Импортировать архив товаров"_s, {}, u"*.zip|*.zip"_s);
    // An empty, missing or relative given folder yields chosen; for SaveFile a bare file name is
    // joined to chosen, and a path in a missing folder keeps only its file name, a.zip, under
    // chosen. Existing paths come back unchanged.
    const struct
    {
        Mode mode;
        QString given;
        QString expected;
    } afterChoice[] = {
        {Mode::OpenFile, {}, chosen.path()},
        {Mode::OpenFiles, u"/no/such/folder"_s, chosen.path()},
        {Mode::ExistingFolder, u"relative"_s, chosen.path()},
        {Mode::SaveFile, {}, chosen.path()},
        {Mode::SaveFile, u"Goods_2026_12_15.zip"_s, chosen.filePath(u"Goods_2026_12_15.zip"_s)},
        {Mode::SaveFile, u"/no/such/folder/a.zip"_s, chosen.filePath(u"a.zip"_s)},
        // What the caller names and exists is kept.
        {Mode::OpenFile, callers.path(), callers.path()},
        {Mode::ExistingFolder, callers.path(), callers.path()},
        {Mode::SaveFile, callers.filePath(u"x.pdf"_s), callers.filePath(u"x.pdf"_s)},
        {Mode::SaveFile, callers.path(), callers.path()},
    };
    // startPlace opens no dialog, so the record still holds only the first one, as asserted next.
    for (const auto &c : afterChoice)
        EXPECT_EQ(Messages::startPlace(c.mode, c.given), c.expected) << c.given.toStdString();
    ASSERT_EQ(responder().fileDialogs().size(), 1);

    // A cancelled dialog changes nothing; a chosen folder is itself the place.
    responder().queueFileName({});
    // A cancelled save leaves chosen as the folder used last.
    Messages::saveFileName(nullptr, u"Экспорт"_s, callers.filePath(u"x.xml"_s), u"*.xml|*.xml"_s);
    EXPECT_EQ(Messages::startPlace(Mode::OpenFile, {}), chosen.path());
    const QString sub = callers.filePath(u"Картинки"_s);
    ASSERT_TRUE(QDir().mkpath(sub));
    // A folder picked in existingFolder becomes the place itself, not its parent.
    responder().queueFileName(sub);
    Messages::existingFolder(nullptr, u"Выбор папки"_s, {});
    EXPECT_EQ(Messages::startPlace(Mode::OpenFile, {}), sub);
    // The request the responder saw carried the resolved place.
    EXPECT_EQ(responder().fileDialogs().last().request.directory, chosen.path());

    // The folder used last is gone: the documents folder, and without it home.
    ASSERT_TRUE(QDir(sub).removeRecursively());
    // With sub gone the documents folder follows; with that gone too, home, and a SaveFile name is
    // joined to it.
    EXPECT_EQ(Messages::startPlace(Mode::OpenFile, {}), documents);
    ASSERT_TRUE(QDir(documents).removeRecursively());
    EXPECT_EQ(Messages::startPlace(Mode::SaveFile, u"a.txt"_s), QDir::home().filePath(u"a.txt"_s));
}

TEST(MessageService, FileSizesAreShownInRussian)
{
    // Under 1024 the count shows in bytes and picks the word's form: 1 takes one form, 3 and 1023
    // another, 0, 5 and 12 a third. Larger sizes divide by 1024 with a comma decimal: 3000 / 1024
    // = 2.9297 gives 2,93 КБ; 5.5 × 1024² bytes gives 5,5 МБ; exact multiples show no decimals.
    const std::pair<qint64, QString> cases[] = {
        {0, u"0 байт"_s},
        {1, u"1 байт"_s},
        {3, u"3 байта"_s},
        {5, u"5 байт"_s},
        {12, u"12 байт"_s},
        {1023, u"1023 байта"_s},
        {1024, u"1 КБ"_s},
        {3000, u"2,93 КБ"_s},
        {5 * 1024 * 1024 + 512 * 1024, u"5,5 МБ"_s},
        {qint64(3) * 1024 * 1024 * 1024, u"3 ГБ"_s},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(Messages::fileSizeText(bytes), text) << bytes;
}

// The real box and dialog are shown (no responder) and read while they are open.
class RealDialogs : public ::testing::Test
{
protected:
    // Without a responder the real box and dialog are shown.
    void SetUp() override { platform::Messages::setResponder(nullptr); }
    // The scripted responder is put back so later tests record again instead of opening windows.
    void TearDown() override { platform::Messages::setResponder(&responder()); }

    // Runs `look` on the modal window once it is shown, then closes it.
    template <typename W> void whenShown(std::function<void(W *)> look)
    {
        // The zero-delay timer fires once the modal window's event loop runs, so activeModalWidget
        // is the box just shown; rejecting it after look lets the show call return.
        QTimer::singleShot(0, [look] {
            auto *shown = qobject_cast<W *>(QApplication::activeModalWidget());
            EXPECT_NE(shown, nullptr);
            if (!shown)
                return;
            look(shown);
            shown->reject();
        });
    }
};

TEST_F(RealDialogs, MessageBoxButtonsAreRussianWithACyrillicOk)
{
    const struct
    {
        MessageKind kind;
        QStringList buttons;
    } cases[] = {
        {MessageKind::Error, {u"ОК"_s}},
        {MessageKind::YesNo, {u"Да"_s, u"Нет"_s}},
        {MessageKind::YesNoCancel, {u"Да"_s, u"Нет"_s, u"Отмена"_s}},
        {MessageKind::OkCancel, {u"ОК"_s, u"Отмена"_s}},
    };
    for (const auto &c : cases) {
        QStringList shown;
        whenShown<QMessageBox>([&shown](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons())
                shown.append(button->text());
        });
        Messages::show(nullptr, c.kind, u"Текст"_s, u"Заголовок"_s);
        // Both lists are sorted because only the set of button texts is compared, not their order
        // in the box.
        shown.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(shown.contains(u"OK"_s)); // Latin letters
    }
}

TEST_F(RealDialogs, TheFileDialogShowsRussianSizesAndUncutColumns)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"Товары.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3000 bytes, so the size column should read 2,93 КБ, the same as fileSizeText gives.
    file.write(QByteArray(3000, 'x'));
    file.close();

    QString place;
    QString size;
    QString date;
    QList<int> widths;
    QStringList widest;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        place = dialog->directory().absolutePath();
        auto *view = dialog->findChild<QTreeView *>(u"treeView"_s);
        ASSERT_NE(view, nullptr);
        // The folder is read in the background: wait for the file's row.
        QModelIndex row;
        // At most 200 waits of 10 ms, about two seconds, for the row of the file.
        for (int i = 0; i < 200 && !row.isValid(); ++i) {
            QTest::qWait(10);
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r) {
                if (view->model()->index(r, 0, root).data().toString() == u"Товары.txt"_s)
                    row = view->model()->index(r, 0, root);
            }
        }
        ASSERT_TRUE(row.isValid());
        size = row.siblingAtColumn(1).data().toString();
        date = row.siblingAtColumn(3).data().toString();
        const QFontMetrics metrics(view->font());
        // Columns 1 to 3 of the file system model are size, type and date; each header section
        // must be wider than its cell's text so that text is shown uncut.
        for (int column = 1; column < 4; ++column) {
            widths.append(view->header()->sectionSize(column));
            widest.append(row.siblingAtColumn(column).data().toString());
            EXPECT_GT(view->header()->sectionSize(column), metrics.horizontalAdvance(widest.last()))
                << widest.last().toStdString();
        }
    });
    Messages::openFileName(nullptr, u"Открыть"_s, dir.path(), u"*.txt|*.txt"_s);
    EXPECT_EQ(place, dir.path());
    EXPECT_EQ(size, u"2,93 КБ"_s);
    // The date column is expected in the dd.MM.yyyy hh:mm form.
    EXPECT_EQ(date, QFileInfo(file).lastModified().toString(u"dd.MM.yyyy hh:mm"_s));
}

TEST(MessageService, PipeFiltersBecomeQtFilters)
{
    // caption|patterns pairs become caption (patterns), with ; between patterns turned into
    // spaces, *.* into *, and pairs joined by ;;. A string with no pipe passes unchanged, and an
    // empty one stays empty.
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
    // The handler runs while the dialog is shown: it types a name, shows a message from the edit
    // and clicks OK, which ends the run.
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
    // The message shown from the edit takes the dialog's title as caption.
    EXPECT_EQ(responder().messages()[0].caption, u"Имя"_s);
}

TEST(MessageService, ModalRunsWithoutHandlerAreRejectedUnseen)
{
    NameDialog dialog;
    bool shown = false;
    QObject::connect(&dialog, &QDialog::finished, [&] { shown = true; });
    dialog.setResult(QDialog::Accepted); // a stale result from an earlier run must not leak
    // Without a handler the run is recorded as unhandled and Rejected, and finished is not
    // emitted.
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
        // 7 is an arbitrary result code; with WA_DeleteOnClose the dialog may already be deleted
        // when the handler returns, yet the run must still return 7.
        d->done(7);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // may delete it already
    });
    // The QPointer converts to the plain dialog pointer; it is null after the run, so the dialog
    // was deleted.
    EXPECT_EQ(Messages::runModal(dialog), 7);
    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(responder().modals().size(), 1);
    EXPECT_EQ(responder().modals()[0].result, 7);
}

// These two run in this order: the second sees nothing of the first.
TEST(MessageService, RecordsPileUpWithinOneTest)
{
    // The error and the queued, untaken Yes stay until the test ends, so scriptUsed is still
    // false.
    Messages::error(nullptr, u"Остаётся до конца теста"_s);
    responder().expectAnswer(Answer::Yes);
    EXPECT_EQ(responder().messages().size(), 1);
    EXPECT_FALSE(responder().scriptUsed());
}

TEST(MessageService, EachTestStartsWithAnEmptyRecordAndScript)
{
    // Nothing from the test before remains: the record is empty, the script holds nothing, so
    // askYesNo gets the declining answer instead of the Yes queued earlier.
    EXPECT_TRUE(responder().messages().isEmpty());
    EXPECT_TRUE(responder().scriptUsed());
    EXPECT_FALSE(Messages::askYesNo(nullptr, u"Продолжить?"_s));
}
