#pragma once

// The placement-key and design-set lists of a shop folder: UTF-8 text files of
// "code=caption" lines, which the section, advert, filter, text-block, news and
// poll editors offer and the upload sends.

#include <QString>
#include <QStringList>

#include <span>

namespace publishing::templates {

struct PlaceList
{
    QString caption; // the radio item, "Дизайн-макеты фильтра"
    QString file;    // in the shop folder, "DirFilters.txt"
};

// The seven design-set lists, in the window's order.
std::span<const PlaceList> designSetLists();
// The six placement-key lists, in the window's order.
std::span<const PlaceList> placementKeyLists();

// The longest code of a design set (a folder name) and of a placement key.
inline constexpr int kDesignCodeLimit = 20;
inline constexpr int kPlacementCodeLimit = 15;

// The list's entries, in file order (core::readCodeCaptionList: blank lines
// are no entries). A missing file is an empty list (a new list is made by its
// first entry); a file that cannot be read throws platform::Failure.
QStringList readPlaceList(const QString &path);

// Rewrites the whole file from `lines`, one per line, in their order. The file
// is replaced at once (written beside it and renamed), so a failure leaves the
// old list whole. Throws platform::Failure.
void writePlaceList(const QString &path, const QStringList &lines);

// The line of an entry, and its two parts (core::codeCaptionCode and
// core::codeCaptionCaption): the code before the first "=", the caption after
// it. A code never holds "=" (it would split elsewhere when read back); a
// caption may.
QString placeLine(const QString &code, const QString &caption);
QString codeOf(const QString &line);
QString captionOf(const QString &line);

} // namespace publishing::templates
