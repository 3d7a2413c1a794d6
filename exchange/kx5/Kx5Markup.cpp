#include "exchange/kx5/Kx5Markup.h"

#include "exchange/kx5/Kx5Reader.h"
#include "platform/Win1251.h"

#include <QIODevice>

#include <cstring>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {
namespace {

// Read and decoded at a time; the decoded text of a block is held with the
// piece being parsed, so a small file pays little for it.
constexpr qint64 kBlockBytes = qint64(256) << 10;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

MarkupText::MarkupText(QIODevice &device, qint64 maxBytes) : m_device(device), m_maxBytes(maxBytes) {}

bool MarkupText::more()
{
    if (m_atEnd)
        return false;
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    const qint64 got = m_device.read(block.data(), kBlockBytes);
    if (got < 0)
        throw Kx5Refused(Refusal::Unreadable, m_device.errorString());
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    block.truncate(qsizetype(got));
    if (m_read == 0 &&
        (block.startsWith("\xEF\xBB\xBF") || block.startsWith("\xFF\xFE") || block.startsWith("\xFE\xFF"))) {
        throw Kx5Refused(
            Refusal::UnicodeText,
            u"Файл записан в Юникоде, а файл обмена KX5 должен быть в кодировке Windows-1251."_s);
    }
    m_read += got;
    if (m_read > m_maxBytes) {
        throw Kx5Refused(Refusal::TooLarge,
                         u"Файл слишком велик для файла обмена KX5 (больше %1 байт)."_s.arg(m_maxBytes));
    }
    if (std::memchr(block.constData(), 0, size_t(block.size())))
        throw Kx5Refused(Refusal::NulBytes, u"Файл содержит нулевые байты: это не файл обмена KX5."_s);
    m_text.append(platform::Win1251::decodeToUtf8(block));
    return true;
}

bool MarkupText::has(qsizetype at)
{
    while (at >= m_text.size()) {
        if (!more())
            return false;
    }
    return true;
}

void MarkupText::refuse(const QString &fault) const
{
    throw Kx5Refused(Refusal::MalformedXml, u"Общая ошибка оформления XML-документа!\r"_s + where(fault));
}

QString MarkupText::where(const QString &fault) const
{
    return u"Ошибка в XML-документе (позиция %1): %2"_s.arg(m_dropped + m_pos).arg(fault);
}

void MarkupText::forget()
{
    m_text.remove(0, m_pos);
    m_dropped += m_pos;
    m_pos = 0;
}

namespace {

bool isReferenceCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// Where a text may be cut before `end` (past `from`) so that the parser reads
// both parts as it reads the whole: not after a '\r' (a "\r\n" is one line
// end), not inside a UTF-8 character, not inside a reference, which runs
// from its '&' over letters, digits and '#' only. `end` itself when no such
// place is found (a reference as long as the run).
qsizetype textCut(QByteArrayView text, qsizetype from, qsizetype end)
{
    qsizetype cut = end;
    while (cut > from && (quint8(text[cut]) & 0xC0) == 0x80)
        --cut;
    if (cut > from && text[cut - 1] == '\r')
        --cut;
    for (qsizetype i = cut - 1; i >= from && text[i] != ';'; --i) {
        if (text[i] == '&') {
            cut = i;
            break;
        }
        if (!isReferenceCharacter(text[i]))
            break;
    }
    return cut > from ? cut : end;
}

} // namespace

QByteArrayView MarkupText::textRun(qsizetype bytes)
{
    const qsizetype from = m_pos;
    has(from + bytes); // as much of the run as the file has
    const qsizetype end = std::min(m_text.size(), from + bytes);
    const qsizetype found = QByteArrayView(m_text).sliced(from, end - from).indexOf('<');
    if (found >= 0) {
        m_pos = from + found;
        return QByteArrayView(m_text).sliced(from, found);
    }
    // The file ends in the text: an element is left open.
    if (end == m_text.size() && !has(end))
        refuse(u"Unexpected end of data"_s);
    m_pos = textCut(m_text, from, end);
    return QByteArrayView(m_text).sliced(from, m_pos - from);
}

// Past the first `close` from `from`.
qsizetype MarkupText::endOf(qsizetype from, QByteArrayView close)
{
    qsizetype searched = from;
    for (;;) {
        const qsizetype found = QByteArrayView(m_text).indexOf(close, searched);
        if (found >= 0)
            return found + close.size();
        searched = std::max(from, m_text.size() - close.size() + 1);
        if (!more())
            refuse(u"Unexpected end of data"_s);
    }
}

// Past the '>' closing a tag, quoted values skipped (they may hold a '>').
// A declaration ("<!DOCTYPE ...>") may hold an internal subset in brackets;
// a tag may hold no '<'.
qsizetype MarkupText::tagEnd(qsizetype from, bool declaration)
{
    char quote = 0;
    int brackets = 0;
    for (qsizetype i = from;;) {
        if (i >= m_text.size() && !more())
            refuse(u"Unexpected end of data"_s);
        // The text read so far, walked without a check per character.
        const char *data = m_text.constData();
        const qsizetype size = m_text.size();
        while (i < size) {
            if (quote) {
                const void *close = std::memchr(data + i, quote, size_t(size - i));
                if (!close) {
                    i = size;
                    break;
                }
                i = static_cast<const char *>(close) - data + 1;
                quote = 0;
                continue;
            }
            const char c = data[i++];
            if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>' && brackets <= 0) {
                return i;
            } else if (!declaration && c == '<') {
                refuse(u"Error parsing start element tag"_s);
            } else if (declaration && (c == '[' || c == ']')) {
                brackets += c == '[' ? 1 : -1;
            }
        }
    }
}

QByteArray MarkupText::nameAt(qsizetype at) const
{
    qsizetype end = at;
    while (end < m_text.size() && !isBlank(m_text.at(end)) && m_text.at(end) != '/' && m_text.at(end) != '>')
        ++end;
    return m_text.sliced(at, end - at);
}

qsizetype MarkupText::markupEnd(qsizetype at, Token::Kind &kind, bool &selfClosing, bool &declaration)
{
    kind = Token::End; // not a tag: a comment, an instruction, CDATA or a declaration
    selfClosing = false;
    declaration = false;
    has(at + 9); // enough to tell the kinds apart, when the file has it
    const QByteArrayView rest = QByteArrayView(m_text).sliced(at);
    if (rest.startsWith("<?"))
        return endOf(at + 2, "?>");
    if (rest.startsWith("<!--"))
        return endOf(at + 4, "-->");
    if (rest.startsWith("<![CDATA["))
        return endOf(at + 9, "]]>");
    if (rest.startsWith("<!")) {
        declaration = true;
        return tagEnd(at + 2, true);
    }
    if (rest.startsWith("</")) {
        kind = Token::EndTag;
        return tagEnd(at + 2, false);
    }
    if (rest.size() < 2 || isBlank(rest[1]) || rest[1] == '>' || rest[1] == '/')
        refuse(u"Error parsing start element tag"_s);
    kind = Token::StartTag;
    const qsizetype end = tagEnd(at + 1, false);
    selfClosing = m_text.at(end - 2) == '/';
    return end;
}

Token MarkupText::next(Level level)
{
    for (;;) {
        // Text up to the next '<': inside an element it is content the
        // import does not read; outside the root only blanks may stand. It
        // is let go of as it is passed, however long it is.
        forget();
        const qsizetype found = QByteArrayView(m_text).indexOf('<');
        const qsizetype textEnd = found < 0 ? m_text.size() : found;
        if (level == Level::Outside) {
            for (; m_pos < textEnd; ++m_pos) {
                if (!isBlank(m_text.at(m_pos)))
                    refuse(u"Text outside the document element"_s);
            }
        }
        m_pos = textEnd;
        if (found < 0) {
            forget();
            if (more())
                continue;
            if (level == Level::Inside)
                refuse(u"Unexpected end of data"_s);
            return {};
        }
        Token token;
        bool declaration = false;
        const qsizetype end = markupEnd(found, token.kind, token.selfClosing, declaration);
        if (declaration && level == Level::Inside)
            refuse(u"Error parsing document type declaration"_s);
        if (token.kind == Token::EndTag && level == Level::Outside)
            refuse(u"Start-end tags mismatch"_s);
        if (token.kind == Token::End && level == Level::Outside &&
            QByteArrayView(m_text).sliced(found).startsWith("<![CDATA["))
            refuse(u"Text outside the document element"_s);
        if (token.kind == Token::StartTag)
            token.name = nameAt(found + 1);
        else if (token.kind == Token::EndTag)
            token.name = nameAt(found + 2);
        token.text = QByteArrayView(m_text).sliced(found, end - found);
        m_pos = end;
        if (token.kind != Token::End)
            return token;
    }
}

void OpenElements::push(QByteArrayView name)
{
    m_names += name;
    m_names += ' ';
    ++m_size;
}

qsizetype OpenElements::innermostStart() const
{
    return m_names.lastIndexOf(' ', m_names.size() - 2) + 1;
}

void OpenElements::pop()
{
    m_names.truncate(innermostStart());
    --m_size;
}

QByteArray OpenElements::innermost() const
{
    const qsizetype start = innermostStart();
    return m_names.sliced(start, m_names.size() - 1 - start);
}

QByteArray OpenElements::innermostTags(qsizetype count, bool endTags) const
{
    QByteArray tags;
    qsizetype end = m_names.size() - 1; // at the blank after a name
    for (; count > 0; --count) {
        const qsizetype start = m_names.lastIndexOf(' ', end - 1) + 1;
        tags += (endTags ? "</" : "<") + QByteArrayView(m_names).sliced(start, end - start) + '>';
        end = start - 1;
    }
    return tags;
}

Run MarkupText::run(OpenElements &open, qsizetype bytes, bool wholeTexts)
{
    QByteArray body;
    // What the run closes of what was open before it: pushed as closed, so
    // the innermost of these is the outermost element.
    OpenElements closed;
    qsizetype openedHere = 0; // the innermost of `open` that this run opened
    Run run;
    while (!open.isEmpty() && body.size() < bytes) {
        // The text up to the markup, whole or cut where it makes the run.
        qsizetype found = -1;
        bool cut = false;
        while ((found = QByteArrayView(m_text).indexOf('<', m_pos)) < 0) {
            if (!wholeTexts && body.size() + m_text.size() - m_pos >= bytes) {
                // The character after the cut read too, so that textCut
                // sees it; the markup may come with it.
                if (!has(m_text.size()))
                    refuse(u"Unexpected end of data"_s);
                if (QByteArrayView(m_text).indexOf('<', m_pos) >= 0)
                    continue;
                const qsizetype at = textCut(m_text, m_pos, m_text.size() - 1);
                body += QByteArrayView(m_text).sliced(m_pos, at - m_pos);
                m_pos = at;
                cut = true;
                break;
            }
            body += QByteArrayView(m_text).sliced(m_pos);
            m_pos = m_text.size();
            forget();
            if (!more())
                refuse(u"Unexpected end of data"_s);
        }
        if (cut)
            break;
        body += QByteArrayView(m_text).sliced(m_pos, found - m_pos);
        m_pos = found;
        Token::Kind kind;
        bool selfClosing = false;
        bool declaration = false;
        const qsizetype end = markupEnd(found, kind, selfClosing, declaration);
        if (declaration)
            refuse(u"Error parsing document type declaration"_s);
        body += QByteArrayView(m_text).sliced(found, end - found);
        if (kind == Token::StartTag && !selfClosing) {
            open.push(nameAt(found + 1));
            ++openedHere;
        } else if (kind == Token::EndTag) {
            // Whether the end tag matches is the parser's to say: the start
            // tag it closes is in the run, as written or bare.
            if (openedHere > 0)
                --openedHere;
            else
                closed.push(open.innermost());
            open.pop();
        }
        m_pos = end;
    }
    forget();
    const QByteArray opening = closed.innermostTags(closed.size(), false);
    run.openingBytes = opening.size();
    if (closed.size() > 0)
        run.innermostClosed = opening.sliced(opening.lastIndexOf('<') + 1).chopped(1);
    if (openedHere > 0)
        run.innermostOpen = open.innermost();
    const QByteArray closing = open.innermostTags(openedHere, true);
    run.closingBytes = closing.size();
    run.text = opening + body + closing;
    return run;
}

Piece MarkupText::nodes(const QByteArray &name, qsizetype bytes, qsizetype largeNode)
{
    const qsizetype start = m_pos;
    qsizetype at = m_pos;
    qsizetype nodeStart = m_pos; // of the element being passed, at depth 0
    int depth = 0;
    for (;;) {
        if (depth == 0 && at - start >= bytes) {
            m_pos = at;
            return {QByteArrayView(m_text).sliced(start, at - start), false};
        }
        if (depth > 0 && largeNode >= 0 && at - nodeStart > largeNode) {
            m_pos = nodeStart;
            return {QByteArrayView(m_text).sliced(start, nodeStart - start), false, true};
        }
        // A text is a node too, never cut: a description's text is read from
        // its pieces, and a cut would make two texts of one, or split a
        // reference ("&amp;") in two.
        qsizetype found = -1;
        for (qsizetype scan = at; found < 0; scan = m_text.size()) {
            // A long text inside an element already too large: the element
            // is read by its tags, its text not held whole.
            if (depth > 0 && largeNode >= 0 && scan - nodeStart > largeNode) {
                m_pos = nodeStart;
                return {QByteArrayView(m_text).sliced(start, nodeStart - start), false, true};
            }
            if (!has(scan))
                refuse(u"Unexpected end of data"_s);
            found = QByteArrayView(m_text).indexOf('<', scan);
        }
        Token::Kind kind;
        bool selfClosing = false;
        bool declaration = false;
        const qsizetype end = markupEnd(found, kind, selfClosing, declaration);
        if (declaration) {
            m_pos = found;
            refuse(u"Error parsing document type declaration"_s);
        }
        if (kind == Token::EndTag && depth == 0) {
            m_pos = found;
            if (nameAt(found + 2) != name)
                refuse(u"Start-end tags mismatch"_s);
            const Piece piece{QByteArrayView(m_text).sliced(start, found - start), true};
            m_pos = end;
            return piece;
        }
        if (kind == Token::StartTag && !selfClosing) {
            if (depth++ == 0)
                nodeStart = found;
        } else if (kind == Token::EndTag)
            --depth;
        at = end;
    }
}

} // namespace exchange::kx5
