#pragma once

// The windows that show HTML through the web engine (the HTML editing area,
// the page preview, the report preview and template editor) live in a module
// of their own, loaded the first time one of them is made: the engine is
// large, and relocating it alone took most of a program's start-up. The
// programs reach those windows only through the interfaces of platform/ui
// (HtmlEditArea, PagePreview, ReportPreview, ReportEditor), which come here.

#include <memory>

class QWidget;

namespace platform {

class HtmlEditEngine;
class PagePreview;
class ReportEditor;
class ReportPreview;

// What the module makes: the editing area and the page preview are widgets
// owned by `parent`; the report windows belong to the caller (see ReportPreview.h).
class WebWindows
{
public:
    virtual ~WebWindows() = default;

    virtual HtmlEditEngine *htmlEditEngine(QWidget *parent) = 0;
    virtual PagePreview *pagePreview(QWidget *parent) = 0;
    virtual std::unique_ptr<ReportPreview> reportPreview(QWidget *parent) = 0;
    virtual std::unique_ptr<ReportEditor> reportEditor(QWidget *parent) = 0;
};

// The module's windows, loaded at the first call from the program's folder.
// Throws Failure when the module cannot be loaded.
WebWindows &webWindows();

// The file name of the module and the function it exports that hands out its
// WebWindows (kept for the program's life).
inline constexpr const char *kWebWindowsModule = "vb_webwindows";
inline constexpr const char *kWebWindowsEntry = "vb_web_windows";

} // namespace platform
