/*
 * Builds the server tool button and runs the server menu's items by their position. The button
 * starts with indicator state 8, both as its icon and as its "indicator" property. When the
 * program lends a server menu, the button drops it down as a split button. A click always goes
 * through runServerMenuItem with index 0.
 */
#include "core/channel/ui/ServerButton.h"

#include "core/channel/ui/UnitLogView.h"
#include "core/channel/ui/StorefrontServices.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace core::channel {

QToolButton *makeServerButton(QWidget *parent, const StorefrontServices &storefront)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(u"TBServer"_s);
    button->setText(u"Работа с сервером"_s);
    button->setToolTip(button->text());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(TFLogView::indicatorIcon(8));
    button->setProperty("indicator", 8);
    if (QMenu *serverMenu = storefront.serverMenu()) {
        button->setMenu(serverMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The lambda holds its own copy of the services value, so the menu is looked up again at each
    // click.
    QObject::connect(button, &QToolButton::clicked, button, [storefront] { runServerMenuItem(storefront, 0); });
    return button;
}

void runServerMenuItem(const StorefrontServices &storefront, int index)
{
    QList<QAction *> items;
    if (QMenu *serverMenu = storefront.serverMenu()) {
        for (QAction *action : serverMenu->actions())
            if (!action->isSeparator())
                items.append(action);
    }
    // Separators are skipped, so the index counts real items only. An index past the end runs
    // nothing, except index 0 with no items (no menu or an empty one), which toggles the log.
    if (index < items.size()) {
        items[index]->trigger();
        return;
    }
    if (index == 0)
        storefront.toggleLog();
}

} // namespace core::channel
