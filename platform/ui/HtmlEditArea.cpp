/*
 * Hosts an HtmlEditEngine made on first use. The timeout and read-only flag are stored until then
 * and passed on when the engine is created. The engine then fills the area and takes over its
 * focus and display signal.
 */
#include "platform/ui/HtmlEditArea.h"

#include "platform/ui/WebSurface.h"
#include "platform/ui/WebWindows.h"

#include <QVBoxLayout>

namespace platform {

HtmlEditArea::HtmlEditArea(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No menu unless the host asks for its own.
    setContextMenuPolicy(Qt::NoContextMenu);
    settleWebSurface(this);
}

HtmlEditArea::~HtmlEditArea() = default;

HtmlEditEngine *HtmlEditArea::engine()
{
    if (m_engine)
        return m_engine;
    m_engine = webWindows().htmlEditEngine(this);
    m_engine->setCallTimeout(m_timeout);
    m_engine->setReadOnly(m_readOnly);
    layout()->addWidget(m_engine);
    setFocusProxy(m_engine);
    // The engine's displayChanged is forwarded as the area's own signal.
    connect(m_engine, &HtmlEditEngine::displayChanged, this, &HtmlEditArea::displayChanged);
    return m_engine;
}

void HtmlEditArea::setCallTimeout(int milliseconds)
{
    m_timeout = milliseconds;
    if (m_engine)
        m_engine->setCallTimeout(milliseconds);
}

void HtmlEditArea::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_engine)
        m_engine->setReadOnly(readOnly);
}

void HtmlEditArea::showEvent(QShowEvent *event)
{
    // The engine is made before the widget is shown, so it appears together with the area.
    engine();
    QWidget::showEvent(event);
}

} // namespace platform
