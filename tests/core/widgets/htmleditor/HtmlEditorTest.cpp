// The HTML editor dialog on a real shop, driven offscreen as the user would.
#include "core/htmltext/Pictures.h"
#include "core/widgets/UnitTopicSelect.h"
#include "core/widgets/htmleditor/HtmlButton.h"
#include "core/widgets/htmleditor/HtmlEditorPane.h"
#include "core/widgets/htmleditor/LinkAddressDialog.h"
#include "core/widgets/htmleditor/UnitEditor.h"
#include "core/widgets/htmleditor/UnitHTMLView.h"
#include "core/widgets/htmleditor/UnitPropImage.h"
#include "platform/ui/HtmlEditArea.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable texts in failure output (found by argument-dependent lookup).
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
using core::htmleditor::HtmlEditorPane;
using platform::Answer;
using platform::HtmlEditArea;
using testsupport::child;
using testsupport::responder;
using testsupport::writeFile;

namespace {

QByteArray pictureBytes(const char *format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Runs a script of the test in the area's isolated world.
QVariant runScript(HtmlEditArea *area, const QString &script)
{
    // The answer may come after the wait gave up: it then lands in the shared
    // state, never in this finished call's frame.
    struct Answer
    {
        QVariant value;
        bool done = false;
        QEventLoop *loop = nullptr;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    area->findChild<QWebEngineView *>()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                                               [answer](const QVariant &value) {
                                                                   answer->value = value;
                                                                   answer->done = true;
                                                                   if (answer->loop)
                                                                       answer->loop->quit();
                                                               });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!answer->done)
        loop.exec();
    answer->loop = nullptr;
    EXPECT_TRUE(answer->done) << script.toStdString();
    return answer->value;
}

// Selects the contents of the first element matching `selector`, or puts the
// caret inside its first text.
void select(HtmlEditArea *area, const QString &selector)
{
    runScript(area,
              u"(function(){var r=document.createRange();r.selectNodeContents(document.querySelector('%1'));"
              "var s=document.getSelection();s.removeAllRanges();s.addRange(r);})()"_s.arg(selector));
}
void caretIn(HtmlEditArea *area, const QString &selector)
{
    runScript(
        area,
        u"(function(){var r=document.createRange();r.setStart(document.querySelector('%1').firstChild,1);"
        "r.collapse(true);var s=document.getSelection();s.removeAllRanges();s.addRange(r);})()"_s.arg(
            selector));
}

// Lets events through until `done` holds (the display-changed reports travel
// through the page); false when it never did.
bool waitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 200 && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// The suite's kept windows, as a program keeps them: made on first use for a
// widget that plays the main window, and gone with it before the application
// (the editor's web page is made once for the whole suite).
class SuiteKeptWindows : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_mainWindow = new QWidget;
        m_kept = new platform::KeptWindows(m_mainWindow);
    }
    void TearDown() override { delete m_mainWindow; }
    platform::KeptWindows &kept() { return *m_kept; }

private:
    QWidget *m_mainWindow = nullptr;
    platform::KeptWindows *m_kept = nullptr;
};
auto *const kSuiteKept =
    static_cast<SuiteKeptWindows *>(::testing::AddGlobalTestEnvironment(new SuiteKeptWindows));

platform::KeptWindows &keptWindows()
{
    return kSuiteKept->kept();
}

struct CountingGoodsPicker
{
    qint64 answer = 0;
    int calls = 0;
    core::GoodsPicker picker()
    {
        return [this](QWidget *) {
            ++calls;
            return answer;
        };
    }
};

class HtmlEditorTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        shop = newShop();
        db = open(shop);
        files = core::htmltext::filesFolder(shop);
        writeFile(files + u"/descr_img7.jpg"_s, pictureBytes("JPG"));
        writeFile(shop + u"/HTMLStyle.css"_s,
                  ".title { color: #800000; }\nP.note { color: red; }\n.price { }\n");
        outside = testsupport::freshDir(u"outside"_s);
        editor = core::TFEditor::kept(keptWindows());
        openShop = core::OpenShop{.folder = shop, .database = db};
    }
    void TearDown() override
    {
        openShop = {};
        editor->setShop({});
        core::TFTopicSelect::kept(keptWindows())->setDatabase({});
        db = {};
        dbtest::ShopDbTest::TearDown();
    }

    // What the next edit() works on: the shop and the goods picker (none: the
    // goods links are off).
    core::OpenShop openShop;
    core::GoodsPicker pickGoods;

    HtmlEditorPane *pane() const { return child<HtmlEditorPane>(editor, "Pane"); }
    HtmlEditArea *area() const { return child<HtmlEditArea>(editor, "DHTMLSD"); }

    // A selection made as the user would, with the buttons brought up to date
    // at once (the page reports it a moment later).
    void selectIn(const QString &selector)
    {
        select(area(), selector);
        pane()->refreshState();
    }
    void caretAt(const QString &selector)
    {
        caretIn(area(), selector);
        pane()->refreshState();
    }
    void selectRange(const QString &script)
    {
        runScript(area(), script);
        pane()->refreshState();
    }

    // Runs the editor on `text` with `work` done inside it; the result of Edit.
    bool edit(QString &text, const std::function<void()> &work, bool absoluteLinks = false)
    {
        responder().onModal([&](QDialog *) { work(); });
        return core::TFEditor::Edit(keptWindows(), openShop, pickGoods, text, absoluteLinks);
    }

    void setCounter(int value)
    {
        ASSERT_TRUE(dbtest::exec(db,
                                 u"UPDATE \"values\" SET key_value = ? WHERE key_name = 'descr_img_num'"_s,
                                 {QString::number(value)}));
    }
    int counter()
    {
        return dbtest::scalar(db, u"SELECT key_value FROM \"values\" WHERE key_name = 'descr_img_num'"_s)
            .toInt();
    }

    QString shop, files, outside;
    QSqlDatabase db;
    core::TFEditor *editor = nullptr;
};

// A stored text comes back as it was: the shop's picture shows from "Files"
// while editing and is stored as "files/..." again; a web picture, a missing
// one, a class span, a script and an event handler stay, and nothing ran.
TEST_F(HtmlEditorTest, StoredTextComesBackUnchangedAndNothingInItRuns)
{
    const QString stored =
        u"<p>Цена <span class=\"title\">со скидкой</span></p>"
        "<img border=\"0\" src=\"files/descr_img7.jpg\"><img src=\"http://127.0.0.1:9/w.jpg\">"
        "<img src=\"files/missing.jpg\">"
        "<script>document.body.setAttribute('data-ran','script')</script>"
        "<img src=\"x.png\" onerror=\"document.body.setAttribute('data-ran','onerror')\">"_s;
    QString text = stored;
    QStringList whileEditing;
    bool ran = true;
    ASSERT_TRUE(edit(text, [&] {
        whileEditing = area()->pictureAddresses();
        // Every picture loaded or failed, so an onerror would have run by now.
        EXPECT_TRUE(waitFor([&] {
            return runScript(area(),
                             u"Array.prototype.every.call(document.images,function(i){return i.complete;})"_s)
                .toBool();
        }));
        ran = runScript(area(), u"document.body.hasAttribute('data-ran')"_s).toBool();
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, stored);
    EXPECT_FALSE(ran);
    ASSERT_EQ(whileEditing.size(), 4);
    EXPECT_EQ(QUrl(whileEditing[0]).toLocalFile(), files + u"/descr_img7.jpg"_s);
    EXPECT_EQ(whileEditing.mid(1),
              (QStringList{u"http://127.0.0.1:9/w.jpg"_s, u"files/missing.jpg"_s, u"x.png"_s}));
}

TEST_F(HtmlEditorTest, EmptyTextsAreStoredAsTheEmptyText)
{
    QString text;
    ASSERT_TRUE(edit(text, [&] { child<QPushButton>(editor, "BOk")->click(); }));
    EXPECT_EQ(text, QString());

    // A text the user reduced to one empty paragraph.
    text = u"<p>old</p>"_s;
    ASSERT_TRUE(edit(text, [&] {
        area()->setBodyHtml(u"<p>&nbsp;<br></p>"_s);
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, QString());

    // Cancel leaves the caller's text and reports no acceptance.
    text = u"<p>kept</p>"_s;
    EXPECT_FALSE(edit(text, [&] {
        area()->setBodyHtml(u"<p>changed</p>"_s);
        child<QPushButton>(editor, "BClose")->click();
    }));
    EXPECT_EQ(text, u"<p>kept</p>"_s);
}

// The button beside a memo edits the memo's text in the program's kept
// editor: "Готово" puts the edited text back, "Отмена" leaves it.
TEST_F(HtmlEditorTest, TheMemosButtonEditsItsTextInTheKeptEditor)
{
    QWidget window;
    auto *memo = new QPlainTextEdit(u"<p>old</p>"_s, &window);
    QToolButton *button = core::htmleditor::makeHtmlButton(keptWindows(), memo, &window, [this] {
        return core::htmleditor::HtmlEditSource{openShop, {}};
    });
    responder().onModal([&](QDialog *shown) {
        EXPECT_EQ(shown, editor);
        area()->setBodyHtml(u"<p>new</p>"_s);
        child<QPushButton>(editor, "BOk")->click();
    });
    button->click();
    EXPECT_EQ(memo->toPlainText(), u"<p>new</p>"_s);

    responder().onModal([&](QDialog *) {
        area()->setBodyHtml(u"<p>changed</p>"_s);
        child<QPushButton>(editor, "BClose")->click();
    });
    button->click();
    EXPECT_EQ(memo->toPlainText(), u"<p>new</p>"_s);
}

// The inserted picture is copied in under the next counter value with its own
// extension; the copy and the counter stay when the dialog is cancelled. A file
// that is no picture is refused and takes no counter value.
TEST_F(HtmlEditorTest, InsertedPictureIsCopiedUnderTheCounterAndStaysAfterCancel)
{
    writeFile(outside + u"/Photo.JPG"_s, pictureBytes("JPG"));
    writeFile(outside + u"/notes.jpg"_s, "just text");
    setCounter(41);

    QString text = u"<p>a</p>"_s;
    responder().queueFileName(outside + u"/Photo.JPG"_s);
    ASSERT_TRUE(edit(text, [&] {
        caretAt(u"p"_s);
        child<QAction>(pane(), "SetImage")->trigger();
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, u"<p>a<img border=\"0\" src=\"files/descr_img42.JPG\"></p>"_s);
    EXPECT_EQ(testsupport::readFile(files + u"/descr_img42.JPG"_s), pictureBytes("JPG"));
    EXPECT_TRUE(responder().fileDialogs().last().request.filter.startsWith(
        u"Все рисунки (*.jpg;*.jpeg;*.gif;*.png)|*.jpg;*"_s))
        << responder().fileDialogs().last().request.filter.toStdString();

    text = u"<p>b</p>"_s;
    responder().queueFileName(outside + u"/Photo.JPG"_s);
    responder().queueFileName(outside + u"/notes.jpg"_s);
    EXPECT_FALSE(edit(text, [&] {
        child<QAction>(pane(), "SetImage")->trigger();
        child<QAction>(pane(), "SetImage")->trigger();
        EXPECT_EQ(area()->pictureAddresses().size(), 1);
        child<QPushButton>(editor, "BClose")->click();
    }));
    EXPECT_EQ(text, u"<p>b</p>"_s);
    EXPECT_TRUE(QFileInfo::exists(files + u"/descr_img43.JPG"_s));
    EXPECT_EQ(counter(), 43);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_TRUE(responder().messages()[0].text.contains(u"notes.jpg"_s));
    // The picture dialog started in the folder of the picture chosen before.
    EXPECT_EQ(responder().fileDialogs().last().request.directory, outside);
}

// A local picture from outside "Files" (pasted, or typed in the source) is
// copied in when the text is saved, so the stored address has a file behind
// it; a copy that fails is reported and the picture keeps its address.
TEST_F(HtmlEditorTest, SavingCopiesInALocalPictureFromOutsideFiles)
{
    writeFile(outside + u"/pic.png"_s, pictureBytes("PNG"));
    const QString local = QUrl::fromLocalFile(outside + u"/pic.png"_s).toString(QUrl::FullyEncoded);
    setCounter(5);
    QString text;
    ASSERT_TRUE(edit(text, [&] {
        area()->setBodyHtml(u"<p><img src=\"%1\"></p>"_s.arg(local));
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, u"<p><img src=\"files/descr_img6.png\"></p>"_s);
    EXPECT_EQ(testsupport::readFile(files + u"/descr_img6.png"_s), pictureBytes("PNG"));

    // "Files" is no folder here, so the copy cannot be made.
    ASSERT_TRUE(QDir(files).removeRecursively());
    writeFile(files, "not a folder");
    ASSERT_TRUE(edit(text, [&] {
        area()->setBodyHtml(u"<p><img src=\"%1\"></p>"_s.arg(local));
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, u"<p><img src=\"%1\"></p>"_s.arg(local));
    ASSERT_EQ(responder().messages().size(), 1) << responder().describe().toStdString();
    EXPECT_TRUE(responder().messages()[0].text.startsWith(u"Не удалось скопировать рисунок"_s));
}

// The toggles show the state of the text under the caret, and a click applies
// the command and shows its new state.
TEST_F(HtmlEditorTest, BoldTextPressesTBBold)
{
    QString text = u"<p>plain <b>bold</b></p>"_s;
    edit(text, [&] {
        QToolButton *bold = pane()->findChild<QToolButton *>(u"TBBold"_s);
        ASSERT_NE(bold, nullptr);
        select(area(), u"b"_s);
        EXPECT_TRUE(waitFor([&] { return bold->isChecked(); }));
        caretIn(area(), u"p"_s);
        EXPECT_TRUE(waitFor([&] { return !bold->isChecked(); }));
        EXPECT_TRUE(bold->isEnabled());

        runScript(area(),
                  u"(function(){var r=document.createRange();var t=document.querySelector('p').firstChild;"
                  "r.setStart(t,0);r.setEnd(t,5);var s=document.getSelection();s.removeAllRanges();"
                  "s.addRange(r);})()"_s);
        bold->click();
        EXPECT_TRUE(bold->isChecked());
        EXPECT_EQ(area()->bodyHtml(), u"<p><b>plain</b> <b>bold</b></p>"_s);
    });
}

// The font box shows the whole font list of the text under the caret, from
// its first letter.
TEST_F(HtmlEditorTest, TheFontBoxShowsTheFontListFromItsStart)
{
    QString text = u"<p><font face=\"Verdana, Arial, sans-serif\">текст</font></p>"_s;
    edit(text, [&] {
        auto *font = pane()->findChild<QComboBox *>(u"CBFont"_s);
        ASSERT_NE(font, nullptr);
        caretIn(area(), u"font"_s);
        ASSERT_TRUE(waitFor([&] { return font->currentText().startsWith(u"Verdana"_s); }))
            << font->currentText().toStdString();
        const QLineEdit *line = font->lineEdit();
        EXPECT_EQ(line->cursorPosition(), 0);
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
    });
}

// The style list holds the class selectors of the shop's sheet; a style wraps
// the selection in a span of its class, and unsetting it from bold text inside
// the span removes the span and keeps the bold.
TEST_F(HtmlEditorTest, StylesAreSetAndUnsetKeepingTheBold)
{
    QString text = u"<p>one <span class=\"title\"><b>two</b></span> three</p>"_s;
    edit(text, [&] {
        QStringList styles;
        for (int i = 0; i < child<QComboBox>(pane(), "CBStyle")->count(); ++i)
            styles.append(child<QComboBox>(pane(), "CBStyle")->itemText(i));
        EXPECT_EQ(styles, (QStringList{u".title"_s, u".price"_s}));

        caretAt(u"b"_s);
        child<QAction>(pane(), "AUnsetStyle")->trigger();
        EXPECT_EQ(area()->bodyHtml(), u"<p>one <b>two</b> three</p>"_s);

        // No selection: setting a style does nothing.
        child<QComboBox>(pane(), "CBStyle")->setCurrentIndex(1);
        child<QAction>(pane(), "ASetStyle")->trigger();
        EXPECT_EQ(area()->bodyHtml(), u"<p>one <b>two</b> three</p>"_s);
        selectIn(u"b"_s);
        child<QAction>(pane(), "ASetStyle")->trigger();
        EXPECT_EQ(area()->bodyHtml(), u"<p>one <b><span class=\"price\">two</span></b> three</p>"_s);
    });
}

// Links are made only over selected text that is no link yet, and only when a
// picker gives an id; the address follows the row of the chosen section or goods.
TEST_F(HtmlEditorTest, LinksNeedSelectedTextAndAChosenRow)
{
    ASSERT_TRUE(dbtest::exec(db, u"DELETE FROM topic"_s));
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO topic (id, name, tlevel, absindex, istype, active, seo_psu) "
                                 u"VALUES (12, 'Столы', 0, 1, 0, 1, 'tables')"_s));
    ASSERT_TRUE(dbtest::exec(
        db, u"INSERT INTO store (id, name, xpos, ypos, w, h) VALUES (15, 'Стол', 10, 20, 500, 400)"_s));
    const QString start = u"<p>see <a href=\"./x\">old</a> and <i>new</i> and <u>more</u></p>"_s;
    QString text = start;
    CountingGoodsPicker goods;

    edit(text, [&] {
        // No goods picker given: the goods links stay disabled.
        selectIn(u"i"_s);
        pane()->refreshState();
        EXPECT_TRUE(child<QAction>(pane(), "SetLinkTopic")->isEnabled());
        EXPECT_FALSE(child<QAction>(pane(), "SetLinkGoods")->isEnabled());
        pane()->setGoodsPicker(goods.picker());

        // The caret inside a link: no picker opens, nothing changes.
        caretAt(u"a"_s);
        pane()->refreshState();
        EXPECT_TRUE(child<QToolButton>(pane(), "TBLink")->isChecked());
        child<QAction>(pane(), "SetLinkGoods")->trigger();
        child<QAction>(pane(), "SetLinkTopic")->trigger();
        EXPECT_EQ(goods.calls, 0);
        EXPECT_EQ(responder().modals().size(), 1) << "only the editor itself";

        // Pickers cancelled: nothing changes.
        selectIn(u"i"_s);
        child<QAction>(pane(), "SetLinkGoods")->trigger();
        EXPECT_EQ(goods.calls, 1);
        responder().onModal([](QDialog *dialog) { dialog->reject(); });
        child<QAction>(pane(), "SetLinkTopic")->trigger();
        EXPECT_EQ(area()->bodyHtml(), start);

        // Chosen: goods, its description window and a section.
        goods.answer = 15;
        child<QAction>(pane(), "SetLinkGoods")->trigger();
        selectIn(u"u"_s);
        child<QAction>(pane(), "SetLinkGoodsDescr")->trigger();
        caretAt(u"p"_s);
        selectIn(u"a"_s); // over a link: refused before any picker
        child<QAction>(pane(), "SetLinkGoods")->trigger();
        EXPECT_EQ(goods.calls, 3);
        selectRange(u"(function(){var r=document.createRange();var t=document.querySelector('p').firstChild;"
                    "r.setStart(t,0);r.setEnd(t,3);var s=document.getSelection();s.removeAllRanges();"
                    "s.addRange(r);})()"_s);
        responder().onModal([](QDialog *dialog) {
            auto *sections = child<QTreeWidget>(dialog, "TVTopic");
            sections->setCurrentItem(sections->topLevelItem(0));
            child<QPushButton>(dialog, "BOk")->click();
        });
        child<QAction>(pane(), "SetLinkTopic")->trigger();
        EXPECT_EQ(area()->bodyHtml(),
                  u"<p><a href=\"./dir_tables.htm\">see</a> <a href=\"./x\">old</a> and "
                  "<i><a href=\"./goods.php?id=15\">new</a></i> and "
                  "<u><a href=\"javascript: ShowApendix(15, 10, 20, 500, 400)\">more</a></u></p>"_s);
        child<QPushButton>(editor, "BClose")->click();
    });
}

// A link typed by hand: the small dialog starts from "http://"; cancelled, or
// with no text selected, nothing changes.
TEST_F(HtmlEditorTest, SetLinkAsksForTheAddress)
{
    QString text = u"<p><i>x</i> <u>y</u></p>"_s;
    QString caption, offered;
    ASSERT_TRUE(edit(text, [&] {
        selectIn(u"i"_s);
        responder().onModal([&](QDialog *dialog) {
            caption = dialog->windowTitle();
            offered = child<QLineEdit>(dialog, "EAddress")->text();
            child<QLineEdit>(dialog, "EAddress")->setText(u"http://a.example/?q=1&r=\"2\""_s);
            child<QPushButton>(dialog, "BOk")->click();
        });
        child<QAction>(pane(), "SetLink")->trigger();
        selectIn(u"u"_s);
        responder().onModal([](QDialog *dialog) { dialog->reject(); });
        child<QAction>(pane(), "SetLink")->trigger();
        caretAt(u"u"_s);
        child<QAction>(pane(), "SetLink")->trigger(); // a caret only: not asked
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(caption, u"Ссылка"_s);
    EXPECT_EQ(offered, u"http://"_s);
    EXPECT_EQ(text, u"<p><i><a href=\"http://a.example/?q=1&amp;r=&quot;2&quot;\">x</a></i> <u>y</u></p>"_s);
    EXPECT_EQ(responder().modals().size(), 3) << responder().describe().toStdString();
}

// With AbsoluteLinks the links begin with the shop's stored address; the flag
// holds for one showing and is false again once the dialog closed.
TEST_F(HtmlEditorTest, AbsoluteLinksHoldForOneShowing)
{
    writeFile(shop + u"/Shop.ini"_s, "[Connect]\nShopUrl=http://shop.example\n");
    ASSERT_TRUE(dbtest::exec(db, u"INSERT INTO store (id, name, seo_psu) VALUES (16, 'Стул', 'chair')"_s));
    CountingGoodsPicker goods;
    goods.answer = 16;
    pickGoods = goods.picker();

    QString text = u"<p><i>a</i> <u>b</u></p>"_s;
    ASSERT_TRUE(edit(
        text,
        [&] {
            EXPECT_TRUE(pane()->absoluteLinks());
            selectIn(u"i"_s);
            child<QAction>(pane(), "SetLinkGoods")->trigger();
            selectIn(u"u"_s);
            child<QAction>(pane(), "SetLinkGoodsDescr")->trigger();
            child<QPushButton>(editor, "BOk")->click();
        },
        true));
    EXPECT_EQ(text, u"<p><i><a href=\"http://shop.example/goods_chair.htm\">a</a></i> "
                    "<u><a href=\"http://shop.example/descr.php?id=16\">b</a></u></p>"_s);
    EXPECT_FALSE(pane()->absoluteLinks()) << "back to relative links once closed";

    text = u"<p><i>a</i></p>"_s;
    ASSERT_TRUE(edit(text, [&] {
        EXPECT_FALSE(pane()->absoluteLinks());
        selectIn(u"i"_s);
        child<QAction>(pane(), "SetLinkGoods")->trigger();
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, u"<p><i><a href=\"./goods_chair.htm\">a</a></i></p>"_s);
}

// Import: the question before the current text is lost, the text decoded,
// two pictures beside it copied in under two counter values, and the web
// picture and one leading out of the folder left alone.
TEST_F(HtmlEditorTest, ImportCopiesOnlyThePicturesBesideTheFile)
{
    const QString folder = outside + u"/import"_s;
    writeFile(folder + u"/a.jpg"_s, pictureBytes("JPG"));
    writeFile(folder + u"/img/b.png"_s, pictureBytes("PNG"));
    writeFile(outside + u"/secret.png"_s, pictureBytes("PNG"));
    writeFile(folder + u"/page.htm"_s,
              "<html><body><p>\xd0\xa6\xd0\xb5\xd0\xbd\xd0\xb0</p><img src=\"a.jpg\">"
              "<img src=\"img\\b.png\"><img src=\"http://127.0.0.1:9/w.jpg\">"
              "<img src=\"../secret.png\"></body></html>");
    setCounter(3);
    QString text = u"<p>old</p>"_s;
    responder().expectAnswer(Answer::Yes);
    responder().queueFileName(folder + u"/page.htm"_s);
    ASSERT_TRUE(edit(text, [&] {
        child<QAction>(pane(), "ImportHTML")->trigger();
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, u"<p>Цена</p><img src=\"files/descr_img4.jpg\"><img src=\"files/descr_img5.png\">"
                    "<img src=\"http://127.0.0.1:9/w.jpg\"><img src=\"../secret.png\">"_s);
    EXPECT_EQ(counter(), 5);
    ASSERT_FALSE(responder().messages().isEmpty());
    EXPECT_EQ(responder().messages()[0].text, u"Внимание! Текущий текст будет уничтожен! Продолжить?"_s);
    EXPECT_EQ(responder().messages()[0].caption, u"HTML-редактор"_s);
}

// A local file that an imported (or stored) text names, and that the import
// refused, is never copied into "Files" by a later save: only what the user
// inserts while editing is.
TEST_F(HtmlEditorTest, SavingNeverCopiesInAPictureTheImportRefused)
{
    writeFile(outside + u"/secret.png"_s, pictureBytes("PNG"));
    const QString secret = QUrl::fromLocalFile(outside + u"/secret.png"_s).toString(QUrl::FullyEncoded);
    const QString folder = outside + u"/import2"_s;
    writeFile(folder + u"/page.htm"_s, "<html><body><img src=\"" + secret.toUtf8() + "\"></body></html>");
    setCounter(3);
    const QStringList before = QDir(files).entryList(QDir::Files);
    QString text;
    responder().queueFileName(folder + u"/page.htm"_s);
    ASSERT_TRUE(edit(text, [&] {
        child<QAction>(pane(), "ImportHTML")->trigger();
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, u"<img src=\"%1\">"_s.arg(secret));
    EXPECT_EQ(counter(), 3);
    EXPECT_EQ(QDir(files).entryList(QDir::Files), before);

    // Saved again from the stored text: still not copied in.
    ASSERT_TRUE(edit(text, [&] { child<QPushButton>(editor, "BOk")->click(); }));
    EXPECT_EQ(text, u"<img src=\"%1\">"_s.arg(secret));
    EXPECT_EQ(counter(), 3);
}

// A file too large for the editing area is refused with a message; the text
// stays as it was.
TEST_F(HtmlEditorTest, AnHtmlFileTooLargeForTheEditorIsRefused)
{
    const QString big = outside + u"/big.htm"_s;
    writeFile(big, "<html><body>" + QByteArray(9 * 1024 * 1024, 'x') + "</body></html>");
    QString text = u"<p>old</p>"_s;
    responder().expectAnswer(Answer::Yes);
    responder().queueFileName(big);
    ASSERT_TRUE(edit(text, [&] {
        child<QAction>(pane(), "ImportHTML")->trigger();
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(text, u"<p>old</p>"_s);
    ASSERT_EQ(responder().messages().size(), 2) << responder().describe().toStdString();
    EXPECT_TRUE(responder().messages()[1].text.contains(u"слишком велик"_s));
}

// Picture properties: read from the selected picture (a border that is not a
// number counts as 0, an align not in the list as "По умолчанию") and written back.
TEST_F(HtmlEditorTest, PicturePropertiesAreReadAndWrittenBack)
{
    QString text =
        u"<p>a <img src=\"files/descr_img7.jpg\" border=\"x\" width=\"6\" height=\"4\" align=\"justify\"></p>"_s;
    int border = -1, align = -1;
    ASSERT_TRUE(edit(text, [&] {
        selectRange(u"(function(){var r=document.createRange();r.selectNode(document.images[0]);"
                    "var s=document.getSelection();s.removeAllRanges();s.addRange(r);})()"_s);
        pane()->refreshState();
        EXPECT_TRUE(child<QAction>(pane(), "PropImg")->isEnabled());
        EXPECT_FALSE(child<QAction>(pane(), "SetTabRight")->isEnabled());
        responder().onModal([&](QDialog *dialog) {
            EXPECT_EQ(dialog, keptWindows().existing<core::TFPropImage>())
                << "the program's kept properties window";
            border = child<QSpinBox>(dialog, "SEBorder")->value();
            align = child<QComboBox>(dialog, "CBAlign")->currentIndex();
            child<QSpinBox>(dialog, "SEBorder")->setValue(2);
            child<QSpinBox>(dialog, "SEWidth")->setValue(60);
            child<QSpinBox>(dialog, "SEHeight")->setValue(40);
            child<QLineEdit>(dialog, "EAlt")->setText(u"Фото \"1\""_s);
            auto *aligns = child<QComboBox>(dialog, "CBAlign");
            aligns->setCurrentIndex(aligns->findText(u"Точно посредине"_s));
            child<QPushButton>(dialog, "BOk")->click();
        });
        child<QAction>(pane(), "PropImg")->trigger();
        child<QPushButton>(editor, "BOk")->click();
    }));
    EXPECT_EQ(border, 0);
    EXPECT_EQ(align, 0);
    EXPECT_EQ(
        text,
        u"<p>a <img src=\"files/descr_img7.jpg\" border=\"2\" width=\"60\" height=\"40\" align=\"absmiddle\" "
        "hspace=\"0\" vspace=\"0\" alt=\"Фото &quot;1&quot;\"></p>"_s);
}

// The parts a host switches on: the description editor's text block stores
// bare picture names, has the source tab and the context menu, and no import
// or description link. The source tab shows the body and is applied on saving.
TEST_F(HtmlEditorTest, PaneForADescriptionTextBlock)
{
    core::htmleditor::PaneOptions options;
    options.storedForm = core::htmltext::StoredForm::BareName;
    options.descriptionLink = false;
    options.import = false;
    options.contextMenu = true;
    options.sourceTab = true;
    HtmlEditorPane pane(options, keptWindows());
    // Shown, as in its window, and given time: the web engine's first page on a
    // busy machine can take longer than the wait the program allows a user.
    pane.show();
    for (HtmlEditArea *area : pane.findChildren<HtmlEditArea *>())
        area->setCallTimeout(60000);
    pane.setShop(core::OpenShop{.folder = shop, .database = db});
    EXPECT_EQ(pane.findChild<QAction *>(u"ImportHTML"_s), nullptr);
    EXPECT_EQ(pane.findChild<QAction *>(u"SetLinkGoodsDescr"_s), nullptr);
    EXPECT_EQ(child<QMenu>(&pane, "PMDHTML")->actions().size(),
              7); // three commands, a separator, three sub-menus

    pane.loadText(u"<p>x <img src=\"descr_img7.jpg\"></p>"_s);
    const QString shown = core::htmltext::editingUrl(files + u"/descr_img7.jpg"_s);
    child<QTabWidget>(&pane, "PCDesc")->setCurrentIndex(1);
    EXPECT_EQ(child<QPlainTextEdit>(&pane, "MHTML")->toPlainText(),
              u"<p>x <img src=\"%1\"></p>"_s.arg(shown));
    child<QPlainTextEdit>(&pane, "MHTML")->setPlainText(u"<p>y <img src=\"%1\"></p>"_s.arg(shown));
    EXPECT_EQ(pane.storedText(), u"<p>y <img src=\"descr_img7.jpg\"></p>"_s);
    EXPECT_EQ(child<QTabWidget>(&pane, "PCDesc")->currentIndex(), 0);
    EXPECT_EQ(child<HtmlEditArea>(&pane, "DHTMLSD")->bodyHtml(), u"<p>y <img src=\"%1\"></p>"_s.arg(shown));
}

// Without an open shop the dialog does not edit: it says so and closes,
// leaving the caller's text.
TEST_F(HtmlEditorTest, NoShopClosesTheDialogWithTheTextKept)
{
    openShop = {};
    QString text = u"<p>kept</p>"_s;
    EXPECT_FALSE(edit(text, [&] { EXPECT_TRUE(waitFor([&] { return !editor->isVisible(); })); }));
    EXPECT_EQ(text, u"<p>kept</p>"_s);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_EQ(responder().messages()[0].text, u"Магазин не открыт."_s);
}

// The preview window keeps the place and size its caller gives, and tells
// where the user left it.
TEST_F(HtmlEditorTest, PreviewWindowGeometryIsSetAndReadBack)
{
    writeFile(files + u"/TempView.htm"_s, "<p>preview</p>");
    core::TFHTMLView *view = core::TFHTMLView::kept(keptWindows());
    view->ShowFile(files + u"/TempView.htm"_s);
    view->setViewGeometry(QRect(10, 20, 500, 400));
    QRect shown;
    responder().onModal([&](QDialog *) {
        shown = view->viewGeometry();
        view->move(30, 40);
        view->resize(520, 410);
        view->reject();
    });
    platform::Messages::runModal(view);
    EXPECT_EQ(shown, QRect(10, 20, 500, 400));
    EXPECT_EQ(view->viewGeometry(), QRect(30, 40, 520, 410));
    EXPECT_EQ(testsupport::child<platform::HtmlEditArea>(view, "WebBrowser")->bodyHtml(),
              u"<p>preview</p>"_s);
}

// "Просмотр описания" closes on Escape also while its page has the keyboard
// (the page used to take the key as typed into it).
TEST_F(HtmlEditorTest, PreviewClosesOnEscapeWhileItsPageHasTheKeyboard)
{
    writeFile(files + u"/TempView.htm"_s, "<p>preview</p>");
    core::TFHTMLView *view = core::TFHTMLView::kept(keptWindows());
    view->ShowFile(files + u"/TempView.htm"_s);
    bool pageHadTheKeyboard = false;
    bool closed = false;
    responder().onModal([&](QDialog *shown) {
        ASSERT_EQ(testsupport::child<HtmlEditArea>(shown, "WebBrowser")->bodyHtml(), u"<p>preview</p>"_s);
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        auto *page = shown->findChild<QWebEngineView *>();
        ASSERT_NE(page, nullptr);
        QWidget *surface = page->focusProxy() ? page->focusProxy() : page;
        surface->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == surface; }));
        pageHadTheKeyboard = true;
        QSignalSpy finished(shown, &QDialog::finished);
        QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
        closed = !finished.isEmpty() || finished.wait(20000);
    });
    platform::Messages::runModal(view);
    EXPECT_TRUE(pageHadTheKeyboard);
    EXPECT_TRUE(closed);
}

} // namespace
