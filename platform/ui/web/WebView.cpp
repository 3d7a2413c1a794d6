#include "platform/ui/web/WebView.h"

#include "platform/ui/WebSurface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QShortcut>
#include <QWebEngineView>

namespace platform {

void settleWebGraphics()
{
    static const bool settled = [] {
        if (!webPipelineAvailable())
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)settled;
}

QWebEngineView *newWebView(QWidget *parent)
{
    settleWebGraphics();
    auto *view = new QWebEngineView(parent);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // A shortcut is looked up before the key reaches the page. Only while the
    // focus is in the view: elsewhere the window's own widgets have Escape.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    const auto handOn = [view, escape] {
        QWidget *around = view->parentWidget();
        if (!around)
            return;
        // Goes up from the view's parent to its window, each widget in turn,
        // as a key the page ignored would. The key is first offered to the
        // shortcuts again: this one stands aside meanwhile, or it would take
        // the key once more.
        const QPointer<QShortcut> self(escape);
        escape->setEnabled(false);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(around, &press);
        if (self)
            self->setEnabled(true);
    };
    QObject::connect(escape, &QShortcut::activated, view, handOn);
    return view;
}

} // namespace platform
