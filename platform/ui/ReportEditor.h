#pragma once

// The template editor of the reports: the template's HTML source, the list of
// what a template can place (the variables, the data sets with their fields,
// the named parts) that inserts a tag at the cursor, a preview of the
// template filled with the current data, and a save that replaces the file
// whole or not at all. Drives platform/ReportTemplate and platform/ui/ReportPage.

#include "platform/ReportData.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineView;

namespace platform {

class ReportPage;

class ReportEditor : public QDialog
{
    Q_OBJECT
public:
    explicit ReportEditor(QWidget *parent = nullptr);
    ~ReportEditor() override;

    // Reads the template (a missing file starts empty and is made by the save)
    // and lists what the data offers. Throws Failure when the file cannot be read.
    void open(const QString &templatePath, ReportData data);
    // True once the template was saved during this showing.
    bool saved() const { return m_saved; }

    void BPreviewClick();
    bool BSaveClick(); // false when the file could not be written (the user was told)
    void TVFieldsDblClick(QTreeWidgetItem *item);

public slots:
    void done(int result) override;

private:
    void listFields();

    QString m_path;
    ReportData m_data;
    bool m_saved = false;
    QPlainTextEdit *MSource = nullptr;
    QTreeWidget *TVFields = nullptr;
    QLabel *LError = nullptr;
    QWebEngineView *WBPreview = nullptr;
    ReportPage *m_page = nullptr;
};

} // namespace platform
