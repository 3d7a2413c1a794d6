/*
 * Base of the order editor's pages. It keeps a reference to the editor's context, which must
 * outlive the page, and names the page. It also provides the framed layout, the guarded action
 * hookup, and a factory for the editor's push buttons.
 */
#include "orders/ui/editor/OrderEditPage.h"

#include "platform/ui/Guarded.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orders {

OrderEditPage::OrderEditPage(const OrderEditContext &order, const QString &name, QWidget *parent)
    : QWidget(parent), m_order(order)
{
    setObjectName(name);
}

QString OrderEditPage::title()
{
    return u"Редактирование заказа"_s;
}

QGroupBox *OrderEditPage::makeFrame(const QString &caption)
{
    // The layout is installed on the page itself, and a widget takes only one layout, so makeFrame
    // is called at most once per page.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QGroupBox(caption, this);
    outer->addWidget(frame);
    return frame;
}

void OrderEditPage::onAction(QAction *action, std::function<void()> work)
{
    // The work is moved into the slot. Each trigger runs it through guarded, which shows a failure
    // under the editor's caption.
    connect(action, &QAction::triggered, this, [this, work = std::move(work)] { platform::guarded(this, work, title()); });
}

QPushButton *orderEditButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // With auto-default off, Enter in a field does not press the button.
    button->setAutoDefault(false);
    return button;
}

} // namespace orders
