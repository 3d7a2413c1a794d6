#include "catalog/descriptions/DescrRenderer.h"

#include "catalog/descriptions/DescrDocument.h"
#include "platform/Failure.h"
#include "platform/Win1251.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace catalog::descriptions {

namespace {

int intOr(const pugi::xml_node &node, const char *name, int fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return fallback;
    bool ok = false;
    const int value = QString::fromUtf8(a.value()).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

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
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"\\x3C"_s; break;
        case u'>': out += u"\\x3E"_s; break;
        default: out += c;
        }
    }
    return out;
}

struct Picture
{
    int type;
    QString code;
    QString descr;
};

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
        QString cell = cellText;
        cell.replace(u"{IMGDESCR}"_s, p.descr);
        cell.replace(u"{URL}"_s, p.code + u".jpg"_s);
        cell.replace(divRow, (j == columns && i != last) ? divText : QString());
        const Picture &next = i + 1 < pictures.size() ? pictures[i + 1] : p;
        if (next.type == EnlargedPicture) {
            QSize size = pictureSize ? pictureSize(next.code) : QSize();
            if (!size.isValid())
                size = QSize(500, 400);
            const QString link = u"<a href=\"javascript: ShowBigFoto('"_s +
                                 scriptStringInAttribute(next.code + u".jpg"_s) + u"',"_s +
                                 QString::number(size.width() + 50) + u',' +
                                 QString::number(size.height() + 50) + u")\">"_s;
            cell.replace(u"{LINKSTART}"_s, link);
            cell.replace(u"{LINKEND}"_s, u"</a>"_s);
            cell.replace(u"{LINKLABEL}"_s, linkLabel);
        } else {
            cell.replace(u"{LINKSTART}"_s, QString());
            cell.replace(u"{LINKEND}"_s, QString());
            cell.replace(u"{LINKLABEL}"_s, QString());
        }
        out += cell;
    }
    return out;
}

} // namespace

PictureSizeLookup jpegHeaderSizes(const QString &shopDir)
{
    const QString files = shopDir + u"/Files/"_s;
    return [files](const QString &code) {
        QImageReader reader(files + code + u".jpg"_s, "jpeg");
        return reader.size();
    };
}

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
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)))
        throw refuse();
    const QString templates = QFileInfo(shopDir + u"/Templates"_s).canonicalFilePath();
    const QFileInfo folder(shopDir + u"/Templates/"_s + name);
    const QString resolved = folder.canonicalFilePath();
    if (templates.isEmpty() || resolved.isEmpty() || !QFileInfo(resolved).isDir() ||
        QFileInfo(resolved).absolutePath() != templates)
        throw refuse();
    return resolved;
}

LayoutFragments loadLayout(const QString &folder)
{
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
        pictures.append({isSafePictureCode(code) ? intOr(node, "type", -1) : -1, code, textOr(node, "descr", {})});
    }

    const QString big = cells(pictures, BigPicture, layout.bigImg, layout.bigImgDiv, u"{BIGDIVROW}", colBig,
                              layout.linkLabel, pictureSize);
    const QString small = cells(pictures, SmallPicture, layout.smallImg, layout.smallImgDiv, u"{SMALLDIVROW}",
                                colSmall, layout.linkLabel, pictureSize);

    QString page = layout.main;
    page.replace(u"{BIGIMG}"_s, big);
    page.replace(u"{SMALLIMG}"_s, small);
    page.replace(u"{DESCRIPTION}"_s, platform::Xml::text(root.child("Description")));
    page.replace(u"{TITLE}"_s, textOr(root, "title", {}));
    page.replace(u"{FONTTITLE}"_s, textOr(root, "font_title", u"Arial"_s));
    page.replace(u"{FONTIMG}"_s, textOr(root, "font_img", u"Arial"_s));
    page.replace(u"{SIZETITLE}"_s, textOr(root, "size_title", u"3"_s));
    page.replace(u"{SIZEIMG}"_s, textOr(root, "size_img", u"2"_s));
    page.replace(u"{COLSPANBIG}"_s, QString::number(colBig));
    page.replace(u"{COLSPANSMALL}"_s, QString::number(colSmall));
    return page;
}

DescrRenderer::DescrRenderer(QString shopDir) : DescrRenderer(shopDir, jpegHeaderSizes(shopDir)) {}

DescrRenderer::DescrRenderer(QString shopDir, PictureSizeLookup pictureSize)
    : m_shopDir(std::move(shopDir)), m_pictureSize(std::move(pictureSize))
{
}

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

std::function<QString(const QString &, qint64)> duplicatePageRenderer(const QString &shopDir)
{
    auto renderer = std::make_shared<DescrRenderer>(shopDir);
    return [renderer](const QString &xmlData, qint64) { return renderer->renderText(xmlData); };
}

} // namespace catalog::descriptions
