/*
 * Shared helpers for the main window's pages: the program caption, a guard that refuses shop
 * commands when no shop is chosen, the decision to hold polling after a reply that needs the user,
 * and the text shown while polls are held. holdPollsOn and heldPollsNote work as a pair: the
 * reply's error code that holdPollsOn passes to holdPolls is the kind of cause that heldPollsNote
 * turns into an explanation.
 */
#include "watch/ui/WatchContext.h"

#include "core/channel/RequestChannel.h"
#include "platform/ui/MessageService.h"
#include "watch/PollingAgent.h"

#include <QWidget>

#include "Version.h"

using namespace Qt::StringLiterals;

namespace watch {

QString programTitle()
{
    // The version text is decoded as Latin-1 bytes.
    return u"Korvex Shop Agent v"_s + QString::fromLatin1(vb::kVersionText);
}

bool requireShop(const WatchContext &context)
{
    if (context.agent.hasShop())
        return true;
    platform::Messages::error(&context.window, u"Ошибка! Не выбран интернет-магазин!"_s,
                              context.window.windowTitle());
    return false;
}

bool holdPollsOn(PollingAgent &agent, const core::channel::Reply &reply)
{
    using namespace core::channel;
    // A reply that does not need the user leaves polling running, and the caller treats it as an
    // ordinary result.
    if (!waitsForTheUser(reply.errorCode))
        return false;
    // One refusal is enough: asking again every few seconds, or at each tick
    // of a tray program nobody may be watching, would only repeat the same
    // question or box. The user asks for the next try.
    agent.holdPolls(reply.errorCode);
    return true;
}

QString heldPollsNote(const QString &cause)
{
    using namespace core::channel;
    // These flags are computed first because they pick the ending of the note. A proxy cause ends
    // with "прокси-сервера.", a site cause with "сайта.", and any other cause with a plain period.
    const bool proxy = cause == kProxyRefused || cause == kProxyPasswordMissing;
    const bool site = cause == kSiteRefused || cause == kSitePasswordMissing;
    QString why;
    // The address cause returns its own complete sentence and skips the shared tail.
    if (cause == kUncertainAddress)
        return u"Опрос остановлен: адрес магазина, сохраненный прежней версией программы, нужно ввести заново в "
               u"окне \"Параметры подключения\"."_s;
    // A cause that matches none of the listed codes, including an empty one, falls back to the
    // generic "пароль не введен".
    if (cause == kWrongPassword)
        why = u"неверный пароль"_s;
    else if (cause == kSiteRefused)
        why = u"сайт магазина не принял логин и пароль"_s;
    else if (cause == kSitePasswordMissing)
        why = u"пароль для входа на сайт магазина не введен"_s;
    else if (cause == kProxyRefused)
        why = u"прокси-сервер не принял логин и пароль"_s;
    else if (cause == kProxyPasswordMissing)
        why = u"пароль прокси-сервера не введен"_s;
    else
        why = u"пароль не введен"_s;
    return u"Опрос остановлен: "_s + why +
           u". Нажмите кнопку \"Досрочное обновление данных\" (справа от списка магазинов) и введите пароль"_s +
           (proxy ? u" прокси-сервера."_s : site ? u" сайта."_s : u"."_s);
}

} // namespace watch
