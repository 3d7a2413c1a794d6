#pragma once

// The template editor of the reports: the template's HTML source, the list of
// what a template can place (the variables, the data sets with their fields,
// the named parts) that inserts a tag at the cursor, a preview of the
// template filled with the current data, and a save that replaces the file
// whole or not at all. Drives platform/ReportTemplate and the report page.
//
// The editor is made by the web-engine module (see WebWindows.h).

#include "platform/ReportData.h"

#include <QDialog>

#include <memory>

class QTreeWidgetItem;

namespace platform {

class ReportEditor : public QDialog
{
    Q_OBJECT
public:
    // An editor for one showing, deleted when it closes (see
    // ReportPreview::create for why no web-engine window is kept hidden).
    // Loads the web-engine module when it is not yet loaded; throws Failure
    // when it cannot be.
    static std::unique_ptr<ReportEditor> create(QWidget *parent = nullptr);

    // Reads the template (a missing file starts empty and is made by the save)
    // and lists what the data offers. Throws Failure when the file cannot be read.
    virtual void open(const QString &templatePath, ReportData data) = 0;
    // True once the template was saved during this showing.
    virtual bool saved() const = 0;

    virtual void BPreviewClick() = 0;
    virtual bool BSaveClick() = 0; // false when the file could not be written (the user was told)
    virtual void TVFieldsDblClick(QTreeWidgetItem *item) = 0;

protected:
    explicit ReportEditor(QWidget *parent);
};

} // namespace platform
