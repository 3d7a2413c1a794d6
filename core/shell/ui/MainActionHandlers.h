#pragma once

// The main window's own actions (the shell: shop switch, buffer flush, exit,
// server menu, calculator, links, help, maintenance), bound into the main
// window the way every subsystem binds its actions.

#include "core/frame/Program.h"
#include "core/widgets/MakerLinks.h"
#include "core/widgets/UnitAbout.h"

#include <QString>

#include <functional>

class QUrl;
namespace core {

class TFMain;

// Binds the shell's actions. Called once, by vendbase/ (and by tests).
void bindShellActions(TFMain &main);

// What Vendbase's about box says of it (its picture needs the running
// application).
AboutText vendbaseAboutText();

// The program object's options of Vendbase (the about box's text comes
// later, from vendbaseAboutText, once the application runs).
ProgramOptions vendbaseProgramOptions();

namespace hub {

// The documents of the "Справка" menu: core::kHelpFile and core::kLicenseFile
// (core/widgets/MakerLinks.h).
using core::kHelpFile;
using core::kLicenseFile;

// How the links and documents are opened (the desktop's handler by default;
// tests record instead). An empty function brings the default back.
void setUrlOpener(std::function<void(const QUrl &)> opener);

} // namespace hub
} // namespace core
