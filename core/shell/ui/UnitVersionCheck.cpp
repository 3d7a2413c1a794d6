/*
 * Builds the update-information dialog and runs the check behind it. The constructor lays out a
 * period combo box, two read-only panes and three buttons. BOkClick fetches the update document
 * over the HTTP transport, reads it against the running version and build, fills the panes and
 * records the result in m_found. showEvent loads the stored check period into the combo box, and
 * done saves it back. runStartupVersionCheck runs the same fetch without showing the window, asks
 * about what it found, and shows the dialog on Yes.
 */
#include "core/shell/ui/UnitVersionCheck.h"

#include "core/channel/HttpTransport.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogSkeleton.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include "Version.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace core {

namespace {

// Escapes the text first and only then adds line breaks, so the inserted "<br>" tags are the only
// markup; for example "a<b\nc" becomes "a&lt;b<br>c".
QString paragraphs(const QString &text)
{
    // The document's texts are plain text: markup in them is shown, not run.
    return text.toHtmlEscaped().replace(u'\n', u"<br>"_s);
}

// Renders one entry as a coloured block: the underlined bold header, the description, then the
// changes and the update conditions under their own bold headings. The four texts go through
// paragraphs(), but the colour is inserted as given, so callers pass a fixed CSS colour.
QString entryHtml(const core::update::UpdateEntry &entry, const char *colour)
{
    return u"<div style=\"color:%1; font-size:12pt\"><br><b><u>%2</u></b><br>%3"
           u"<br><b>Изменения</b><br>%4<br><b>Условия обновления</b><br>%5</div>"_s.arg(
               QLatin1String(colour), paragraphs(entry.header), paragraphs(entry.descr),
               paragraphs(entry.changes), paragraphs(entry.rules));
}

} // namespace

// The running program defaults to the build's constants until setRunningProgram replaces them; the
// transport is a child of the dialog, so Qt deletes it with the dialog.
TFVersionCheck::TFVersionCheck(QWidget *parent)
    : QDialog(parent), m_versionText(QString::fromLatin1(vb::kVersionText)), m_buildNumber(vb::kBuildNumber),
      m_http(new core::channel::HttpTransport(this))
{
    setObjectName(u"FVersionCheck"_s);
    setWindowTitle(u"Информация о новых версиях программы"_s);
    // get() returns the reply directly while the busy cursor is up, so this timeout bounds how
    // long the window waits on a silent server.
    m_http->setReadTimeout(std::chrono::milliseconds(10000));
    platform::DialogSkeleton skeleton(this);
    auto *period = new QFormLayout;
    CBPeriod = new QComboBox;
    CBPeriod->setObjectName(u"CBPeriod"_s);
    // The stored period is this combo box's index (see showEvent and done), so the order of these
    // four items defines what each stored number means.
    CBPeriod->addItems({u"Каждый день"_s, u"Каждую неделю"_s, u"Каждый месяц"_s, u"Вручную"_s});
    period->addRow(u"Периодичность:"_s, CBPeriod);
    skeleton.body()->addLayout(period);
    // Each pane is a heading label plus a browser with stretch 1, so the two panes share the spare
    // height; links in the texts are not followed.
    const auto pane = [&](const QString &heading, const QString &name) {
        skeleton.body()->addWidget(new QLabel(heading));
        auto *text = new QTextBrowser;
        text->setObjectName(name);
        text->setOpenLinks(false);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        skeleton.body()->addWidget(text, 1);
        return text;
    };
    REInfoVersion = pane(u"Новые версии программы магазина"_s, u"REInfoVersion"_s);
    REInfoEdition = pane(u"Новые сборки текущей версии программы магазина"_s, u"REInfoEdition"_s);
    BOk = skeleton.addButton(u"Обновить"_s, platform::ButtonRole::Default, u"BOk"_s);
    BSite = skeleton.addButton(u"Открыть сайт"_s, platform::ButtonRole::Leading, u"BSite"_s);
    BClose = skeleton.addButton(u"Закрыть"_s, platform::ButtonRole::Cancel, u"BClose"_s);
    connect(BOk, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { BOkClick(); }); });
    connect(BSite, &QPushButton::clicked, this, [this] {
        platform::guarded(this, [this] {
            // Without setSiteOpener the button does nothing.
            if (m_openSite)
                m_openSite();
        });
    });
    setFixedSize(560, 520);
}

TFVersionCheck::~TFVersionCheck() = default;

void TFVersionCheck::setRunningProgram(const QString &versionText, int buildNumber)
{
    m_versionText = versionText;
    m_buildNumber = buildNumber;
}

void TFVersionCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the combo box always starts from the stored value.
    CBPeriod->setCurrentIndex(core::update::storedPeriod());
}

void TFVersionCheck::done(int result)
{
    // Every way of ending the dialog (Update, Close, Esc) comes through done(), so the chosen
    // period is saved before the base class closes the window.
    platform::guarded(this, [this] { core::update::storePeriod(CBPeriod->currentIndex()); });
    QDialog::done(result);
}

void TFVersionCheck::BOkClick()
{
    // Clears the previous fetch's flags, so found() never mixes results from two fetches.
    m_found = {};
    QByteArray document;
    {
        // The busy cursor and the disabled buttons last only for this block, around the network
        // part; the scope guard re-enables both buttons even if get() throws.
        const platform::BusyCursor busy;
        BOk->setEnabled(false);
        BClose->setEnabled(false);
        const auto restore = qScopeGuard([this] {
            BOk->setEnabled(true);
            BClose->setEnabled(true);
        });
        // No update site is configured by default: then nothing is sent.
        const QUrl url(core::update::updateDocumentUrl());
        // Only a valid, non-empty http or https address is fetched; anything else counts as a
        // failed check and shows the same text as a connection failure.
        if (!url.isValid() || url.isEmpty() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s)) {
            m_found.checkFailed = true;
        } else {
            // The proxy is read at each fetch, so changed connection settings apply without
            // recreating the dialog; with no source, the default ProxySettings are used.
            m_http->setProxy(m_proxy ? m_proxy() : core::channel::ProxySettings{});
            const auto reply = m_http->get(url);
            m_found.checkFailed = !reply.ok;
            document = reply.body;
        }
    }
    REInfoVersion->clear();
    REInfoEdition->clear();
    core::update::UpdateReport report;
    // The document is read only after a successful transfer; a document that cannot be read also
    // sets checkFailed and ends at the same message below.
    if (!m_found.checkFailed) {
        report = core::update::readUpdateDocument(document, m_versionText, m_buildNumber);
        m_found.checkFailed = report.checkFailed;
    }
    if (m_found.checkFailed) {
        REInfoVersion->setPlainText(core::update::connectFailedText());
        REInfoEdition->setPlainText(core::update::connectFailedText());
        return;
    }
    // The fetch time is recorded only when the document was read successfully.
    core::update::storeVersionFetched(QDateTime::currentDateTime());
    QString versions;
    for (const auto &entry : report.versions)
        versions += entryHtml(entry, "#ff0000");
    QString builds;
    for (const auto &entry : report.builds)
        builds += entryHtml(entry, "#800000");
    // The flags come from the report, not from whether the HTML lists are empty.
    m_found.newVersion = report.hasNewVersion();
    m_found.newBuild = report.hasNewBuild();
    // An empty list means nothing newer was found, so the pane shows the "up to date" text instead
    // of empty HTML.
    if (builds.isEmpty())
        REInfoEdition->setPlainText(core::update::latestBuildText());
    else
        REInfoEdition->setHtml(builds);
    if (versions.isEmpty())
        REInfoVersion->setPlainText(core::update::latestVersionText());
    else
        REInfoVersion->setHtml(versions);
}

// Returns without fetching when the check is not due or no update address is configured. A failed
// fetch is silent at start-up. Both questions can be asked, and each Yes runs the dialog modally,
// so it may be shown twice.
void runStartupVersionCheck(TFVersionCheck *window, QWidget *owner)
{
    const auto due = core::update::versionCheckDue(QDateTime::currentDateTime());
    if (!due.due || core::update::updateDocumentUrl().isEmpty())
        return;
    window->BOkClick();
    if (window->found().checkFailed)
        return;
    if (window->found().newBuild &&
        platform::Messages::show(owner, platform::MessageKind::InformationYesNo,
                                 core::update::newBuildQuestion()) == platform::Answer::Yes)
        platform::Messages::runModal(window);
    if (window->found().newVersion &&
        platform::Messages::show(owner, platform::MessageKind::InformationYesNo,
                                 core::update::newVersionQuestion()) == platform::Answer::Yes)
        platform::Messages::runModal(window);
}

} // namespace core
