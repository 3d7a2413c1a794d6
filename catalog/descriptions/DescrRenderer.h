#pragma once

// The description renderer: the storefront page of a goods' extended
// description, filled from the six HTML fragments of a layout folder under the
// shop's "Templates" folder.
//
// Fragments are Windows-1251 files; the page is built in Unicode and saved in
// UTF-8 by the page writer (DescrPage.h).

#include <QHash>
#include <QSize>
#include <QString>

#include <functional>

#include <pugixml.hpp>

namespace catalog::descriptions {

// The six fragments of one layout, as text.
struct LayoutFragments
{
    QString main;        // "Main.htm"
    QString bigImg;      // "BigImg.htm"
    QString bigImgDiv;   // "BigImgDiv.htm"
    QString smallImg;    // "SmallImg.htm"
    QString smallImgDiv; // "SmallImgDiv.htm"
    QString linkLabel;   // "LinkLabel.htm"
};

// The pixel size of the picture "Files/" + code + ".jpg"; an invalid size when
// it cannot be read. Only called with safe codes (isSafePictureCode).
using PictureSizeLookup = std::function<QSize(const QString &code)>;

// The pixel size from a JPEG file's frame header, without decoding the
// picture; an invalid size when the file is missing or no JPEG.
QSize jpegSize(const QString &path);
// jpegSize of the shop's picture files.
PictureSizeLookup jpegHeaderSizes(const QString &shopDir);

// The layout folder a document names: "Template" + `template_type` for 0 to 4,
// the "template" attribute for 5 and above; an unreadable or negative
// `template_type` counts as 1.
QString layoutName(const pugi::xml_node &root);

// The full path of a layout folder of the shop. Throws platform::Failure when
// the name is not a plain folder name (empty, "." or "..", a separator) or the
// folder, with symbolic links resolved, is not a folder inside "Templates".
QString layoutFolder(const QString &shopDir, const QString &name);

// Reads the six fragments of a layout folder (Windows-1251). Throws
// platform::Failure naming the first fragment that cannot be read.
LayoutFragments loadLayout(const QString &folder);

// Renders the page. Pure: reads nothing but its arguments. Pictures whose code
// is not safe get no cell and lend no link.
QString RenderDescrHtml(const pugi::xml_node &root, const LayoutFragments &layout,
                        const PictureSizeLookup &pictureSize);

// Renders documents of one shop over a run, loading each layout once.
class DescrRenderer
{
public:
    explicit DescrRenderer(QString shopDir);
    DescrRenderer(QString shopDir, PictureSizeLookup pictureSize);

    // Throws platform::Failure for a layout that cannot be used (see above).
    QString render(const pugi::xml_node &root);
    // Parses the stored text first; throws platform::Failure when it does not parse.
    QString renderText(const QString &xmlText);
    // The fragments of a layout folder name, checked and loaded on first use.
    const LayoutFragments &layout(const QString &name);

    const QString &shopDir() const { return m_shopDir; }

private:
    QString m_shopDir;
    PictureSizeLookup m_pictureSize;
    QHash<QString, LayoutFragments> m_layouts;
};

// The page of a goods duplicate, as the duplicate takes it
// (catalog::DescriptionPageRenderer): the layout is read from the shop folder
// the duplicate names, and each picture's size from the file of the picture it
// is copied from (`pictureSources`: copy's code -> source's code), since the
// copy's files are written only after its rows are committed.
QString renderDuplicatePage(const QString &shopDir, const QString &xmlData,
                            const QHash<QString, QString> &pictureSources);

} // namespace catalog::descriptions
