/*
 * Fills a modal log window with an import's left-out and cut lines, one entry each, in their
 * order.
 */
#include "exchange/ui/ImportLog.h"

#include "core/widgets/UnitLogWindow.h"

namespace exchange {

void showImportLog(QWidget *owner, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    core::TFLogWindow log(owner);
    for (const QString &line : lines)
        log.add(line);
    log.showModal();
}

} // namespace exchange
