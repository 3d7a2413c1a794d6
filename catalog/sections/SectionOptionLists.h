#pragma once

// The four option lists of the section pages: "code=caption" lines of the shop
// folder's "PlacesAdvert.txt", "TemplSection.txt", "DirGoods.txt" and
// "DirSelect.txt". A box offers the captions in file order; the chosen entry is
// stored as its line's code.

#include <QString>
#include <QStringList>

namespace core {
struct OpenShop;
}

namespace catalog {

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

// The lines of one list file (UTF-8; blank lines skipped, a trailing "\r"
// dropped). Throws platform::Failure naming the file when it cannot be read.
QStringList readOptionList(const QString &path);

// Reloads the shop's four lists from its folder. Each list is replaced on its
// own: a file that cannot be read leaves its list empty (not the previous
// shop's entries) and adds its message to the result, while the other lists
// still load.
QStringList loadSectionOptionLists(core::OpenShop &shop);

} // namespace catalog
