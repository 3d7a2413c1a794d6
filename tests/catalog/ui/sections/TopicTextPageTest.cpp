// The section text page on a real shop, driven offscreen: what leaving the page
// asks and what it writes.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include "catalog/sections/SectionPages.h"
#include "catalog/sections/SectionText.h"
#include "catalog/ui/sections/UnitTopicText.h"
#include "core/htmltext/Pictures.h"
#include "core/shopdb/OpenShop.h"
#include "platform/ui/HtmlEditArea.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using testsupport::child;
using testsupport::responder;

// gtest finds this overload for QString arguments, so failed expectations print the text as quoted
// UTF-8 instead of raw object bytes.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Encodes a 6×4 solid-green image as JPEG in memory. The shop's files folder then holds a real
// picture the editor can load.
QByteArray pictureBytes()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Each test gets a new shop and its open database, with a picture and a stylesheet on disk and a
// shown section-text page built for that shop.
class TopicTextPageTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        // The responder is shared by all tests, so its scripted answers and recorded messages are
        // cleared first.
        responder().reset();
        shop.folder = newShop();
        db = open(shop.folder);
        // The database is assigned after open(), so the page constructed below receives a shop
        // that already carries its connection.
        shop.database = db;
        // The file name matches the address the first test's stored text uses.
        testsupport::writeFile(core::htmltext::filesFolder(shop.folder) + u"/descr_img7.jpg"_s,
                               pictureBytes());
        // The stylesheet defines the "title" class that the first test's stored paragraph uses.
        testsupport::writeFile(shop.folder + u"/HTMLStyle.css"_s, ".title { color: #800000; }\n");
        page = std::make_unique<catalog::TFTopicText>(kept, shop);
        page->resize(800, 500);
        page->show();
        // The assertion aborts the test if the page never appears on screen, because the later
        // steps drive its widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        // The page is destroyed first, then the fixture's connection handle is dropped, and only
        // then does the base teardown run.
        page.reset();
        db = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }

    platform::HtmlEditArea *area() const { return child<platform::HtmlEditArea>(page.get(), "DHTMLSD"); }
    // stored() and fileExists() read through the catalog's own path and read functions, so they
    // see exactly what the page wrote.
    QString stored(qint64 topicId) const { return catalog::readSectionText(shop.folder, topicId); }
    bool fileExists(qint64 topicId) const
    {
        return QFileInfo::exists(catalog::sectionTextPath(shop.folder, topicId));
    }
    // An edit as the user makes it: the body's content changes in the editor.
    void type(const QString &html) { area()->setBodyHtml(area()->bodyHtml() + html); }

    core::OpenShop shop;
    QSqlDatabase db;
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<catalog::TFTopicText> page;
};

// Loads section 5 and then leaves through saveSection(9), so the test can show that edits go back
// to the section they were loaded for. Two prompts are expected in all: the one answered No and
// the one answered Yes.
TEST_F(TopicTextPageTest, LeavingAsksOnlyAfterAnEditAndYesWritesTheFile)
{
    // The stored text points at its picture with the relative address "files/descr_img7.jpg".
    // SetUp wrote that picture into the shop's files folder.
    catalog::writeSectionText(
        shop.folder, 5, u"<p class=\"title\">Чай</p><p><img src=\"files/descr_img7.jpg\"> и кофе</p>"_s);
    page->loadSection(5);
    // The picture shows from the shop's "Files" folder while the text is edited.
    ASSERT_EQ(area()->pictureAddresses().size(), 1);
    EXPECT_TRUE(area()->pictureAddresses().at(0).startsWith(u"file://"_s));

    // Only loaded: the engine's own rewriting of the markup is no change.
    EXPECT_FALSE(page->isChanged());
    // Leaving right after a load, with no edit, must record no message at all.
    page->saveSection(9);
    EXPECT_TRUE(responder().messages().isEmpty());

    // The edit is appended to the editor's current body, the same way a user's change would reach
    // it.
    type(u"<p>Доставка по городу</p>"_s);
    responder().expectAnswer(Answer::No);
    // Answering No leaves the edits in the editor, which is why the next saveSection asks again.
    page->saveSection(9);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Сохранить изменения в тексте?"_s});
    EXPECT_FALSE(stored(5).contains(u"Доставка"_s)); // No writes nothing

    // The edits belong to the section they were loaded for, whichever is selected now.
    responder().expectAnswer(Answer::Yes);
    page->saveSection(9);
    // Two messages: the earlier prompt answered No and this prompt answered Yes.
    EXPECT_EQ(responder().messages().size(), 2);
    EXPECT_TRUE(stored(5).contains(u"Доставка по городу"_s));
    EXPECT_TRUE(stored(5).contains(u"src=\"files/descr_img7.jpg\""_s)) << stored(5).toStdString();
    EXPECT_FALSE(stored(5).contains(u"file:"_s));
    // Leaving toward section 9 writes nothing under 9; only section 5's file takes the text.
    EXPECT_FALSE(fileExists(9));

    // Saved: leaving again asks nothing, and the text loads back the same.
    page->saveSection(5);
    // Still 2 messages: after the Yes save, the page no longer counts as changed.
    EXPECT_EQ(responder().messages().size(), 2);
    const QString saved = stored(5);
    page->loadSection(5);
    // Reloading and saving with no edit writes byte-for-byte what was saved before, so load and
    // save round-trip the stored text.
    child<QAction>(page.get(), "SaveHTML")->trigger();
    EXPECT_EQ(stored(5), saved);
}

// The HTML source tab ("MHTML" on page 1 of "PCDesc") is a second way to edit, and its edits are
// tracked separately from the rich editor.
TEST_F(TopicTextPageTest, EditsInTheSourceTabCountAsChanges)
{
    catalog::writeSectionText(shop.folder, 5, u"<p>Чай</p>"_s);
    page->loadSection(5);
    child<QTabWidget>(page.get(), "PCDesc")->setCurrentIndex(1); // only looked at
    page->saveSection(5);
    EXPECT_TRUE(responder().messages().isEmpty());

    child<QTabWidget>(page.get(), "PCDesc")->setCurrentIndex(1);
    // Replacing the source text outright counts as a change. The plain markup is stored exactly as
    // typed: the whole file equals it.
    child<QPlainTextEdit>(page.get(), "MHTML")->setPlainText(u"<p>Чай и кофе</p>"_s);
    responder().expectAnswer(Answer::Yes);
    page->saveSection(5);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Сохранить изменения в тексте?"_s});
    EXPECT_EQ(stored(5), u"<p>Чай и кофе</p>"_s);
}

TEST_F(TopicTextPageTest, AnEmptiedTextDeletesTheFileAndAnImportCountsAsUnchanged)
{
    // With no file, section 6 loads as an empty document and starts unchanged.
    page->loadSection(6); // no file: the empty document
    EXPECT_FALSE(page->isChanged());
    type(u"<p>Новый текст</p>"_s);
    // SaveHTML writes the current text directly; this test checks only the stored result, not the
    // messages.
    child<QAction>(page.get(), "SaveHTML")->trigger();
    EXPECT_TRUE(stored(6).contains(u"Новый текст"_s));

    responder().expectAnswer(Answer::Yes);
    // "AClearAll" asks first, and Yes empties the text. Saving an empty text then removes the file
    // instead of writing an empty one.
    child<QAction>(page.get(), "AClearAll")->trigger();
    child<QAction>(page.get(), "SaveHTML")->trigger();
    EXPECT_FALSE(fileExists(6));

    // An imported text asks nothing until it is edited.
    const QString import = testsupport::freshDir(u"import"_s) + u"/text.htm"_s;
    testsupport::writeFile(import, u"<p>Импорт</p>"_s.toUtf8());
    // The queued name is what the import's file dialog returns.
    responder().queueFileName(import);
    child<QAction>(page.get(), "ImportHTML")->trigger();
    EXPECT_TRUE(area()->bodyHtml().contains(u"Импорт"_s));
    // The clear above already recorded a prompt, so the count is taken here and compared after
    // leaving.
    const int asked = int(responder().messages().size());
    page->saveSection(6);
    // An imported text counts as unchanged, so leaving neither asks nor writes: the count stays
    // the same and no file appears.
    EXPECT_EQ(responder().messages().size(), asked);
    EXPECT_FALSE(fileExists(6));
    type(u"<p>и правка</p>"_s);
    // An edit made after the import makes the page changed again.
    EXPECT_TRUE(page->isChanged());
}

} // namespace
