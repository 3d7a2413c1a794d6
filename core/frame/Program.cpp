/*
 * Implements the program object. The constructor moves the options' title, about text and channel
 * policy into it and makes the request channel as its child, so the channel exists before any
 * window does. attach() later builds the shared windows around a single main window. The accessors
 * read QPointers, so once the main window and its children are gone they return null rather than
 * dangling pointers. storefront() passes the log view and server menu as they are now, which
 * before attach means a null log view.
 */
#include "core/frame/Program.h"

#include "Version.h"
#include "core/channel/RequestChannel.h"
#include "core/channel/ui/StorefrontLink.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/widgets/MakerLinks.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QMainWindow>
#include <QMenu>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace core {

Program::Program(ProgramOptions options)
    : m_title(std::move(options.title)), m_connection(options.connection),
      m_aboutText(std::move(options.about)),
      m_channel(new channel::RequestChannel(std::move(options.policy), this))
{
}

Program::~Program() = default;

void Program::attach(QMainWindow &window)
{
    // m_window is a QPointer, so once the first main window has been destroyed a new attach is
    // accepted again.
    if (m_window)
        throw std::logic_error("a program has one main window");
    m_window = &window;
    // Made first so that the dialogs made next can be registered to survive a shop change.
    m_kept = new platform::KeptWindows(&window);
    if (m_connection != ProgramOptions::Connection::None) {
        // Only WithLogin passes true. With None no dialog is made and the channel is not served
        // from one.
        m_connectParam = new TFConnectParam(&window, m_connection == ProgramOptions::Connection::WithLogin);
        m_connectParam->serveChannel(*m_channel);
        m_kept->keepAcrossShops(m_connectParam);
    }
    m_logView = new TFLogView(*m_channel, &window);
    m_kept->keepAcrossShops(m_logView);
    if (m_aboutText) {
        m_about = new core::TFAbout(*m_aboutText, &window);
        m_kept->keepAcrossShops(m_about);
    }
    // A menu already given through setServerMenu is kept. Only without one is the default made,
    // parented to the main window.
    if (!m_serverMenu) {
        m_serverMenu = new QMenu(&window);
        m_serverMenu->setObjectName(u"PMServer"_s);
    }
}

QMainWindow *Program::mainWindow() const
{
    return m_window;
}

TFLogView *Program::logView() const
{
    return m_logView;
}

TFConnectParam *Program::connectParam() const
{
    return m_connectParam;
}

core::TFAbout *Program::about() const
{
    return m_about;
}

QMenu *Program::serverMenu() const
{
    return m_serverMenu;
}

void Program::setServerMenu(QMenu *menu)
{
    m_serverMenu = menu;
}

platform::KeptWindows *Program::keptWindows() const
{
    return m_kept;
}

QString Program::versionTitle() const
{
    // The title, " v", the Latin-1 version text, a dot and the build number, in that order.
    return m_title + u" v"_s + QString::fromLatin1(vb::kVersionText) + u'.' +
           QString::number(vb::kBuildNumber);
}

StorefrontServices Program::storefront() const
{
    return channel::storefrontServices(*m_channel, m_logView, m_serverMenu);
}

void Program::AAboutExecute()
{
    // Without about text no box was made, so the action does nothing.
    if (!m_about)
        return;
    m_about->setModal(true);
    platform::Messages::runModal(m_about);
}

void Program::AHomeSiteExecute()
{
    openMakerPage(kHomeSite);
}

void Program::ASupportExecute()
{
    openMakerPage(kSupportPage);
}

void Program::AHelpExecute()
{
    openDataDocument(kHelpFile);
}

void Program::ALicenseExecute()
{
    openDataDocument(kLicenseFile);
}

} // namespace core
