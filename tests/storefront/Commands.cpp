#include "Commands.h"

namespace standin {

const Handler *Commands::find(const std::string &command) const
{
    const auto it = m_handlers.find(command);
    return it == m_handlers.end() ? nullptr : &it->second;
}

const Handler *Commands::findScript(const std::string &script) const
{
    const auto it = m_scripts.find(script);
    return it == m_scripts.end() ? nullptr : &it->second;
}

void registerAllCommands(Commands &commands)
{
    registerBasicCommands(commands);
    registerServerCommands(commands);
    registerTemplateCommands(commands);
    registerUploadCommands(commands);
    registerBackupCommands(commands);
    registerTerminalCommands(commands);
    registerCatalogCommands(commands);
    registerOrdersCommands(commands);
    registerAgentCommands(commands);
    registerClientsCommands(commands);
    registerPartnerCommands(commands);
}

} // namespace standin
