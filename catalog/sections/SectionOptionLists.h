#pragma once

// The four option lists of the section pages: "code=caption" lines of the shop
// folder's "PlacesAdvert.txt", "TemplSection.txt", "DirGoods.txt" and
// "DirSelect.txt". A box offers the captions in file order; the chosen entry is
// stored as its line's code.

#include <QString>
#include <QStringList>

namespace catalog {

// The four lists, as the section area keeps them for its pages (reloaded at
// every start-up and after the list editor changed them).
struct SectionOptions
{
    QStringList placesAdvert; // "PlacesAdvert.txt": the advert page's places
    QStringList templSection; // "TemplSection.txt": the settings page's templates
    QStringList dirGoods;     // "DirGoods.txt": the settings page's goods layouts
    QStringList dirSelect;    // "DirSelect.txt": the selection page's layouts
};

// The code of a line: the text before its first "="; a line without "=" is
// its own code and caption.
QString optionCode(const QString &line);
// The caption of a line: the text after its first "=" (it may hold more "=").
QString optionCaption(const QString &line);
QStringList optionCaptions(const QStringList &lines);
QStringList optionCodes(const QStringList &lines);

// The entry whose code equals `code` ignoring letter case, Cyrillic included;
// -1 when no line has it.
int optionIndex(const QStringList &lines, const QString &code);
// The code stored for the entry at `index`: the first line's code when the box
// has no choice (-1 or out of range), empty for an empty list.
QString optionCodeToStore(const QStringList &lines, int index);

// The lines of one list file (core::readCodeCaptionList). Throws
// platform::Failure naming the file when it cannot be read.
QStringList readOptionList(const QString &path);

// Reloads the four lists from the shop folder. Each list is replaced on its
// own: a file that cannot be read leaves its list empty (not the previous
// shop's entries) and adds its message to the result, while the other lists
// still load.
QStringList loadSectionOptionLists(const QString &shopFolder, SectionOptions &options);

} // namespace catalog
