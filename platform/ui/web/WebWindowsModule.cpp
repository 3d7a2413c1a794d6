// The web-engine module's entry: what platform::webWindows() finds in it.

#include "platform/ui/WebWindows.h"
#include "platform/ui/web/WebHtmlEditArea.h"
#include "platform/ui/web/WebPagePreview.h"
#include "platform/ui/web/WebReportEditor.h"
#include "platform/ui/web/WebReportPreview.h"

namespace platform {
namespace {

// Each call makes a new window of the engine's kind: the report preview and report editor come
// back as owning pointers, the HTML edit area and page preview as plain pointers made with
// `parent`.
class EngineWindows : public WebWindows
{
public:
    HtmlEditEngine *htmlEditEngine(QWidget *parent) override { return new WebHtmlEditArea(parent); }
    PagePreview *pagePreview(QWidget *parent) override { return new WebPagePreview(parent); }
    std::unique_ptr<ReportPreview> reportPreview(QWidget *parent) override
    {
        return std::make_unique<WebReportPreview>(parent);
    }
    std::unique_ptr<ReportEditor> reportEditor(QWidget *parent) override
    {
        return std::make_unique<WebReportEditor>(parent);
    }
};

} // namespace
} // namespace platform

// The unmangled name lets the module's loader find this function by symbol; the function-local
// static is built on the first call and the same instance is returned at every call.
extern "C" Q_DECL_EXPORT platform::WebWindows *vb_web_windows()
{
    static platform::EngineWindows windows;
    return &windows;
}
