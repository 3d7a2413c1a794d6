#include "core/widgets/MainWindowBinder.h"

using namespace Qt::StringLiterals;

namespace core {

QString mainHookName(MainHook hook)
{
    switch (hook) {
    case MainHook::ClearSectionText: return u"ClearSectionText"_s;
    case MainHook::ServerSetup: return u"ServerSetup"_s;
    case MainHook::ServerDBMakeBackup: return u"ServerDBMakeBackup"_s;
    case MainHook::DBMakeBackup: return u"DBMakeBackup"_s;
    case MainHook::ReminderCheck: return u"ReminderCheck"_s;
    case MainHook::VersionCheck: return u"VersionCheck"_s;
    }
    return QString::number(int(hook));
}

} // namespace core
