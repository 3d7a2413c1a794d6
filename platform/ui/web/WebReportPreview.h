#pragma once

// The report preview on the web engine (see platform/ui/ReportPreview.h).

#include "platform/ui/ReportPreview.h"

#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QPageRanges;
class QPushButton;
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

protected:
    // Closing while a print or PDF is being made cancels it first.
    void reject() override;

private:
    void fillAndShow();
    // The report's PDF in pages of `layout` (only `pages` when it names any),
    // with progress and "Отмена" in the window's foot; nothing when cancelled.
    std::optional<QByteArray> makePdf(const QPageLayout &layout, const QPageRanges &pages);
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
    QLabel *LJob = nullptr;
    QPushButton *BCancelJob = nullptr;
    QList<QWidget *> m_idleOnly; // what may not start while a PDF is being made
    bool m_jobRunning = false;
    bool m_jobCancelled = false;
    bool m_closeAfterJob = false;
};

} // namespace platform
