#pragma once

// What is read from a report's HTML without showing it: its page geometry and
// its sections, and where the shown page holds one of its images.

#include <QList>
#include <QPageLayout>
#include <QSize>
#include <QString>

namespace platform {

// The page geometry a template asks for in its head, in millimetres:
//   <meta name="page-size" content="A4">           A3, A4, A5, Letter, or "210x297"
//   <meta name="page-orientation" content="landscape">
//   <meta name="page-margins" content="15 10 15 20">  top right bottom left
// A4 portrait with 10 mm margins where the template says nothing.
QPageLayout reportPageLayout(const QString &html);

// The filled page's own title (its <title> as plain text); empty without one.
QString reportTitle(const QString &html);

// The name a report is saved under: `title` with the characters no file name
// may hold replaced by "_"; empty when nothing is left.
QString reportFileName(const QString &title);

// One heading of the filled page (h1 to h3), for the outline.
struct ReportSection
{
    int level = 1;
    QString title;
    QString anchor; // the heading's id
};
// The headings of `html`, in order; a heading without an id is given one in
// `html`, so the outline can move to it.
QList<ReportSection> markReportSections(QString &html);

// An image of the shown page (see ReportPage::imageBesideLink).
struct ReportPageImage
{
    int ordinal = -1;
    QSize size;
};

} // namespace platform
