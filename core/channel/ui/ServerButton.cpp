#include "core/channel/ui/ServerButton.h"

#include "core/channel/ui/UnitLogView.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace core::channel {

namespace {

// The items of `serverMenu`, each running its original; text, picture and
// state copied, the keys left out.
void fillDropDown(QMenu *dropDown, const QMenu *serverMenu)
{
    dropDown->clear();
    for (QAction *item : serverMenu->actions()) {
        if (item->isSeparator()) {
            dropDown->addSeparator();
            continue;
        }
        if (!item->isVisible())
            continue;
        QAction *copy = dropDown->addAction(item->icon(), item->text());
        copy->setObjectName(item->objectName());
        copy->setToolTip(item->toolTip());
        copy->setEnabled(item->isEnabled());
        copy->setCheckable(item->isCheckable());
        copy->setChecked(item->isChecked());
        QObject::connect(copy, &QAction::triggered, item, [item] { item->trigger(); });
    }
}

// Keeps the drop-down a copy of the server menu as items are added to it,
// removed or changed (enabled, renamed) after the button was made.
class DropDownMirror : public QObject
{
public:
    DropDownMirror(QMenu *dropDown, QMenu *serverMenu) : QObject(dropDown), m_dropDown(dropDown)
    {
        serverMenu->installEventFilter(this);
        fillDropDown(dropDown, serverMenu);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
        case QEvent::ActionChanged:
            fillDropDown(m_dropDown, static_cast<QMenu *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    QMenu *m_dropDown;
};

} // namespace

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
        auto *dropDown = new QMenu(button);
        new DropDownMirror(dropDown, serverMenu);
        button->setMenu(dropDown);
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
