#pragma once

// The markup of a KX5 file read as a stream, for the reader (Kx5Reader.cpp):
// the file's bytes are read a block at a time and decoded from Windows-1251 to
// UTF-8; the outer elements (the root, `GoodsList`, its lists) are walked tag
// by tag here, and the content of a list is handed out a piece at a time as a
// run of whole nodes, which the XML parser then reads. So the text held is a
// block or a piece, never the whole file.
//
// Inside a large element, what the model does not take apart (content only
// checked, or kept as the parser writes it) is handed out as balanced runs of
// markup instead (run()): a walk by a loop over the names of the open
// elements, not a call per level, so that a file nesting ever deeper costs
// neither its stack nor a parse of its whole depth.
//
// The markup checked here is what lies outside the pieces: one root element,
// only blanks, comments, processing instructions and a document type around
// it, every end tag matching its start tag; inside the pieces the parser
// checks the rest. A UTF-8 or UTF-16 byte-order mark, NUL bytes and a file
// above its size limit are refused as the reader refuses them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace exchange::kx5 {

struct Token
{
    enum Kind { End, StartTag, EndTag } kind = End;
    QByteArray name;
    // The whole tag, valid until the text is read further.
    QByteArrayView text;
    bool selfClosing = false;
};

// Where the walk is: outside the root element, or inside an element.
enum class Level { Outside, Inside };

struct Piece
{
    // The nodes' text, valid until forget().
    QByteArrayView text;
    // The element's end tag followed the piece (and has been read).
    bool last = false;
    // An element too large for one piece follows the piece, unread.
    bool largeNext = false;
};

// The names of the elements open at a place in the text, outermost first, in
// one text: a file nesting a million levels deep costs about its own tags,
// not a string per level. A name as the markup reads it holds no blank.
class OpenElements
{
public:
    bool isEmpty() const { return m_names.isEmpty(); }
    void push(QByteArrayView name);
    void pop();
    QByteArray innermost() const;
    qsizetype size() const { return m_size; }
    // The tags of the `count` innermost, innermost first: for "a b c" and
    // two, "</c></b>" as end tags, "<c><b>" as bare start tags.
    QByteArray innermostTags(qsizetype count, bool endTags) const;

private:
    qsizetype innermostStart() const;

    QByteArray m_names; // each name followed by a blank
    qsizetype m_size = 0;
};

// A run of an element's content, balanced so that the parser reads it alone:
// the elements it closes that were opened before it are opened at its start
// by their bare names ("<a><b>"), those it opens and leaves open are closed
// at its end ("</d></c>").
struct Run
{
    QByteArray text;
    // The bare start tags at its start, and the name of the innermost of
    // them (empty when the run closes nothing opened before it).
    qsizetype openingBytes = 0;
    QByteArray innermostClosed;
    // The end tags at its end, and the name of the first of them, the
    // innermost element left open (empty when none is).
    qsizetype closingBytes = 0;
    QByteArray innermostOpen;
};

class MarkupText
{
public:
    MarkupText(QIODevice &device, qint64 maxBytes);

    // The next start or end tag, skipping text, comments, processing
    // instructions (and outside the root, a document type). End only outside
    // the root: inside an element the end of the file refuses it.
    Token next(Level level);
    // Whole nodes from here, until they make `bytes` or the end tag of the
    // element `name` (whose content this is) comes; a text is one node, never
    // cut. With `largeNode`, the
    // piece also ends before an element longer than that, which the caller
    // then reads by its tags (largeNext).
    Piece nodes(const QByteArray &name, qsizetype bytes, qsizetype largeNode = -1);
    // The raw text from here to the next markup, at most about `bytes` of it
    // at a time; empty at markup. A long text is cut where the parser reads
    // the parts as it reads the whole: never inside a character, a reference
    // ("&amp;") or a line end ("\r\n"). Valid until forget().
    QByteArrayView textRun(qsizetype bytes);
    // The next run of the content of the elements in `open` (the innermost's
    // content from here): nodes of about `bytes`; `open` then holds the
    // elements open after it, and is empty once the outermost's end tag is
    // read. With `wholeTexts` a text is never cut, as content the parser
    // writes again must be (a text of blanks is dropped whole or not at
    // all); without, a long text is cut as textRun() cuts it, for content
    // that is only checked. Lets go of the text read before the run's end.
    Run run(OpenElements &open, qsizetype bytes, bool wholeTexts);
    // Lets go of the text read so far.
    void forget();

    // A description of a fault with its place in the text.
    QString where(const QString &fault) const;

private:
    // True when the character at `at` has been read, reading further if need be.
    bool has(qsizetype at);
    bool more();
    // Where the node starting at `at` (a '<') ends, past its last character,
    // with its kind; refuses the file when it ends first.
    qsizetype markupEnd(qsizetype at, Token::Kind &kind, bool &selfClosing, bool &declaration);
    qsizetype endOf(qsizetype from, QByteArrayView close);
    qsizetype tagEnd(qsizetype from, bool declaration);
    QByteArray nameAt(qsizetype at) const;
    [[noreturn]] void refuse(const QString &fault) const;

    QIODevice &m_device;
    qint64 m_maxBytes;
    qint64 m_read = 0;    // bytes of the file read
    qint64 m_dropped = 0; // UTF-8 bytes let go of before m_text
    bool m_atEnd = false;
    QByteArray m_text; // UTF-8
    qsizetype m_pos = 0;
};

} // namespace exchange::kx5
