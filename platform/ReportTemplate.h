#pragma once

// Filling a report template (an HTML page with mustache tags) from a data
// tree. Values are escaped for HTML where a template places them with
// {{name}}; a template has no way to run code or reach the database: it only
// places the values it is given.

#include "platform/Failure.h"
#include "platform/ReportData.h"

#include <QString>

namespace platform {

// A template that cannot be read as one: the message names the line.
class ReportTemplateError : public Failure
{
public:
    ReportTemplateError(QString message, int line) : Failure(std::move(message)), m_line(line) {}
    int line() const { return m_line; }

private:
    int m_line;
};

// The filled page. Throws ReportTemplateError for a broken template (an
// unclosed or unopened section, an unclosed tag).
QString fillReportTemplate(const QString &templateText, const ReportData &data);

// Reads a template file as UTF-8. Throws Failure when it cannot be read.
QString readReportTemplate(const QString &path);

} // namespace platform
