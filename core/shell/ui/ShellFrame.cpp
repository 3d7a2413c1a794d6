#include "core/shell/ui/ShellFrame.h"

#include "core/channel/RequestChannel.h"
#include "core/channel/ui/UnitConnectParam.h"
#include "core/channel/ui/UnitLogView.h"
#include "core/shell/ui/UnitMain.h"
#include "core/shopdb/UnitDMMain.h"
#include "core/widgets/UnitCalc.h"
#include "core/widgets/UnitLogWindow.h"

namespace core {

ShellFrame::ShellFrame()
{
    m_main = std::make_unique<TFMain>();
    m_main->enterWindow();
    m_connectParam = std::make_unique<TFConnectParam>(m_main.get());
    m_channel = std::make_unique<channel::RequestChannel>(channel::ChannelPolicy::vendbase());
    m_connectParam->serveChannel(*m_channel);
    m_logView = std::make_unique<TFLogView>(*m_channel);
    m_main->setConnectionWindows(m_connectParam.get(), m_logView.get());
    m_data = std::make_unique<TDMMain>();
    m_main->keepAcrossShops(TFCalc::instance(m_main.get()));
    m_logWindow = std::make_unique<TFLogWindow>(m_main.get());
    m_main->keepAcrossShops(m_logWindow.get());
}

// The main window's children kept here go before the main window; the main
// window, with every page and window that holds the shop's connection, before
// the data module, which closes the connection last.
ShellFrame::~ShellFrame()
{
    m_logWindow.reset();
    m_logView.reset();
    m_channel.reset();
    m_connectParam.reset();
    m_main.reset();
    m_data.reset();
}

} // namespace core
