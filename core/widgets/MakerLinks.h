#pragma once

// The maker's site, its support page and the documents every program ships
// (the user manual and the licence agreement in the read-only data folder),
// opened through the desktop (platform/ui/DesktopOpener.h) by the "Справка"
// menus of all the programs.

#include <QStringView>

namespace core {

inline constexpr QStringView kHomeSite = u"https://korvex.example/";
inline constexpr QStringView kSupportPage = u"https://korvex.example/support/";
inline constexpr QStringView kHelpFile = u"help.html";
inline constexpr QStringView kLicenseFile = u"license.html";

// Hands the address to the desktop's browser; a desktop without one is said
// with the address to copy (platform::Failure, see platform::openAddress).
void openMakerPage(QStringView address);

// A document of the data folder, opened with the desktop's viewer. A missing
// file, or a desktop without a viewer for it, is said plainly (platform::Failure
// naming the file and its folder): the desktop's own complaint goes only to the
// terminal.
void openDataDocument(QStringView name);

} // namespace core
