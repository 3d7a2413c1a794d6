/*
 * Report preview dialog: a toolbar, an outline of the report's sections, a web view that shows the
 * filled report, and a bottom row for load and job progress. setReport() stores the template path,
 * the data and the caller's title, then calls fillAndShow(), which fills the template, takes the
 * page layout and title, and rebuilds the outline. Printing and saving to PDF both go through
 * makePdf(), which disables the idle-only buttons and pumps a LongJob while the page renders.
 * Cancel and Close during a job only set flags that the render callback reads, and closing waits
 * until the job has ended.
 */
#include "platform/ui/web/WebReportPreview.h"

#include "platform/ReportTemplate.h"
#include "platform/SaveFile.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/LongJob.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/web/ReportPage.h"
#include "platform/ui/web/WebReportEditor.h"
#include "platform/ui/web/WebView.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageRanges>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Used as the window title on its own, or followed by the report's title.
const QString kPreviewCaption = u"Предварительный просмотр"_s;

// Makes a tool button without auto-default, so Return in the search field runs findNext() and
// presses no dialog button.
QPushButton *previewButton(QWidget *parent, QHBoxLayout *row, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

WebReportPreview::WebReportPreview(QWidget *parent) : ReportPreview(parent)
{
    setObjectName(u"ReportPreview"_s);
    setWindowTitle(kPreviewCaption);
    resize(1000, 760);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *tools = new QHBoxLayout;
    QPushButton *print = previewButton(this, tools, u"Печать..."_s, u"BPrint"_s);
    QPushButton *pdf = previewButton(this, tools, u"Сохранить в PDF..."_s, u"BSavePdf"_s);
    QPushButton *setup = previewButton(this, tools, u"Параметры страницы..."_s, u"BPageSetup"_s);
    QPushButton *edit = previewButton(this, tools, u"Редактировать шаблон"_s, u"BEditTemplate"_s);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(u"Масштаб:"_s, this));
    CBZoom = new QComboBox(this);
    CBZoom->setObjectName(u"CBZoom"_s);
    // Each item carries its percentage as data; index 2 is 100%.
    for (const int percent : {50, 75, 100, 125, 150, 200})
        CBZoom->addItem(u"%1%"_s.arg(percent), percent);
    CBZoom->setCurrentIndex(2);
    tools->addWidget(CBZoom);
    tools->addSpacing(12);
    ESearch = new QLineEdit(this);
    ESearch->setObjectName(u"ESearch"_s);
    ESearch->setPlaceholderText(u"Найти в отчете"_s);
    ESearch->setClearButtonEnabled(true);
    tools->addWidget(ESearch, 1);
    QPushButton *next = previewButton(this, tools, u"Далее"_s, u"BFindNext"_s);
    QPushButton *previous = previewButton(this, tools, u"Назад"_s, u"BFindPrevious"_s);
    layout->addLayout(tools);

    auto *split = new QSplitter(Qt::Horizontal, this);
    TVOutline = new QTreeWidget(split);
    TVOutline->setObjectName(u"TVOutline"_s);
    TVOutline->setHeaderLabel(u"Разделы отчета"_s);
    // Long titles are read whole with the scroll bar, never cut.
    TVOutline->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TVOutline->header()->setStretchLastSection(false);
    WBReport = newWebView(split);
    WBReport->setObjectName(u"WBReport"_s);
    m_page = new ReportPage(WBReport);
    WBReport->setPage(m_page);
    split->addWidget(TVOutline);
    split->addWidget(WBReport);
    split->setStretchFactor(1, 1);
    // The outline starts 220 pixels wide, and extra width goes to the report view.
    split->setSizes({220, 780});
    layout->addWidget(split, 1);

    auto *bottom = new QHBoxLayout;
    // The range 0 to 100 matches the percentages that loadProgress reports.
    PBLoad = new QProgressBar(this);
    PBLoad->setObjectName(u"PBLoad"_s);
    PBLoad->setRange(0, 100);
    PBLoad->setMaximumWidth(240);
    PBLoad->hide();
    bottom->addWidget(PBLoad);
    LJob = new QLabel(this);
    LJob->setObjectName(u"LJob"_s);
    LJob->hide();
    bottom->addWidget(LJob);
    BCancelJob = previewButton(this, bottom, u"Отмена"_s, u"BCancelJob"_s);
    BCancelJob->hide();
    bottom->addStretch();
    QPushButton *close = previewButton(this, bottom, u"Закрыть"_s, u"BClose"_s);
    layout->addLayout(bottom);
    // Buttons disabled while makePdf() runs, and enabled again when it ends.
    m_idleOnly = {print, pdf, setup, edit};

    connect(print, &QPushButton::clicked, this, [this] { guarded(this, [this] { BPrintClick(); }); });
    connect(pdf, &QPushButton::clicked, this, [this] { guarded(this, [this] { BSavePdfClick(); }); });
    connect(setup, &QPushButton::clicked, this, [this] { guarded(this, [this] { BPageSetupClick(); }); });
    connect(edit, &QPushButton::clicked, this, [this] { guarded(this, [this] { BEditTemplateClick(); }); });
    // During a job, reject() cancels it and arranges for the dialog to close once the job ends.
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_jobRunning)
            reject(); // cancels first
        else
            accept();
    });
    // Only sets the flag; the render callback in makePdf() reads it on its next call.
    connect(BCancelJob, &QPushButton::clicked, this, [this] { m_jobCancelled = true; });
    connect(CBZoom, &QComboBox::currentIndexChanged, this,
            [this] { setZoom(CBZoom->currentData().toInt()); });
    connect(ESearch, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    // The item's UserRole holds the section anchor that fillAndShow() stored there.
    connect(TVOutline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            m_page->scrollToAnchor(item->data(0, Qt::UserRole).toString());
    });
    connect(m_page, &ReportPage::objectLinkClicked, this, &ReportPreview::objectLinkClicked);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        PBLoad->setValue(0);
        PBLoad->show();
    });
    connect(m_page, &QWebEnginePage::loadProgress, PBLoad, &QProgressBar::setValue);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        PBLoad->hide();
        // The chosen zoom is applied again to each page that finishes loading.
        setZoom(CBZoom->currentData().toInt());
    });
}

WebReportPreview::~WebReportPreview() = default;

// Clears m_layoutChosen, so the new report's own page layout is read again.
void WebReportPreview::setReport(const QString &templatePath, ReportData data, const QString &title)
{
    m_templatePath = templatePath;
    m_data = std::move(data);
    m_layoutChosen = false;
    m_givenTitle = title;
    fillAndShow();
}

// Reads and fills the template, or an empty text when no file exists at the path. Unlike the
// editor, it catches no template error here, so the error goes to the caller.
void WebReportPreview::fillAndShow()
{
    const QString text = QFileInfo::exists(m_templatePath) ? readReportTemplate(m_templatePath) : QString();
    QString page = fillReportTemplate(text, m_data);
    // A layout picked in page setup is kept across refills, for example after the template has
    // been edited.
    if (!m_layoutChosen)
        m_layout = reportPageLayout(page);
    // The report's own title, as the filled template names it; the caller's
    // where it names none.
    const QString own = reportTitle(page);
    m_title = own.isEmpty() ? m_givenTitle : own;
    setWindowTitle(m_title.isEmpty() ? kPreviewCaption : kPreviewCaption + u" - "_s + m_title);
    const QList<ReportSection> sections = markReportSections(page);
    TVOutline->clear();
    // Deeper headings go under the nearest shallower one before them.
    QList<QTreeWidgetItem *> parents;
    // Pops every parent whose level is at least the section's level. For example, levels 1, 2, 2,
    // 1, 3 give A; B under A; C under A after B is popped; D at the top after C and A are popped;
    // and E under D.
    for (const ReportSection &section : sections) {
        while (!parents.isEmpty() && parents.last()->data(0, Qt::UserRole + 1).toInt() >= section.level)
            parents.removeLast();
        auto *item = parents.isEmpty() ? new QTreeWidgetItem(TVOutline) : new QTreeWidgetItem(parents.last());
        item->setText(0, section.title);
        item->setToolTip(0, section.title);
        item->setData(0, Qt::UserRole, section.anchor);
        // The level is kept so the loop above can compare later sections against it.
        item->setData(0, Qt::UserRole + 1, section.level);
        parents.append(item);
    }
    TVOutline->expandAll();
    // The outline is hidden when the report has no sections.
    TVOutline->setVisible(!sections.isEmpty());
    m_page->showFilled(page, QFileInfo(m_templatePath).absolutePath());
    // Emitted once showFilled() has been called; waitLoaded() waits for the load itself.
    emit pageFilled();
}

bool WebReportPreview::waitLoaded()
{
    return m_page->waitLoaded();
}

ReportPageImage WebReportPreview::imageBesideLink(const QUrl &link, const QString &name)
{
    return m_page->imageBesideLink(link, name);
}

bool WebReportPreview::replaceImage(const QString &name, int ordinal, const QByteArray &png)
{
    return m_page->replaceImage(name, ordinal, png);
}

void WebReportPreview::setZoom(int percent)
{
    // Values of zero or less are ignored, which includes the 0 that toInt() gives when there is no
    // current item; 125 becomes a factor of 1.25.
    if (percent > 0)
        WBReport->setZoomFactor(percent / 100.0);
}

void WebReportPreview::findNext(bool backward)
{
    const QString text = ESearch->text();
    // An empty text clears the page's search highlight.
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

// Escape and Close both come here. During a job, the dialog stays open; the flags make the render
// stop and close the dialog afterwards.
void WebReportPreview::reject()
{
    if (!m_jobRunning) {
        ReportPreview::reject();
        return;
    }
    m_jobCancelled = true;
    m_closeAfterJob = true;
}

// Renders the report to PDF bytes in the given layout and pages while the busy state is shown. The
// scope guard restores the buttons and hides the job row on every exit, including exceptions.
std::optional<QByteArray> WebReportPreview::makePdf(const QPageLayout &layout, const QPageRanges &pages)
{
    m_jobRunning = true;
    m_jobCancelled = false;
    for (QWidget *widget : std::as_const(m_idleOnly))
        widget->setEnabled(false);
    LJob->setText(u"Разбивка отчета на страницы..."_s);
    LJob->show();
    BCancelJob->show();
    const auto done = qScopeGuard([this] {
        m_jobRunning = false;
        for (QWidget *widget : std::as_const(m_idleOnly))
            widget->setEnabled(true);
        LJob->hide();
        BCancelJob->hide();
        if (m_closeAfterJob) {
            m_closeAfterJob = false;
            // The close is queued, so the dialog closes only after makePdf() and its caller have
            // returned.
            QMetaObject::invokeMethod(
                this, [this] { ReportPreview::reject(); }, Qt::QueuedConnection);
        }
    });
    // The engine tells nothing of its way through the pages: the bar runs
    // busy, and the step and the number of pages are told beside it.
    LongJob job({.bar = PBLoad});
    job.progress(0, 0);
    int shownPages = 0;
    // The callback gets the page count so far and updates the label only when that count changes.
    // On cancel it aborts the job, and it returns what job.pump() gives.
    return m_page->pdf(layout, pages, [&](int count) {
        if (count != shownPages) {
            shownPages = count;
            LJob->setText(u"Формирование PDF-файла отчета (страниц: %1)..."_s.arg(count));
        }
        if (m_jobCancelled)
            job.abort();
        return job.pump();
    });
}

// Throws when the report is not loaded yet, and returns silently if the printer choice is
// cancelled. The printer starts with the report's layout, and the PDF is made in whatever layout
// the user chose.
void WebReportPreview::BPrintClick()
{
    if (!waitLoaded())
        throw Failure(u"Отчет еще не сформирован."_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_layout);
    printer.setDocName(m_title);
    if (!choosePrinter(printer, this))
        return;
    // The engine's own PDF of the report, in numbered pages of the chosen
    // paper, goes to the printer or file as it is: the engine never paints
    // into the printer, so nothing it paints can be taken from under it, and
    // a long report prints in the time its PDF takes.
    const QPageRanges pages =
        printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    // An empty QPageRanges is passed unless the user chose a page range.
    const std::optional<QByteArray> bytes = makePdf(printer.pageLayout(), pages);
    if (!bytes)
        return; // cancelled: nothing printed
    // The busy cursor stays on while printPdf() sends the PDF bytes to the chosen printer.
    const BusyCursor busy;
    printPdf(printer, *bytes, m_title.isEmpty() ? kPreviewCaption : m_title);
}

void WebReportPreview::BSavePdfClick()
{
    if (!waitLoaded())
        throw Failure(u"Отчет еще не сформирован."_s);
    // Named after the report; a bare name opens where the program's file
    // dialogs open, in the folder used last.
    QString name = reportFileName(m_title);
    if (name.isEmpty())
        name = QFileInfo(m_templatePath).completeBaseName();
    const QString path = Messages::saveFileName(this, u"Сохранить отчет в PDF"_s, name + u".pdf"_s,
                                                u"Документы PDF (*.pdf)"_s, u"pdf"_s);
    if (path.isEmpty())
        return;
    const std::optional<QByteArray> bytes = makePdf(m_layout, QPageRanges());
    if (!bytes)
        return; // cancelled: nothing written
    // Written whole or not at all: an earlier file of that name survives a failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() ||
        !platform::commitSaveFile(file))
        throw Failure(u"Не удается записать файл "_s + QDir::toNativeSeparators(path) + u": "_s +
                      file.errorString());
    // The saved PDF is opened as soon as the write succeeds.
    openLocalFile(path);
}

// Edits a temporary printer, so m_layout changes only when the dialog is accepted; m_layoutChosen
// then stops fillAndShow() from replacing it.
void WebReportPreview::BPageSetupClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_layout);
    QPageSetupDialog dialog(&printer, this);
    if (Messages::runModal(&dialog) == QDialog::Accepted) {
        m_layout = printer.pageLayout();
        m_layoutChosen = true;
    }
}

void WebReportPreview::BEditTemplateClick()
{
    // The editor gets a copy of m_data, and the preview refills only after a successful save in
    // the editor.
    WebReportEditor editor(this);
    editor.open(m_templatePath, m_data);
    Messages::runModal(&editor);
    if (editor.saved())
        fillAndShow(); // the page as the saved template makes it
}

} // namespace platform
