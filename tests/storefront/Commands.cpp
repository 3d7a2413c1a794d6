#include "Commands.h"

namespace standin {

const Handler *Commands::find(const std::string &command) const
{
    const auto it = m_handlers.find(command);
    return it == m_handlers.end() ? nullptr : &it->second;
}

void registerAllCommands(Commands &commands)
{
    registerBasicCommands(commands);
    registerServerCommands(commands);
    registerTemplateCommands(commands);
    registerUploadCommands(commands);
    registerBackupCommands(commands);
}

} // namespace standin
