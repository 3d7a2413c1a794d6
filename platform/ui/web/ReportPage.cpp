#include "platform/ui/web/ReportPage.h"

#include "platform/Failure.h"
#include "platform/SaveFile.h"
#include "platform/ui/web/WebProfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageRanges>
#include <QPageSize>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// A page's loads: the page itself, files under the allowed folders and data
// addresses (pictures written into the page); anything else is blocked.
class ReportLoadGuard : public QWebEngineUrlRequestInterceptor
{
public:
    QStringList folders; // canonical paths

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (url.scheme() == u"data"_s)
            return;
        if (url.isLocalFile()) {
            const QFileInfo file(url.toLocalFile());
            const QString path =
                file.exists() ? file.canonicalFilePath() : QDir::cleanPath(file.absoluteFilePath());
            for (const QString &folder : std::as_const(folders)) {
                if (path.startsWith(folder + u'/'))
                    return;
            }
        }
        info.block(true);
    }
};

ReportLoadGuard *guardOf(QWebEngineUrlRequestInterceptor *guard)
{
    return static_cast<ReportLoadGuard *>(guard);
}

// A report's own links are shown under an address of a reserved name that
// never resolves: the engine treats a link of a scheme it does not know as one
// for another program and stalls the page for long seconds, while a web
// address is simply refused by acceptNavigationRequest.
const QString kObjectLinkShown = u"https://report.invalid/"_s;

bool isShownObjectLink(const QUrl &url)
{
    return url.scheme() == u"https"_s && url.host() == u"report.invalid"_s;
}

// "https://report.invalid/Name?tag=x" back to "report:Name?tag=x", and the other way.
QUrl objectLinkOf(const QUrl &shown)
{
    QUrl link;
    link.setScheme(u"report"_s);
    link.setPath(shown.path(QUrl::FullyEncoded).mid(1), QUrl::TolerantMode);
    link.setQuery(shown.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return link;
}

QString shownObjectLink(const QUrl &link)
{
    return kObjectLinkShown + link.toString(QUrl::FullyEncoded).mid(7); // after "report:"
}

// A text as a JavaScript string literal.
QString jsonString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .chopped(1)
        .mid(1);
}

QString paginatorScript()
{
    static const QString script = [] {
        QFile file(u":/platform/ui/web/ReportPaginator.js"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}

// Waits for `done` within the time (none: -1); events go on meanwhile.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    if (timeoutMs >= 0)
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    tick.start(10);
    if (!done())
        loop.exec();
    return done();
}

} // namespace

ReportPage::ReportPage(QObject *parent)
    : QWebEnginePage(webProfile(WebPageUse::Report), parent), m_folder(std::make_unique<QTemporaryDir>()),
      m_guard(std::make_unique<ReportLoadGuard>())
{
    QWebEngineSettings *look = settings();
    look->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    look->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    look->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    look->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    look->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    look->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    look->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    look->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    look->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    setUrlRequestInterceptor(m_guard.get());
    // A renderer that died hands back no PDF: nobody waits for it.
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] { m_rendererGone = true; });
    // Only a load of the page itself ends its loading: a refused link click is
    // told as a failed load too, and must not make the page shown count as
    // failed (no PDF or print after a click in the report).
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus ||
            info.url().adjusted(QUrl::RemoveFragment) != m_pageUrl)
            return;
        m_loading = false;
        m_loadOk = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    });
}

ReportPage::~ReportPage()
{
    setUrlRequestInterceptor(nullptr);
}

void ReportPage::showFilled(const QString &html, const QString &templateFolder)
{
    if (!m_folder->isValid())
        throw Failure(u"Не удается создать временную папку для отчета."_s);
    // The filled page may be far larger than a page given as text may be, so
    // it is shown from a file of a private folder; a <base> makes its relative
    // addresses those of the template.
    const QString folder = QFileInfo(templateFolder).canonicalFilePath();
    QString page = html;
    page.replace(u"href=\"report:"_s, u"href=\""_s + kObjectLinkShown, Qt::CaseInsensitive);
    page.replace(u"href='report:"_s, u"href='"_s + kObjectLinkShown, Qt::CaseInsensitive);
    const QString base =
        u"<base href=\""_s + QUrl::fromLocalFile(folder + u'/').toString(QUrl::FullyEncoded) + u"\">"_s;
    static const QRegularExpression head(u"<head(\\s[^>]*)?>"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(page);
    if (match.hasMatch())
        page.insert(match.capturedEnd(0), base);
    else
        page.prepend(base);

    QSaveFile file(QDir(m_folder->path()).filePath(u"report.html"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(page.toUtf8()) < 0 || !platform::commitSaveFile(file))
        throw Failure(u"Не удается записать страницу отчета: "_s + file.errorString());
    guardOf(m_guard.get())->folders = {QFileInfo(m_folder->path()).canonicalFilePath()};
    if (!folder.isEmpty())
        guardOf(m_guard.get())->folders << folder;
    m_pageUrl = QUrl::fromLocalFile(file.fileName());
    m_loading = true;
    m_loadOk = false;
    m_rendererGone = false;
    // A query part makes each showing a new address, so the engine reads the
    // file again rather than keeping the earlier page.
    static int showing = 0;
    QUrl url = m_pageUrl;
    url.setQuery(u"n=%1"_s.arg(++showing));
    m_pageUrl = url;
    load(url);
}

bool ReportPage::waitLoaded(int timeoutMs)
{
    return waitUntil([this] { return !m_loading; }, timeoutMs) && m_loadOk;
}

bool ReportPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A click on one of the report's own links is told to the program, after
    // the engine is done with the request.
    if (isShownObjectLink(url)) {
        if (type == NavigationTypeLinkClicked) {
            const QUrl link = objectLinkOf(url);
            QMetaObject::invokeMethod(
                this, [this, link] { emit objectLinkClicked(link); }, Qt::QueuedConnection);
        }
        return false;
    }
    // Only the page's own showings; a link or a form in a report goes nowhere.
    return isMainFrame && url.adjusted(QUrl::RemoveFragment) == m_pageUrl;
}

int ReportPage::paginate(const QPageLayout &layout)
{
    // CSS pixels: 96 to the inch.
    const QRectF area = layout.paintRect(QPageLayout::Millimeter);
    const int width = int(area.width() / 25.4 * 96);
    const int height = int(area.height() / 25.4 * 96) - 1;
    // A report of thousands of rows takes seconds to lay out on a busy
    // machine: no time limit cuts it short and leaves it half laid out.
    const QVariant pages =
        evaluate(paginatorScript() + u"\nvbReportPages.paginate(%1, %2);"_s.arg(width).arg(height), -1);
    if (pages.toInt() < 1)
        throw Failure(u"Не удалось разбить отчет на страницы."_s);
    return pages.toInt();
}

void ReportPage::restorePages()
{
    evaluate(paginatorScript() + u"\nvbReportPages.restore();"_s, -1);
}

struct ReportPage::PdfResult
{
    bool done = false;
    bool abandoned = false;
    QByteArray bytes;
};

bool ReportPage::waitForAbandonedPdf(const std::function<bool(int pages)> &keepGoing)
{
    if (!m_pdf || m_pdf->done)
        return true;
    const std::shared_ptr<PdfResult> earlier = m_pdf;
    bool going = true;
    waitUntil([&] { return earlier->done || m_rendererGone || !(going = keepGoing(0)); }, -1);
    return going && earlier->done;
}

QByteArray ReportPage::pdf(const QPageLayout &layout)
{
    // Callers that cannot cancel wait as long as a very long report may take.
    QElapsedTimer waited;
    waited.start();
    const std::optional<QByteArray> bytes =
        pdf(layout, QPageRanges(), [&waited](int) { return waited.elapsed() < 600000; });
    if (!bytes)
        throw Failure(u"Не удалось сформировать PDF-файл отчета."_s);
    return *bytes;
}

std::optional<QByteArray> ReportPage::pdf(const QPageLayout &layout, const QPageRanges &pages,
                                          const std::function<bool(int pages)> &keepGoing)
{
    // A PDF given up earlier is still being made from the laid-out pages:
    // they stay until the engine is done with them.
    if (!waitForAbandonedPdf(keepGoing)) {
        if (m_rendererGone)
            throw Failure(u"Не удалось сформировать PDF-файл отчета."_s);
        return std::nullopt;
    }
    const int count = paginate(layout);
    auto restore = qScopeGuard([this] { restorePages(); });
    if (!pages.isEmpty()) {
        QJsonArray kept;
        for (const QPageRanges::Range &range : pages.toRangeList())
            kept.append(QJsonArray{range.from, range.to});
        const QString script = paginatorScript() + u"\nvbReportPages.keep(%1);"_s.arg(QString::fromUtf8(
                                                       QJsonDocument(kept).toJson(QJsonDocument::Compact)));
        if (evaluate(script, -1).toInt() < 1)
            throw Failure(u"В отчете нет страниц с выбранными номерами (всего страниц: %1)."_s.arg(count));
    }
    if (!keepGoing(count))
        return std::nullopt;
    auto result = std::make_shared<PdfResult>();
    m_pdf = result;
    QPointer<ReportPage> self(this);
    printToPdf(
        [result, self](const QByteArray &bytes) {
            result->bytes = bytes;
            result->done = true;
            // Given up while the engine worked: the page is shown as before now.
            if (result->abandoned && self)
                self->runJavaScript(paginatorScript() + u"\nvbReportPages.restore();"_s,
                                    QWebEngineScript::ApplicationWorld);
        },
        layout);
    bool going = true;
    waitUntil([&] { return result->done || m_rendererGone || !(going = keepGoing(count)); }, -1);
    if (!result->done) {
        result->abandoned = true;
        restore.dismiss();
        if (m_rendererGone)
            throw Failure(u"Не удалось сформировать PDF-файл отчета."_s);
        return std::nullopt;
    }
    if (result->bytes.isEmpty())
        throw Failure(u"Не удалось сформировать PDF-файл отчета."_s);
    return result->bytes;
}

QString ReportPage::plainText()
{
    struct Result
    {
        bool done = false;
        QString text;
    };
    auto result = std::make_shared<Result>();
    toPlainText([result](const QString &text) {
        result->text = text;
        result->done = true;
    });
    waitUntil([result] { return result->done; }, 30000);
    return result->text;
}

void ReportPage::scrollToAnchor(const QString &anchor)
{
    // Our own script, in a world of its own: the page's scripts stay off.
    QString quoted = anchor;
    quoted.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
    runJavaScript(
        u"(function(){var e=document.getElementById('%1');if(e)e.scrollIntoView();})()"_s.arg(quoted),
        QWebEngineScript::ApplicationWorld);
}

QVariant ReportPage::evaluate(const QString &script, int timeoutMs)
{
    struct Result
    {
        bool done = false;
        QVariant value;
    };
    auto result = std::make_shared<Result>();
    runJavaScript(script, QWebEngineScript::ApplicationWorld, [result](const QVariant &value) {
        result->value = value;
        result->done = true;
    });
    waitUntil([&] { return result->done || m_rendererGone; }, timeoutMs);
    return result->value;
}

ReportPage::PageImage ReportPage::imageBesideLink(const QUrl &link, const QString &name)
{
    // Our own script in a world of its own (the page's scripts stay off); the
    // values go in as JSON strings.
    const QString script = uR"((function(href, name) {
  var links = document.getElementsByTagName('a'), link = null;
  for (var i = 0; i < links.length && !link; ++i)
    if (links[i].href === href || links[i].getAttribute('href') === href) link = links[i];
  if (!link) return null;
  var scope = link.closest('section') || document.body;
  var images = document.getElementsByTagName('img'), ordinal = 0;
  for (var j = 0; j < images.length; ++j) {
    var image = images[j];
    if (image.getAttribute('name') !== name && image.id !== name) continue;
    if (scope.contains(image)) return [ordinal, image.clientWidth, image.clientHeight];
    ++ordinal;
  }
  return null;
})(%1, %2))"_s.arg(jsonString(shownObjectLink(link)), jsonString(name));
    const QVariantList found = evaluate(script).toList();
    if (found.size() != 3)
        return {};
    return {found.at(0).toInt(), QSize(found.at(1).toInt(), found.at(2).toInt())};
}

bool ReportPage::replaceImage(const QString &name, int ordinal, const QByteArray &png)
{
    const QString find = uR"((function(name, ordinal) {
  var images = document.getElementsByTagName('img'), seen = 0;
  for (var j = 0; j < images.length; ++j) {
    if (images[j].getAttribute('name') !== name && images[j].id !== name) continue;
    if (seen++ === ordinal) return images[j];
  }
  return null;
})(%1, %2))"_s.arg(jsonString(name))
                             .arg(ordinal);
    const QString source = u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
    if (!evaluate(u"(function(){var image=%1;if(!image)return false;image.src=%2;return true;})()"_s.arg(
                      find, jsonString(source)))
             .toBool())
        return false;
    // The picture is decoded apart from the script: wait until it is shown.
    const QString shown =
        u"(function(){var image=%1;return !!image&&image.complete&&image.naturalWidth>0;})()"_s.arg(find);
    return waitUntil([&] { return evaluate(shown).toBool(); }, 10000);
}

} // namespace platform
