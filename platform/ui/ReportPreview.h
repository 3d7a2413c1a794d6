#pragma once

// The one preview of every report: the filled template in a web view, with
// zoom, search, an outline of the report's sections that moves between them,
// printing through the print dialog, saving as PDF (opened afterwards in the
// desktop's viewer), a page setup that applies to both, and "edit template"
// (the template editor over the same data; the preview shows the saved
// template again). Drives platform/ReportTemplate and the report page.
//
// Printing and saving both make the engine's own PDF of the report in
// numbered pages; printing hands that PDF to the chosen file or print queue
// as it is. While it is made the window's foot shows the step and "Отмена",
// and closing the window stops it first.
//
// The preview is made by the web-engine module (see WebWindows.h), loaded the
// first time one is made, so a program that shows no report never loads it.

#include "platform/ReportData.h"
#include "platform/ui/ReportLayout.h"

#include <QDialog>
#include <QPageLayout>
#include <QUrl>

#include <memory>

namespace platform {

class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    // A preview for one showing, to be deleted when it closes. Loads the
    // web-engine module when it is not yet loaded; throws Failure when it
    // cannot be.
    //
    // No web-engine window may stay behind, hidden, under another window:
    // a window that is hidden and shown again (a kept window, a main window
    // restored from the tray) is created anew by Qt 6.4, which then decides
    // how it paints by looking at everything under it, child windows too.
    // A web-engine window there makes it paint through a graphics pipeline
    // its backing store never set up, and the first repaint crashes.
    static std::unique_ptr<ReportPreview> create(QWidget *parent = nullptr);

    // Fills the template at `templatePath` (a missing file gives an empty
    // page) and starts showing it; the page geometry is the template's again.
    // Throws ReportTemplateError for a broken template, Failure when the file
    // cannot be read.
    virtual void setReport(const QString &templatePath, ReportData data, const QString &title) = 0;
    // Waits until the page has loaded (for callers that print at once, and tests).
    virtual bool waitLoaded() = 0;

    virtual QPageLayout pageLayout() const = 0;

    // The shown page's image named `name` beside the first link to `link`, and
    // replacing it with a PNG picture (see ReportPage).
    virtual ReportPageImage imageBesideLink(const QUrl &link, const QString &name) = 0;
    virtual bool replaceImage(const QString &name, int ordinal, const QByteArray &png) = 0;

    virtual void BPrintClick() = 0;
    virtual void BSavePdfClick() = 0;
    virtual void BPageSetupClick() = 0;
    virtual void BEditTemplateClick() = 0;
    virtual void findNext(bool backward = false) = 0;

signals:
    // The page was filled anew (a report set, or its template saved in the editor).
    void pageFilled();
    // A click on one of the report's own links ("report:" addresses), for the
    // program's answer.
    void objectLinkClicked(const QUrl &link);

protected:
    explicit ReportPreview(QWidget *parent);
};

} // namespace platform
