/*
 * Brings every line break of a typed note to CR LF, turning all of them into LF first so that none
 * is doubled.
 */
#include "orders/archive/OrderNotes.h"

using namespace Qt::StringLiterals;

namespace orders {

QString orderNoteText(const QString &typed)
{
    QString text = typed;
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\n', u"\r\n"_s);
    return text;
}

} // namespace orders
