#include "core/channel/ui/ServerButton.h"

#include "core/channel/ui/UnitLogView.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace core::channel {

QToolButton *makeServerButton(QWidget *parent, TFLogView *log, QMenu *serverMenu)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(u"TBServer"_s);
    button->setText(u"Работа с сервером"_s);
    button->setToolTip(button->text());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(TFLogView::indicatorIcon(8));
    button->setProperty("indicator", 8);
    if (serverMenu) {
        button->setMenu(serverMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QObject::connect(button, &QToolButton::clicked, button,
                     [log, serverMenu] { runServerMenuItem(log, serverMenu, 0); });
    return button;
}

void runServerMenuItem(TFLogView *log, QMenu *serverMenu, int index)
{
    QList<QAction *> items;
    if (serverMenu) {
        for (QAction *action : serverMenu->actions())
            if (!action->isSeparator())
                items.append(action);
    }
    if (index < items.size()) {
        items[index]->trigger();
        return;
    }
    if (index == 0 && log)
        log->ALogViewExecute();
}

} // namespace core::channel
