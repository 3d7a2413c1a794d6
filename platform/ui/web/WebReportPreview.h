#pragma once

// The report preview on the web engine (see platform/ui/ReportPreview.h).

#include "platform/ui/ReportPreview.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QTreeWidget;
class QWebEngineView;

namespace platform {

class ReportPage;

class WebReportPreview : public ReportPreview
{
    Q_OBJECT
public:
    explicit WebReportPreview(QWidget *parent = nullptr);
    ~WebReportPreview() override;

    void setReport(const QString &templatePath, ReportData data, const QString &title) override;
    bool waitLoaded() override;
    QPageLayout pageLayout() const override { return m_layout; }
    ReportPageImage imageBesideLink(const QUrl &link, const QString &name) override;
    bool replaceImage(const QString &name, int ordinal, const QByteArray &png) override;

    void BPrintClick() override;
    void BSavePdfClick() override;
    void BPageSetupClick() override;
    void BEditTemplateClick() override;
    void findNext(bool backward = false) override;

    // The page shown (tests read it).
    ReportPage *page() const { return m_page; }

private:
    void fillAndShow();
    void setZoom(int percent);

    QString m_templatePath;
    QString m_givenTitle;
    QString m_title; // the shown report's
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
