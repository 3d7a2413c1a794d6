/*
 * Shows a screen-sized copy of the source photo and lets the user pick a rectangle on it with the
 * mouse, reporting positions in source pixels. setPicture scales the photo once and records
 * m_scale, the number of source pixels per view pixel. toSource and sizeMoved multiply by that
 * scale, while the caller divides by it to show a rectangle. The state chooses the cursor, decides
 * what mouse moves and releases do, and turns the guide lines off outside PickingCorner. Painting
 * XORs the outline and the guides over the cached pixmap.
 */
#include "core/pictures/ui/IconSourceView.h"

#include "core/pictures/IconGeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace core::pictures {

namespace {

// Guide lines start this far from the pointer, so they do not hide what is under it.
constexpr int k_guideGap = 12;

} // namespace

// Mouse tracking delivers moves with no button held, which picking relies on. The widget keeps the
// full area until a photo sets its size.
IconSourceView::IconSourceView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFixedSize(area());
}

void IconSourceView::setPicture(const QImage &picture)
{
    m_selectionShown = false;
    m_guides = false;
    // A null picture resets the scale to 1, so toSource maps view pixels one to one.
    if (picture.isNull()) {
        m_view = QPixmap();
        m_scale = 1;
        setState(Empty);
        update();
        return;
    }
    // The scale and the shown size come from the IconGeometry helpers. A photo already at the
    // shown size is used as it is, without a second scaling.
    m_scale = sourceViewScale(picture.size(), area());
    const QSize shown = sourceViewSize(picture.size(), m_scale);
    m_view = QPixmap::fromImage(shown == picture.size()
                                    ? picture
                                    : picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The widget shrinks to the scaled photo, so its coordinates cover just the photo.
    setFixedSize(m_view.size());
    setState(Idle);
    update();
}

void IconSourceView::setState(State state)
{
    m_state = state;
    // Guides belong only to corner picking; every other state drops them.
    if (state != PickingCorner)
        m_guides = false;
    updateCursor();
    update();
}

void IconSourceView::startPicking()
{
    // The 1x1 rectangle gives the size phase a starting size. It stays hidden until the corner is
    // clicked.
    m_selection = QRect(0, 0, 1, 1);
    m_selectionShown = false;
    setState(PickingCorner);
}

void IconSourceView::showSelection(const QRect &viewRect)
{
    m_selection = viewRect;
    // An empty rectangle hides the outline; selection() then returns an empty QRect.
    m_selectionShown = !viewRect.isEmpty();
    update();
}

QPoint IconSourceView::toSource(const QPoint &viewPoint) const
{
    // Multiplies by m_scale and rounds with roundEven. For example, at scale 2 the view point (10,
    // 7) becomes (20, 14).
    return QPoint(roundEven(viewPoint.x() * m_scale), roundEven(viewPoint.y() * m_scale));
}

void IconSourceView::updateCursor()
{
    switch (m_state) {
    case PickingCorner:
        setCursor(Qt::CrossCursor);
        break;
    case PickingSize:
        setCursor(Qt::SizeFDiagCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void IconSourceView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // In corner picking each move keeps the rectangle's size and moves its top-left corner to the
    // pointer.
    if (m_state == PickingCorner) {
        m_pointer = at;
        m_guides = true;
        m_selection.moveTopLeft(at);
        update();
        emit cornerMoved(toSource(at));
    } else if (m_state == PickingSize) {
        // The rectangle only grows right and down from its corner.
        const int width = at.x() - m_selection.left();
        const int height = at.y() - m_selection.top();
        // For example, with the corner at (40, 30) and the pointer at (35, 60), the width of -5 is
        // ignored and the height becomes 30.
        if (width > 0)
            m_selection.setWidth(width);
        if (height > 0)
            m_selection.setHeight(height);
        update();
        // Reported in source pixels: for example, 30 view pixels at scale 2 give 60.
        emit sizeMoved(QSize(roundEven(m_selection.width() * m_scale), roundEven(m_selection.height() * m_scale)));
    }
    QWidget::mouseMoveEvent(event);
}

void IconSourceView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release counts, and nothing happens without a photo.
    if (event->button() != Qt::LeftButton || m_state == Empty)
        return;
    // The first click fixes the corner and shows the rectangle. It emits no clicked, so the dialog
    // hears nothing until the picking ends.
    if (m_state == PickingCorner) {
        m_selectionShown = true;
        setState(PickingSize);
        return;
    }
    // The state goes back to Idle before clicked is emitted, so a handler that checks for Idle
    // already sees it. In Idle, a click only emits clicked.
    if (m_state == PickingSize)
        setState(Idle);
    emit clicked();
}

void IconSourceView::leaveEvent(QEvent *event)
{
    // Guides are dropped once the pointer leaves, so no lines stay behind where it last was.
    if (m_guides) {
        m_guides = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void IconSourceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A view with no photo paints nothing.
    if (m_view.isNull())
        return;
    painter.drawPixmap(0, 0, m_view);
    // A white pen XOR-ed with the photo inverts what it crosses, so the lines
    // show on light and dark photos alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // The -1 adjustment keeps the outline inside the rectangle: a 1-pixel pen on QRect(0, 0, 10,
    // 10) would otherwise draw up to column 10.
    if (m_selectionShown && !m_selection.isEmpty())
        painter.drawRect(m_selection.adjusted(0, 0, -1, -1));
    if (m_guides) {
        // Each guide starts k_guideGap pixels past the pointer and runs to the last row below it
        // or the last column to its right.
        painter.drawLine(m_pointer.x(), m_pointer.y() + k_guideGap, m_pointer.x(), height() - 1);
        painter.drawLine(m_pointer.x() + k_guideGap, m_pointer.y(), width() - 1, m_pointer.y());
    }
}

} // namespace core::pictures
