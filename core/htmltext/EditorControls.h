#pragma once

// The values behind the HTML editors' controls: the picture align list, the
// command statuses shown as enabled and pressed buttons, the picture border,
// the font size entry and the colour value of the colour box.

#include <QColor>
#include <QString>

#include <span>

namespace core::htmltext {

// One entry of the picture properties' align list.
struct AlignEntry
{
    const char16_t *caption;
    const char16_t *keyword; // empty for "По умолчанию": no align attribute
};

// The ten entries, "По умолчанию" first.
std::span<const AlignEntry> alignEntries();

// The entry of an align value, compared without regard to letter case; 0 ("По
// умолчанию") for an empty value or one that is not in the list ("justify").
int alignIndex(const QString &value);

// The keyword of an entry; the empty text for entry 0 or an index out of range.
QString alignKeyword(int index);

// Command statuses reported by the editing area.
enum CommandStatus : int {
    StatusNotSupported = 0,
    StatusDisabled = 1,
    StatusEnabled = 3,
    StatusLatched = 7,
    StatusMixed = 11,
};

// A command's action is enabled unless it is unsupported or disabled.
bool isCommandEnabled(int status);
// A toggle button shows pressed only when its command is latched; "mixed" and
// the disabled statuses leave it up.
bool isCommandPressed(int status);

// A picture's border as a number: empty or not a whole number counts as 0.
int borderValue(const QString &border);

// The entry (0 to 6) of the size list "1" to "7" for a reported font size; a
// size that is not a number from 1 to 7 counts as 3.
int fontSizeEntry(const QString &size);

// The colour as a 32-bit value with red in the lowest byte, as the shop's
// colour settings hold colours; and back.
quint32 colorRef(const QColor &color);
QColor colorFromRef(quint32 ref);

} // namespace core::htmltext
