/*
 * Declares the web-engine report template editor. It overrides the entry points of ReportEditor
 * and keeps the template path, a copy of the report data, a saved flag and its child widgets. The
 * handlers are public overrides, so code outside the dialog can drive them directly.
 */
#pragma once

// The report template editor on the web engine (see platform/ui/ReportEditor.h).

#include "platform/ui/ReportEditor.h"

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QWebEngineView;

namespace platform {

class ReportPage;

class WebReportEditor : public ReportEditor
{
    Q_OBJECT
public:
    explicit WebReportEditor(QWidget *parent = nullptr);
    ~WebReportEditor() override;

    void open(const QString &templatePath, ReportData data) override;
    bool saved() const override { return m_saved; }

    void BPreviewClick() override;
    bool BSaveClick() override;
    void TVFieldsDblClick(QTreeWidgetItem *item) override;

public slots:
    void done(int result) override;

private:
    void listFields();

    QString m_path;
    ReportData m_data;
    // Set by a successful BSaveClick() and reset by open().
    bool m_saved = false;
    QPlainTextEdit *MSource = nullptr;
    QTreeWidget *TVFields = nullptr;
    QLabel *LError = nullptr;
    QWebEngineView *WBPreview = nullptr;
    ReportPage *m_page = nullptr;
};

} // namespace platform
