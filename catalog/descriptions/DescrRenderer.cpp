/*
 * Turns a description's XML root into a storefront page. layoutName picks a folder name,
 * layoutFolder checks that the folder lies directly inside the shop's "Templates", loadLayout
 * reads its six fragments, and RenderDescrHtml fills them in. cells expands the big or small cell
 * fragment once per picture of that type; those cells and the document's attributes are then put
 * into the main fragment by expand, a one-pass substitution in which a placeholder's value sees
 * only the later steps. Enlargement links get their size from a PictureSizeLookup, by default
 * jpegSize, which reads only the JPEG header. DescrRenderer keeps each loaded layout by name for
 * the whole run.
 */
#include "catalog/descriptions/DescrRenderer.h"

#include "catalog/descriptions/DescrDocument.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

namespace {

// A missing attribute, or text that is not a whole number once trimmed, gives the fallback: " 3 "
// gives 3, "3a" gives the fallback.
int intOr(const pugi::xml_node &node, const char *name, int fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    bool ok = false;
    const int value = QString::fromUtf8(a.value()).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// An attribute that is present but empty gives an empty string, not the fallback.
QString textOr(const pugi::xml_node &node, const char *name, const QString &fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? QString::fromUtf8(a.value()) : fallback;
}

// The text put inside a single-quoted script string that itself stands in a
// double-quoted attribute: safe codes need none of it, but the link must stay
// a link whatever a future code holds.
QString scriptStringInAttribute(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += u"\\\\"_s; break;
        case u'\'': out += u"\\x27"_s; break;
        case u'"': out += u"\\x22"_s; break;
        // The ampersand becomes an entity and not a script escape, because the attribute is
        // HTML-decoded before the script sees it. Quotes and angle brackets use \x escapes, so no
        // raw character can end the string or the attribute.
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"\\x3C"_s; break;
        case u'>': out += u"\\x3E"_s; break;
        default: out += c;
        }
    }
    return out;
}


// The replacements of a text in their order: each step replaces every
// occurrence over the text the steps before produced, so a placeholder inside
// an inserted text is replaced by the later steps only. Done in one pass: a
// placeholder found in the text takes its value with the later steps applied
// to it. (Unlike a chain of replacements, a placeholder is never formed by an
// inserted text together with the text around it.)
struct Step
{
    QStringView placeholder;
    QStringView value;
};

// Scans for '{' and, at each one, tries the steps in order; the first placeholder that starts
// there wins. Its value is expanded recursively with only the steps after it. So with steps A then
// B, "{B}" inside A's value gets B's value, but "{A}" inside B's value stays literal. Each call
// passes fewer steps, so the recursion is at most count deep.
void expand(QString &out, QStringView text, const Step *steps, int count)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        int found = -1;
        for (int k = 0; k < count; ++k)
            if (text.mid(open).startsWith(steps[k].placeholder)) {
                found = k;
                break;
            }
        // A brace that starts no placeholder is copied as text, and the scan resumes just after
        // it.
        if (found < 0) {
            out += text.mid(from, open + 1 - from);
            from = open + 1;
            continue;
        }
        out += text.mid(from, open - from);
        expand(out, steps[found].value, steps + found + 1, count - found - 1);
        from = open + steps[found].placeholder.size();
    }
    out += text.mid(from);
}

// type is -1 for a picture with an unsafe code, so it matches no picture kind.
struct Picture
{
    int type;
    QString code;
    QString descr;
};

// Builds the cells of one picture type in document order. j is the position in the row and wraps
// from columns back to 1; the divider row gets divText only after a full row that does not end
// with the type's last picture. With columns 2 and three big pictures, j runs 1, 2, 1, and the
// divider follows only the second. With columns 0 or less, j stays 1 and no divider appears.
QString cells(const QList<Picture> &pictures, int type, const QString &cellText, const QString &divText,
              const char16_t *divPlaceholder, int columns, const QString &linkLabel,
              const PictureSizeLookup &pictureSize)
{
    int last = -1;
    for (int i = 0; i < pictures.size(); ++i)
        if (pictures[i].type == type)
            last = i;
    const QString divRow = QString::fromUtf16(divPlaceholder);
    QString out;
    int j = 0;
    for (int i = 0; i < pictures.size(); ++i) {
        const Picture &p = pictures[i];
        if (p.type != type)
            continue;
        if (++j > columns)
            j = 1;
        // Looks at the very next entry whatever its type; only an EnlargedPicture entry right
        // after a picture gives it a link. The last entry is compared with itself.
        const Picture &next = i + 1 < pictures.size() ? pictures[i + 1] : p;
        const bool enlarged = next.type == EnlargedPicture;
        QString link;
        if (enlarged) {
            QSize size = pictureSize ? pictureSize(next.code) : QSize();
            // When the size cannot be read, 500 by 400 is used. The window adds 50 to each side,
            // so a picture of 800 by 600 gives ShowBigFoto('code.jpg',850,650).
            if (!size.isValid())
                size = QSize(500, 400);
            link = u"<a href=\"javascript: ShowBigFoto('"_s + scriptStringInAttribute(next.code + u".jpg"_s) +
                   u"',"_s + QString::number(size.width() + 50) + u',' + QString::number(size.height() + 50) +
                   u")\">"_s;
        }
        const QString url = p.code + u".jpg"_s;
        // Steps run in this order, so the description's text is itself expanded by the URL,
        // divider and link steps that follow it.
        const Step steps[] = {{u"{IMGDESCR}", p.descr},
                              {u"{URL}", url},
                              {divRow, (j == columns && i != last) ? QStringView(divText) : QStringView()},
                              {u"{LINKSTART}", link},
                              {u"{LINKEND}", enlarged ? QStringView(u"</a>") : QStringView()},
                              {u"{LINKLABEL}", enlarged ? QStringView(linkLabel) : QStringView()}};
        expand(out, cellText, steps, 6);
    }
    return out;
}

} // namespace

// Returns an invalid size for a missing, unreadable or non-JPEG file, and when no frame header is
// found within 10000 markers.
QSize jpegSize(const QString &path)
{
    // The frame header (SOFn) follows the markers before it; their lengths
    // let us skip to it without decoding anything. Read with plain system
    // calls: a page may look at thousands of pictures.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // The frame header of a plain JPEG lies in its first few hundred bytes
    // (after the quantisation tables); a longer file is read on in windows.
    char buffer[1024];
    qint64 have = 0;    // bytes in the buffer
    qint64 offset = 0;  // file offset of buffer[0]
    // When the asked offset lies outside the 1024-byte window, the window is reloaded starting at
    // that offset; a failed read or a read past the end gives false, which ends the walk.
    const auto byteAt = [&](qint64 at, uchar &out) {
        if (at < offset || at >= offset + have) {
            const ssize_t got = ::pread(fd, buffer, sizeof buffer, off_t(at));
            if (got <= 0)
                return false;
            offset = at;
            have = got;
        }
        out = uchar(buffer[at - offset]);
        return true;
    };
    const auto word = [&](qint64 at, int &out) {
        uchar hi, lo;
        if (!byteAt(at, hi) || !byteAt(at + 1, lo))
            return false;
        // JPEG words are big-endian: the bytes 0x01 0x2C give 300.
        out = (hi << 8) | lo;
        return true;
    };
    QSize size;
    int value = 0;
    qint64 at = 2;
    if (word(0, value) && value == 0xFFD8) {
        for (int guard = 0; guard < 10000; ++guard) {
            uchar ff, kind;
            if (!byteAt(at, ff) || ff != 0xFF || !byteAt(at + 1, kind))
                break;
            if (kind == 0xFF) { // a fill byte
                ++at;
                continue;
            }
            at += 2;
            if (kind == 0x01 || (kind >= 0xD0 && kind <= 0xD8))
                continue; // markers without a length
            int length = 0;
            // End of image or start of scan ends the search. A length under 2 cannot even cover
            // its own two bytes, and walking by it would stall the scan.
            if (kind == 0xD9 || kind == 0xDA || !word(at, length) || length < 2)
                break;
            if (kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC) {
                int height = 0, width = 0;
                // at points at the segment's length field. After it come the precision byte at +2,
                // the height at +3 and the width at +5.
                if (word(at + 3, height) && word(at + 5, width) && width > 0 && height > 0)
                    size = QSize(width, height);
                break;
            }
            // The length counts its own two bytes, so at + length is the next marker.
            at += length;
        }
    }
    ::close(fd);
    return size;
}

// Keeps the folder path by value, so the lookup does not depend on the caller's string.
PictureSizeLookup jpegHeaderSizes(const QString &shopDir)
{
    const QString files = shopDir + u"/Files/"_s;
    return [files](const QString &code) { return jpegSize(files + code + u".jpg"_s); };
}

// A missing or unreadable template_type means 1, so "Template1". A value of 3 gives "Template3". A
// value of 7 gives the "template" attribute, or an empty name when that is absent, which
// layoutFolder refuses.
QString layoutName(const pugi::xml_node &root)
{
    int type = intOr(root, "template_type", 1);
    if (type < 0)
        type = 1;
    if (type < 5)
        return u"Template"_s + QString::number(type);
    return textOr(root, "template", QString());
}

QString layoutFolder(const QString &shopDir, const QString &name)
{
    const auto refuse = [&] {
        return platform::Failure(u"Макет страницы описания \"%1\" не найден в папке \"Templates\" магазина."_s.arg(name));
    };
    // These names could step out of "Templates" or hide a separator or NUL, so they are refused
    // before any path is built.
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)))
        throw refuse();
    const QString templates = QFileInfo(shopDir + u"/Templates"_s).canonicalFilePath();
    const QFileInfo folder(shopDir + u"/Templates/"_s + name);
    const QString resolved = folder.canonicalFilePath();
    // Canonical paths resolve links and are empty for a path that does not exist. The folder must
    // be an existing directory whose parent is exactly the canonical "Templates", so a link inside
    // "Templates" that points elsewhere is refused.
    if (templates.isEmpty() || resolved.isEmpty() || !QFileInfo(resolved).isDir() ||
        QFileInfo(resolved).absolutePath() != templates)
        throw refuse();
    return resolved;
}

LayoutFragments loadLayout(const QString &folder)
{
    // Each fragment must be an existing regular file. The fragments are read in the order below,
    // and the first one that fails throws.
    const auto read = [&](const char16_t *name) {
        const QString path = folder + u'/' + QString::fromUtf16(name);
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            throw platform::Failure(u"Не удается открыть файл \"%1\"."_s.arg(QDir::toNativeSeparators(path)));
        return platform::Win1251::decode(file.readAll());
    };
    LayoutFragments f;
    f.main = read(u"Main.htm");
    f.bigImg = read(u"BigImg.htm");
    f.bigImgDiv = read(u"BigImgDiv.htm");
    f.smallImg = read(u"SmallImg.htm");
    f.smallImgDiv = read(u"SmallImgDiv.htm");
    f.linkLabel = read(u"LinkLabel.htm");
    return f;
}

QString RenderDescrHtml(const pugi::xml_node &root, const LayoutFragments &layout,
                        const PictureSizeLookup &pictureSize)
{
    const int colBig = intOr(root, "col_big", 1);
    const int colSmall = intOr(root, "col_small", 1);

    QList<Picture> pictures;
    for (const pugi::xml_node &node : root.child("Images").children()) {
        if (node.type() != pugi::node_element)
            continue;
        // A picture whose code could name a file outside "Files" keeps its place
        // (so it lends no neighbour a link) but takes part in nothing.
        const QString code = textOr(node, "code", {});
        // An unsafe code keeps its slot with type -1, so the picture before it gets no enlargement
        // link from it.
        pictures.append({isSafePictureCode(code) ? intOr(node, "type", -1) : -1, code, textOr(node, "descr", {})});
    }

    const QString big = cells(pictures, BigPicture, layout.bigImg, layout.bigImgDiv, u"{BIGDIVROW}", colBig,
                              layout.linkLabel, pictureSize);
    const QString small = cells(pictures, SmallPicture, layout.smallImg, layout.smallImgDiv, u"{SMALLDIVROW}",
                                colSmall, layout.linkLabel, pictureSize);

    const QString description = platform::Xml::text(root.child("Description"));
    const QString title = textOr(root, "title", {}), fontTitle = textOr(root, "font_title", u"Arial"_s),
                  fontImg = textOr(root, "font_img", u"Arial"_s), sizeTitle = textOr(root, "size_title", u"3"_s),
                  sizeImg = textOr(root, "size_img", u"2"_s), spanBig = QString::number(colBig),
                  spanSmall = QString::number(colSmall);
    // The cells go in first, so cell fragments may use {FONTIMG}, {SIZEIMG}, {COLSPANBIG} and the
    // other later placeholders. The description text is likewise expanded with every step after
    // it.
    const Step steps[] = {{u"{BIGIMG}", big},           {u"{SMALLIMG}", small},     {u"{DESCRIPTION}", description},
                          {u"{TITLE}", title},          {u"{FONTTITLE}", fontTitle}, {u"{FONTIMG}", fontImg},
                          {u"{SIZETITLE}", sizeTitle},  {u"{SIZEIMG}", sizeImg},     {u"{COLSPANBIG}", spanBig},
                          {u"{COLSPANSMALL}", spanSmall}};
    QString page;
    page.reserve(layout.main.size() + big.size() + small.size() + description.size() + 256);
    expand(page, layout.main, steps, 10);
    return page;
}

DescrRenderer::DescrRenderer(QString shopDir) : DescrRenderer(shopDir, jpegHeaderSizes(shopDir)) {}

DescrRenderer::DescrRenderer(QString shopDir, PictureSizeLookup pictureSize)
    : m_shopDir(std::move(shopDir)), m_pictureSize(std::move(pictureSize))
{
}

// A name is checked and loaded only when it is not yet cached. A failure throws before the insert,
// so a bad name is checked again on the next call.
const LayoutFragments &DescrRenderer::layout(const QString &name)
{
    auto it = m_layouts.constFind(name);
    if (it == m_layouts.constEnd())
        it = m_layouts.insert(name, loadLayout(layoutFolder(m_shopDir, name)));
    return *it;
}

QString DescrRenderer::render(const pugi::xml_node &root)
{
    return RenderDescrHtml(root, layout(layoutName(root)), m_pictureSize);
}

QString DescrRenderer::renderText(const QString &xmlText)
{
    pugi::xml_document xml;
    if (!parseDocument(xmlText, xml))
        throw platform::Failure(u"Расширенное описание товара повреждено: его XML-документ не читается."_s);
    return render(xml.document_element());
}

// Sizes are read under the source picture's code. A code missing from pictureSources is measured
// under its own code.
QString renderDuplicatePage(const QString &shopDir, const QString &xmlData,
                            const QHash<QString, QString> &pictureSources)
{
    const PictureSizeLookup fileSize = jpegHeaderSizes(shopDir);
    DescrRenderer renderer(shopDir,
                           [&](const QString &code) { return fileSize(pictureSources.value(code, code)); });
    return renderer.renderText(xmlData);
}

} // namespace catalog::descriptions
