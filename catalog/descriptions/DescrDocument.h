#pragma once

// The extended description of a goods as one value, and its XML text as stored
// in `store_apendix.xml_data`: written with every attribute in a fixed order (so
// every reader finds every value), read back the way the description editor
// applies it.
//
// The stored text is Unicode without an XML declaration; a declaration in an
// older text is accepted and ignored (the text is already decoded).

#include <QByteArray>
#include <QList>
#include <QString>

#include <pugixml.hpp>

namespace catalog::descriptions {

enum PictureType { BigPicture = 0, SmallPicture = 1, EnlargedPicture = 2 };

struct DescrImage
{
    int type = BigPicture;
    QString code;
    QString descr;
    friend bool operator==(const DescrImage &, const DescrImage &) = default;
};

struct DescrDocument
{
    QString title;
    int templateType = 1;
    QString templateName;
    int colBig = 1;
    int colSmall = 1;
    QString fontTitle = QStringLiteral("Arial");
    QString fontImg = QStringLiteral("Arial");
    QString sizeTitle = QStringLiteral("3");
    QString sizeImg = QStringLiteral("2");
    QList<DescrImage> images; // display order; an enlarged picture follows its own
    QString description;      // the text block: an HTML fragment
    friend bool operator==(const DescrDocument &, const DescrDocument &) = default;
};

// The XML text of the document: root "Appendix" with its nine attributes, then
// "Images" (one "Image" per picture: type, code, descr) and "Description".
QString writeDocument(const DescrDocument &document);
// The same into a pugixml document (the renderer takes its root).
void buildDocument(const DescrDocument &document, pugi::xml_document &xml);

// Parses a stored text; false when it is not well-formed XML or has no root.
bool parseDocument(const QString &xmlText, pugi::xml_document &xml);
// The same from the stored text's UTF-8 bytes (as the database holds them):
// runs over every described goods read them without a detour through UTF-16.
bool parseDocument(const QByteArray &utf8, pugi::xml_document &xml);
// Writes a parsed (possibly edited) document back as stored text.
QString documentText(const pugi::xml_document &xml);
// The same text as UTF-8 bytes.
QByteArray documentBytes(const pugi::xml_document &xml);

// The editor's reading: starting from `defaults`, applies the pictures (type,
// descr, code of each "Image"; a type other than 0, 1 or 2 is skipped), the
// text of "Description", then title, template_type, template, col_big,
// col_small, font_title, font_img, size_title, size_img, and stops silently at
// the first value it cannot convert (a missing attribute, a number that is
// none), keeping what it applied. A missing "template" does not stop it: the
// template name then stays empty. Text that does not parse gives `defaults`.
DescrDocument readForEditor(const QString &xmlText, const DescrDocument &defaults);

// True when the code may name a picture file: Latin letters, digits and "_"
// only, as the writers make them. Any other code gets no file read, link or
// delete, so a document cannot reach outside the shop's "Files" folder.
bool isSafePictureCode(const QString &code);

// The owner kind of a picture type ("store_apendix_big", "_small", "_large");
// empty for any other type. Its counter is the kind + "_num".
QString pictureKind(int type);

// kind + goods id + "_" + number: "store_apendix_big15_8".
QString pictureCode(const QString &kind, qint64 goodsId, int number);

} // namespace catalog::descriptions
