#include "platform/ui/HtmlEditArea.h"

#include <QWebEngineView>
#include "platform/Failure.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::HtmlEditArea;

namespace {

// Runs a script of the test in the area's isolated world (where the page's own
// scripts cannot interfere) and returns its result.
QVariant runScript(HtmlEditArea &area, const QString &script)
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
    area.findChild<QWebEngineView *>()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &value) {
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

// Selects the contents of the first element matching `selector`, or the element
// itself as an object.
void select(HtmlEditArea &area, const QString &selector, bool asObject = false)
{
    runScript(area, u"(function(){var n=document.querySelector('%1');var r=document.createRange();"
                    "r.%2(n);var s=document.getSelection();s.removeAllRanges();s.addRange(r);})()"_s.arg(
                        selector, asObject ? u"selectNode"_s : u"selectNodeContents"_s));
}

// Puts the caret inside the first text of the element.
void caretIn(HtmlEditArea &area, const QString &selector)
{
    runScript(area, u"(function(){var n=document.querySelector('%1').firstChild;var r=document.createRange();"
                    "r.setStart(n,1);r.collapse(true);var s=document.getSelection();s.removeAllRanges();"
                    "s.addRange(r);})()"_s.arg(selector));
}

QString pictureFile(const QString &dir)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString path = dir + u"/pic.png"_s;
    testsupport::writeFile(path, bytes);
    return path;
}

} // namespace

// What a stored text holds comes back as it was, and nothing in it runs: not
// a script element, not an event handler of a picture that fails to load.
TEST(HtmlEditArea, TextComesBackUnchangedAndNothingInItRuns)
{
    const QString dir = testsupport::freshDir(u"area"_s);
    const QString local = QUrl::fromLocalFile(pictureFile(dir)).toString(QUrl::FullyEncoded);
    const QString text =
        u"<p>Цена <span class=\"title\">со скидкой</span></p>"
        "<img border=\"0\" src=\"%1\"><img src=\"http://127.0.0.1:9/w.jpg\">"
        "<script>document.body.setAttribute('data-ran','script')</script>"
        "<img src=\"missing.png\" onerror=\"document.body.setAttribute('data-ran','onerror')\">"_s.arg(local);
    HtmlEditArea area;
    area.setBodyHtml(text);
    // Wait until every picture has loaded or failed, so an onerror would have run.
    for (int i = 0; i < 100 && !runScript(area, u"Array.prototype.every.call(document.images,"
                                                "function(i){return i.complete;})"_s)
                                    .toBool();
         ++i) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(area.bodyHtml(), text);
    EXPECT_FALSE(runScript(area, u"document.body.hasAttribute('data-ran')"_s).toBool());
    // The local picture really shows: the page may read the shop's files.
    EXPECT_EQ(runScript(area, u"document.images[0].naturalWidth"_s).toInt(), 8);
    EXPECT_EQ(area.pictureAddresses(), (QStringList{local, u"http://127.0.0.1:9/w.jpg"_s, u"missing.png"_s}));
}

TEST(HtmlEditArea, AFileShownReadOnlyRunsNoScript)
{
    const QString dir = testsupport::freshDir(u"area"_s);
    testsupport::writeFile(dir + u"/page.htm"_s,
                           "<html><head><title>t</title></head><body><p id=\"x\">text</p>"
                           "<script>document.getElementById('x').textContent='ran';</script></body></html>");
    HtmlEditArea area;
    area.showFile(dir + u"/page.htm"_s);
    EXPECT_TRUE(area.bodyHtml().startsWith(u"<p id=\"x\">text</p>"_s));
    EXPECT_TRUE(area.isReadOnly());
    EXPECT_FALSE(runScript(area, u"document.body.isContentEditable"_s).toBool());

    area.showText(u"<p>preview <img src=\"pic.png\"></p>"_s, dir);
    pictureFile(dir);
    EXPECT_EQ(area.bodyHtml(), u"<p>preview <img src=\"pic.png\"></p>"_s);
    EXPECT_EQ(area.state().status(HtmlEditArea::Command::Bold), 1);
}

// A preview's links lead nowhere: the area stays on what it shows.
TEST(HtmlEditArea, LinksDoNotNavigate)
{
    const QString dir = testsupport::freshDir(u"area"_s);
    testsupport::writeFile(dir + u"/other.htm"_s, "<p>other</p>");
    HtmlEditArea area;
    area.showText(
        u"<p><a href=\"other.htm\" target=\"_blank\">new window</a><a href=\"other.htm\">here</a></p>"_s,
        dir);
    // A refused navigation still reports its end (as a failed load): wait for that.
    QSignalSpy loads(area.findChild<QWebEngineView *>()->page(), &QWebEnginePage::loadFinished);
    runScript(area, u"document.links[0].click(); document.links[1].click();"_s);
    if (loads.isEmpty())
        loads.wait(2000);
    EXPECT_EQ(area.findChild<QWebEngineView *>()->page()->url(), QUrl::fromLocalFile(dir + u"/"_s));
    EXPECT_TRUE(area.bodyHtml().contains(u"here</a>"_s));
}

TEST(HtmlEditArea, WholeDocumentKeepsItsHeadStylesAndTheShopSheetComesFirst)
{
    HtmlEditArea area;
    area.setDocumentHtml(u"<html><head><style>.x{color:red}</style><script>var a=1;</script></head>"
                         "<body><p class=\"x\">a</p></body></html>"_s);
    area.attachStyleSheet(u".title { font-weight: bold; }\nP.note { color: red; }\ntd { }"_s);
    EXPECT_EQ(area.bodyHtml(), u"<p class=\"x\">a</p>"_s);
    EXPECT_EQ(area.styleSelectors(), (QStringList{u".title"_s, u"p.note"_s, u"td"_s, u".x"_s}));
    EXPECT_FALSE(area.documentHtml().contains(u"<script"_s));

    // Attaching again replaces the shop's sheet; a new document drops both.
    area.attachStyleSheet(u".other { }"_s);
    EXPECT_EQ(area.styleSelectors(), (QStringList{u".other"_s, u".x"_s}));
    area.newDocument();
    EXPECT_EQ(area.styleSelectors(), QStringList());
    EXPECT_EQ(area.bodyHtml(), QString());
}

TEST(HtmlEditArea, BoldTextIsLatchedAndCommandsWriteElements)
{
    using C = HtmlEditArea::Command;
    HtmlEditArea area;
    area.setBodyHtml(u"<p>plain <b>bold</b> <a href=\"./x\">link</a></p>"_s);

    select(area, u"b"_s);
    HtmlEditArea::State state = area.state();
    EXPECT_EQ(state.selectionType, HtmlEditArea::SelectionType::Text);
    EXPECT_EQ(state.status(C::Bold), 7);
    EXPECT_EQ(state.status(C::Italic), 3);
    EXPECT_EQ(state.status(C::Hyperlink), 3);
    EXPECT_EQ(state.tag, u"B"_s);

    caretIn(area, u"a"_s);
    EXPECT_EQ(area.state().status(C::Hyperlink), 7);
    caretIn(area, u"p"_s);
    state = area.state();
    EXPECT_EQ(state.status(C::Bold), 3);
    EXPECT_EQ(state.status(C::Hyperlink), 1);
    EXPECT_EQ(state.selectionType, HtmlEditArea::SelectionType::None);

    // Formatting writes <i> and <font>, as stored texts have them, not inline styles.
    select(area, u"b"_s);
    area.execute(C::Italic);
    area.setFontSize(5);
    const QString html = area.bodyHtml();
    EXPECT_TRUE(html.contains(u"<i>"_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"<font size=\"5\">"_s)) << html.toStdString();
    EXPECT_FALSE(html.contains(u"style="_s)) << html.toStdString();
}

TEST(HtmlEditArea, SelectedPictureAttributesAreReadAndWritten)
{
    HtmlEditArea area;
    area.setBodyHtml(
        u"<p>a <img src=\"x.png\" border=\"2\" width=\"40\" height=\"30\" hspace=\"5\" vspace=\"6\" "
        "alt=\"Фото\" align=\"absMiddle\"> b</p>"_s);
    EXPECT_FALSE(area.selectedPicture().has_value());

    select(area, u"img"_s, true);
    const HtmlEditArea::State state = area.state();
    EXPECT_EQ(state.selectionType, HtmlEditArea::SelectionType::Control);
    EXPECT_EQ(state.tag, u"IMG"_s);
    const auto picture = area.selectedPicture();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->border, u"2"_s);
    EXPECT_EQ(picture->width, u"40"_s);
    EXPECT_EQ(picture->height, u"30"_s);
    EXPECT_EQ(picture->hspace, u"5"_s);
    EXPECT_EQ(picture->vspace, u"6"_s);
    EXPECT_EQ(picture->alt, u"Фото"_s);
    EXPECT_EQ(picture->align, u"absMiddle"_s);

    EXPECT_TRUE(area.setSelectedPicture({u"0"_s, u"80"_s, u"60"_s, u"1"_s, u"2"_s, u"a\"b"_s, {}}));
    EXPECT_EQ(area.bodyHtml(),
              u"<p>a <img src=\"x.png\" border=\"0\" width=\"80\" height=\"60\" hspace=\"1\" "
              "vspace=\"2\" alt=\"a&quot;b\"> b</p>"_s);

    area.setPictureAddresses({u"files/y.png"_s});
    EXPECT_EQ(area.pictureAddresses(), QStringList{u"files/y.png"_s});
    EXPECT_THROW(area.setPictureAddresses({u"a"_s, u"b"_s}), platform::Failure);
}

TEST(HtmlEditArea, SelectionIsReplacedAndSpansRemoved)
{
    HtmlEditArea area;
    area.setBodyHtml(u"<p>one <b>two</b> three</p>"_s);
    select(area, u"b"_s, true);
    EXPECT_EQ(area.selectionHtml(), u"<b>two</b>"_s);
    area.replaceSelection(u"<span class=\"title\"><b>two</b></span><script>document.title='ran'</script>"_s);
    EXPECT_EQ(
        area.bodyHtml(),
        u"<p>one <span class=\"title\"><b>two</b></span><script>document.title='ran'</script> three</p>"_s);
    EXPECT_NE(runScript(area, u"document.title"_s).toString(), u"ran"_s);

    // The caret in bold text inside the span: the bold stays, the span goes.
    caretIn(area, u"b"_s);
    EXPECT_TRUE(area.removeSpan());
    EXPECT_EQ(area.bodyHtml(), u"<p>one <b>two</b><script>document.title='ran'</script> three</p>"_s);
    EXPECT_FALSE(area.removeSpan());

    select(area, u"b"_s);
    area.createLink(u"./dir.php?id=12&x=\"1\""_s);
    EXPECT_TRUE(area.bodyHtml().contains(u"<a href=\"./dir.php?id=12&amp;x=&quot;1&quot;\">two</a>"_s))
        << area.bodyHtml().toStdString();
}

TEST(HtmlEditArea, CallDuringAnotherCallsWaitIsRefused)
{
    HtmlEditArea area;
    area.setBodyHtml(u"<p>x</p>"_s);
    bool refused = false;
    QTimer::singleShot(0, &area, [&] {
        try {
            area.bodyHtml();
        } catch (const platform::Failure &) {
            refused = true;
        }
    });
    EXPECT_EQ(area.bodyHtml(), u"<p>x</p>"_s);
    EXPECT_TRUE(refused);
}

TEST(HtmlEditArea, DisplayChangedFollowsEdits)
{
    HtmlEditArea area;
    area.setBodyHtml(u"<p>x</p>"_s);
    int changes = 0;
    QObject::connect(&area, &HtmlEditArea::displayChanged, &area, [&] { ++changes; });
    select(area, u"p"_s);
    for (int i = 0; i < 100 && changes == 0; ++i) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_GT(changes, 0);
}
