#pragma once

// A "code=caption" list of the shop folder as the site content windows use it
// ("PlacesTextBlock.txt", "DirFilters.txt", ...): read afresh each time a
// window opens; the controls show the captions in file order and a row stores
// the code of the chosen line.

#include <QString>
#include <QStringList>

namespace content {

class PlaceList
{
public:
    PlaceList() = default;
    explicit PlaceList(QStringList lines) : m_lines(std::move(lines)) {}

    // Reads shopFolder + "/" + fileName with the shop's one list reader.
    // Throws platform::Failure naming the file and the system's reason when it
    // cannot be read, so the window that needs it does not open half-filled.
    static PlaceList read(const QString &shopFolder, const QString &fileName);

    bool isEmpty() const { return m_lines.isEmpty(); }
    int size() const { return int(m_lines.size()); }
    QStringList captions() const;
    QString code(int index) const; // empty outside the list

    // The line whose code equals `code`, compared without regard to letter
    // case (Cyrillic too); -1 when none does.
    int indexOf(const QString &code) const;
    // `code`'s line, or the first line when the list has no such line; -1 for
    // an empty list.
    int indexOrFirst(const QString &code) const;
    // What a row whose code was `stored` stores for the line chosen in a
    // control (-1: none chosen): that line's code, the first line's when none
    // is chosen. An empty list offers no line to choose, so the row keeps
    // `stored`: an emptied list file never erases the placements it held.
    QString codeToStore(int index, const QString &stored) const;

private:
    QStringList m_lines;
};

// The site content's list files.
inline constexpr char16_t kPlacesTextBlock[] = u"PlacesTextBlock.txt";
inline constexpr char16_t kDirTextBlock[] = u"DirTextBlock.txt";
inline constexpr char16_t kPlacesFilters[] = u"PlacesFilters.txt";
inline constexpr char16_t kDirFilters[] = u"DirFilters.txt";
inline constexpr char16_t kPlacesNews[] = u"PlacesNews.txt";
inline constexpr char16_t kPlacesVoting[] = u"PlacesVoting.txt";

} // namespace content
