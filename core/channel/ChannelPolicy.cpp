/*
 * Fills in each program's channel policy and turns a request's error code into the text the user
 * is shown. vendbase sets the shared messages, archive name and address place; vendclerk,
 * vendwatch and vendcrawl each start from a copy of it and change only the fields where their
 * program differs, so an edit to vendbase reaches all four. failureMessage reads noAnswerMessage,
 * wrongPasswordMessage and connectionPlace from the policy it is called on, so one error code can
 * read differently in each program.
 */
#include "core/channel/ChannelPolicy.h"

using namespace Qt::StringLiterals;

namespace core::channel {

bool waitsForTheUser(const QString &errorCode)
{
    // Only these seven codes count as waiting for the user; kNoAnswer, kChannelBusy and every
    // other code let a program's own retries go on. The comparison is exact and case-sensitive.
    for (const QLatin1String code : {kWrongPassword, kPasswordMissing, kSiteRefused, kSitePasswordMissing,
                                     kProxyRefused, kProxyPasswordMissing, kUncertainAddress}) {
        if (errorCode == code)
            return true;
    }
    return false;
}

QString logCaption()
{
    return u"Журнал Интернет-соединений"_s;
}

QString trayFailureTitle()
{
    return u"Ошибка при работе с сервером"_s;
}

QString unknownAnswerText()
{
    return u"Неопознаный ответ сервера!"_s;
}

ChannelPolicy ChannelPolicy::vendbase()
{
    ChannelPolicy p;
    p.noAnswerAnswer = u"Сервер не отвечает. Повторить запрос?"_s;
    // The message box and the Answer carry the same question here; vendwatch later empties the
    // Answer but keeps a message of its own.
    p.noAnswerMessage = p.noAnswerAnswer;
    p.wrongPasswordMessage = u"Ошибка идентификации! Проверьте пароль."_s;
    p.stringFileName = u"TempZipFile.zip"_s;
    p.connectionPlace = u"в окне \"Параметры подключения\""_s;
    return p;
}

ChannelPolicy ChannelPolicy::vendclerk()
{
    ChannelPolicy p = vendbase();
    // With sendLogin set, buildRequestBody adds the "login" part before "code".
    p.sendLogin = true;
    p.wrongPasswordMessage = u"Ошибка идентификации! Проверьте логин и пароль."_s;
    return p;
}

ChannelPolicy ChannelPolicy::vendwatch()
{
    ChannelPolicy p = vendbase();
    // The agent's two commands never bring these, so it treats them as unknown.
    p.understood = kAllReplyKinds & ~ReplyKinds(ReplyKind::ShopIsLock | ReplyKind::ReturnValue | ReplyKind::ZipFile);
    p.askToRepeat = false;
    p.trayWhenHidden = true;
    // No Answer text is left after "NoAnswer" for this program.
    p.noAnswerAnswer.clear();
    p.noAnswerMessage = u"Сервер не отвечает..."_s;
    p.stringFileName = u"AgentTempZipFile.zip"_s;
    return p;
}

ChannelPolicy ChannelPolicy::vendcrawl()
{
    ChannelPolicy p = vendbase();
    // Without the question, noAnswerMessage below is a plain statement.
    p.askToRepeat = false;
    p.trayWhenHidden = true;
    p.noAnswerMessage = u"Сервер не отвечает..."_s;
    // Vendcrawl keeps the address in each price profile.
    p.connectionPlace = u"в окне \"Настройки профайла\" (кнопка \"Редактировать\")"_s;
    return p;
}

QString ChannelPolicy::failureMessage(const QString &errorCode, const QString &answer) const
{
    // The checks run in order and the first match returns; any code not listed, including
    // kUnknownAnswer and an empty code, falls through to the last line.
    if (errorCode == kNoAnswer)
        return noAnswerMessage;
    if (errorCode == kWrongPassword)
        return wrongPasswordMessage;
    if (errorCode == kWrongCwd)
        return u"Неверно указан путь к магазину на сервере!\nПроверьте параметры подключения магазина на сервере."_s;
    if (errorCode == kWrongZip)
        return u"По HTTP:80 был получен \"битый\" zip-архив!\nОбратитесь к администратору сервера для выяснения причины!"_s;
    if (errorCode == kShopIsLock)
        return u"Магазин временно заблокирован! Идет обновление данных..."_s;
    if (errorCode == kIpBlocked)
        return u"Управление магазином с вашего IP-адреса неразрешено!"_s;
    // The server's text follows a fixed prefix; an empty answer leaves only the prefix.
    if (errorCode == kSqlError)
        return u"Ошибка в SQL-запросе: "_s + answer;
    if (errorCode == kPhpError)
        return u"Ошибка при выполнении скрипта: "_s + answer;
    // For these two codes the Answer already holds the full reason, so it is shown unchanged.
    if (errorCode == kReplyTooLarge || errorCode == kFileNotSaved)
        return answer;
    if (errorCode == kChannelBusy)
        return u"Дождитесь завершения предыдущего запроса к серверу!"_s;
    if (errorCode == kPasswordMissing)
        return u"Пароль для подключения к серверу магазина не введен, запрос не отправлен. Пароль задается в "
               u"окне \"Параметры подключения\"."_s;
    if (errorCode == kProxyRefused)
        return u"Прокси-сервер не принял логин и пароль (ответ 407).\nПроверьте логин и пароль в группе "
               u"\"Прокси-авторизация\"."_s;
    // connectionPlace differs between vendcrawl and the other programs, so this sentence points
    // each program's user to that program's own window.
    if (errorCode == kSiteRefused)
        return u"Сайт магазина не принял логин и пароль (ответ 401).\nПроверьте логин и пароль в адресе "
               u"интернет-магазина (http://логин:пароль@адрес/) "_s +
               connectionPlace + u'.';
    if (errorCode == kSitePasswordMissing)
        return u"Пароль для входа на сайт магазина не введен, запрос не отправлен. Логин и пароль записываются в "
               u"адресе интернет-магазина "_s +
               connectionPlace + u'.';
    if (errorCode == kUncertainAddress)
        return u"Адрес интернет-магазина, сохраненный прежней версией программы, можно прочитать по-разному: "
               u"неясно, где в нем кончается пароль. Запрос не отправлен.\nВведите адрес заново "_s +
               connectionPlace + u" (символ \"@\" в пароле записывается как \"%40\")."_s;
    if (errorCode == kProxyPasswordMissing)
        return u"Пароль прокси-сервера не введен, запрос не отправлен. Пароль задается в группе "
               u"\"Прокси-авторизация\"."_s;
    // Anything unmatched reads as an unrecognised server answer.
    return unknownAnswerText();
}

} // namespace core::channel
