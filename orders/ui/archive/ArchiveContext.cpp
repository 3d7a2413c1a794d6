/*
 * Titles the order file's messages with the caption of the panel's top-level window, or a fixed
 * name when that caption is empty.
 */
#include "orders/ui/archive/ArchiveContext.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace orders {

QString archiveTitle(const QWidget &panel)
{
    const QString hostCaption = panel.window() ? panel.window()->windowTitle() : QString();
    return hostCaption.isEmpty() ? u"Картотека заказов"_s : hostCaption;
}

} // namespace orders
