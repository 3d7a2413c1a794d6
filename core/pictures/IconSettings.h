#pragma once

#include "core/pictures/IconColors.h"

#include <QHash>
#include <QRect>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace core::pictures {

// The settings a picture is formed with, as one value: what the single-picture
// maker last used (handed to the batch makers) and what each kind of picture
// keeps as its defaults in Shop.ini.
struct IconSettings
{
    int width = 150;  // IconWidth
    int height = 120; // IconHeight
    int x = 0;        // IconX, used when not centring
    int y = 0;
    bool center = true;
    QString frameFile;
    ColorRef transColor = 0x00000000;
    ColorRef backColor = 0x00ffffff;
    int margin = 0;   // BorderWidth
    int quality = 80; // CompressJPEG
    bool autoPreview = true;

    friend bool operator==(const IconSettings &, const IconSettings &) = default;
};

// The Shop.ini section of a kind: "IconAuto_" + kind.
QString kindSection(const QString &kind);

// The kind's defaults from Shop.ini. A missing key, or a number that does not
// parse, takes its own default (see IconSettings); "IconCenter" and
// "AutoPreview" are checked only by "True". x and y are not kept there (0).
IconSettings readKindDefaults(const QString &shopDir, const QString &kind);
// Writes them back: numbers in decimal, flags as "True"/"False". Throws
// platform::Failure when Shop.ini cannot be written.
void writeKindDefaults(const QString &shopDir, const QString &kind, const IconSettings &settings);

// The folders the file dialogs of the picture maker open in, from section
// "IconAuto" of Shop.ini ("BasePath" for photos, "BackPath" for frames). Their
// defaults: the user's pictures folder (the program folder is read-only here)
// and the data folder's "IconMask", which holds the frames we ship.
QString readBasePath(const QString &shopDir);
QString readBackPath(const QString &shopDir);
// Throw platform::Failure when Shop.ini cannot be written.
void writeBasePath(const QString &shopDir, const QString &folder);
void writeBackPath(const QString &shopDir, const QString &folder);

// One row of `icons`: one picture and the settings it was formed with.
struct IconRow
{
    QString code;
    QString kind; // name_table
    qint64 elemId = 0;
    QString baseUrl;
    int baseX = 0, baseY = 0, baseW = 0, baseH = 0;
    int iconX = 0, iconY = 0, iconW = 0, iconH = 0;
    bool center = true;
    QString borderUrl;
    ColorRef colorTrans = 0;
    ColorRef colorBack = 0x00ffffff;
    int borderWidth = 0;
};

// The settings a row's picture was formed with; the quality and the automatic
// redraw, which a row does not keep, are those of `base`.
IconSettings settingsOfRow(const IconRow &row, IconSettings base = {});

// Inserts the row or replaces the one with the same code. Throws platform::Failure.
void saveIconRow(const QSqlDatabase &db, const IconRow &row);
// The row of the code, if there is one. Throws platform::Failure.
std::optional<IconRow> loadIconRow(const QSqlDatabase &db, const QString &code);
// The first row of a kind in order of owner (the batch window takes its
// settings from it). Throws platform::Failure.
std::optional<IconRow> firstRowOfKind(const QSqlDatabase &db, const QString &kind);

// The rectangles chosen for source files during one program run, by path: the
// first one saved for a path is the one kept.
class RememberedRectangles
{
public:
    void remember(const QString &path, const QRect &rectangle)
    {
        if (!m_byPath.contains(path))
            m_byPath.insert(path, rectangle);
    }
    std::optional<QRect> find(const QString &path) const
    {
        const auto it = m_byPath.constFind(path);
        return it == m_byPath.constEnd() ? std::nullopt : std::optional<QRect>(*it);
    }

private:
    QHash<QString, QRect> m_byPath;
};

// The kinds a batch run offers, in the order of its list, with their labels.
struct IconKind
{
    const char16_t *kind;
    const char16_t *label;
    bool goods; // pictures of goods: a run can be limited to a section's goods
};
std::span<const IconKind> batchKinds();

// Rows and unformed rows (base_w empty or not above 0) of each offered kind, in
// the list's order, from one statement. Throws platform::Failure.
struct KindCount
{
    QString kind;
    int total = 0;
    int unformed = 0;
};
std::vector<KindCount> countKinds(const QSqlDatabase &db);

// The list entry: label + " (" + total + "/" + unformed + ")".
QString kindEntryText(const IconKind &kind, const KindCount &count);

} // namespace core::pictures
