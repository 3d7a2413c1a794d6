#include "exchange/kx5/Kx5Reader.h"

#include "exchange/kx5/PictureNames.h"
#include "platform/Win1251.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {
namespace {

// The format has a few dozen attribute names: each is made once and shared by
// every element that carries it, instead of a copy per attribute.
QByteArray sharedName(const char *name)
{
    thread_local QHash<QByteArray, QByteArray> names;
    const QByteArray key = QByteArray::fromRawData(name, qsizetype(std::strlen(name)));
    const auto found = names.constFind(key);
    if (found != names.cend())
        return *found;
    const QByteArray made(name);
    // A file of made-up names gets no lasting table of them.
    if (names.size() < 256)
        names.insert(made, made);
    return made;
}

Attributes attributesOf(const pugi::xml_node &element)
{
    Attributes attributes;
    // Counted first: a goods carries some thirty attributes, which would
    // otherwise grow the list five times over.
    qsizetype count = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        ++count;
    attributes.reserve(count);
    for (const pugi::xml_attribute &attribute : element.attributes())
        attributes.appendNamed(sharedName(attribute.name()), QString::fromUtf8(attribute.value()));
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

qsizetype elementCount(const pugi::xml_node &parent)
{
    qsizetype count = 0;
    for (const pugi::xml_node &child : parent.children())
        count += child.type() == pugi::node_element ? 1 : 0;
    return count;
}

QList<Attributes> rowsOf(const pugi::xml_node &parent)
{
    QList<Attributes> rows;
    rows.reserve(elementCount(parent));
    forEachElement(parent, [&](const pugi::xml_node &child) { rows.append(attributesOf(child)); });
    return rows;
}

class Reader
{
public:
    Reader(Kx5File &file, const QString &pictureFolder)
        : m_file(file), m_folder(pictureFolder), m_shopFiles(QDir(pictureFolder).filePath(u"shop_files"_s)),
          m_baseFiles(QDir(pictureFolder).filePath(u"base_files"_s))
    {
    }

    // `where` makes the text naming the element, only when a name is refused.
    template <typename Where>
    std::optional<Icon> icon(const pugi::xml_node &owner, const Where &where)
    {
        const pugi::xml_node element = owner.child("Icon");
        if (!element)
            return std::nullopt;
        Icon icon{attributesOf(element)};
        checkName(icon.attributes, "icon_file", m_shopFiles, true, where);
        checkName(icon.attributes, "base_file", m_baseFiles, true, where);
        checkName(icon.attributes, "border_file", m_baseFiles, false, where);
        return icon;
    }

private:
    // Leaves a picture name out of the element, and lists it, when it is not
    // a name the program would read. An empty `base_file` or `border_file`
    // means "none" and stays.
    template <typename Where>
    void checkName(Attributes &attributes, const char *name, const PictureFolder &subFolder, bool codeName,
                   const Where &where)
    {
        const QString *value = attributes.find(name);
        if (!value || (value->isEmpty() && std::strcmp(name, "icon_file") != 0))
            return;
        bool fine = codeName ? isCodeFileName(*value) : isPlainFileName(*value);
        if (fine && !m_folder.isEmpty())
            fine = !subFolder.fileFor(*value).isEmpty();
        if (fine)
            return;
        m_file.refusedNames.append({QString::fromLatin1(name), *value, where()});
        attributes.remove(name);
    }

    Kx5File &m_file;
    QString m_folder;
    PictureFolder m_shopFiles, m_baseFiles;
};

Appendix appendixOf(const pugi::xml_node &element, Reader &reader, int goodsNumber)
{
    Appendix appendix;
    appendix.attributes = attributesOf(element);
    const pugi::xml_node images = element.child("Images");
    int k = 0;
    forEachElement(images, [&](const pugi::xml_node &child) {
        ++k;
        appendix.images.append(
            {attributesOf(child),
             reader.icon(child, [&] { return u"<Icon>, <Image> #%1, <Goods> #%2"_s.arg(k).arg(goodsNumber); })});
    });
    forEachElement(element, [&](const pugi::xml_node &child) {
        if (child == images)
            return;
        if (std::strcmp(child.name(), "Description") == 0 && !appendix.hasDescription) {
            appendix.hasDescription = true;
            appendix.description = platform::Xml::text(child);
            return;
        }
        appendix.otherChildren.append(QString::fromUtf8(platform::Xml::toBytes(child)));
    });
    return appendix;
}

void checkTextOfFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        throw Kx5Refused(
            Refusal::UnicodeText,
            u"Файл записан в Юникоде, а файл обмена KX5 должен быть в кодировке Windows-1251."_s);
    }
    if (bytes.contains('\0'))
        throw Kx5Refused(Refusal::NulBytes, u"Файл содержит нулевые байты: это не файл обмена KX5."_s);
}

} // namespace

namespace {

// Reads the file's text, decoded to UTF-8, parsed where it lies: the tree
// points into `utf8`, so no third copy of the file is made.
Kx5File readDecoded(QByteArray &utf8, const QString &pictureFolder)
{
    pugi::xml_document document;
    try {
        document = platform::Xml::parseInPlace(utf8);
    } catch (const platform::Failure &failure) {
        throw Kx5Refused(Refusal::MalformedXml,
                         u"Общая ошибка оформления XML-документа!\r"_s + failure.message());
    }
    const pugi::xml_node root = document.document_element();
    const pugi::xml_attribute version = root.attribute("version");
    if (!version || std::strcmp(version.value(), "2.1") != 0) {
        throw Kx5Refused(Refusal::WrongVersion,
                         u"Используется ранняя версия формата KX5, данные не могут быть загружены."_s);
    }

    Kx5File file;
    Reader reader(file, pictureFolder);
    file.root = attributesOf(root);
    const pugi::xml_node list = root.child("GoodsList");
    file.goodsList = attributesOf(list);

    int n = 0;
    forEachElement(list.child("Feature"), [&](const pugi::xml_node &element) {
        ++n;
        Info info{attributesOf(element), {}};
        int k = 0;
        forEachElement(element, [&](const pugi::xml_node &child) {
            ++k;
            info.values.append({attributesOf(child),
                                reader.icon(child, [&] { return u"<Icon> for <Value> #%1 <Info> #%2"_s.arg(k).arg(n); })});
        });
        file.infos.append(std::move(info));
    });

    n = 0;
    forEachElement(list.child("Catalogue"), [&](const pugi::xml_node &element) {
        ++n;
        file.topics.append({attributesOf(element), reader.icon(element, [&] { return u"<Icon>, <Topic> #%1"_s.arg(n); })});
    });

    n = 0;
    file.goods.reserve(elementCount(list.child("Store")));
    forEachElement(list.child("Store"), [&](const pugi::xml_node &element) {
        ++n;
        Goods goods;
        goods.attributes = attributesOf(element);
        goods.icon = reader.icon(element, [&] { return u"<Icon>, <Goods> #%1"_s.arg(n); });
        if (const pugi::xml_node appendix = element.child("Appendix"))
            goods.appendix = appendixOf(appendix, reader, n);
        goods.traits = rowsOf(element.child("GoodsFeature"));
        goods.places = rowsOf(element.child("GoodsCatalogue"));
        goods.sets = rowsOf(element.child("GoodsSet"));
        file.goods.append(std::move(goods));
    });

    file.currencies = rowsOf(list.child("Currencies"));
    file.providers = rowsOf(list.child("Providers"));
    return file;
}

} // namespace

Kx5File readKx5(const QByteArray &bytes, const QString &pictureFolder)
{
    checkTextOfFile(bytes);
    QByteArray utf8 = platform::Win1251::decodeToUtf8(bytes);
    return readDecoded(utf8, pictureFolder);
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
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        throw Kx5Refused(Refusal::TooLarge, u"Файл %1 слишком велик для файла обмена KX5."_s.arg(path));
    checkTextOfFile(bytes);
    // The raw bytes go as soon as they are decoded.
    QByteArray utf8 = platform::Win1251::decodeToUtf8(bytes);
    bytes = QByteArray();
    return readDecoded(utf8, pictureFolderOf(path));
}

} // namespace exchange::kx5
