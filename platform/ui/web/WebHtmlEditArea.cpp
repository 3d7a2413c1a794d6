/*
 * Hosts the HTML editing area as a web view whose page is made only when the area is first shown
 * or used. Every editing operation goes through call(): it waits for the area's own page to load,
 * then runs a named operation of the area's script in the application's isolated world with JSON
 * arguments, spinning a local event loop until the answer comes or m_timeout runs out. The script
 * reports display changes through a web channel to HtmlEditBridge, and queueDisplayChanged merges
 * them into one queued displayChanged signal. m_waiting guards the waits: a call or load begun
 * during another's wait throws kBusy.
 */
#include "platform/ui/web/WebHtmlEditArea.h"
#include "platform/ui/web/HtmlEditPage.h"
#include "platform/ui/web/WebProfile.h"
#include "platform/ui/web/WebView.h"

#include "platform/Failure.h"

#include <QBoxLayout>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace platform {

// The page's side of the channel: the area's script reports display changes here.
class HtmlEditBridge : public QObject
{
    Q_OBJECT

public:
    // Parented to the area, so it is destroyed with it and m_area never points to a destroyed
    // area.
    explicit HtmlEditBridge(WebHtmlEditArea *area) : QObject(area), m_area(area) {}

public slots:
    // Only marks a change as pending; the signal itself is put off by queueDisplayChanged, so a
    // report that arrives during a wait is not lost.
    void displayChanged() { m_area->pageDisplayChanged(); }

private:
    WebHtmlEditArea *m_area;
};

namespace {

// kBusy is thrown when a call or load comes during another's wait, kTimeout when the page or
// script gave no answer within m_timeout, kLoadFailed when the area's own load ended
// unsuccessfully.
const auto kBusy = QStringLiteral("Область редактирования HTML занята предыдущей операцией.");
const auto kTimeout = QStringLiteral("Область редактирования HTML не ответила вовремя.");
const auto kLoadFailed = QStringLiteral("Не удалось открыть страницу в области редактирования HTML.");

// An unreadable resource gives an empty string, so the injected script simply lacks that part.
QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// loadOwnPage passes !m_readOnly here, so the read-only flag must be set before a blank load for
// the body to come out editable or not.
QString blankPage(bool editable)
{
    return editable ? QStringLiteral("<html><head></head><body contenteditable=\"true\"></body></html>")
                    : QStringLiteral("<html><head></head><body></body></html>");
}

struct CommandKey
{
    HtmlEditEngine::Command command;
    const char *key;
};
// Maps commands to the script's keys; execute uses it to name a command and state to read each
// command's status under the same key. execute handles Cut, Copy, Paste and Hyperlink before
// reaching the table.
constexpr CommandKey kCommandKeys[] = {
    {HtmlEditEngine::Command::Bold, "bold"},
    {HtmlEditEngine::Command::Italic, "italic"},
    {HtmlEditEngine::Command::Underline, "underline"},
    {HtmlEditEngine::Command::OrderedList, "orderedList"},
    {HtmlEditEngine::Command::UnorderedList, "unorderedList"},
    {HtmlEditEngine::Command::JustifyLeft, "justifyLeft"},
    {HtmlEditEngine::Command::JustifyCenter, "justifyCenter"},
    {HtmlEditEngine::Command::JustifyRight, "justifyRight"},
    {HtmlEditEngine::Command::Outdent, "outdent"},
    {HtmlEditEngine::Command::Indent, "indent"},
    {HtmlEditEngine::Command::Cut, "cut"},
    {HtmlEditEngine::Command::Copy, "copy"},
    {HtmlEditEngine::Command::Paste, "paste"},
    {HtmlEditEngine::Command::Hyperlink, "hyperlink"},
    {HtmlEditEngine::Command::FontName, "fontName"},
    {HtmlEditEngine::Command::FontSize, "fontSize"},
};

// The answer of one script call; it outlives a wait that timed out.
struct ScriptAnswer
{
    // Set only by the script's callback; call() checks it both before and after waiting.
    bool arrived = false;
    QString json;
    // Non-null only while call() is waiting, and cleared afterwards, so a late callback finds
    // nullptr and quits no loop that is gone.
    QEventLoop *loop = nullptr;
};

} // namespace

// Only the view is made here; the page, its settings and its script come later in ensurePage.
WebHtmlEditArea::WebHtmlEditArea(QWidget *parent) : HtmlEditEngine(parent), m_view(newWebView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to the area passes to the view, where typing happens.
    setFocusProxy(m_view);
    // The view leaves its menu to the area, whose host chooses one (none
    // unless it asks for its own).
    setContextMenuPolicy(Qt::NoContextMenu);
}

// The web engine starts with the first page, so the page is made when the area
// is first shown or used: a program whose editing areas wait on pages not yet
// opened starts without the engine's processes and memory.
void WebHtmlEditArea::ensurePage()
{
    if (m_pageMade)
        return;
    // Set before anything else, because loadOwnPage at the end calls ensurePage again; without
    // this the two would recurse without end.
    m_pageMade = true;

    // Owned by the area, as are the bridge and channel made below.
    auto *page = new HtmlEditPage(webProfile(WebPageUse::HtmlEdit), this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    m_view->setPage(page);

    // The script and the channel live in the application's isolated world,
    // which runs while the page's own scripts are off.
    m_bridge = new HtmlEditBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("host"), m_bridge);
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    QWebEngineScript script;
    script.setName(QStringLiteral("vbArea"));
    // Injected at the creation of every document, blank pages included, so vbArea exists before
    // any call runs after a load.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    // qwebchannel.js comes first in the same source, so the area's script can use the channel it
    // defines.
    script.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + u'\n' +
                         readResource(QStringLiteral(":/platform/ui/web/HtmlEditArea.js")));
    page->scripts().insert(script);

    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) {
        // A refused navigation also reports a failed load; the page stays as it was.
        if (!page->ownLoad)
            return;
        page->ownLoad = false;
        // Both flags stay false while a load is under way, which is how waitForLoad tells an
        // unfinished load from a failed one.
        m_loaded = ok;
        m_loadFailed = !ok;
    });
    // The first page is blank, editable unless m_readOnly is set, with the filesystem root as its
    // base address.
    loadOwnPage(QUrl::fromLocalFile(QDir::rootPath()), true);
}

void WebHtmlEditArea::showEvent(QShowEvent *event)
{
    ensurePage();
    HtmlEditEngine::showEvent(event);
}

WebHtmlEditArea::~WebHtmlEditArea() = default;

void WebHtmlEditArea::setCallTimeout(int milliseconds)
{
    // Applied to each wait on its own, the load wait and the script wait alike.
    m_timeout = milliseconds;
}

void WebHtmlEditArea::loadOwnPage(const QUrl &url, bool blank)
{
    if (m_waiting)
        throw Failure(kBusy);
    ensurePage();
    m_loaded = false;
    m_loadFailed = false;
    // Set before the load starts, so HtmlEditPage lets this navigation through; the loadFinished
    // handler clears it.
    static_cast<HtmlEditPage *>(m_view->page())->ownLoad = true;
    // Only the tiny blank page goes through setHtml; texts are put in by script.
    if (blank)
        m_view->page()->setHtml(blankPage(!m_readOnly), url);
    else
        m_view->page()->load(url);
}

void WebHtmlEditArea::waitForLoad()
{
    // A load that already finished, well or not, needs no wait.
    if (!m_loaded && !m_loadFailed) {
        QEventLoop loop;
        auto connection =
            connect(m_view->page(), &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        // When the time runs out first, both flags stay false and the check below throws kTimeout.
        QTimer::singleShot(m_timeout, &loop, &QEventLoop::quit);
        m_waiting = true;
        // Input is held back, but other events still run, so code reached from them may call in
        // again; m_waiting makes such calls throw kBusy.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_waiting = false;
        disconnect(connection);
        // Sends any display change that came in while the wait held it back.
        queueDisplayChanged();
    }
    // A successful load returns quietly; a failed one throws kLoadFailed, and one still running
    // after the timeout throws kTimeout.
    if (!m_loaded)
        throw Failure(m_loadFailed ? kLoadFailed : kTimeout);
}

QJsonValue WebHtmlEditArea::call(const char *operation, const QJsonArray &arguments)
{
    if (m_waiting)
        throw Failure(kBusy);
    ensurePage();
    // Throws when the page has not loaded, so no script runs on a missing or half-loaded document.
    waitForLoad();

    // The operation's name is ours; every text goes in as a JSON argument.
    const QString script = QStringLiteral("vbArea.call(\"") + QLatin1String(operation) +
                           QStringLiteral("\", ") +
                           QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)) + u')';
    // Shared with the callback, which may run after a timed-out wait has returned.
    auto answer = std::make_shared<ScriptAnswer>();
    QEventLoop loop;
    answer->loop = &loop;
    m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &result) {
        answer->arrived = true;
        answer->json = result.toString();
        if (answer->loop)
            answer->loop->quit();
    });
    QTimer::singleShot(m_timeout, &loop, &QEventLoop::quit);
    m_waiting = true;
    // The callback may already have run, in which case there is nothing to wait for.
    if (!answer->arrived)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_waiting = false;
    answer->loop = nullptr;
    queueDisplayChanged();

    if (!answer->arrived)
        throw Failure(kTimeout);
    // The script answers with an object holding ok, value and error; an answer that is not a JSON
    // object gives an empty object, ok false, and a Failure with the fallback text.
    const QJsonObject reply = QJsonDocument::fromJson(answer->json.toUtf8()).object();
    if (!reply.value(QLatin1String("ok")).toBool())
        throw Failure(QStringLiteral("Ошибка области редактирования HTML: ") +
                      reply.value(QLatin1String("error")).toString(QStringLiteral("нет ответа")));
    return reply.value(QLatin1String("value"));
}

void WebHtmlEditArea::pageDisplayChanged()
{
    m_displayChangedPending = true;
    queueDisplayChanged();
}

// A burst of reports becomes one signal, sent from the event loop and never
// during a wait, so a host that refreshes its buttons is not refused.
void WebHtmlEditArea::queueDisplayChanged()
{
    // Nothing is queued during a wait, while one is already queued, or when nothing is pending.
    if (m_waiting || m_displayChangedQueued || !m_displayChangedPending)
        return;
    m_displayChangedQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_displayChangedQueued = false;
            // A wait may have begun since the queueing; the change then stays pending and goes out
            // through the queueDisplayChanged that follows the wait.
            if (m_waiting || !m_displayChangedPending)
                return;
            m_displayChangedPending = false;
            emit displayChanged();
        },
        Qt::QueuedConnection);
}

void WebHtmlEditArea::newDocument()
{
    // A page not made yet starts as a new document.
    if (m_pageMade)
        call("newDocument");
}

QString WebHtmlEditArea::bodyHtml()
{
    // Without a page there is no text yet, so an empty string is returned without making the
    // engine start.
    return m_pageMade ? call("bodyHtml").toString() : QString();
}

void WebHtmlEditArea::setBodyHtml(const QString &html)
{
    // Makes the page if needed and waits for its first load before the text goes in.
    call("setBodyHtml", {html});
}

QString WebHtmlEditArea::documentHtml()
{
    return call("documentHtml").toString();
}

void WebHtmlEditArea::setDocumentHtml(const QString &html)
{
    call("setDocumentHtml", {html});
}

void WebHtmlEditArea::attachStyleSheet(const QString &css)
{
    call("attachStyleSheet", {css});
}

QStringList WebHtmlEditArea::styleSelectors()
{
    return call("styleSelectors").toVariant().toStringList();
}

QStringList WebHtmlEditArea::pictureAddresses()
{
    return call("pictureAddresses").toVariant().toStringList();
}

void WebHtmlEditArea::setPictureAddresses(const QStringList &addresses)
{
    QJsonArray arguments;
    // The whole list goes in as a single array argument rather than one argument per address.
    arguments.append(QJsonArray::fromStringList(addresses));
    call("setPictureAddresses", arguments);
}

std::optional<HtmlEditEngine::PictureAttributes> WebHtmlEditArea::selectedPicture()
{
    const QJsonValue value = call("selectedPicture");
    // Any answer that is not an object, such as null, means no picture is selected.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    auto text = [&o](const char *name) { return o.value(QLatin1String(name)).toString(); };
    return PictureAttributes{text("border"), text("width"), text("height"), text("hspace"),
                             text("vspace"), text("alt"),   text("align")};
}

bool WebHtmlEditArea::setSelectedPicture(const PictureAttributes &a)
{
    const QJsonObject values{{QLatin1String("border"), a.border}, {QLatin1String("width"), a.width},
                             {QLatin1String("height"), a.height}, {QLatin1String("hspace"), a.hspace},
                             {QLatin1String("vspace"), a.vspace}, {QLatin1String("alt"), a.alt},
                             {QLatin1String("align"), a.align}};
    return call("setSelectedPicture", {values}).toBool();
}

QString WebHtmlEditArea::selectionHtml()
{
    return call("selectionHtml").toString();
}

void WebHtmlEditArea::replaceSelection(const QString &html)
{
    call("replaceSelection", {html});
}

bool WebHtmlEditArea::removeSpan()
{
    return call("removeSpan").toBool();
}

void WebHtmlEditArea::createLink(const QString &address)
{
    call("execute", {QStringLiteral("createLink"), address});
}

void WebHtmlEditArea::execute(Command command, const QString &value)
{
    switch (command) {
    case Command::Cut:
        ensurePage();
        m_view->triggerPageAction(QWebEnginePage::Cut);
        return;
    case Command::Copy:
        ensurePage();
        m_view->triggerPageAction(QWebEnginePage::Copy);
        return;
    case Command::Paste:
        ensurePage();
        m_view->triggerPageAction(QWebEnginePage::Paste);
        return;
    case Command::Hyperlink:
        createLink(value);
        return;
    default:
        break;
    }
    for (const CommandKey &key : kCommandKeys) {
        if (key.command == command) {
            QJsonArray arguments{QLatin1String(key.key)};
            // Only the font name and size carry a value; other commands ignore it.
            if (command == Command::FontName || command == Command::FontSize)
                arguments.append(value);
            call("execute", arguments);
            return;
        }
    }
}

void WebHtmlEditArea::setForeColor(const QColor &color)
{
    call("execute", {QStringLiteral("foreColor"), color.name()});
}

HtmlEditEngine::State WebHtmlEditArea::state()
{
    const QJsonObject o = call("state").toObject();
    State state;
    const QString type = o.value(QLatin1String("selectionType")).toString();
    // Any type other than Control or Text counts as no selection.
    state.selectionType = type == QLatin1String("Control") ? SelectionType::Control
                          : type == QLatin1String("Text")  ? SelectionType::Text
                                                           : SelectionType::None;
    state.tag = o.value(QLatin1String("tag")).toString().toUpper();
    const QJsonObject statuses = o.value(QLatin1String("statuses")).toObject();
    // A status missing from the answer reads as 0.
    for (const CommandKey &key : kCommandKeys)
        state.statuses.insert(key.command, statuses.value(QLatin1String(key.key)).toInt());
    state.fontName = o.value(QLatin1String("fontName")).toString();
    state.fontSize = o.value(QLatin1String("fontSize")).toString();
    return state;
}

void WebHtmlEditArea::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // A page not made yet is made editable or not as m_readOnly says.
    if (m_pageMade)
        call("setEditable", {!readOnly});
}

void WebHtmlEditArea::showFile(const QString &path)
{
    // The file is loaded directly, not through the blank page, so the flag takes effect in later
    // blank pages and in setReadOnly.
    m_readOnly = true;
    loadOwnPage(QUrl::fromLocalFile(path), false);
    waitForLoad();
}

void WebHtmlEditArea::showText(const QString &html, const QString &baseFolder)
{
    m_readOnly = true;
    // The trailing slash makes the text's relative addresses resolve inside baseFolder;
    // setDocumentHtml then waits for this blank, non-editable page before filling it.
    loadOwnPage(QUrl::fromLocalFile(QDir(baseFolder).absolutePath() + u'/'), true);
    setDocumentHtml(html);
}

} // namespace platform

#include "WebHtmlEditArea.moc"
