// The template tree's placement, the notes' files and template bytes as text.
#include "publishing/templates/TemplateNotes.h"
#include "publishing/templates/TemplateText.h"
#include "publishing/templates/TemplateTree.h"

#include "platform/Failure.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace publishing::templates;

namespace {

QList<TemplateEntry> levels(std::initializer_list<int> depths)
{
    QList<TemplateEntry> entries;
    for (const int depth : depths)
        entries.append(TemplateEntry{depth, u"n"_s, u"/n"_s, u"dir"_s});
    return entries;
}

// Each case pairs the depths with the parent index expected for every entry, -1 meaning top level;
// in {0, 1, 2, 2, 1, 0, 1} the last entry's parent is 5, the nearest earlier depth-0 entry, and
// not entry 0.
TEST(TemplateTree, EntriesArePlacedByTheirLevels)
{
    struct Case
    {
        std::initializer_list<int> levels;
        QList<int> parents;
    };
    // In {0, 2, 1} the depth-2 entry hangs under entry 0, and the following depth-1 entry also
    // gets parent 0, so it is its sibling rather than its child.
    const Case cases[] = {
        {{0, 1, 1, 0}, {-1, 0, 0, -1}},
        {{0, 1, 2, 2, 1, 0, 1}, {-1, 0, 1, 1, 0, -1, 5}},
        {{0, 1, 2, 0}, {-1, 0, 1, -1}}, // back two levels at once
        {{0, 2, 1}, {-1, 0, 0}},        // a jump deeper makes a child, whose real depth is 1
        {{1, 1}, {-1, -1}},             // a first entry below the top stays at the top
    };
    for (const Case &c : cases)
        EXPECT_EQ(templateParents(levels(c.levels)), c.parents);
}

TEST(TemplateTree, TheReplyIsReadInOrder)
{
    // The reply declares windows-1251 and the second name is given in those bytes, so the name
    // check below holds only if the parser decodes by the declared encoding.
    const QList<TemplateEntry> entries = parseTemplateTree(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><TREE>"
        "<ITEM level=\"0\" name=\"catalog\" path=\"/catalog\" type=\"dir\"/>"
        "<ITEM level=\"1\" name=\"\xF2\xEE\xE2\xE0\xF0.htm\" path=\"/catalog/x.htm\" type=\"file\"/></TREE>");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].isFolder());
    EXPECT_EQ(entries[1].level, 1);
    EXPECT_EQ(entries[1].name, u"товар.htm"_s);
    EXPECT_FALSE(entries[1].isFolder());
    // A document cut off inside a tag must raise platform::Failure rather than give back the
    // entries read so far.
    EXPECT_THROW(parseTemplateTree("<TREE><ITEM"), platform::Failure);
}

TEST(TemplateNotes, NotePathsStayInsideTheNotesFolder)
{
    struct Case
    {
        QString path;
        NoteOf kind;
        std::optional<QString> name;
    };
    // A tree path with no file part such as /catalog gets index.htm added in TreeEntry mode, while
    // /css/style.css keeps its name; dot segments are resolved and backslashes become slashes; a
    // path that climbs above the root, or the root itself, gives nullopt.
    const Case cases[] = {
        {u"/catalog"_s, NoteOf::TreeEntry, u"catalog/index.htm"_s},
        {u"/catalog/goods.htm"_s, NoteOf::TreeEntry, u"catalog/goods.htm"_s},
        {u"/css/style.css"_s, NoteOf::TreeEntry, u"css/style.css"_s},
        {u"/catalog/goods.htm"_s, NoteOf::Page, u"catalog/goods.htm"_s},
        {u"/a/./b/../c.htm"_s, NoteOf::Page, u"a/c.htm"_s},
        {u"\\news\\list.htm"_s, NoteOf::Page, u"news/list.htm"_s},
        {u"../x"_s, NoteOf::Page, std::nullopt},
        {u"../x"_s, NoteOf::TreeEntry, std::nullopt},
        {u"/catalog/../../etc/passwd.htm"_s, NoteOf::Page, std::nullopt},
        {u"/"_s, NoteOf::Page, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(noteName(c.path, c.kind), c.name) << c.path.toStdString();
}

TEST(TemplateNotes, TheUsersCopyIsReadFirstAndEditsGoThere)
{
    QTemporaryDir data;
    // Points platform::Paths' data folder at the temporary one for this test; the last line clears
    // the override again.
    platform::Paths::setDataDirOverride(data.path());
    QDir(data.path()).mkpath(u"TemplHelp/catalog"_s);
    QFile shipped(data.path() + u"/TemplHelp/catalog/index.htm"_s);
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    // The shipped note is written as raw UTF-8 bytes, which readNote must give back as text.
    shipped.write("<p>\xD0\xBA\xD0\xB0\xD1\x82\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xB3</p>");
    shipped.close();

    EXPECT_EQ(readNote(u"catalog/index.htm"_s).value_or(QString()), u"<p>каталог</p>"_s);
    // A note with no file anywhere gives an empty optional, not an empty string.
    EXPECT_FALSE(readNote(u"news/index.htm"_s).has_value());

    ASSERT_TRUE(writeNote(u"catalog/index.htm"_s, u"<p>мой</p>"_s));
    // After writeNote the read path is the copy under userDir, so the user's copy now wins over
    // the shipped one.
    EXPECT_EQ(noteReadPath(u"catalog/index.htm"_s), platform::Paths::userDir() + u"/TemplHelp/catalog/index.htm"_s);
    EXPECT_EQ(readNote(u"catalog/index.htm"_s).value_or(QString()), u"<p>мой</p>"_s);
    QFile again(data.path() + u"/TemplHelp/catalog/index.htm"_s);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("\xD0\xBA\xD0\xB0")) << "the data folder is never written";
    // Removes the user copy through noteWritePath, the same file readNote now prefers.
    QFile::remove(noteWritePath(u"catalog/index.htm"_s));
    platform::Paths::setDataDirOverride({});
}

// An editor gives its text back with plain line breaks: a template whose
// lines end in CR LF is saved with CR LF again, in either encoding.
TEST(TemplateText, EditedTextKeepsTheFilesCrLfLineEnds)
{
    // Each case holds a template's bytes and the bytes expected once x is edited to y: CR LF in
    // two encodings, then plain LF, which must stay LF.
    const struct
    {
        QByteArray file;
        QByteArray saved;
    } cases[] = {
        {"<p>\xCF\xF0\xE8</p>\r\n<p>x</p>\r\n", "<p>\xCF\xF0\xE8</p>\r\n<p>y</p>\r\n"},
        {"<p>\xD0\x98</p>\r\n<p>x</p>\r\n", "<p>\xD0\x98</p>\r\n<p>y</p>\r\n"},
        {"<p>\xCF</p>\n<p>x</p>\n", "<p>\xCF</p>\n<p>y</p>\n"},
    };
    for (const auto &c : cases) {
        const TemplateText text = decodeTemplate(c.file);
        // The decoded text never holds a CR; the crlf flag carries the line ends over to
        // encodeTemplate.
        EXPECT_FALSE(text.text.contains(u'\r'));
        QString edited = text.text;
        edited.replace(u"<p>x</p>"_s, u"<p>y</p>"_s);
        EXPECT_EQ(encodeTemplate(edited, text.encoding, text.crlf), c.saved) << c.file.toStdString();
    }
}

TEST(TemplateText, BytesComeBackExactlyAsTheyWere)
{
    // Every sample must survive decode then encode byte for byte; the mixed sample shows that a
    // file whose lines end differently must not be evened out on the way back.
    const QByteArray cases[] = {
        QByteArray("<p>\xCF\xF0\xE8\xE2\xE5\xF2 \x98 end</p>"), // Windows-1251 with its unassigned byte
        QByteArray("<p>\xD0\x98\xD0\xBC\xD1\x8F</p>"),           // UTF-8 "Имя": its "И" holds 0x98
        QByteArray("\x98\x98"),
        QByteArray("plain ascii\r\n"),
        QByteArray("\xD0"), // a UTF-8 lead byte alone is Windows-1251 text
        QByteArray("a\r\nb\nc\r\n"), // mixed line ends
        QByteArray("\xCF\xF0\xE8\r\n\xE2\r\n"),
    };
    for (const QByteArray &bytes : cases) {
        const TemplateText text = decodeTemplate(bytes);
        EXPECT_EQ(encodeTemplate(text.text, text.encoding, text.crlf), bytes) << bytes.toHex().toStdString();
    }
    EXPECT_EQ(decodeTemplate("<p>\xD0\x98\xD0\xBC\xD1\x8F</p>").text, u"<p>Имя</p>"_s);
    EXPECT_EQ(decodeTemplate("\xCF\xF0\xE8").text, u"При"_s);
    // A character the code page has becomes its single byte; one it lacks comes out as an HTML
    // numeric reference, &#9786; for U+263A.
    EXPECT_EQ(encodeTemplate(u"При €"_s, TemplateEncoding::Windows1251), QByteArray("\xCF\xF0\xE8 \x88"));
    EXPECT_EQ(encodeTemplate(u"При ☺"_s, TemplateEncoding::Windows1251), QByteArray("\xCF\xF0\xE8 &#9786;"));
}

} // namespace
