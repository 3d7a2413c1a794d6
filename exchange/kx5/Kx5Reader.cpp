#include "exchange/kx5/Kx5Reader.h"

#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Markup.h"
#include "platform/Xml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {
namespace {

// The text handed to the parser at once: the elements of a list are parsed a
// run of them at a time, so no tree of the whole file is ever made. The
// parser's tree costs some sixteen times its text for the smallest elements,
// so a piece is kept small: a file of a few megabytes must not pay for a tree
// several times its own size.
constexpr qsizetype kPieceBytes = qsizetype(64) << 10;
// An element longer than this is not parsed whole: its start tag and the
// children the model takes from it are, and its long lists of children a
// piece at a time (a goods with a million traits); the rest of it, which the
// model only checks or keeps as text, in balanced runs of its markup however
// deep it nests (MarkupText::run).
constexpr qsizetype kLargeNodeBytes = 4 * kPieceBytes;

// What a large element keeps of its children: nothing, its picture, or what
// a goods keeps (its picture, its description, its rows).
enum class Keep { Nothing, Icon, Goods };

Attributes attributesOf(const pugi::xml_node &element)
{
    Attributes attributes;
    // Sized first, so the element keeps no spare room.
    qsizetype size = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        size += Attributes::recordBytes(qsizetype(std::strlen(a.name())), qsizetype(std::strlen(a.value())));
    attributes.reserve(size);
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        attributes.append(QByteArrayView(a.name()), QByteArrayView(a.value()));
    return attributes;
}

// Element children only: text, comments and the blanks of an indented file
// play no part.
template <typename Visit> void forEachElement(const pugi::xml_node &parent, Visit &&visit)
{
    for (const pugi::xml_node &child : parent.children()) {
        if (child.type() == pugi::node_element)
            visit(child);
    }
}

// Room for the rows counted first, so a goods keeps no spare room and its
// rows are not copied to drop it.
QList<Attributes> rowsOf(const pugi::xml_node &parent)
{
    qsizetype count = 0;
    forEachElement(parent, [&](const pugi::xml_node &) { ++count; });
    QList<Attributes> rows;
    rows.reserve(count);
    forEachElement(parent, [&](const pugi::xml_node &child) { rows.append(attributesOf(child)); });
    return rows;
}

// Drops a list's spare room, only when the list is small: dropping it makes
// a copy, which for a large list would double the list at the peak, where
// the spare room of a large list costs nothing until it is written.
template <typename T> void squeezeSmall(QList<T> &list)
{
    constexpr qsizetype kSmallBytes = qsizetype(256) << 10;
    if (list.capacity() > list.size() && list.size() * qsizetype(sizeof(T)) <= kSmallBytes)
        list.squeeze();
}

class Reader
{
public:
    explicit Reader(const QString &pictureFolder)
        : m_folder(pictureFolder), m_shopFiles(QDir(pictureFolder).filePath(u"shop_files"_s)),
          m_baseFiles(QDir(pictureFolder).filePath(u"base_files"_s))
    {
    }

    Held<Icon> icon(const pugi::xml_node &owner)
    {
        const pugi::xml_node element = owner.child("Icon");
        if (!element)
            return std::nullopt;
        Icon icon{attributesOf(element)};
        checkName(icon, "icon_file", RefusedName::IconFile, m_shopFiles, true);
        checkName(icon, "base_file", RefusedName::BaseFile, m_baseFiles, true);
        checkName(icon, "border_file", RefusedName::BorderFile, m_baseFiles, false);
        return icon;
    }

private:
    // Leaves a picture name out of the picture, and marks it refused, when
    // it is not a name the program would read. An empty `base_file` or
    // `border_file` means "none" and stays.
    void checkName(Icon &icon, const char *name, RefusedName mark, const PictureFolder &subFolder,
                   bool codeName)
    {
        const std::optional<QString> value = icon.attributes.find(name);
        if (!value || (value->isEmpty() && mark != RefusedName::IconFile))
            return;
        bool fine = codeName ? isCodeFileName(*value) : isPlainFileName(*value);
        if (fine && !m_folder.isEmpty())
            fine = !subFolder.fileFor(*value).isEmpty();
        if (fine)
            return;
        icon.refused |= mark;
        icon.attributes.remove(name);
    }

    QString m_folder;
    PictureFolder m_shopFiles, m_baseFiles;
};

// A bare description keeps no content block.
void setContent(Appendix &appendix, AppendixContent &&content)
{
    if (!content.images.isEmpty() || content.hasDescription || !content.otherChildren.isEmpty())
        appendix.makeContent() = std::move(content);
}

Appendix appendixOf(const pugi::xml_node &element, Reader &reader)
{
    Appendix appendix;
    appendix.attributes = attributesOf(element);
    AppendixContent content;
    const pugi::xml_node images = element.child("Images");
    forEachElement(images, [&](const pugi::xml_node &child) {
        content.images.append({attributesOf(child), reader.icon(child)});
    });
    forEachElement(element, [&](const pugi::xml_node &child) {
        if (child == images)
            return;
        if (std::strcmp(child.name(), "Description") == 0 && !content.hasDescription) {
            content.hasDescription = true;
            content.description = platform::Xml::text(child);
            return;
        }
        content.otherChildren.append(QByteArrayView(platform::Xml::toBytes(child)));
    });
    setContent(appendix, std::move(content));
    return appendix;
}

[[noreturn]] void refuseMalformed(const QString &why)
{
    throw Kx5Refused(Refusal::MalformedXml, u"Общая ошибка оформления XML-документа!\r"_s + why);
}

// The lists of `GoodsList` the import reads; the first of each name counts.
enum class List { None, Feature, Catalogue, Store, Currencies, Providers };

List listNamed(QByteArrayView name)
{
    static const std::pair<const char *, List> lists[] = {{"Feature", List::Feature},
                                                          {"Catalogue", List::Catalogue},
                                                          {"Store", List::Store},
                                                          {"Currencies", List::Currencies},
                                                          {"Providers", List::Providers}};
    for (const auto &[listName, list] : lists) {
        if (name == QByteArrayView(listName))
            return list;
    }
    return List::None;
}

// Builds the model while the markup walks the file: the root and `GoodsList`
// from their start tags, every list's elements from the pieces they come in.
class ModelBuilder
{
public:
    ModelBuilder(Kx5File &file, const QString &pictureFolder) : m_file(file), m_reader(pictureFolder) {}

    // The root's start tag; a wrong version refuses the file once the markup
    // is known good, as a malformed file is refused first.
    void root(const pugi::xml_node &element)
    {
        const pugi::xml_attribute version = element.attribute("version");
        m_wrongVersion = !version || std::strcmp(version.value(), "2.1") != 0;
        if (!m_wrongVersion)
            m_file.root = attributesOf(element);
    }
    bool wrongVersion() const { return m_wrongVersion; }

    // A child of the root: only the first `GoodsList` is read.
    bool opensGoodsList(QByteArrayView name, const pugi::xml_node &element)
    {
        if (m_seenGoodsList || name != QByteArrayView("GoodsList"))
            return false;
        m_seenGoodsList = true;
        if (!m_wrongVersion)
            m_file.goodsList = attributesOf(element);
        return true;
    }

    // A child of `GoodsList`: the list its elements go to, None for one that
    // is not read.
    List list(QByteArrayView name)
    {
        const List list = listNamed(name);
        if (list == List::None || m_wrongVersion || (m_seen & (1u << int(list))))
            return List::None;
        m_seen |= 1u << int(list);
        return list;
    }

    // The elements of one piece of a list.
    void elements(List list, const pugi::xml_node &piece)
    {
        forEachElement(piece, [&](const pugi::xml_node &element) {
            switch (list) {
            case List::Feature:
                break; // read by its characteristics (beginInfo)
            case List::Catalogue:
                topic(element);
                break;
            case List::Store:
                goods(element);
                break;
            case List::Currencies:
                m_file.currencies.append(attributesOf(element));
                break;
            case List::Providers:
                m_file.providers.append(attributesOf(element));
                break;
            case List::None:
                break;
            }
        });
    }

    // A characteristic's values come a piece at a time, as a characteristic
    // may hold a million of them: the model's `Info` is made at its start
    // tag and its values added to it piece by piece.
    void beginInfo(const pugi::xml_node &element) { m_file.infos.append(Info{attributesOf(element), {}}); }

    void values(const pugi::xml_node &piece)
    {
        QList<Value> &values = m_file.infos.last().values;
        forEachElement(piece, [&](const pugi::xml_node &child) {
            values.append({attributesOf(child), m_reader.icon(child)});
        });
    }

    void endInfo() { squeezeSmall(m_file.infos.last().values); }

    // A picture of a description read apart from its goods, a piece of the
    // `Images` at a time.
    void image(QList<Image> &images, const pugi::xml_node &element)
    {
        images.append({attributesOf(element), m_reader.icon(element)});
    }

    // Gives the goods just made of a large element what was read of it by
    // its tags.
    void finishLargeGoods(std::optional<Appendix> appendix, Rows (&rows)[3])
    {
        Goods &goods = m_file.goods.last();
        if (appendix)
            goods.makeParts().appendix = std::move(appendix);
        if (!rows[0].isEmpty())
            goods.makeParts().traits = std::move(rows[0]);
        if (!rows[1].isEmpty())
            goods.makeParts().places = std::move(rows[1]);
        if (!rows[2].isEmpty())
            goods.makeParts().sets = std::move(rows[2]);
    }

private:
    void topic(const pugi::xml_node &element)
    {
        m_file.topics.append({attributesOf(element), m_reader.icon(element)});
    }

    void goods(const pugi::xml_node &element)
    {
        Goods goods;
        goods.attributes = attributesOf(element);
        goods.icon = m_reader.icon(element);
        GoodsParts parts;
        if (const pugi::xml_node appendix = element.child("Appendix"))
            parts.appendix = appendixOf(appendix, m_reader);
        parts.traits = rowsOf(element.child("GoodsFeature"));
        parts.places = rowsOf(element.child("GoodsCatalogue"));
        parts.sets = rowsOf(element.child("GoodsSet"));
        // A goods with none of them keeps no block for them.
        if (parts.appendix || !parts.traits.isEmpty() || !parts.places.isEmpty() || !parts.sets.isEmpty())
            goods.makeParts() = std::move(parts);
        m_file.goods.append(std::move(goods));
    }

    Kx5File &m_file;
    Reader m_reader;
    bool m_wrongVersion = false;
    bool m_seenGoodsList = false;
    unsigned m_seen = 0;
};

// A start tag as the text of an empty element: "<Name a='1'>" becomes
// "<Name a='1'/>".
QByteArray emptyElement(QByteArrayView tag)
{
    QByteArray element = tag.toByteArray();
    if (!element.endsWith("/>"))
        element.insert(element.size() - 1, '/');
    return element;
}

// A start tag alone, parsed as an empty element: its attributes as the
// parser reads them (references expanded, blanks normalised).
pugi::xml_document parsedTag(QByteArrayView tag)
{
    try {
        return platform::Xml::parseDecoded(emptyElement(tag));
    } catch (const platform::Failure &failure) {
        refuseMalformed(failure.message());
    }
}

// The walk over the file's markup: the root, `GoodsList` and its lists by the
// markup reader; the elements inside each list by pugixml, a piece at a time.
class Walk
{
public:
    Walk(MarkupText &text, ModelBuilder &builder) : m_text(text), m_builder(builder) {}

    void document()
    {
        bool root = false;
        for (;;) {
            const Token token = m_text.next(Level::Outside);
            switch (token.kind) {
            case Token::End:
                if (!root)
                    refuseMalformed(u"No document element found"_s);
                return;
            case Token::StartTag: {
                if (root)
                    refuseMalformed(m_text.where(u"More than one document element"_s));
                root = true;
                const pugi::xml_document tag = parsedTag(token.text);
                m_builder.root(tag.document_element());
                if (!token.selfClosing)
                    content(token.name, [&](const Token &child) { rootChild(child); });
                break;
            }
            default:
                break;
            }
        }
    }

private:
    // The content of an element read here, up to its end tag; `child` is
    // called for each child element's start tag and reads the whole child.
    template <typename Child> void content(const QByteArray &name, Child &&child)
    {
        for (;;) {
            const Token token = m_text.next(Level::Inside);
            if (token.kind == Token::EndTag) {
                if (token.name != name)
                    refuseMalformed(m_text.where(u"Start-end tags mismatch"_s));
                return;
            }
            if (token.kind == Token::StartTag)
                child(token);
        }
    }

    void rootChild(const Token &token)
    {
        const pugi::xml_document tag = parsedTag(token.text);
        if (m_builder.opensGoodsList(token.name, tag.document_element())) {
            if (!token.selfClosing)
                content(token.name, [&](const Token &child) { list(child); });
            return;
        }
        pieces(token, List::None);
    }

    void list(const Token &token)
    {
        (void)parsedTag(token.text);
        const List list = m_builder.list(token.name);
        if (list == List::Feature && !token.selfClosing) {
            content(token.name, [&](const Token &child) { info(child); });
            return;
        }
        pieces(token, list);
    }

    // A characteristic: its start tag read here, its values a piece at a time.
    void info(const Token &token)
    {
        const pugi::xml_document tag = parsedTag(token.text);
        m_builder.beginInfo(tag.document_element());
        eachPiece(token, Keep::Icon, [&](const pugi::xml_node &piece) { m_builder.values(piece); });
        m_builder.endInfo();
    }

    // The content of a list element, parsed a piece at a time: each piece a
    // run of whole nodes (elements, text, comments) of about kPieceBytes.
    void pieces(const Token &token, List list)
    {
        const Keep keep = list == List::Store       ? Keep::Goods
                          : list == List::Catalogue ? Keep::Icon
                                                    : Keep::Nothing;
        // A list that is not read is still parsed: its markup must be sound too.
        eachPiece(token, keep, [&](const pugi::xml_node &piece) { m_builder.elements(list, piece); });
    }

    // `use` takes each piece's parsed nodes. A plain function type, not a
    // template: a large element reads its children by this same walk.
    using Use = std::function<void(const pugi::xml_node &)>;

    void eachPiece(const Token &token, Keep keep, const Use &use)
    {
        if (token.selfClosing)
            return;
        const QByteArray name = token.name;
        for (;;) {
            const Piece piece = m_text.nodes(name, kPieceBytes, kLargeNodeBytes);
            if (!piece.text.isEmpty())
                use(parsed(piece.text));
            m_text.forget();
            if (piece.largeNext) {
                largeElement(m_text.next(Level::Inside), keep, use);
                continue;
            }
            if (piece.last)
                return;
        }
    }

    static pugi::xml_document parsed(QByteArrayView text, unsigned int extraOptions = 0)
    {
        try {
            return platform::Xml::parseDecoded(text, pugi::parse_default | pugi::parse_fragment | extraOptions);
        } catch (const platform::Failure &failure) {
            refuseMalformed(failure.message());
        }
    }

    // An element too long for a piece: parsed as its start tag with the
    // picture the model takes from it (the picture's attributes only), as
    // `use` would have had it in a piece; a goods' description and rows are
    // read a piece at a time and given to the goods once it is made; every
    // other child is checked and let go of.
    void largeElement(const Token &token, Keep keep, const Use &use)
    {
        const QByteArray name = token.name;
        QByteArray reduced = token.text.toByteArray();
        static const char *const kRowLists[] = {"GoodsFeature", "GoodsCatalogue", "GoodsSet"};
        Rows rows[3];
        bool seenRows[3] = {false, false, false};
        bool seenIcon = false;
        std::optional<Appendix> appendix;
        content(name, [&](const Token &child) {
            if (keep != Keep::Nothing && !seenIcon && child.name == "Icon") {
                seenIcon = true;
                reduced += emptyElement(child.text);
                check(child);
                return;
            }
            if (keep == Keep::Goods && !appendix && child.name == "Appendix") {
                appendix = appendixByTags(child);
                return;
            }
            for (int i = 0; keep == Keep::Goods && i < 3; ++i) {
                if (!seenRows[i] && child.name == kRowLists[i]) {
                    seenRows[i] = true;
                    eachPiece(child, Keep::Nothing, [&](const pugi::xml_node &piece) {
                        forEachElement(piece,
                                       [&](const pugi::xml_node &row) { rows[i].append(attributesOf(row)); });
                    });
                    return;
                }
            }
            check(child);
        });
        reduced += "</" + name + ">";
        use(parsed(reduced));
        if (keep == Keep::Goods)
            m_builder.finishLargeGoods(std::move(appendix), rows);
    }

    // The content of an element the model takes nothing from, checked by
    // the parser a run at a time.
    void check(const Token &token)
    {
        if (token.selfClosing)
            return;
        OpenElements open;
        open.push(token.name);
        while (!open.isEmpty()) {
            Run run = m_text.run(open, kPieceBytes, false);
            (void)parsed(run.text);
        }
    }

    // A goods' description read by its tags, as appendixOf() reads it from a
    // tree: its pictures a piece at a time (a description may hold a great
    // many), the text of `Description`, every other child as the parser
    // writes it.
    Appendix appendixByTags(const Token &token)
    {
        Appendix appendix;
        appendix.attributes = attributesOf(parsedTag(token.text).document_element());
        bool seenImages = false;
        if (token.selfClosing)
            return appendix;
        AppendixContent found;
        content(token.name, [&](const Token &child) {
            if (!seenImages && child.name == "Images") {
                seenImages = true;
                (void)parsedTag(child.text);
                eachPiece(child, Keep::Icon, [&](const pugi::xml_node &piece) {
                    forEachElement(
                        piece, [&](const pugi::xml_node &image) { m_builder.image(found.images, image); });
                });
                return;
            }
            if (!found.hasDescription && child.name == "Description") {
                found.hasDescription = true;
                found.description = textOf(child);
                return;
            }
            found.otherChildren.append(QByteArrayView(serialized(child)));
        });
        squeezeSmall(found.images);
        setContent(appendix, std::move(found));
        return appendix;
    }

    // The element's text as a tree's text() gives it: its first text or
    // CDATA child (a text of blanks only is none, as the parser drops it).
    // A text is read a run at a time, so a long one is held once, as the
    // string made of it; the element's other nodes are only checked, one at
    // a time.
    QString textOf(const Token &token)
    {
        (void)parsedTag(token.text);
        QString text;
        if (token.selfClosing)
            return text;
        bool found = false;
        const QByteArray name = token.name;
        for (;;) {
            QString run;
            bool any = false, blank = true;
            for (QByteArrayView raw = m_text.textRun(kPieceBytes); !raw.isEmpty();
                 raw = m_text.textRun(kPieceBytes)) {
                any = true;
                if (!found) {
                    blank = blank && isBlankText(raw);
                    run += textOfRun(raw);
                }
                m_text.forget();
            }
            if (!found && any && !blank) {
                found = true;
                text = std::move(run);
            }
            // The node at the markup: an element, a CDATA section, a comment,
            // an instruction, or the end tag.
            const Piece piece = m_text.nodes(name, 1, kLargeNodeBytes);
            if (!piece.text.isEmpty()) {
                const pugi::xml_document node = parsed(piece.text);
                if (!found && node.first_child().type() == pugi::node_cdata) {
                    found = true;
                    text = QString::fromUtf8(node.first_child().value());
                }
            }
            m_text.forget();
            if (piece.largeNext) {
                const Token child = m_text.next(Level::Inside);
                (void)parsedTag(child.text);
                check(child);
                continue;
            }
            if (piece.last)
                return text;
        }
    }

    static bool isBlankText(QByteArrayView raw)
    {
        return std::all_of(raw.begin(), raw.end(),
                           [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    }

    // A run of text as the parser reads it: references expanded, line ends
    // made "\n", blanks kept.
    static QString textOfRun(QByteArrayView raw)
    {
        const pugi::xml_document run = parsed(raw, pugi::parse_ws_pcdata);
        return QString::fromUtf8(run.first_child().value());
    }

    // The element as the parser writes it (raw, UTF-8), read a run at a
    // time: each run as the parser writes it, less the tags that balance it.
    // An element is written "<a>" when it opens, made "<a/>" when it closes
    // with nothing written in it.
    QByteArray serialized(const Token &token)
    {
        QByteArray out = platform::Xml::toBytes(parsedTag(token.text).document_element());
        if (token.selfClosing)
            return out;
        out.chop(2); // "/>"
        out += '>';
        qsizetype lastStartEnd = out.size(); // past the start tag written last
        const auto close = [&](const QByteArray &name) {
            if (out.size() == lastStartEnd) {
                out.chop(1);
                out += "/>";
            } else {
                out += "</" + name + '>';
            }
        };
        OpenElements open;
        open.push(token.name);
        while (!open.isEmpty()) {
            Run run = m_text.run(open, kPieceBytes, true);
            const qsizetype openingBytes = run.openingBytes, closingBytes = run.closingBytes;
            const QByteArray written = platform::Xml::toBytes(parsed(run.text));
            QByteArrayView rest(written);
            if (openingBytes > 0) {
                // "<a><b>" as written, or "<a><b/>" when the run closes b
                // with nothing in it.
                const QByteArray innermost = '<' + run.innermostClosed + '>';
                rest = rest.sliced(openingBytes - innermost.size());
                if (rest.startsWith(innermost)) {
                    rest = rest.sliced(innermost.size());
                } else {
                    rest = rest.sliced(innermost.size() + 1);
                    close(run.innermostClosed);
                }
            }
            if (closingBytes > 0) {
                // "</d></c>" as written, or "<d .../></c>" when the run
                // opens d and writes nothing in it.
                const QByteArray innermost = "</" + run.innermostOpen + '>';
                rest.chop(closingBytes - innermost.size());
                if (rest.endsWith(innermost)) {
                    rest.chop(innermost.size());
                    out += rest;
                } else {
                    rest.chop(2); // "/>"
                    out += rest;
                    out += '>';
                    lastStartEnd = out.size();
                }
            } else {
                out += rest;
            }
        }
        return out;
    }

    MarkupText &m_text;
    ModelBuilder &m_builder;
};

Kx5File readDevice(QIODevice &device, qint64 maxBytes, const QString &pictureFolder)
{
    Kx5File file;
    ModelBuilder builder(file, pictureFolder);
    {
        MarkupText text(device, maxBytes);
        Walk(text, builder).document();
    }
    if (builder.wrongVersion()) {
        throw Kx5Refused(Refusal::WrongVersion,
                         u"Используется ранняя версия формата KX5, данные не могут быть загружены."_s);
    }
    return file;
}

} // namespace

Kx5File readKx5(const QByteArray &bytes, const QString &pictureFolder)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDevice(buffer, kMaxFileBytes, pictureFolder);
}

Kx5File readKx5File(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (info.isFile() && info.size() > maxBytes) {
        throw Kx5Refused(Refusal::TooLarge, u"Файл %1 слишком велик для файла обмена KX5 (больше %2 байт)."_s
                                                .arg(QDir::toNativeSeparators(path))
                                                .arg(maxBytes));
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        throw Kx5Refused(Refusal::Unreadable, u"Не удалось открыть файл %1: %2"_s.arg(
                                                  QDir::toNativeSeparators(path), file.errorString()));
    }
    return readDevice(file, maxBytes, pictureFolderOf(path));
}

} // namespace exchange::kx5
