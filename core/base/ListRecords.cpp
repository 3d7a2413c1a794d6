/*
 * Checks fields before they are joined into list records and builds those records. A field fails
 * if it holds "|" or ";", or a character Windows-1251 cannot encode, and its window caption is
 * named in the message. listRecord runs listFieldsFault first, so no record is built from a bad
 * field.
 */
#include "core/base/ListRecords.h"

#include "platform/Failure.h"
#include "platform/Win1251.h"

using namespace Qt::StringLiterals;

namespace core {

QString listFieldFault(const ListField &field)
{
    if (field.text.contains(u'|') || field.text.contains(u';'))
        return u"Поле \"%1\" содержит символ \"|\" или \";\", который сервер принимает за разделитель."_s.arg(
            field.caption);
    if (platform::Win1251::canEncode(field.text))
        return {};
    // This per-character scan runs only after the whole text has failed to encode. It exists to
    // name the character. A surrogate pair is taken as one character, so the message shows it
    // whole.
    for (auto it = field.text.cbegin(); it != field.text.cend(); ++it) {
        const qsizetype length = it->isHighSurrogate() && it + 1 != field.text.cend() ? 2 : 1;
        const QString character(it, length);
        if (!platform::Win1251::canEncode(character))
            return u"Поле \"%1\" содержит символ \"%2\", которого нет в кодировке сервера (Windows-1251)."_s.arg(
                field.caption, character);
        // Steps over the low half of a pair, so its lone surrogate is never tested.
        it += length - 1;
    }
    return {};
}

QString listFieldsFault(const QList<ListField> &fields)
{
    for (const ListField &field : fields) {
        QString fault = listFieldFault(field);
        if (!fault.isEmpty())
            return fault;
    }
    return {};
}

QString listRecord(const QList<ListField> &fields)
{
    const QString fault = listFieldsFault(fields);
    if (!fault.isEmpty())
        throw platform::Failure(fault);
    QString record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += u'|';
        record += fields[i].text;
    }
    // With no fields the record is just ";".
    return record + u';';
}

} // namespace core
