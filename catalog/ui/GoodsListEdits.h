#pragma once

// The two edits of a window's list of goods (or of other rows) that many
// windows share: add the goods chosen in the goods picker, delete rows after
// a question. Both write under a busy cursor and show a failure to the user;
// the caller reads its list again when they return true.

#include "core/shopdb/OpenShop.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace platform {
class KeptWindows;
}

namespace catalog {

using RowIdsWriter = std::function<void(const QList<qint64> &ids)>;

// Runs the goods picker kept in `kept`; when goods were chosen, hands their
// ids (in the picker's order) to `add`, showing a failure over `owner`. False
// when the picker was cancelled or nothing was chosen.
bool addPickedGoods(platform::KeptWindows &kept, QWidget *owner, const core::OpenShop &shop,
                    const RowIdsWriter &add);
// As above with the picker kept by the main window above `owner`.

// Asks `question` (captioned with the owner's title); on yes, hands `ids` to
// `remove`. False when `ids` is empty or the answer was no.

// Asks `question` (captioned with the owner's title); on yes, hands `ids` to
// `remove`. False when `ids` is empty or the answer was no.
bool removeAfterQuestion(QWidget *owner, const QList<qint64> &ids, const QString &question,
                         const RowIdsWriter &remove);

} // namespace catalog
