#pragma once

// The one line-break rule of an order's notes (the internal note, the note sent
// with a status change, the customer's note): lines end in CR LF, the form the
// storefront keeps them in. A note is brought to that form once, where it is
// typed, so the request and the local row carry the same text.

#include <QString>

namespace orders {

// The typed text with every line break (LF, CR or CR LF) as CR LF.
QString orderNoteText(const QString &typed);

} // namespace orders
