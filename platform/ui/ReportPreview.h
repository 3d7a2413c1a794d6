#pragma once

// The one preview of every report: the filled template in a web view, with
// zoom, search, an outline of the report's sections that moves between them,
// printing through the print dialog, saving as PDF (opened afterwards in the
// desktop's viewer), a page setup that applies to both, and "edit template"
// (the template editor over the same data; the preview shows the saved
// template again). Drives platform/ReportTemplate and platform/ui/ReportPage.

#include "platform/ReportData.h"

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWebEngineView;

namespace platform {

class ReportPage;

class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Fills the template at `templatePath` (a missing file gives an empty
    // page) and starts showing it; the page geometry is the template's again.
    // Throws ReportTemplateError for a broken template, Failure when the file
    // cannot be read.
    void setReport(const QString &templatePath, ReportData data, const QString &title);
    // Waits until the page has loaded (for callers that print at once, and tests).
    bool waitLoaded();

    QPageLayout pageLayout() const { return m_layout; }
    // The page shown, for the program's answer to clicks on the report's own
    // links (ReportPage::objectLinkClicked).
    ReportPage *page() const { return m_page; }

    void BPrintClick();
    void BSavePdfClick();
    void BPageSetupClick();
    void BEditTemplateClick();
    void findNext(bool backward = false);

signals:
    // The page was filled anew (a report set, or its template saved in the editor).
    void pageFilled();

private:
    void fillAndShow();
    void setZoom(int percent);

    QString m_templatePath;
    ReportData m_data;
    QPageLayout m_layout;
    bool m_layoutChosen = false; // the user's page setup wins over the template's
    ReportPage *m_page = nullptr;
    QWebEngineView *WBReport = nullptr;
    QTreeWidget *TVOutline = nullptr;
    QComboBox *CBZoom = nullptr;
    QLineEdit *ESearch = nullptr;
    QProgressBar *PBLoad = nullptr;
};

} // namespace platform
