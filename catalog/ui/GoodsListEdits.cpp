/*
 * Holds the two shared list edits: add the goods picked in the goods picker, or delete rows after
 * a yes/no question. Each one hands the ids to the caller's writer under a busy cursor inside
 * platform::guarded.
 */
#include "catalog/ui/GoodsListEdits.h"

#include "catalog/ui/GoodsWindows.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"

#include <QWidget>

namespace catalog {

bool addPickedGoods(platform::KeptWindows &kept, QWidget *owner, const core::OpenShop &shop,
                    const RowIdsWriter &add)
{
    const GoodsPick pick = selectGoods(kept, shop);
    // A cancel or an empty selection returns false before any write, so the caller skips its
    // reload.
    if (!pick.accepted || pick.selectedCount == 0)
        return false;
    // The busy cursor covers only the write, not the picker.
    const platform::BusyCursor busy;
    platform::guarded(owner, [&] { add(pick.selectedIds); });
    return true;
}

bool removeAfterQuestion(QWidget *owner, const QList<qint64> &ids, const QString &question,
                         const RowIdsWriter &remove)
{
    // An empty list returns false before the question is shown.
    if (ids.isEmpty() || !platform::Messages::askYesNo(owner, question, owner->windowTitle()))
        return false;
    const platform::BusyCursor busy;
    platform::guarded(owner, [&] { remove(ids); });
    return true;
}

} // namespace catalog
