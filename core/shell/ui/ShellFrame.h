#pragma once

// Vendbase's frame as the program starts it: the long-lived windows and the
// data module, made once in a fixed order (main window, start-up window,
// connection parameters, request channel, request log, data module,
// calculator, operation log) and kept until the program ends. The program
// binds its subsystems into mainWindow() and shows it; showing it starts the
// shop.

#include <memory>

class TDMMain;
class TFConnectParam;
class TFLogView;
class TFLogWindow;
class TFMain;

namespace core {

namespace channel {
class RequestChannel;
}

class ShellFrame
{
public:
    ShellFrame();
    ~ShellFrame();
    ShellFrame(const ShellFrame &) = delete;
    ShellFrame &operator=(const ShellFrame &) = delete;

    TFMain &mainWindow() { return *m_main; }

private:
    // Declared in the order of creation; the destructor says in which order they go.
    std::unique_ptr<TFMain> m_main;
    std::unique_ptr<TFConnectParam> m_connectParam;
    std::unique_ptr<channel::RequestChannel> m_channel; // the program's one request channel
    std::unique_ptr<TFLogView> m_logView;
    std::unique_ptr<TDMMain> m_data;
    std::unique_ptr<TFLogWindow> m_logWindow;
};

} // namespace core
