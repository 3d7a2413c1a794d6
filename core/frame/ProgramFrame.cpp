#include "core/frame/ProgramFrame.h"

#include "Version.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/widgets/MakerLinks.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace core {

ProgramFrame::ProgramFrame(QMainWindow &window, FrameOptions options)
    : QObject(&window), m_window(window), m_title(options.title)
{
    if (options.connection != FrameOptions::Connection::None)
        m_connectParam = new TFConnectParam(&window, options.connection == FrameOptions::Connection::WithLogin);
    m_channel = new channel::RequestChannel(std::move(options.policy), &window);
    if (m_connectParam)
        m_connectParam->serveChannel(*m_channel);
    m_logView = new TFLogView(*m_channel, &window);
    if (options.about)
        m_about = new TFAbout(*options.about, &window);
    m_serverMenu = new QMenu(&window);
    m_serverMenu->setObjectName(u"PMServer"_s);
}

ProgramFrame::~ProgramFrame() = default;

QString ProgramFrame::versionTitle() const
{
    return m_title + u" v"_s + QString::fromLatin1(vb::kVersionText) + u'.' + QString::number(vb::kBuildNumber);
}

void ProgramFrame::setCaption(const QString &caption)
{
    m_window.setWindowTitle(caption);
    platform::Messages::setProgramCaption(caption);
}

StorefrontServices ProgramFrame::storefront() const
{
    return m_logView->services(m_serverMenu);
}

QAction *ProgramFrame::makeAction(const QString &name, const QString &caption, std::function<void()> handler,
                                  const QKeySequence &key)
{
    auto *action = new QAction(caption, &m_window);
    action->setObjectName(name);
    action->setToolTip(caption);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        m_window.addAction(action);
    }
    QMainWindow *window = &m_window;
    connect(action, &QAction::triggered, &m_window,
            [window, handler = std::move(handler)] { platform::guarded(window, handler); });
    m_actions.insert(name, action);
    return action;
}

HelpActions ProgramFrame::makeHelpActions(const HelpActionNames &names)
{
    HelpActions made;
    if (m_about)
        made.about = makeAction(u"AAbout"_s, u"О программе"_s, [this] { AAboutExecute(); });
    made.site = makeAction(names.site, u"Сайт компании Korvex"_s, [] { openMakerPage(kHomeSite); });
    made.support = makeAction(u"ASupport"_s, names.supportCaption, [] { openMakerPage(kSupportPage); });
    made.help = makeAction(u"AHelp"_s, u"Руководство пользователя"_s, [] { openDataDocument(kHelpFile); },
                           QKeySequence(Qt::Key_F1));
    made.license = makeAction(u"ALicense"_s, u"Лицензионное соглашение"_s, [] { openDataDocument(kLicenseFile); });
    return made;
}

void ProgramFrame::AAboutExecute()
{
    if (!m_about)
        return;
    m_about->setModal(true);
    platform::Messages::runModal(m_about);
}

void ProgramFrame::onFirstShow(std::function<void()> startUp)
{
    m_startUp = std::move(startUp);
    m_window.installEventFilter(this);
}

bool ProgramFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous() && m_startUp) {
        m_window.removeEventFilter(this);
        const std::function<void()> startUp = std::exchange(m_startUp, {});
        platform::guarded(&m_window, startUp);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace core
