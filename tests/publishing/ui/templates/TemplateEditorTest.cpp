// The template editor against the stand-in storefront: the tree, pages, the
// byte-exact save, the questions, the notes and the kept layout.
#include "tests/publishing/ui/ServerWindowFixture.h"
#include "tests/support/FindChild.h"

#include "publishing/ui/templates/UnitTemplateEditor.h"

#include "core/base/ProgramIni.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::ScriptedReply;

namespace {

// Fixture for the template editor. It builds one editor over the menu's services when a test first
// asks for it. It also finds tree entries by path, opens them, puts files straight into the
// template folder and reads back the bytes of the last request.
class TemplateEditor : public publishingtest::ServerWindowFixture
{
protected:
    // The editor is destroyed before the base fixture's own teardown runs, so it never outlives
    // what the base releases.
    void TearDown() override
    {
        // Rejecting only a visible editor keeps the close-time questions out of tests that never
        // showed it.
        if (editor && editor->isVisible()) {
            // Pages left changed would ask; the default answer (No) lets them go.
            editor->reject();
        }
        editor.reset();
        ServerWindowFixture::TearDown();
    }

    // The editor is created on the first call and only shown again on later ones. A test that
    // queues its own tree reply must queue it before this first call, because the tree it checks
    // comes from that reply. To get a fresh editor a test resets the pointer first, as the layout
    // test does.
    publishing::TFTemplateEditor &open()
    {
        if (!editor)
            editor = std::make_unique<publishing::TFTemplateEditor>(nullptr, services(menu.get()));
        editor->show();
        return *editor;
    }

    // Walks every entry depth first and matches the path kept in column 0 under Qt::UserRole,
    // which is the path attribute of the tree reply, for example "/a/b.htm". Returns the first
    // match, or nullptr when no entry has that path.
    QTreeWidgetItem *item(const QString &path) const
    {
        for (QTreeWidgetItemIterator it(child<QTreeWidget>(editor.get(), "TVTempl")); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == path)
                return *it;
        return nullptr;
    }

    // Selects the tree entry and opens it, as a double click does.
    void openFile(const QString &path)
    {
        // A failed ASSERT here returns only from this helper, and the test goes on after the
        // logged failure.
        QTreeWidgetItem *node = item(path);
        ASSERT_NE(node, nullptr) << path.toStdString();
        // AGetFileExecute acts on the current tree entry, so the entry is made current first.
        child<QTreeWidget>(editor.get(), "TVTempl")->setCurrentItem(node);
        editor->AGetFileExecute();
    }

    // Puts a file into the stand-in's template folder as it stands.
    void putFile(const QString &path, const QByteArray &bytes)
    {
        core::channel::Request save = request(u"SAVE_TEMPL_FILE"_s);
        save.scriptPath = u"/admin/templ.php"_s;
        save.fields.values = path;
        save.fields.stringBytes = bytes;
        ASSERT_EQ(send(save).errorCode, QString());
    }

    QByteArray lastSaved() const
    {
        const auto requests = s_standIn->requests();
        return requests.isEmpty() ? QByteArray() : requests.last().someData.value_or(QByteArray());
    }

    std::unique_ptr<publishing::TFTemplateEditor> editor;
};

TEST_F(TemplateEditor, TheTreeFollowsTheLevels)
{
    // Levels give the nesting. Each level-1 entry goes under the level-0 folder before it, so "a"
    // gets b.htm and c.htm, and "d" stays empty.
    standIn().queue(
        ScriptedReply::raw("RETURN_VALUE\n<TREE><I level=\"0\" name=\"a\" path=\"/a\" type=\"dir\"/>"
                           "<I level=\"1\" name=\"b.htm\" path=\"/a/b.htm\" type=\"file\"/>"
                           "<I level=\"1\" name=\"c.htm\" path=\"/a/c.htm\" type=\"file\"/>"
                           "<I level=\"0\" name=\"d\" path=\"/d\" type=\"dir\"/></TREE>"));
    publishing::TFTemplateEditor &w = open();
    ASSERT_EQ(child<QTreeWidget>(&w, "TVTempl")->topLevelItemCount(), 2);
    EXPECT_EQ(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(0)->child(1)->text(0), u"c.htm"_s);
    EXPECT_EQ(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(1)->text(0), u"d"_s);
    EXPECT_EQ(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(1)->childCount(), 0);
    EXPECT_FALSE(child<QWidget>(&w, "PEditor")->isVisible()) << "no page open: no editor area";
    // With nothing selected, the note shown is the root index.htm.
    EXPECT_EQ(w.noteName(), std::optional<QString>(u"index.htm"_s));
    EXPECT_TRUE(child<QTextEdit>(&w, "RENotes")->toPlainText().contains(u"Шаблоны магазина"_s))
        << "the data folder's root note";

    // Making a folder current disables opening, and making a file current enables it again.
    child<QTreeWidget>(&w, "TVTempl")->setCurrentItem(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(0));
    EXPECT_FALSE(child<QAction>(&w, "AGetFile")->isEnabled()) << "a folder is not opened";
    child<QTreeWidget>(&w, "TVTempl")
        ->setCurrentItem(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(0)->child(0));
    EXPECT_TRUE(child<QAction>(&w, "AGetFile")->isEnabled());
}

TEST_F(TemplateEditor, PagesOpenOnceAndCloseKeepingTheirPaths)
{
    publishing::TFTemplateEditor &w = open();
    openFile(u"/catalog/goods.htm"_s);
    // Opening an open path again only brings its tab forward.
    openFile(u"/catalog/goods.htm"_s);
    EXPECT_EQ(commands().count(u"GET_TEMPL_FILE"_s), 1) << "the open page is shown again, nothing requested";
    openFile(u"/catalog/list.htm"_s);
    openFile(u"/css/style.css"_s);
    ASSERT_EQ(child<QTabWidget>(&w, "PCTempl")->count(), 3);
    EXPECT_TRUE(child<QWidget>(&w, "PEditor")->isVisible());
    EXPECT_EQ(child<QTabWidget>(&w, "PCTempl")->tabText(0), u"goods.htm"_s);
    EXPECT_EQ(w.pageEditor(0)->toPlainText(), u"<div class=\"goods\">{GOODS_NAME} {GOODS_PRICE}</div>"_s);

    // The status bar shows the full path of the current tab.
    child<QTabWidget>(&w, "PCTempl")->setCurrentIndex(1);
    EXPECT_EQ(child<QStatusBar>(&w, "SBTempl")->currentMessage(), u"/catalog/list.htm"_s);
    // The middle tab is closed. Its neighbour becomes current, and the note name is the path
    // without its leading slash: "/css/style.css" gives "css/style.css".
    w.ACloseFileExecute();
    EXPECT_EQ(w.pagePaths(), (QStringList{u"/catalog/goods.htm"_s, u"/css/style.css"_s}));
    EXPECT_EQ(child<QTabWidget>(&w, "PCTempl")->tabText(child<QTabWidget>(&w, "PCTempl")->currentIndex()),
              u"style.css"_s);
    EXPECT_EQ(child<QStatusBar>(&w, "SBTempl")->currentMessage(), u"/css/style.css"_s);
    EXPECT_EQ(w.noteName(), std::optional<QString>(u"css/style.css"_s));

    w.ACloseFileExecute();
    w.ACloseFileExecute();
    EXPECT_EQ(child<QTabWidget>(&w, "PCTempl")->count(), 0);
    EXPECT_FALSE(child<QWidget>(&w, "PEditor")->isVisible());
    EXPECT_FALSE(child<QAction>(&w, "ASaveFile")->isEnabled());
    EXPECT_EQ(w.noteName(), std::optional<QString>(u"index.htm"_s)) << "back to the root note";
    EXPECT_TRUE(responder().messages().isEmpty());
}

TEST_F(TemplateEditor, AFileGoesBackByteForByte)
{
    // These bytes and the UTF-8 bytes below are stored through putFile, so the editor gets them
    // exactly as written here.
    const QByteArray windows1251("<p>\xCF\xF0\xE8\xE2\xE5\xF2 \x98</p>");
    const QByteArray utf8("<p>\xD0\x98\xD0\xBC\xD1\x8F</p>");
    putFile(u"/raw1251.htm"_s, windows1251);
    putFile(u"/utf8.htm"_s, utf8);
    publishing::TFTemplateEditor &w = open();

    openFile(u"/raw1251.htm"_s);
    // The page is saved untouched, and the request must carry the original bytes unchanged.
    w.ASaveFileExecute();
    EXPECT_EQ(lastSaved(), windows1251) << "unchanged: the bytes it came with";
    // The path goes in the values field of the save request.
    EXPECT_EQ(valuesOf(u"SAVE_TEMPL_FILE"_s), QByteArray("/raw1251.htm"));

    openFile(u"/utf8.htm"_s);
    // The second page is shown decoded as UTF-8.
    EXPECT_EQ(w.pageEditor(1)->toPlainText(), u"<p>Имя</p>"_s);
    w.pageEditor(1)->moveCursor(QTextCursor::End);
    w.pageEditor(1)->insertPlainText(u"Ж"_s);
    // A changed page gets " *" after its tab title.
    EXPECT_EQ(child<QTabWidget>(&w, "PCTempl")->tabText(1), u"utf8.htm *"_s);
    w.pageEditor(1)->insertPlainText(u"Ж"_s);
    EXPECT_EQ(child<QTabWidget>(&w, "PCTempl")->tabText(1), u"utf8.htm *"_s) << "the mark is added once";
    // Ctrl+S in the page editor saves the current page.
    QTest::keyClick(w.pageEditor(1), Qt::Key_S, Qt::ControlModifier);
    // The two inserted letters come back appended in UTF-8, after the original bytes.
    EXPECT_EQ(lastSaved(), utf8 + "\xD0\x96\xD0\x96") << "edited text keeps the file's encoding";
    // A successful save takes the mark off.
    EXPECT_EQ(child<QTabWidget>(&w, "PCTempl")->tabText(1), u"utf8.htm"_s);

    // The first page is single-byte. One inserted letter must come back as one byte appended after
    // the original bytes.
    child<QTabWidget>(&w, "PCTempl")->setCurrentIndex(0);
    w.pageEditor(0)->moveCursor(QTextCursor::End);
    w.pageEditor(0)->insertPlainText(u"Ж"_s);
    w.ASaveFileExecute();
    EXPECT_EQ(lastSaved(), windows1251 + "\xC6") << "the unassigned byte survives editing";
}

TEST_F(TemplateEditor, ClosingAChangedPageAsksAndAFailedSaveKeepsIt)
{
    publishing::TFTemplateEditor &w = open();
    openFile(u"/index.htm"_s);
    // The page is changed so that closing it asks.
    QTest::keyClicks(w.pageEditor(0), u"x"_s);

    // The save question is answered Yes. The queued PHP_ERROR reply makes that save fail, so the
    // error message follows the question.
    responder().expectAnswer(platform::Answer::Yes);
    standIn().queue(ScriptedReply::raw("PHP_ERROR read-only"));
    // Ctrl+Q closes the current page.
    QTest::keyClick(w.pageEditor(0), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(responder().messageTexts(), (QStringList{u"Сохранить изменения в шаблоне /index.htm?"_s,
                                                       u"Ошибка при выполнении скрипта: read-only"_s}));
    EXPECT_EQ(responder().messages().value(0).caption, u"Редактор шаблонов магазина"_s);
    EXPECT_EQ(child<QTabWidget>(&w, "PCTempl")->count(), 1) << "the text is not lost when its save failed";

    // Closing the window closes the page with its question; No lets it go.
    responder().reset();
    responder().expectAnswer(platform::Answer::No);
    // Escape closes the window, which asks about each changed page. Answering No drops the page
    // without a second save, which is why only one save request is counted.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Сохранить изменения в шаблоне /index.htm?"_s});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(child<QTabWidget>(&w, "PCTempl")->count(), 0);
    EXPECT_EQ(commands().count(u"SAVE_TEMPL_FILE"_s), 1);
}

TEST_F(TemplateEditor, NotesComeFromTheirOwnFolderOnly)
{
    // Notes live under TemplHelp in the user folder. A folder's note is its index.htm there, so
    // "/catalog" maps to "catalog/index.htm".
    QDir(platform::Paths::userDir()).mkpath(u"TemplHelp/catalog"_s);
    QFile note(platform::Paths::userDir() + u"/TemplHelp/catalog/index.htm"_s);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("<p>Папка каталога</p>");
    note.close();
    // The second entry's path "../x" would reach out of TemplHelp into the user folder itself.
    standIn().queue(ScriptedReply::raw(
        "RETURN_VALUE\n<TREE><I level=\"0\" name=\"catalog\" path=\"/catalog\" type=\"dir\"/>"
        "<I level=\"0\" name=\"x\" path=\"../x\" type=\"dir\"/></TREE>"));
    publishing::TFTemplateEditor &w = open();

    child<QTreeWidget>(&w, "TVTempl")->setCurrentItem(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(0));
    EXPECT_EQ(w.noteName(), std::optional<QString>(u"catalog/index.htm"_s));
    EXPECT_EQ(child<QTextEdit>(&w, "RENotes")->toPlainText(), u"Папка каталога"_s);

    child<QTreeWidget>(&w, "TVTempl")->setCurrentItem(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(1));
    // A path that leaves the notes folder gets no note name.
    EXPECT_EQ(w.noteName(), std::nullopt);
    EXPECT_EQ(child<QTextEdit>(&w, "RENotes")->toPlainText(), u"../x"_s)
        << "a path outside the notes shows as the path";

    // Editing is behind Ctrl+Shift+F10; a path outside the notes is never written.
    EXPECT_TRUE(child<QTextEdit>(&w, "RENotes")->isReadOnly());
    // The shortcut is delivered only to an active window, so the test waits for activation first.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(child<QTreeWidget>(&w, "TVTempl"), Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(child<QTextEdit>(&w, "RENotes")->isReadOnly());
    EXPECT_TRUE(child<QToolBar>(&w, "TBNotes")->isVisible());
    QTest::keyClicks(child<QTextEdit>(&w, "RENotes"), u"evil"_s);
    // Saving with an escaping path must create neither userDir/x nor userDir/x/index.htm, which is
    // where "../x" from TemplHelp would point.
    w.SaveNote();
    EXPECT_FALSE(QFile::exists(platform::Paths::userDir() + u"/x"_s));
    EXPECT_FALSE(QFile::exists(platform::Paths::userDir() + u"/x/index.htm"_s));

    // A changed note is offered for saving before another one is shown.
    child<QTreeWidget>(&w, "TVTempl")->setCurrentItem(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(0));
    child<QTextEdit>(&w, "RENotes")->moveCursor(QTextCursor::End);
    child<QTextEdit>(&w, "RENotes")->insertPlainText(u" и еще"_s);
    responder().expectAnswer(platform::Answer::Yes);
    // Moving to another entry with the note changed asks first, and Yes writes the note file.
    child<QTreeWidget>(&w, "TVTempl")->setCurrentItem(child<QTreeWidget>(&w, "TVTempl")->topLevelItem(1));
    EXPECT_EQ(responder().messageTexts().value(0), u"Сохранить изменения?"_s);
    EXPECT_EQ(responder().messages().value(0).caption, u"Внимание"_s);
    // The same QFile object, closed after writing, is reopened to read what the editor saved.
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(note.readAll()).contains(u"Папка каталога и еще"_s));
    // A second Ctrl+Shift+F10 turns editing off and hides the notes toolbar.
    QTest::keyClick(child<QTextEdit>(&w, "RENotes"), Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(child<QTextEdit>(&w, "RENotes")->isReadOnly());
    EXPECT_FALSE(child<QToolBar>(&w, "TBNotes")->isVisible());
}

TEST_F(TemplateEditor, TheLayoutIsKeptForTheNextRun)
{
    publishing::TFTemplateEditor &w = open();
    openFile(u"/index.htm"_s);
    // The window size is stored with the splitters and comes back on the next run.
    w.resize(900, 600);
    child<QSplitter>(&w, "SplitterTree")->setSizes({300, 580});
    child<QSplitter>(&w, "SplitterEditor")->setSizes({250, 250});
    // The sizes are read back because a splitter can adjust the requested values to fit, and the
    // stored figures are the real ones.
    const int tree = child<QSplitter>(&w, "SplitterTree")->sizes().value(0);
    const int height = child<QSplitter>(&w, "SplitterEditor")->sizes().value(0);
    // Closing writes TreeWidth and EditorHeight to the program ini under the TFTemplateEditor
    // section.
    w.reject();
    EXPECT_EQ(core::ReadProgramIni(u"TFTemplateEditor"_s, u"TreeWidth"_s), QString::number(tree));
    EXPECT_EQ(core::ReadProgramIni(u"TFTemplateEditor"_s, u"EditorHeight"_s), QString::number(height));

    // Resetting forces open() to build a new editor, which reads the stored layout.
    editor.reset();
    publishing::TFTemplateEditor &again = open();
    EXPECT_EQ(again.size(), QSize(900, 600));
    EXPECT_EQ(child<QSplitter>(&again, "SplitterTree")->sizes().value(0), tree);
}

} // namespace
